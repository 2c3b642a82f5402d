// Memory images in and out through the tool: a download keeps the raw
// memory it read, read-memory turns it (or a whole flash saved by another
// MTK tool) into the log the download wrote; a second download reads only
// what is new unless --full says otherwise.
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/TMtkDumpWriter.h"
#include "tests/halvo/DownloadFixture.h"
#include "tests/halvo/EmulatorProcess.h"
#include "tests/halvo/HalvoTestSupport.h"
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

namespace trelvix::halvo {
namespace {

using test::ReadText;
using test::TEmulatorProcess;
using trelvix::test::RunTool;

class MemoryImageTest : public test::TDownloadFixture {
protected:
    std::string Folder(const std::string& name) const {
        std::filesystem::create_directories(dir_ / name);
        return (dir_ / name).string();
    }
};

TEST_F(MemoryImageTest, ReadMemoryOfASavedImageGivesTheDownloadsLog) {
    TEmulatorProcess emulator({"--nav", source_.string()});
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--unit", "1", "--tz", "2"}}) {
        const std::string name = options.empty() ? "metric" : "imperial";
        SCOPED_TRACE(name);
        const std::string downloaded = Folder("downloaded-" + name), read = Folder("read-" + name);
        std::vector<std::string> download = {"download", "--device", emulator.Terminal(), "--full", "--save-memory",
                                             (dir_ / "memory.bin").string(), downloaded};
        download.insert(download.end() - 1, options.begin(), options.end());
        auto r = RunTool(download);
        ASSERT_EQ(0, r.status) << r.err;
        std::vector<std::string> readMemory = {"read-memory", (dir_ / "memory.bin").string(), read};
        readMemory.insert(readMemory.end(), options.begin(), options.end());
        r = RunTool(readMemory);
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_EQ(ReadText(std::filesystem::path(downloaded) / "gps_log.nav"),
                  ReadText(std::filesystem::path(read) / "gps_log.nav"));
    }
}

// What another MTK tool keeps: the whole flash, erased sectors and all.
TEST_F(MemoryImageTest, AWholeFlashImageReadsAsTheDownloadOfThatMemory) {
    TMtkDumpWriter writer(FieldUtc | FieldValid | FieldLatitude | FieldLongitude | FieldHeight | FieldSpeed | FieldRcr, 32);
    writer.AddLogStart();
    test::AddTestRecords(writer, 2500, 1714546800);
    test::WriteBytes(dir_ / "flash.bin", writer.Image());
    TEmulatorProcess emulator({"--memory", (dir_ / "flash.bin").string()});
    ASSERT_LE(0, DownloadFrom(emulator.Terminal())) << lib_.LastMessage();
    const auto r = RunTool({"read-memory", (dir_ / "flash.bin").string(), Folder("read")});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string log = Log();
    EXPECT_EQ(2500, std::count(log.begin(), log.end(), '\n'));
    EXPECT_EQ(log, ReadText(dir_ / "read" / "gps_log.nav"));
}

TEST_F(MemoryImageTest, ASecondDownloadReadsOnlyWhatIsNewUnlessFull) {
    TEmulatorProcess emulator({"--nav", source_.string()});
    auto r = RunTool({"download", "--device", emulator.Terminal(), target_.string()});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("Memory usage: 5%\n", r.out);
    r = RunTool({"download", "--device", emulator.Terminal(), "--save-memory", (dir_ / "again.bin").string(),
                 target_.string()});
    ASSERT_EQ(0, r.status) << r.err;
    // Nothing new: the confirming reads and the sector header after the end.
    EXPECT_TRUE(std::regex_match(
        r.out, std::regex("Memory usage: 5%\nRead ([0-9]+) bytes from the logger, the rest of its memory from the "
                          "last download\n")))
        << r.out;
    r = RunTool({"download", "--device", emulator.Terminal(), "--full", "--save-memory",
                 (dir_ / "full.bin").string(), target_.string()});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("Memory usage: 5%\n", r.out);
    EXPECT_EQ(ReadText(dir_ / "full.bin"), ReadText(dir_ / "again.bin"));
    EXPECT_EQ(ReadText(source_), Log());
}

TEST_F(MemoryImageTest, ReadMemoryArgumentsAndMissingFiles) {
    EXPECT_EQ(2, RunTool({"read-memory", (dir_ / "x.bin").string()}).status);
    EXPECT_EQ(2, RunTool({"read-memory", (dir_ / "x.bin").string(), target_.string(), "--unit", "5"}).status);
    EXPECT_EQ(2, RunTool({"download", "--save-memory", "", target_.string()}).status);
    auto r = RunTool({"read-memory", (dir_ / "x.bin").string(), target_.string()});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("The memory image " + (dir_ / "x.bin").string() + " does not exist"))
        << r.err;
    r = RunTool({"read-memory", dir_.Path().string(), target_.string()});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("is not a regular file")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(target_ / "gps_log.nav"));
}

}  // namespace
}  // namespace trelvix::halvo
