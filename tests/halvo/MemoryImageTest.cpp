// Memory images in and out through the tool: a download keeps the raw
// memory it read, read-memory turns it (or a whole flash saved by another
// MTK tool) into the log the download wrote; a second download reads only
// what is new unless --full says otherwise.
#include "halvo/log/MemoryCache.h"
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
#include <sys/stat.h>

namespace trelvix::halvo {
namespace {

using test::ReadText;
using test::TEmulatorProcess;
using trelvix::test::RunTool;

class MemoryImageTest : public test::TDownloadFixture {
protected:
    // `create_directories` does nothing for a folder that exists, so asking for the same name
    // twice is harmless.
    std::string Folder(const std::string& name) const {
        std::filesystem::create_directories(dir_ / name);
        return (dir_ / name).string();
    }
};

TEST_F(MemoryImageTest, ReadMemoryOfASavedImageGivesTheDownloadsLog) {
    TEmulatorProcess emulator({"--nav", source_.string()});
    // Once without options and once with `--unit` and `--tz`. `read-memory` must apply them
    // exactly as the download does.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--unit", "1", "--tz", "2"}}) {
        const std::string name = options.empty() ? "metric" : "imperial";
        SCOPED_TRACE(name);
        const std::string downloaded = Folder("downloaded-" + name), read = Folder("read-" + name);
        // Each pass writes `memory.bin` anew and downloads into its own folder. The second pass
        // therefore compares only against its own download.
        std::vector<std::string> download = {"download", "--device", emulator.Terminal(), "--full", "--save-memory",
                                             (dir_ / "memory.bin").string(), downloaded};
        // Inserted before the last element, so the folder stays the final argument.
        download.insert(download.end() - 1, options.begin(), options.end());
        auto r = RunTool(download);
        ASSERT_EQ(0, r.status) << r.err;
        std::vector<std::string> readMemory = {"read-memory", (dir_ / "memory.bin").string(), read};
        readMemory.insert(readMemory.end(), options.begin(), options.end());
        r = RunTool(readMemory);
        ASSERT_EQ(0, r.status) << r.err;
        // A successful `read-memory` prints nothing here.
        EXPECT_EQ("", r.out);
        EXPECT_EQ(ReadText(std::filesystem::path(downloaded) / "gps_log.nav"),
                  ReadText(std::filesystem::path(read) / "gps_log.nav"));
    }
}

// What another MTK tool keeps: the whole flash, erased sectors and all.
TEST_F(MemoryImageTest, AWholeFlashImageReadsAsTheDownloadOfThatMemory) {
    // 32 sectors are written out in full, erased sectors included.
    TMtkDumpWriter writer(FieldUtc | FieldValid | FieldLatitude | FieldLongitude | FieldHeight | FieldSpeed | FieldRcr, 32);
    writer.AddLogStart();
    test::AddTestRecords(writer, 2500, 1714546800);
    test::WriteBytes(dir_ / "flash.bin", writer.Image());
    TEmulatorProcess emulator({"--memory", (dir_ / "flash.bin").string()});
    // The log from the library's download is the reference that `read-memory` must reproduce from
    // the same bytes.
    ASSERT_LE(0, DownloadFrom(emulator.Terminal())) << lib_.LastMessage();
    const auto r = RunTool({"read-memory", (dir_ / "flash.bin").string(), Folder("read")});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string log = Log();
    // One line per record: 2500 records give 2500 lines.
    EXPECT_EQ(2500, std::count(log.begin(), log.end(), '\n'));
    EXPECT_EQ(log, ReadText(dir_ / "read" / "gps_log.nav"));
}

TEST_F(MemoryImageTest, ASecondDownloadReadsOnlyWhatIsNewUnlessFull) {
    TEmulatorProcess emulator({"--nav", source_.string()});
    // The first download has no kept memory, so it prints only the usage.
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
    // The image saved by the cache-assisted download holds the same bytes as one read whole with
    // `--full`.
    EXPECT_EQ(ReadText(dir_ / "full.bin"), ReadText(dir_ / "again.bin"));
    EXPECT_EQ(ReadText(source_), Log());
}

// A FIFO where the kept memory goes would hold a download that opened it
// for ever; one named to keep the memory in is refused before the logger
// hears a word.
TEST_F(MemoryImageTest, WhatIsNoRegularFileIsNeitherReadNorWritten) {
    // The name the download keeps the memory under, for the emulator's identity and a flash of
    // 0x200000 bytes. A FIFO is put there.
    const std::filesystem::path cache =
        MemoryCachePath(target_, LoggerIdentity("AXN_1.0-B_1.3_C01,0001,TRELVIX-EMU,1.0", 0x200000));
    ASSERT_EQ(0, mkfifo(cache.c_str(), 0600));
    const std::string commands = (dir_ / "emulator.txt").string();
    TEmulatorProcess emulator({"--nav", source_.string(), "--verbose"}, commands);
    {
        // Opening the FIFO plainly would block. The watchdog records whether the download ran past
        // 30 seconds.
        const test::TWatchdog watchdog(lib_, std::chrono::seconds(30));
        ASSERT_LE(0, lib_.DownloadTo(0, emulator.Terminal().c_str(), 0, 0, target_.c_str(), 0, nullptr))
            << lib_.LastMessage();
        EXPECT_FALSE(watchdog.Fired());
    }
    // With no usable kept memory, the whole memory was read.
    EXPECT_EQ(0, lib_.LastFromCache());
    EXPECT_EQ(ReadText(source_), Log());
    // `symlink_status` looks at the entry itself. It is still the FIFO, not replaced by a written
    // cache.
    EXPECT_EQ(std::filesystem::file_type::fifo, std::filesystem::symlink_status(cache).type());

    const std::filesystem::path fifo = dir_ / "memory.fifo";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // How much the emulator had heard so far. An unchanged size after the refusals means no
    // command reached the logger.
    const size_t heard = ReadText(commands).size();
    const struct {
        std::filesystem::path Target;
        std::string Reason;
    } cases[] = {
        {fifo, fifo.string() + ": it is a FIFO, not a regular file"},
        {dir_.Path(), dir_.Path().string() + ": it is a folder, not a regular file"},
        {dir_ / "no-such-folder" / "m.bin", ": the folder " + (dir_ / "no-such-folder").string() + " does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target.string());
        const auto r = RunTool({"download", "--device", emulator.Terminal(), "--save-memory", c.Target.string(),
                                target_.string()});
        EXPECT_EQ(1, r.status);
        EXPECT_NE(std::string::npos, r.err.find("Download failed: Cannot write the memory image")) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.Reason)) << r.err;
    }
    EXPECT_EQ(heard, ReadText(commands).size());  // the logger heard nothing
    EXPECT_EQ(ReadText(source_), Log());
}

