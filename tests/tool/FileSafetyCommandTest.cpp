// trelvix-tool run as a program against what can go wrong around its files:
// memory running out while a log loads, and export targets that are
// read-only or symbolic links.
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST(ToolFileSafety, RunningOutOfMemoryIsAMessageAndLeavesTheLog) {
    if (test::AddressSpaceSanitized)
        GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
    TTempDir dir;
    // The least address space in which the tool reads a small log, found by halving.
    unsigned long low = 1024, high = 4u << 20;  // KiB
    ASSERT_EQ(RunLimited(high, {"stats", Log}, dir).status, 0);
    while (high - low > 1024) {
        const unsigned long mid = (low + high) / 2;
        (RunLimited(mid, {"stats", Log}, dir).status == 0 ? high : low) = mid;
    }
    // 400,000 points out of order need some 30 MB more than that.
    const std::string content = test::NewestFirstLog(400000);
    WriteBytes(dir / "unsorted.nav", content);
    const auto r = RunLimited(high + 12 * 1024, {"stats", (dir / "unsorted.nav").string()}, dir);
    EXPECT_EQ(r.status, 1);
    const std::string prefix = "trelvix-tool: not enough memory to load " + (dir / "unsorted.nav").string() + " (";
    EXPECT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - std::min<size_t>(r.err.size(), 9)), " points)\n") << r.err;
    EXPECT_EQ(ReadBytes(dir / "unsorted.nav"), content);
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

}  // namespace
}  // namespace trelvix
