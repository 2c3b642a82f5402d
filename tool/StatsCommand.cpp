// trelvix-tool stats [--unit 0|1|2] [--tz ZONE] [SELECTION] LOG: the journey summary
// panel, one "caption value" line per row.
#include "tool/Activity.h"
#include "core/app/FileNameText.h"
#include "tool/Selection.h"
#include "tool/ToolCommands.h"
#include "core/datamodule/TdmVelmora.h"

#include <cstdio>

namespace trelvix::tool {

int RunStats(TArgs& args) {
    const TMeasureUnit unit = TakeMeasureUnit(args);
    TdmVelmora dm;
    dm.Settings.MesureUnit = unit;
    dm.Settings.Zone = TakeTimeZone(args);
    const std::string log = LoadSelection(dm, args);
    const TActivity summing("summing up " + FileNameText(log));
    std::string out;
    const TSummaryTexts texts = dm.ShowParameters();  // Lines() views into it: keep it alive
    for (const auto& [caption, value] : texts.Lines()) {
        out.append(caption).append(" ").append(value).append("\n");
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return ExitDone;
}

}  // namespace trelvix::tool
