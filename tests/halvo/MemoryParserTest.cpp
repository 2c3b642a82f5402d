// The memory parser against our dump writer and against gpsbabel's mtk-bin
// reader on the same dumps.
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkMemoryParser.h"
#include "halvo/log/TMtkDumpWriter.h"
#include "tests/halvo/HalvoTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace trelvix::halvo {
namespace {

using test::ExpectSamePoints;
using test::GpsbabelTrack;
using test::RefPoints;
using test::TScratchDir;

constexpr uint32_t Basic = FieldUtc | FieldLatitude | FieldLongitude;
constexpr uint32_t Usual = FieldUtc | FieldValid | FieldLatitude | FieldLongitude | FieldHeight | FieldSpeed | FieldRcr;
constexpr uint32_t Everything = KnownFields;

TMtkRecord Sample(int i) {
    TMtkRecord r;
    r.Utc = 1700000000 + 5 * i;
    r.Latitude = (i % 700 < 350 ? 47.3 : -33.9) + i * 1.3e-5;
    r.Longitude = (i % 900 < 450 ? 8.55 : -70.6) + i * 1.7e-5;
    r.Height = 400.5f + static_cast<float>(i % 57);
    r.Speed = 3.25f + static_cast<float>(i % 23) * 0.75f;
    r.Millisecond = static_cast<uint16_t>((i * 137) % 1000);
    r.Rcr = i % 97 == 13 ? RcrButton : 0x0001;
    return r;
}

struct TDumpCase {
    const char* Name;
    uint32_t Format;
    size_t Sectors;
    bool Overwrite;
    int Points;
    std::function<void(TMtkDumpWriter&, int)> BeforeRecord;  // markers between records
};

void LogStartEvery(TMtkDumpWriter& w, int i, int n) {
    if (i % n == 0) w.AddLogStart();
}

const TDumpCase DumpCases[] = {
    // Two and a half sectors of the usual format, button presses, three logs.
    {"usual", Usual, 8, false, 4500, [](TMtkDumpWriter& w, int i) { LogStartEvery(w, i, 1600); }},
    // Time and position only: no height, no speed, no checksummed RCR.
    {"basic", Basic, 4, false, 3000, [](TMtkDumpWriter& w, int i) { LogStartEvery(w, i, 5000); }},
    // Every field, milliseconds included, and format changes mid-sector.
    // gpsbabel reads the first sector with the format of the second sector's
    // header, so the changes come after the first sector (985 records).
    {"everything", Everything, 4, false, 2500,
     [](TMtkDumpWriter& w, int i) {
         LogStartEvery(w, i, 1000);
         if (i == 1200) w.ChangeFormat(Usual | FieldMillisecond);
         if (i == 1900) w.ChangeFormat(Everything);
     }},
    // A full memory of two sectors that wrapped: the oldest sector is gone.
    {"wrapped", FieldUtc | FieldLatitude | FieldLongitude | FieldHeight, 2, true, 7000,
     [](TMtkDumpWriter& w, int i) { LogStartEvery(w, i, 2500); }},
};

class DumpCaseTest : public ::testing::TestWithParam<TDumpCase> {};

TEST_P(DumpCaseTest, ParserAndGpsbabelReadTheSamePoints) {
    const TDumpCase& c = GetParam();
    TMtkDumpWriter writer(c.Format, c.Sectors, c.Overwrite);
    std::vector<TMtkRecord> written;
    for (int i = 0; i < c.Points; ++i) {
        c.BeforeRecord(writer, i);
        written.push_back(Sample(i));
        writer.AddRecord(written.back());
    }
    const std::vector<uint8_t> image = writer.Image();
    const TMtkParseResult parsed = ParseMtkMemory(image.data(), image.size());
    EXPECT_EQ(0u, parsed.BadChecksums);
    EXPECT_EQ(c.Overwrite, parsed.Wrapped);
    ASSERT_FALSE(parsed.Records.empty());
    if (!c.Overwrite) {
        ASSERT_EQ(written.size(), parsed.Records.size());
    } else {
        // What survives is a tail of what was written, in order.
        EXPECT_LT(parsed.Records.size(), written.size());
        EXPECT_EQ(written.back().Utc, parsed.Records.back().Utc);
        for (size_t i = 1; i < parsed.Records.size(); ++i)
            ASSERT_EQ(parsed.Records[i - 1].Utc + 5, parsed.Records[i].Utc) << i;
    }
    size_t buttons = 0;
    for (const TMtkRecord& r : parsed.Records) buttons += r.IsButton();
    if (c.Format & FieldRcr) {
        EXPECT_GT(buttons, 0u);
    }

    if (!test::GpsbabelAvailable()) GTEST_SKIP() << "gpsbabel is not installed";
    TScratchDir dir;
    test::WriteBytes(dir / "dump.bin", image);
    std::string waypoints;
    const std::vector<test::TRefPoint> theirs =
        GpsbabelTrack("-i mtk-bin -f '" + (dir / "dump.bin").string() + "'", &waypoints);
    ExpectSamePoints(RefPoints(parsed.Records), theirs);
    // Button presses come out of gpsbabel as waypoints: one line each after the header.
    const size_t waypointLines = waypoints.empty() ? 0 : std::count(waypoints.begin(), waypoints.end(), '\n') - 1;
    EXPECT_EQ(buttons, waypointLines);
}

INSTANTIATE_TEST_SUITE_P(Dumps, DumpCaseTest, ::testing::ValuesIn(DumpCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MemoryParserTest, RecordsWithABadChecksumAreSkippedAndCounted) {
    TMtkDumpWriter writer(Usual, 2);
    std::vector<size_t> offsets;
    for (int i = 0; i < 50; ++i) offsets.push_back(writer.AddRecord(Sample(i)));
    std::vector<uint8_t> image = writer.Image();
    image[offsets[10] + 5] ^= 0x40;                    // a latitude byte
    image[offsets[30] + writer.RecordSize() - 1] ^= 1;  // the checksum itself
    image[offsets[40] + writer.RecordSize() - 2] = '#';  // the '*' before it
    const TMtkParseResult parsed = ParseMtkMemory(image.data(), image.size());
    EXPECT_EQ(3u, parsed.BadChecksums);
    ASSERT_EQ(47u, parsed.Records.size());
    for (const TMtkRecord& r : parsed.Records)
        for (int bad : {10, 30, 40}) EXPECT_NE(Sample(bad).Utc, r.Utc);
}

TEST(MemoryParserTest, RecordsWithoutFixAreSkipped) {
    TMtkDumpWriter writer(Usual, 1);
    writer.AddRecord(Sample(0));
    writer.AddRecord(Sample(1), ValidNoFix);
    writer.AddRecord(Sample(2));
    const TMtkParseResult parsed = ParseMtkMemory(writer.Image().data(), writer.Image().size());
    EXPECT_EQ(1u, parsed.NoFix);
    ASSERT_EQ(2u, parsed.Records.size());
    EXPECT_EQ(Sample(2).Utc, parsed.Records[1].Utc);
}

TEST(MemoryParserTest, LogStartMarksTheFirstRecordAfterIt) {
    TMtkDumpWriter writer(Basic, 1);
    writer.AddLogStart();
    writer.AddRecord(Sample(0));
    writer.AddRecord(Sample(1));
    writer.AddMarker(MarkerPeriod, 50);  // a setting change does not start a log
    writer.AddRecord(Sample(2));
    writer.AddLogStart();
    writer.AddRecord(Sample(3));
    const TMtkParseResult parsed = ParseMtkMemory(writer.Image().data(), writer.Image().size());
    ASSERT_EQ(4u, parsed.Records.size());
    EXPECT_TRUE(parsed.Records[0].LogStart);
    EXPECT_FALSE(parsed.Records[1].LogStart);
    EXPECT_FALSE(parsed.Records[2].LogStart);
    EXPECT_TRUE(parsed.Records[3].LogStart);
}

TEST(MemoryParserTest, DamagedOrEmptyImagesGiveNoPointsAndNoCrash) {
    const std::vector<uint8_t> erased(SectorSize, 0xFF);
    EXPECT_TRUE(ParseMtkMemory(erased.data(), erased.size()).Records.empty());
    EXPECT_TRUE(ParseMtkMemory(nullptr, 0).Records.empty());
    // A header announcing a format we cannot size, and a cut-off image.
    TMtkDumpWriter writer(Usual, 1);
    for (int i = 0; i < 10; ++i) writer.AddRecord(Sample(i));
    std::vector<uint8_t> image = writer.Image();
    const TMtkParseResult cut = ParseMtkMemory(image.data(), SectorHeaderSize + 3 * writer.RecordSize() + 7);
    EXPECT_EQ(3u, cut.Records.size());
    image[5] = 0x80;  // format bit 31
    EXPECT_TRUE(ParseMtkMemory(image.data(), image.size()).Records.empty());
    std::vector<uint8_t> noise(3 * SectorSize);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
    ParseMtkMemory(noise.data(), noise.size());
}

// Numbers no receiver measures, under a checksum that holds: the height of
// 1e30 m once became ALTITUDE -2147483648 in the log.
TEST(MemoryParserTest, NumbersBeyondReachAreLeftOutOrTheRecordSkipped) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    struct TCase {
        double Latitude, Longitude;
        float Height, Speed;
        bool Usable, HasHeight, HasSpeed;
    };
    const TCase cases[] = {
        {47.3, 8.55, 1e30f, 5, true, false, true},
        {47.3, 8.55, -1e30f, 5, true, false, true},
        {47.3, 8.55, static_cast<float>(NaN), static_cast<float>(Inf), true, false, false},
        {47.3, 8.55, -420.5f, 99999, true, true, true},  // the Dead Sea shore; a rocket
        {NaN, 8.55, 400, 5, false, false, false},
        {47.3, -Inf, 400, 5, false, false, false},
        {1e300, 8.55, 400, 5, false, false, false},
        {-90.5, 8.55, 400, 5, false, false, false},
        {90, -180, 400, 5, true, true, true},
    };
    for (const TCase& c : cases) {
        TMtkDumpWriter writer(Usual, 1);
        TMtkRecord r = Sample(0);
        r.Latitude = c.Latitude;
        r.Longitude = c.Longitude;
        r.Height = c.Height;
        r.Speed = c.Speed;
        writer.AddRecord(r);
        const TMtkParseResult parsed = ParseMtkMemory(writer.Image().data(), writer.Image().size());
        SCOPED_TRACE(testing::Message() << c.Latitude << " " << c.Longitude << " " << c.Height << " " << c.Speed);
        EXPECT_EQ(0u, parsed.BadChecksums);
        ASSERT_EQ(c.Usable ? 1u : 0u, parsed.Records.size());
        EXPECT_EQ(c.Usable ? 0u : 1u, parsed.Unusable);
        if (!c.Usable) continue;
        EXPECT_EQ(c.HasHeight, parsed.Records[0].HasHeight);
        EXPECT_EQ(c.HasSpeed, parsed.Records[0].HasSpeed);
    }
}

}  // namespace
}  // namespace trelvix::halvo
