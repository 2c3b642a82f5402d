// trelvix-tool run as a program against what can go wrong around its files:
// memory running out while a log loads or after, and export targets that
// are read-only, symbolic links, pipes or devices.
#include "tests/core/export/ZipEntries.h"
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunTool;
using test::ShellQuoted;
using test::TTempDir;
using test::WriteBytes;

const std::string Log = test::DataPath("export/view.nav");

// Runs the tool with its address space limited to `kib` KiB; the status.
test::TToolResult RunLimited(unsigned long kib, const std::vector<std::string>& args, const TTempDir& dir) {
    std::string command = "ulimit -v " + std::to_string(kib) + "; exec " + ShellQuoted(TRELVIX_TOOL);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    command = "sh -c " + ShellQuoted(command) + " >" + ShellQuoted((dir / "out").string()) + " 2>" +
              ShellQuoted((dir / "err").string());
    const int raw = std::system(command.c_str());
    test::TToolResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadBytes(dir / "out");
    r.err = ReadBytes(dir / "err");
    return r;
}

// The least address space in KiB in which the tool runs `args` to the end, found by halving.
unsigned long LeastAddressSpace(const std::vector<std::string>& args, const TTempDir& dir) {
    unsigned long low = 1024, high = 4u << 20;
    EXPECT_EQ(RunLimited(high, args, dir).status, 0);
    while (high - low > 1024) {
        const unsigned long mid = (low + high) / 2;
        (RunLimited(mid, args, dir).status == 0 ? high : low) = mid;
    }
    return high;
}

TEST(ToolFileSafety, RunningOutOfMemoryIsAMessageAndLeavesTheLog) {
    if (test::AddressSpaceSanitized)
        GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
    TTempDir dir;
    const unsigned long least = LeastAddressSpace({"stats", Log}, dir);
    // 400,000 points out of order need some 30 MB more than a small log.
    const std::string content = test::NewestFirstLog(400000);
    const std::string big = (dir / "unsorted.nav").string();
    WriteBytes(big, content);
    const unsigned long enough = LeastAddressSpace({"stats", big}, dir);
    // The points are counted in the file, not estimated from its start.
    const std::string loadMessage = "trelvix-tool: not enough memory to load " + big + " (400000 points)\n";
    const auto r = RunLimited(least, {"stats", big}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, loadMessage);
    EXPECT_EQ(r.out, "");
    // Anywhere between, a run ends well or says that memory ran out (a
    // second core's thread that cannot be had is done without), and the log
    // stays as it was.
    for (unsigned long kib = least; kib < enough; kib += std::max(1024ul, (enough - least) / 16)) {
        const auto run = RunLimited(kib, {"stats", big}, dir);
        if (run.status != 0) {
            EXPECT_EQ(run.status, 1) << kib;
            EXPECT_TRUE(run.err == loadMessage || run.err.starts_with("trelvix-tool: not enough memory while "))
                << kib << ": " << run.err;
        }
        EXPECT_EQ(ReadBytes(big), content);
    }
}

// Memory running out after the log loaded: the message says so and what
// the tool was doing, naming the log.
TEST(ToolFileSafety, RunningOutOfMemoryAfterTheLoadSaysWhileDoingWhat) {
    if (test::AddressSpaceSanitized)
        GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
    TTempDir dir;
    // 200,000 points of a journey each: loaded in some 30 MB, a tree of
    // 200,000 journeys takes far more.
    std::string log;
    for (int i = 0; i < 200000; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "2008/05/%02d %02d:%02d:%02d,1,E,2,N,3,4,1,%d,,,\r\n", 1 + i / 86400,
                      i / 3600 % 24, i / 60 % 60, i % 60, i + 1);
        log += line;
    }
    WriteBytes(dir / "journeys.nav", log);
    const std::string file = (dir / "journeys.nav").string();
    // Loading is the same for both commands: the least in which stats runs
    // loads the log for the tree too.
    const auto r = RunLimited(LeastAddressSpace({"stats", file}, dir) + 4 * 1024, {"tree", file}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvix-tool: not enough memory while building the journey tree of " + file + "\n");
    EXPECT_EQ(r.out, "");
}

