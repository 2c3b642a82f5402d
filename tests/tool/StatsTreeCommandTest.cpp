// trelvix-tool stats and tree end to end on small logs, against whole
// expected outputs.
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

namespace trelvix::test {
namespace {

// Each selection runs stats once and must match its whole expected file with nothing on stderr.
// The range case also shows that --to=value is accepted beside the separate-argument form.
TEST(ToolStats, PrintsTheSummaryPanelForEachSelection) {
    const std::string log = DataPath("track/mixed.nav");
    const struct {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"stats", log}, "tool/stats_mixed.txt"},
        {{"stats", "--unit", "2", "--mode", "1", "--journey", "2", log}, "tool/stats_mixed_journey2_nautical.txt"},
        {{"stats", "--landmarks", log}, "tool/stats_mixed_landmarks.txt"},
        {{"stats", "--from", "2008/05/01 07:00:00", "--to=2008/05/01 07:30:00", "--speed-min", "6", "--speed-max",
          "30", log},
         "tool/stats_mixed_range.txt"},
    };
    for (const auto& c : cases) {
        const TToolResult r = RunTool(c.args);
        EXPECT_EQ(r.status, 0) << c.expected << r.err;
        EXPECT_EQ(r.out, TestData(c.expected)) << c.expected;
        EXPECT_EQ(r.err, "");
    }
}

// Tree runs on three logs and each result is compared whole; the exit status is 0 even where the
// expected tree is empty.
TEST(ToolTree, PrintsTheSortedTree) {
    const struct {
        const char* log;
        const char* expected;
    } cases[] = {
        {"track/mixed.nav", "tool/tree_mixed.txt"},
        {"track/journeys.nav", "tool/tree_journeys.txt"},
        {"track/landmarks.nav", "tool/tree_landmarks.txt"},  // empty
    };
    for (const auto& c : cases) {
        const TToolResult r = RunTool({"tree", DataPath(c.log)});
        EXPECT_EQ(r.status, 0) << c.log << r.err;
        EXPECT_EQ(r.out, TestData(c.expected)) << c.log;
    }
}

// The log is out of time order and contains a blank line. Both commands must read it without
// sorting or rewriting it in place, so its bytes stay the same.
TEST(ToolStats, LeavesAnUnsortedLogAsItIs) {
    TTempDir dir;
    const std::string log = "2008/05/01 07:00:05,1,E,1,N,1,1,1,1\n\n2008/05/01 07:00:00,1,E,1,N,1,1,1,1\n";
    WriteBytes(dir / "log.nav", log);
    for (const char* command : {"stats", "tree"}) {
        EXPECT_EQ(RunTool({command, (dir / "log.nav").string()}).status, 0);
        EXPECT_EQ(ReadBytes(dir / "log.nav"), log) << command;
    }
}

// Every file here fails before any output. A missing path and a dangling link both report 'no such
// file', and a folder, FIFO or character device is named by its type. A too-long line is quoted
// from its first 40 bytes, counted before escaping: 28 characters of fields plus 12 x.
TEST(ToolStats, AFileThatCannotBeReadFailsWithItsName) {
    TTempDir dir;
    WriteBytes(dir / "long.nav", "2008/05/01 07:00:00,1,E,2,N," + std::string(20000, 'x') + "\r\n");
    WriteBytes(dir / "notes.nav", std::string(20000, 'x') + "\r\n");
    std::filesystem::create_directory(dir / "folder");
    WriteBytes(dir / "crafted.nav", "2008/05/01,1,E,2,N,3,4,1,1,,,\n\x1B]2;owned\x07\x1B[1A" + std::string(20000, 'x'));
    ASSERT_TRUE(MakeFifo(dir / "pipe.nav"));
    std::filesystem::create_symlink("missing.nav", dir / "dangling.nav");
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {(dir / "missing.nav").string(), "Can't read CSV file " + (dir / "missing.nav").string() + ": no such file\n"},
        {(dir / "long.nav").string(),
         (dir / "long.nav").string() + ", line 1: CSV string is too long: 2008/05/01 07:00:00,1,E,2,N," +
             std::string(12, 'x') + "...\n"},
        // No log at all: refused before it is read.
        {(dir / "notes.nav").string(),
         (dir / "notes.nav").string() + ": neither a log nor a track file: its first line is \"" + std::string(80, 'x') +
             "...\"; expected a .nav log (a date-time, longitude, E/W, latitude, N/S, ... a line), a GPX or KML "
             "document, NMEA sentences, or a CSV track whose header names latitude, longitude and time\n"},
        {(dir / "folder").string(), "Can't read CSV file " + (dir / "folder").string() + ": it is a folder\n"},
        {(dir / "dangling.nav").string(), "Can't read CSV file " + (dir / "dangling.nav").string() + ": no such file\n"},
        // Never read (a pipe would wait for a writer): said what it is.
        {(dir / "pipe.nav").string(),
         "Can't read CSV file " + (dir / "pipe.nav").string() + ": it is a FIFO, not a regular file\n"},
        // Read-only use of the machine's own device: the tool never writes its log.
        {"/dev/null", "Can't read CSV file /dev/null: it is a character device, not a regular file\n"},
        {(dir / "crafted.nav").string(),
         (dir / "crafted.nav").string() + ", line 2: CSV string is too long: \\x1B]2;owned\\x07\\x1B[1A" +
             std::string(26, 'x') + "...\n"},
    };
    // Each case runs through both commands, and both must give status 1, the same message after
    // the 'trelvix-tool: ' prefix, and an empty stdout.
    for (const auto& c : cases)
        for (const char* command : {"stats", "tree"}) {
            const TToolResult r = RunTool({command, c.file});
            EXPECT_EQ(r.status, 1) << command;
            EXPECT_EQ(r.err, "trelvix-tool: " + c.message) << command;
            EXPECT_EQ(r.out, "");
        }
}

// The log reads, but a quote never closed swallowed the rest of it: the
// command does its work and says on stderr where the quote opened.
TEST(ToolStats, AnUnclosedQuoteIsAWarningWithItsLine) {
    TTempDir dir;
    WriteBytes(dir / "open.nav", "2008/05/01 07:00:00,1,E,2,N,3,4,1,1,,,\r\n"
                                 "2008/05/01 07:00:01,1,E,2,N,3,4,1,1,\"x,,\r\n"
                                 "2008/05/01 07:00:02,1,E,2,N,3,4,1,1,,,\r\n");
    const TToolResult r = RunTool({"stats", (dir / "open.nav").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "trelvix-tool: warning: " + (dir / "open.nav").string() +
                         ", line 2: a quote is not closed: the rest of the file was read as one line\n");
    EXPECT_FALSE(r.out.empty());
}

}  // namespace
}  // namespace trelvix::test
