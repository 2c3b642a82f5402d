#pragma once
// Opening other programs' track files as logs. The format is told by the
// file's content, never its name: "<" (in UTF-8, UTF-16 or UTF-32) begins a
// GPX or KML document, a line holding "$" and a sentence address NMEA, a
// header naming latitude or longitude (perhaps after a title line or a
// "sep=" line) a CSV track, a line of our own CSV export that form, and a
// line of a date-time and the log's fields a .nav log. An empty file (and a
// missing one) is a .nav log, for the NAV file layer to read; anything else
// is no track, and refused.
#include "core/import/TTrackBuilder.h"

#include <filesystem>
#include <string_view>

namespace trelvix {

enum class TTrackFormat { Nav, Xml, Nmea, Csv, Unknown };

// From the first bytes of a file.
TTrackFormat TrackFormatOf(std::string_view head);
// From the file's first bytes; Nav for a file that cannot be read (the NAV
// reader then says why).
TTrackFormat TrackFormatOfFile(const std::filesystem::path& file);

// Reads a GPX, KML, NMEA or CSV track (not Nav) into rows of the track
// table. A file that yields no point throws ETrelvixError naming the file,
// the line and the reason; one that is partly readable gives its good part
// with warnings that say what was skipped and where. An Unknown file throws
// ETrelvixError naming the file, its first line and the forms expected.
// Running out of memory throws std::bad_alloc.
TImportedTrack ImportTrackFile(const std::filesystem::path& file, TTrackFormat format, const TImportOptions& options);

}  // namespace trelvix