TEST(ToolFileSafety, ExportTargetsReadOnlyAndLinked) {
    TTempDir dir;
    // A read-only file is not replaced (for root too: it has no write bit at all).
    WriteBytes(dir / "locked.gpx", "mine");
    ::chmod((dir / "locked.gpx").c_str(), 0444);
    const auto locked = RunTool({"export", "--format", "gpx", "-o", (dir / "locked.gpx").string(), Log});
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("Permission denied"), std::string::npos) << locked.err;
    EXPECT_NE(locked.err.find((dir / "locked.gpx").string()), std::string::npos) << locked.err;
    EXPECT_EQ(ReadBytes(dir / "locked.gpx"), "mine");

    // A link is written through; the file it names keeps its mode.
    fs::create_directory(dir / "real");
    WriteBytes(dir / "real" / "track.gpx", "old");
    ::chmod((dir / "real" / "track.gpx").c_str(), 0600);
    fs::create_symlink("real/track.gpx", dir / "link.gpx");
    const auto linked = RunTool({"export", "--format", "gpx", "-o", (dir / "link.gpx").string(), Log});
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.gpx"));
    EXPECT_EQ(ReadBytes(dir / "real" / "track.gpx"), test::TestData("export/view.gpx"));
    struct stat st {};
    ::stat((dir / "real" / "track.gpx").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// What an export wrote, comparable across runs: a KMZ package by its
// entries (the archive records when it was made).
std::string Written(const fs::path& file, const std::string& format) {
    if (format != "kmz") return ReadBytes(file);
    std::string all;
    for (const test::TZipEntry& e : test::ReadZip(file)) all += e.Name + "\n" + e.Data + "\n";
    return all;
}

// Every export format, into every kind of target: what is not a regular
// file is refused (exit 1, a message naming it and what it is, the node as
// it was); a link is written through, and a dangling one makes the file it
// names; run as root, a file of another user keeps its owner and group,
// less the set-ID bits.
TEST(ToolFileSafety, ExportTargetsOfEveryKind) {
    TTempDir dir;
    fs::create_directory(dir / "real");
    ASSERT_TRUE(test::MakeFifo(dir / "pipe"));
    fs::create_symlink("pipe", dir / "pipe link");
    const bool device = test::MakeNullDevice(dir / "null");
    const bool root = ::geteuid() == 0;
    for (const std::string format : {"nav", "csv", "gpx", "nmea", "kml", "kmz"}) {
        auto exportTo = [&](const fs::path& target) {
            return RunTool({"export", "--format", format, "-o", target.string(), Log});
        };
        const struct {
            const char* Name;
            std::string Reason;
        } refused[] = {
            {"pipe", "it is a FIFO, not a regular file"},
            {"pipe link", "it leads to " + (dir / "pipe").string() + ", a FIFO, not a regular file"},
            {"null", "it is a character device, not a regular file"},
        };
        for (const auto& c : refused) {
            if (c.Name == std::string("null") && !device) continue;  // only root may make a device
            const auto r = exportTo(dir / c.Name);
            EXPECT_EQ(r.status, 1) << format << " " << c.Name;
            EXPECT_EQ(r.err, "trelvix-tool: Cannot create file \"" + (dir / c.Name).string() + "\": " + c.Reason + "\n");
        }

        // The links are written as the plain file of that name would be
        // (a KML document takes its name from it).
        for (const char* kind : {"good", "dangling"}) {
            const fs::path link = dir / (std::string(kind) + "." + format);
            const fs::path real = dir / "real" / link.filename();
            ASSERT_EQ(exportTo(link).status, 0) << format;
            const std::string expected = Written(link, format);
            fs::remove(link);
            if (kind == std::string("good")) WriteBytes(real, "old");
            fs::create_symlink("real/" + link.filename().string(), link);
            const auto r = exportTo(link);
            EXPECT_EQ(r.status, 0) << format << " " << kind << ": " << r.err;
            EXPECT_TRUE(fs::is_symlink(link)) << format << " " << kind;
            EXPECT_EQ(Written(real, format), expected) << format << " " << kind;
        }

        if (root) {
            const fs::path theirs = dir / ("theirs." + format);
            WriteBytes(theirs, "old");
            ASSERT_EQ(::chown(theirs.c_str(), 4321, 8765), 0);
            ASSERT_EQ(::chmod(theirs.c_str(), 06755), 0);
            ASSERT_EQ(exportTo(theirs).status, 0) << format;
            struct stat st {};
            ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 4321u) << format;
            EXPECT_EQ(st.st_gid, 8765u) << format;
            EXPECT_EQ(st.st_mode & 07777, 0755u) << format;
            EXPECT_NE(ReadBytes(theirs), "old") << format;
        }
    }
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (device) {
        ASSERT_EQ(::lstat((dir / "null").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

// A plan file that is a pipe is refused by name, for writing as for reading
// (a pipe would hold SQLite's first read forever), and stays a pipe.
TEST(ToolFileSafety, APlanFileThatIsAPipeIsRefused) {
    TTempDir dir;
    const std::string plan = (dir / "LogPlan.mdb").string();
    ASSERT_TRUE(test::MakeFifo(plan));
    const std::vector<std::string> commands[] = {
        {"plan", "import", plan, test::DataPath("plan/sample-plan.csv")},
        {"plan", "month", plan, "2011/07"},
    };
    for (const auto& args : commands) {
        const auto r = RunTool(args);
        EXPECT_EQ(r.status, 1) << args[1];
        EXPECT_EQ(r.err, "trelvix-tool: The plan file " + plan + " is not a file\n") << args[1];
    }
    EXPECT_EQ(fs::symlink_status(plan).type(), fs::file_type::fifo);
}

// A file's name reaches the terminal in warnings and "Can't read" messages:
// ESC and BEL in it are shown as \xNN, never sent as they are.
TEST(ToolFileSafety, FileNamesInMessagesAreEscaped) {
    TTempDir dir;
    const std::string name = "trip\x1b]0;owned\x07";
    const std::string shown = "trip\\x1B]0;owned\\x07";
    const struct {
        const char* what;
        const char* extension;
        const char* content;  // nullptr: no such file
    } cases[] = {
        {"a log that is not there", ".nav", nullptr},
        {"a log whose last line an open quote swallows", ".nav",
         "2009/05/01 08:00:00,120.25,E,22.5,N,10,5.5,1,1,,,\r\n2009/05/01 08:00:05,\"120.26,E,22.51,N,10,5.5,1,1,,,\r\n"},
        {"a track with no points", ".gpx",
         "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\"></gpx>\n"},
        {"a track with a damaged point", ".gpx",
         "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>"
         "<trkpt lat=\"22.5\" lon=\"120.25\"><time>2009-05-01T08:00:00Z</time></trkpt>"
         "<trkpt lat=\"x\" lon=\"120.26\"><time>2009-05-01T08:00:05Z</time></trkpt></trkseg></trk></gpx>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / (name + c.extension);
        fs::remove(file);
        if (c.content) WriteBytes(file, c.content);
        const auto r = RunTool({"stats", file.string()});
        EXPECT_NE(r.err.find(shown), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1b\x07"), std::string::npos) << r.err;
    }
}

// The same for the messages of the files the tool writes and of the plan
// file: each names the file (or its folder) with ESC and BEL as \xNN. The
// name stands in the part of the path the message names.
TEST(ToolFileSafety, WrittenAndPlanFileNamesInMessagesAreEscaped) {
    TTempDir dir;
    const std::string name = "trip\x1b]0;owned\x07";
    const std::string shown = "trip\\x1B]0;owned\\x07";
    const std::string missing = (dir / name / "none").string();  // a folder that does not exist
    WriteBytes(dir / "file", "x");
    const std::string plan = (dir / "LogPlan.mdb").string();
    ASSERT_EQ(RunTool({"plan", "init", plan}).status, 0);
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* says;  // what the message says just before the name
    } cases[] = {
        {"an export into a missing folder", {"export", "--format", "gpx", "-o", missing + ".gpx", Log},
         "Cannot create file \""},
        {"a KMZ package into a missing folder", {"export", "--format", "kmz", "-o", missing + ".kmz", Log},
         "Cannot create file \""},
        {"map files below a file", {"map", "-o", (dir / "file" / name).string(), Log}, "Cannot create folder "},
        {"a plan file that is not there", {"plan", "month", (dir / (name + ".mdb")).string(), "2011/07"},
         "The plan file "},
        {"a plan file made in a missing folder", {"plan", "init", missing + ".mdb"}, "Cannot make the plan file "},
        {"a plan CSV that is not there", {"plan", "import", plan, (dir / (name + ".csv")).string()},
         "The CSV file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = RunTool(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(shown), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1b\x07"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace trelvix
