#pragma once
// The export driver: the data module's current view written in one of the
// five formats (TExportFormat: 1 nav .. 5 kml), thinned by the keep rule.
#include "core/export/KeepRule.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace trelvix {

class TdmVelmora;

// The current view, thinned by the record interval (below 1 counts as 1),
// in `format` to baseName plus the format's extension, appended without a
// test. The file is replaced atomically; one that cannot be written throws
// ETrelvixError and an old file stays as it was. The current record is kept
// either way. Another format number walks the view and writes nothing.
// Returns the number of points written, which the window reports.
size_t ExportToFile(TdmVelmora& dm, int32_t format, const std::filesystem::path& baseName);

// The same into exactly `file`; `documentName` names the KML document. A
// large view is formatted on both cores when the machine has two; the bytes
// are those of one pass on one core (`bothCores` false), which tests compare.
size_t ExportViewToFile(TdmVelmora& dm, int32_t format, const std::filesystem::path& file,
                        std::string_view documentName, bool bothCores = true);

// The points of the view an export in `format` writes (a GPX also leaves
// out those without a position).
TKeepRule ExportKeepRule(const TdmVelmora& dm, int32_t format);

// The whole log, every point (landmarks too) in time order and none left
// out, as a .nav log in exactly `file`, replaced atomically: an imported log
// kept before it is closed, since its own file is never rewritten. The
// imported log then counts as unchanged.
void SaveLogAsNav(TdmVelmora& dm, const std::filesystem::path& file);

// A .nav log whose points were edited (photo places) saved over its own
// file, every point in time order, the file as it was first kept under
// history/ beside it (as a download keeps the log it replaces). Returns the
// kept name relative to the log's folder ("history/trip-20240501-093000.nav"),
// empty when nothing was edited (or it is an imported log, which is offered
// to be saved instead). Throws ETrelvixError when either cannot be written;
// the log then stays as it was.
std::string SaveEditedLog(TdmVelmora& dm);

}  // namespace trelvix
