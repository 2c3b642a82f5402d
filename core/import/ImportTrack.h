#pragma once
// Opening other programs' track files as logs. The format is told by the
// file's content, never its name: "<" begins a GPX or KML document, "$" an
// NMEA sentence, a header naming latitude and longitude a CSV track, a line
// of our own CSV export that form; anything else (and a missing file) is a
// .nav log, for the NAV file layer to read.
#include "core/import/TTrackBuilder.h"

#include <filesystem>
#include <string_view>

namespace trelvix {

enum class TTrackFormat { Nav, Xml, Nmea, Csv };

// From the first bytes of a file.
TTrackFormat TrackFormatOf(std::string_view head);
// From the file's first bytes; Nav for a file that cannot be read (the NAV
// reader then says why).
TTrackFormat TrackFormatOfFile(const std::filesystem::path& file);

// Reads a GPX, KML, NMEA or CSV track (not Nav) into rows of the track
// table. A file that yields no point throws ETrelvixError naming the file,
// the line and the reason; one that is partly readable gives its good part
// with warnings that say what was skipped and where. Running out of memory
// throws std::bad_alloc.
TImportedTrack ImportTrackFile(const std::filesystem::path& file, TTrackFormat format, const TImportOptions& options);

}  // namespace trelvix
