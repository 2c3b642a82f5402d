// trelvix-tool export --format nav|csv|gpx|nmea|kml -o FILE [--interval N]
// [SELECTION] LOG: what the export driver writes for that selection, into
// exactly FILE (no extension appended). A KML document is named FILE
// without its ".kml".
#include "Selection.h"
#include "ToolCommands.h"
#include "export/ExportFormat.h"
#include "track/TdmVelmora.h"

namespace trelvix::tool {

int RunExport(TArgs& args) {
    const auto formatName = args.TakeValue("--format");
    if (!formatName) throw EUsage("export needs --format");
    const int32_t format = ExportFormatNamed(*formatName);
    if (!format) throw EUsage("--format is nav, csv, gpx, nmea or kml, not '" + *formatName + "'");
    const auto file = args.TakeValue("-o");
    if (!file || file->empty()) throw EUsage("export needs -o FILE");
    int32_t interval = 1;
    if (const auto text = args.TakeValue("--interval")) interval = ParseWhole(*text, "--interval");
    const TSelection selection = TakeSelection(args);
    const std::string log = args.Rest(1)[0];

    TdmVelmora dm;
    dm.Settings.RecordInterval = interval;
    LoadLog(dm, log);
    ApplySelection(dm, selection);
    std::string_view documentName = *file;
    if (documentName.ends_with(".kml")) documentName.remove_suffix(4);
    dm.ExportViewToFile(format, *file, documentName);
    return ExitDone;
}

}  // namespace trelvix::tool
