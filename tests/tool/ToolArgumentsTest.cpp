// The tool's command table, usage and exit status for wrong arguments.
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

namespace trelvix::test {
namespace {

TEST(ToolArguments, WrongArgumentsExitWithTwoAndTheUsage) {
    const std::string log = DataPath("track/mixed.nav");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "no command given"},
        {{"frobnicate", log}, "unknown command 'frobnicate'"},
        {{"stats"}, "missing arguments"},
        {{"stats", log, log}, "unexpected argument "},
        {{"stats", "--foo", log}, "unknown option --foo"},
        {{"stats", "--unit", "3", log}, "--unit is 0 (metric), 1 (imperial) or 2 (nautical)"},
        {{"stats", "--unit", log}, "--unit needs a whole number"},  // the log taken for the value
        {{"stats", "--mode", "x", log}, "--mode needs a whole number, not 'x'"},
        {{"stats", "--mode", "1", "--mode", "2", log}, "--mode given twice"},
        {{"stats", "--journey", "1", log}, "--journey needs --mode"},
        {{"stats", "--landmarks", "--mode", "1", log}, "give one of them"},
        {{"stats", "--mode", "1", "--from", "2008/05/01", "--to", "2008/05/02", log}, "give one of them"},
        {{"stats", "--from", "2008/05/01", log}, "--from and --to go together"},
        {{"stats", "--speed-min", "3", log}, "--from and --to go together"},
        {{"stats", "--from", "2008/13/01", "--to", "2008/05/02", log}, "--from needs a time"},
        {{"tree", "--landmarks", log}, "unknown option --landmarks"},
        {{"tree"}, "missing arguments"},
    };
    for (const auto& c : cases) {
        const TToolResult r = RunTool(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage:\n"), std::string::npos) << c.message;
        EXPECT_EQ(r.out, "");
    }
}

TEST(ToolArguments, HelpListsEveryCommandOnStandardOutput) {
    const TToolResult r = RunTool({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("  trelvix-tool stats   [--unit 0|1|2] [SELECTION] LOG\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  trelvix-tool tree    LOG\n"), std::string::npos);
    EXPECT_NE(r.out.find("SELECTION:  (none) all modes | --landmarks | --mode M [--journey J]\n"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace trelvix::test
