#pragma once
// CSV tracks, one journey a file, in two forms:
// - with a header naming the columns (comma, semicolon or tab between them):
//   latitude "lat"/"latitude", longitude "lon"/"lng"/"long"/"longitude", and
//   the time either in one column ("time", "datetime", "date_time",
//   "timestamp", "utc", "gps_time", ...: ISO 8601, "YYYY/MM/DD HH:MM:SS" or
//   Unix seconds) or as "date" and "time" columns; optional altitude ("alt",
//   "altitude", "ele", "elevation", "height"; metres, or feet when the name
//   says "ft") and speed ("speed", "spd"; metres a second, or the unit the
//   name gives: "speed (km/h)", "speed_kmh", "mph", "knots"). Times are UTC
//   unless they carry a zone.
// - our own CSV export, without a header: time, longitude, E/W, latitude,
//   N/S, altitude, speed, the log's own values.
#include "core/import/TTrackBuilder.h"

#include <filesystem>
#include <string_view>

namespace trelvix {

// The line names a latitude or a longitude column (a header missing the
// other is read as CSV, to say so).
bool IsTrackCsvHeader(std::string_view line);
// The line is one of our own CSV export.
bool IsOwnCsvLine(std::string_view line);

void ReadCsvTrack(const std::filesystem::path& file, TTrackBuilder& builder);

}  // namespace trelvix
