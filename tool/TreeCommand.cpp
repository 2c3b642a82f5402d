// trelvix-tool tree LOG: the journey tree after loading, one node per line,
// two blanks of indent per level, in the tree's sorted order.
#include "Selection.h"
#include "ToolCommands.h"
#include "track/TdmVelmora.h"

#include <cstdio>

namespace trelvix::tool {

namespace {

void Print(const TJourneyNode& node, std::string& out) {
    out.append(static_cast<size_t>(node.Level()) * 2, ' ').append(node.Text()).append("\n");
    for (size_t i = 0; i < node.ChildCount(); ++i) Print(*node.Child(i), out);
}

}  // namespace

int RunTree(TArgs& args) {
    const std::string log = args.Rest(1)[0];
    TdmVelmora dm;
    LoadLog(dm, log);
    TJourneyTree tree;
    dm.CreateDBTree(tree);
    std::string out;
    for (size_t i = 0; i < tree.TopCount(); ++i) Print(*tree.Top(i), out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return ExitDone;
}

}  // namespace trelvix::tool
