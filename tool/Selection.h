#pragma once
// SELECTION, the options every subcommand that works on a log shares:
//   (none) all modes | --landmarks | --mode M [--journey J]
//   | --from "YYYY/MM/DD HH:MM:SS" --to "..." [--speed-min N] [--speed-max N]
#include "tool/ToolArgs.h"
#include "core/app/DateTime.h"
#include "core/track/TFilterSelection.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace trelvix {
class TdmVelmora;
}

namespace trelvix::tool {

struct TSelection {
    enum class TKind { AllModes, Landmarks, Mode, Journey, Range };
    TKind Kind = TKind::AllModes;
    int32_t Mode = 0;
    int32_t Journey = 0;
    TDateTime From = 0;
    TDateTime To = 0;
    int32_t SpeedMin = DefaultSpeedLower;  // the speed boxes' defaults
    int32_t SpeedMax = DefaultSpeedUpper;
};

extern const char* const SelectionUsage;

// Takes the selection options out of `args`; a wrong combination or value
// is a usage error.
TSelection TakeSelection(TArgs& args);

// Loads LOG (a .nav log, or a GPX, KML, NMEA or CSV track) into the data
// module without ever rewriting it (the tool leaves its input alone), and
// prints what the loading skipped as warnings. A file that does not exist
// is an error here.
void LoadLog(TdmVelmora& dm, const std::filesystem::path& log);

// Sets the data module's filter to the selection and runs the filter pass.
void ApplySelection(TdmVelmora& dm, const TSelection& selection);

// What every command on a log does once its own options are taken: takes
// SELECTION and the LOG argument, loads the log and applies the selection.
// Settings that the pass uses (the unit) must be set on `dm` before.
// Returns the LOG argument.
std::string LoadSelection(TdmVelmora& dm, TArgs& args);

}  // namespace trelvix::tool
