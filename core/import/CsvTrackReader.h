#pragma once
// CSV tracks, one journey a file, in two forms:
// - with a header naming the columns (comma, semicolon, tab, "|" or spaces
//   between them, or the separator a first "sep=" line names; a title line
//   may stand above the header): the names are those of the column table in
//   CsvTrackReader.cpp. Latitude and longitude as signed degrees, or with a
//   hemisphere letter after or before the number ("51.3S") or in a column
//   of its own ("N/S", "lat_ref"); the time in one column (ISO 8601,
//   "YYYY/MM/DD HH:MM:SS" or Unix seconds) or as a date and a time column;
//   altitude in metres and speed in metres a second unless the name gives a
//   unit ("alt_ft", "speed (km/h)", "mph") or the value carries one after
//   the number ("374.8 m", "12 ft", "0.86 km/h", "3 mph", "1.2 kn",
//   "2 m/s"). Times are UTC unless they carry a zone.
// - our own CSV export, without a header: time, longitude, E/W, latitude,
//   N/S, altitude, speed, the log's own values.
// A UTF-8 byte-order mark is passed over; a row too long to read is skipped
// and named.
#include "core/import/TTrackBuilder.h"

#include <filesystem>
#include <string_view>

namespace trelvix {

// The line names a latitude or a longitude column (a header missing the
// other is read as CSV, to say so).
bool IsTrackCsvHeader(std::string_view line);
// The line is one of our own CSV export.
bool IsOwnCsvLine(std::string_view line);
// The line is "sep=" and a separator, as spreadsheets write it first.
bool IsCsvSeparatorLine(std::string_view line);

void ReadCsvTrack(const std::filesystem::path& file, TTrackBuilder& builder);

}  // namespace trelvix