// The memory copy must not replace what the download's folder holds: the
// log, the memory kept for the next download, a kept log, nor any of them
// under another name. Each is refused before the logger hears a word, and
// nothing in the folder changes.
TEST_F(MemoryImageTest, SaveMemoryRefusesTheLogTheKeptMemoryAndHistory) {
    // The folder holds a log, a kept memory under another identity's name, a kept log in
    // `history`, and a link from outside to the log.
    PutOldLog();
    const std::filesystem::path kept = MemoryCachePath(target_, "FW_1,200000");
    std::filesystem::create_directories(target_ / "history");
    std::ofstream(kept, std::ios::binary) << "kept memory";
    std::ofstream(target_ / "history" / "gps_log-20240501-093000.nav", std::ios::binary) << test::OldLog;
    std::filesystem::create_symlink(target_ / "gps_log.nav", dir_ / "link-to-log.bin");
    const std::string commands = (dir_ / "emulator.txt").string();
    TEmulatorProcess emulator({"--nav", source_.string(), "--verbose"}, commands);
    // Every path under the folder with its contents (or "folder"), sorted, so a before-and-after
    // comparison catches any change.
    const auto entries = [&] {
        std::vector<std::string> all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(target_))
            all.push_back(e.path().string() + "=" + (e.is_regular_file() ? ReadText(e.path()) : "folder"));
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<std::string> before = entries();
    const size_t heard = ReadText(commands).size();
    const struct {
        std::filesystem::path Target;
        std::string Reason;
    } cases[] = {
        {target_ / "gps_log.nav", "it is the log the download writes"},
        {target_ / "." / "gps_log.nav", "it is the log the download writes"},
        {dir_ / "link-to-log.bin", "it is the log the download writes"},
        {kept, "it is the memory kept beside the log for the next download"},
        {target_ / "gps_log-other.memory", "it is the memory kept beside the log for the next download"},
        {target_ / "history" / "gps_log-20240501-093000.nav", "it lies in the folder of kept logs"},
        {target_ / "history" / "memory.bin", "it lies in the folder of kept logs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target.string());
        const auto r = RunTool({"download", "--device", emulator.Terminal(), "--save-memory", c.Target.string(),
                                target_.string()});
        EXPECT_EQ(1, r.status);
        EXPECT_NE(std::string::npos, r.err.find("Download failed: Cannot write the memory image " +
                                                c.Target.string() + ": " + c.Reason))
            << r.err;
    }
    EXPECT_EQ(heard, ReadText(commands).size());  // the logger heard nothing
    EXPECT_EQ(before, entries());
    // Beside those, in the same folder, the copy is written.
    const auto r = RunTool({"download", "--device", emulator.Terminal(), "--save-memory",
                            (target_ / "memory.bin").string(), target_.string()});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(target_ / "memory.bin"));
    EXPECT_EQ(ReadText(source_), Log());
}

