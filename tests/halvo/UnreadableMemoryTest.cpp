// A memory the library cannot take as a log: the rule on parsed images, each
// side of "more than half of the records fail their checksum", then through
// the tool against the emulator, where such a memory fails and the previous
// log stays.
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkMemoryParser.h"
#include "halvo/log/TMtkDumpWriter.h"
#include "tests/halvo/EmulatorProcess.h"
#include "tests/halvo/HalvoTestSupport.h"
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace trelvix::halvo {
namespace {

using test::ReadText;
using test::TScratchDir;
using trelvix::test::RunTool;

constexpr uint32_t Usual = FieldUtc | FieldValid | FieldLatitude | FieldLongitude | FieldHeight | FieldSpeed | FieldRcr;

// One sector of ten records; `bad` of them with a wrong checksum, `noFix`
// of them recorded without a fix. `format`, when set, overwrites the
// format in the sector's header (what another firmware's layout looks like
// to us).
std::vector<uint8_t> TenRecords(int bad, int noFix = 0, uint32_t format = 0) {
    TMtkDumpWriter writer(Usual, 1);
    writer.AddLogStart();
    std::vector<size_t> damaged;
    for (int i = 0; i < 10; ++i) {
        TMtkRecord r;
        r.Utc = 1714546800 + 5 * i;
        r.Latitude = 47.25 + i * 0.0001;
        r.Longitude = 8.5;
        r.Height = 400;
        r.Speed = 10;
        const size_t at = writer.AddRecord(r, i < noFix ? ValidNoFix : 0x0002);
        if (i >= 10 - bad) damaged.push_back(at + writer.RecordSize() - 1);
    }
    std::vector<uint8_t> image = writer.Image();
    for (size_t at : damaged) image[at] ^= 0x5A;
    if (format) {
        for (int b = 0; b < 4; ++b) image[2 + b] = static_cast<uint8_t>(format >> (8 * b));
    }
    return image;
}

TEST(UnreadableMemoryTest, TheRuleOnParsedImages) {
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Image;
        size_t Points;
        const char* Reason;  // a part of the reason; "" when the memory is a log
    };
    const TCase cases[] = {
        {"all good", TenRecords(0), 10, ""},
        {"half of them damaged", TenRecords(5), 5, ""},
        {"more than half damaged", TenRecords(6), 4, "6 of the 10 records in the logger's memory fail their checksum"},
        {"every one damaged", TenRecords(10), 0, "holds 64 KiB in a record layout this library cannot read"},
        {"a format with bits we do not know", TenRecords(0, 0, Usual | 0x80000000u), 0,
         "holds 64 KiB in a record layout this library cannot read"},
        // The flag of the variant layout over records of neither layout, and
        // its second flag alone, which says nothing without the first.
        {"the variant's flag with a field we do not know", TenRecords(0, 0, Usual | VariantFlag | (1u << 24)), 0,
         "holds 64 KiB in a record layout this library cannot read"},
        {"the variant's second flag alone", TenRecords(0, 0, Usual | VariantExtraFlag), 0,
         "holds 64 KiB in a record layout this library cannot read"},
        // Readable records without a fix: a log with no points, not a fault.
        {"no fix in any record", TenRecords(0, 10), 0, ""},
        {"erased", std::vector<uint8_t>(SectorSize, 0xFF), 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TMtkParseResult parsed = ParseMtkMemory(c.Image.data(), c.Image.size());
        EXPECT_EQ(c.Points, parsed.Records.size());
        const std::string reason = UnreadableMemoryReason(parsed, c.Image.size());
        if (*c.Reason) {
            EXPECT_NE(std::string::npos, reason.find(c.Reason)) << reason;
        } else {
            EXPECT_EQ("", reason);
        }
    }
}

class UnreadableMemoryDownload : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "work");
        std::ofstream(dir_ / "work" / "gps_log.nav", std::ios::binary) << test::OldLog;
    }
    trelvix::test::TToolResult DownloadImage(const std::vector<uint8_t>& image) {
        test::WriteBytes(dir_ / "memory.bin", image);
        test::TEmulatorProcess emulator({"--memory", (dir_ / "memory.bin").string()});
        EXPECT_TRUE(emulator.Started());
        return RunTool({"download", "--device", emulator.Terminal(), "--save-memory", (dir_ / "saved.bin").string(),
                        (dir_ / "work").string()});
    }
    std::string Log() const { return ReadText(dir_ / "work" / "gps_log.nav"); }

    TScratchDir dir_;
};

TEST_F(UnreadableMemoryDownload, HalfTheRecordsDamagedIsALogAndTheToolSaysHowManyWereSkipped) {
    const auto r = DownloadImage(TenRecords(5));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("\n5 damaged records were skipped\n")) << r.out;
    const std::string log = Log();
    EXPECT_EQ(5, std::count(log.begin(), log.end(), '\n'));
}

TEST_F(UnreadableMemoryDownload, WhatCannotBeReadFailsAndKeepsThePreviousLog) {
    const struct {
        const char* Name;
        std::vector<uint8_t> Image;
        const char* Reason;
    } cases[] = {
        {"more than half damaged", TenRecords(6), "6 of the 10 records in the logger's memory fail their checksum"},
        {"every one damaged", TenRecords(10), "in a record layout this library cannot read"},
        {"an unknown layout", TenRecords(0, 0, Usual | 0x80000000u), "in a record layout this library cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto r = DownloadImage(c.Image);
        EXPECT_EQ(1, r.status);
        EXPECT_NE(std::string::npos, r.err.find("Download failed: ")) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.Reason)) << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_EQ(test::OldLog, Log());
        EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / "history"));
        // The memory that could not be read is kept all the same, and read
        // from the file it fails the same way.
        const std::string saved = ReadText(dir_ / "saved.bin");
        EXPECT_EQ(std::string(c.Image.begin(), c.Image.begin() + static_cast<long>(saved.size())), saved);
        const auto again = RunTool({"read-memory", (dir_ / "saved.bin").string(), (dir_ / "work").string()});
        EXPECT_EQ(1, again.status);
        EXPECT_NE(std::string::npos, again.err.find("Reading the memory image " + (dir_ / "saved.bin").string() +
                                                    " failed: "))
            << again.err;
        EXPECT_NE(std::string::npos, again.err.find(c.Reason)) << again.err;
        EXPECT_EQ(test::OldLog, Log());
        EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / "history"));
    }
}

}  // namespace
}  // namespace trelvix::halvo
