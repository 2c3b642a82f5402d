// trelvix-tool export --format nav|csv|gpx|nmea|kml|kmz -o FILE [--interval N]
// [--tz ZONE] [SELECTION] LOG: what the export driver writes for that
// selection, into exactly FILE (no extension appended). A KML document is
// named FILE without its ".kml"; a KMZ package has the title "Trelvix". The
// zone makes the UTC times of a GPX, KML, NMEA or CSV track LOG local, and
// reads a .nav log without a zone file; points left out for their
// photographs are named on stderr.
#include "core/export/ExportToFile.h"
#include "core/app/FileNameText.h"
#include "core/export/ExportToKMZ.h"
#include "tool/Activity.h"
#include "tool/Selection.h"
#include "tool/ToolCommands.h"
#include "core/export/ExportFormat.h"
#include "core/export/TKmzJob.h"
#include "core/datamodule/TdmVelmora.h"

#include <cstdio>

namespace trelvix::tool {

int RunExport(TArgs& args) {
    const auto formatName = args.TakeValue("--format");
    if (!formatName) throw EUsage("export needs --format");
    const int32_t format = ExportFormatNamed(*formatName);
    const bool kmz = *formatName == "kmz";
    if (!format && !kmz) throw EUsage("--format is nav, csv, gpx, nmea, kml or kmz, not '" + *formatName + "'");
    const auto file = args.TakeValue("-o");
    if (!file || file->empty()) throw EUsage("export needs -o FILE");
    int32_t interval = 1;
    if (const auto text = args.TakeValue("--interval")) interval = ParseWhole(*text, "--interval");
    TdmVelmora dm;
    dm.Settings.Zone = TakeTimeZone(args);
    dm.Settings.RecordInterval = interval;
    dm.KeepStatistics = false;  // an export writes points, never the summary
    const std::string log = LoadSelection(dm, args);
    const TActivity exporting("exporting " + FileNameText(log) + " to " + FileNameText(*file));
    if (kmz) {
        std::atomic<int> progress{0};
        const TKmzReport report =
            ExportToKMZ(dm, TKmzJob{*file, TdmVelmora::ApplicationTitle, interval}, progress);
        // The package is written all the same; the points left out are a warning.
        if (const std::string message = report.Message(); !message.empty())
            std::fprintf(stderr, "trelvix-tool: warning: %s\n", message.c_str());
        return ExitDone;
    }
    std::string_view documentName = *file;
    if (documentName.ends_with(".kml")) documentName.remove_suffix(4);
    ExportViewToFile(dm, format, *file, documentName);
    return ExitDone;
}

}  // namespace trelvix::tool
