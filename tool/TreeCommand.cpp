// trelvix-tool tree [--tz ZONE] LOG: the journey tree after loading, one node per line,
// two blanks of indent per level, in the tree's sorted order.
#include "tool/Activity.h"
#include "core/app/FileNameText.h"
#include "tool/Selection.h"
#include "tool/ToolCommands.h"
#include "core/datamodule/TdmVelmora.h"

#include <cstdio>

namespace trelvix::tool {

int RunTree(TArgs& args) {
    TdmVelmora dm;
    dm.Settings.Zone = TakeTimeZone(args);
    const std::string log = args.Rest(1)[0];
    LoadLog(dm, log);
    const TActivity building("building the journey tree of " + FileNameText(log));
    TJourneyTree tree;
    dm.CreateDBTree(tree);
    const std::string out = tree.Outline();
    std::fwrite(out.data(), 1, out.size(), stdout);
    return ExitDone;
}

}  // namespace trelvix::tool