// A file that is no logger memory is refused with its reason, whatever its
// size, and the folder's log stays; a bare sector header is a logger that
// holds no points.
TEST_F(MemoryImageTest, ReadMemoryRefusesAFileWithoutAValidSectorHeader) {
    std::vector<uint8_t> header;
    {
        TMtkDumpWriter writer(FieldUtc | FieldLatitude | FieldLongitude, 1);
        // The first `SectorHeaderSize` bytes of a one-sector image form a header that
        // `read-memory` accepts.
        header.assign(writer.Image().begin(), writer.Image().begin() + SectorHeaderSize);
    }
    std::vector<uint8_t> text(34, 'x');
    std::vector<uint8_t> unclosed = header;
    // The header's last byte is overwritten, so it no longer ends with its separator.
    unclosed[SectorHeaderSize - 1] = 0xFF;
    // Long enough for a header, but without the separator, so length alone does not pass.
    std::vector<uint8_t> garbage(4096, 'x');
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        std::string Reason;
    } cases[] = {
        {"empty", {}, "but it is only 0 bytes long (a header takes 512)"},
        {"text", text, "but it is only 34 bytes long (a header takes 512)"},
        {"short", std::vector<uint8_t>(header.begin(), header.end() - 1),
         "but it is only 511 bytes long (a header takes 512)"},
        {"unclosed", unclosed, "but its first 512 bytes do not end with the header's separator"},
        {"garbage", garbage, "but its first 512 bytes do not end with the header's separator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The old log is put back before each case. A refused image must leave it and create no
        // `history` folder.
        PutOldLog();
        const std::filesystem::path image = dir_ / (std::string(c.Name) + ".bin");
        test::WriteBytes(image, c.Bytes);
        const auto r = RunTool({"read-memory", image.string(), target_.string()});
        EXPECT_EQ(1, r.status);
        EXPECT_NE(std::string::npos, r.err.find("The memory image " + image.string() +
                                                " is no logger memory: it must start with a valid sector header, " +
                                                c.Reason))
            << r.err;
        EXPECT_EQ(test::OldLog, Log());
        EXPECT_FALSE(std::filesystem::exists(target_ / "history"));
    }
    // The bare header is accepted: a logger memory with no points.
    test::WriteBytes(dir_ / "header.bin", header);
    const auto r = RunTool({"read-memory", (dir_ / "header.bin").string(), target_.string()});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("The logger holds no points")) << r.out;
}

TEST_F(MemoryImageTest, ReadMemoryArgumentsAndMissingFiles) {
    // Status 2 for a missing folder, an out-of-range `--unit`, or an empty `--save-memory` name.
    EXPECT_EQ(2, RunTool({"read-memory", (dir_ / "x.bin").string()}).status);
    EXPECT_EQ(2, RunTool({"read-memory", (dir_ / "x.bin").string(), target_.string(), "--unit", "5"}).status);
    EXPECT_EQ(2, RunTool({"download", "--save-memory", "", target_.string()}).status);
    // A missing image is status 1 with its own message.
    auto r = RunTool({"read-memory", (dir_ / "x.bin").string(), target_.string()});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("The memory image " + (dir_ / "x.bin").string() + " does not exist"))
        << r.err;
    r = RunTool({"read-memory", dir_.Path().string(), target_.string()});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("is not a regular file")) << r.err;
    // Neither failed read wrote a log.
    EXPECT_FALSE(std::filesystem::exists(target_ / "gps_log.nav"));
}

}  // namespace
}  // namespace trelvix::halvo
