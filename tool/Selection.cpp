#include "tool/Selection.h"

#include "tool/Activity.h"
#include "core/app/FileNameText.h"
#include "core/app/TrelvixError.h"
#include "core/datamodule/TdmVelmora.h"

#include <cstdio>

namespace trelvix::tool {

const char* const SelectionUsage =
    "SELECTION:  (none) all modes | --landmarks | --mode M [--journey J]\n"
    "            | --from \"YYYY/MM/DD HH:MM:SS\" --to \"...\" [--speed-min N] [--speed-max N]\n";

namespace {

TDateTime ParseTime(const std::string& text, std::string_view option) {
    if (auto time = ParseLogDateTime(text)) return *time;
    throw EUsage(std::string(option) + " needs a time \"YYYY/MM/DD HH:MM:SS\", not '" + text + "'");
}

}  // namespace

TSelection TakeSelection(TArgs& args) {
    const bool landmarks = args.TakeFlag("--landmarks");
    const auto mode = args.TakeValue("--mode");
    const auto journey = args.TakeValue("--journey");
    const auto from = args.TakeValue("--from");
    const auto to = args.TakeValue("--to");
    const auto speedMin = args.TakeValue("--speed-min");
    const auto speedMax = args.TakeValue("--speed-max");

    const bool range = from || to || speedMin || speedMax;
    if (landmarks + static_cast<bool>(mode) + range > 1)
        throw EUsage("--landmarks, --mode and --from/--to select different things; give one of them");
    if (journey && !mode) throw EUsage("--journey needs --mode");

    TSelection s;
    if (landmarks) {
        s.Kind = TSelection::TKind::Landmarks;
    } else if (mode) {
        s.Mode = ParseWhole(*mode, "--mode");
        s.Kind = TSelection::TKind::Mode;
        if (journey) {
            s.Journey = ParseWhole(*journey, "--journey");
            s.Kind = TSelection::TKind::Journey;
        }
    } else if (range) {
        if (!from || !to) throw EUsage("--from and --to go together");
        s.Kind = TSelection::TKind::Range;
        s.From = ParseTime(*from, "--from");
        s.To = ParseTime(*to, "--to");
        if (speedMin) s.SpeedMin = ParseWhole(*speedMin, "--speed-min");
        if (speedMax) s.SpeedMax = ParseWhole(*speedMax, "--speed-max");
    }
    return s;
}

void LoadLog(TdmVelmora& dm, const std::filesystem::path& log) {
    // The file layer opens a missing file as an empty log; here it is an
    // error. What exists but is no log (a folder, a device) it names itself.
    std::error_code ec;
    if (std::filesystem::status(log, ec).type() == std::filesystem::file_type::not_found)
        throw ETrelvixError(TErrorKind::FileRead, "Can't read CSV file " + FileNameText(log), "no such file");
    // The tool leaves its input as it is: a read-only file layer keeps no
    // lines for a rewrite and hands its points to the table (a GPX, KML,
    // NMEA or CSV track is read as it is anyway).
    dm.CSVDSVelmora.SetReadOnly(true);
    const TActivity loading("loading " + FileNameText(log));
    dm.LoadNav(log);
    // The log read, but perhaps not as its writer meant: say where.
    for (const std::string& warning : dm.LoadWarnings())
        std::fprintf(stderr, "trelvix-tool: warning: %s\n", warning.c_str());
    dm.CSVDSVelmora.Discard();
}

void ApplySelection(TdmVelmora& dm, const TSelection& s) {
    TFilterSelection& filter = dm.Filter;
    switch (s.Kind) {
        case TSelection::TKind::AllModes: filter.Level = LevelAllModes; break;
        case TSelection::TKind::Landmarks: filter.Level = LevelLandmarks; break;
        case TSelection::TKind::Mode:
            filter.Level = LevelMode;
            filter.Mode = s.Mode;
            break;
        case TSelection::TKind::Journey:
            filter.Level = LevelJourney;
            filter.Mode = s.Mode;
            filter.Journey = s.Journey;
            break;
        case TSelection::TKind::Range:
            filter.Level = LevelRange;
            filter.RangeStart = s.From;
            filter.RangeEnd = s.To;
            filter.SpeedLower = s.SpeedMin;
            filter.SpeedUpper = s.SpeedMax;
            break;
    }
    dm.LogFiltering();
}

std::string LoadSelection(TdmVelmora& dm, TArgs& args) {
    const TSelection selection = TakeSelection(args);
    std::string log = args.Rest(1)[0];
    LoadLog(dm, log);
    // Loading ends with the all-modes pass, statistics and all: running it
    // again would only repeat a third of a big log's time.
    if (selection.Kind != TSelection::TKind::AllModes) {
        const TActivity selecting("selecting the points of " + FileNameText(log));
        ApplySelection(dm, selection);
    }
    return log;
}

}  // namespace trelvix::tool
