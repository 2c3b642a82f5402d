// The tool's command table, usage and exit status for wrong arguments.
#include "tests/tool/ToolRun.h"
#include "tool/ToolCommands.h"
#include "core/app/Version.h"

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

TEST(ToolArguments, VersionPrintsTheProjectVersion) {
    const TToolResult r = RunTool({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "trelvix-tool " TRELVIX_VERSION "\n");
    EXPECT_EQ(r.err, "");
    // Only alone: after a command it is that command's unknown option.
    EXPECT_EQ(RunTool({"stats", "--version", DataPath("track/mixed.nav")}).status, 2);
}

// Follows the command table the tool dispatches on, so a command added later
// is checked too: each is listed with its synopsis, nothing else is listed as
// a command, and each listed name reaches its command (no "unknown command").
TEST(ToolArguments, HelpListsEveryCommandOfTheTable) {
    const TToolResult r = RunTool({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(tool::Commands().empty());
    for (const tool::TCommand& c : tool::Commands()) {
        std::string line = "  trelvix-tool " + std::string(c.Name);
        line.append(c.Name.size() < 8 ? 8 - c.Name.size() : 1, ' ');
        line += std::string(c.Synopsis) + "\n";
        EXPECT_NE(r.out.find(line), std::string::npos) << c.Name << " missing from:\n" << r.out;
    }
    std::vector<std::string> listed;
    for (size_t at = 0; (at = r.out.find("\n  trelvix-tool ", at)) != std::string::npos; ++at) {
        const size_t name = at + std::string_view("\n  trelvix-tool ").size();
        listed.push_back(r.out.substr(name, r.out.find(' ', name) - name));
    }
    EXPECT_EQ(listed.size(), tool::Commands().size()) << r.out;
    for (const std::string& name : listed) {
        // A command whose arguments are all optional runs bare (ports lists,
        // purge erases the logger it finds): only the others must refuse.
        std::string_view synopsis;
        for (const tool::TCommand& c : tool::Commands())
            if (c.Name == name) synopsis = c.Synopsis;
        std::string required;
        int depth = 0;
        for (char ch : synopsis) {
            if (ch == '[') ++depth;
            else if (ch == ']') --depth;
            else if (depth == 0 && ch != ' ') required.push_back(ch);
        }
        if (required.empty()) continue;
        const TToolResult bare = RunTool({name});
        EXPECT_EQ(bare.status, 2) << name;
        EXPECT_EQ(bare.err.find("unknown command"), std::string::npos) << name << ": " << bare.err;
        EXPECT_NE(bare.err.find("usage:\n"), std::string::npos) << name;
    }
    EXPECT_NE(r.out.find("SELECTION:  (none) all modes | --landmarks | --mode M [--journey J]\n"), std::string::npos);
}

}  // namespace
}  // namespace trelvix::test
