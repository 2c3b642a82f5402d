// The variant record layout: images in both of its families, with the
// forms its loggers write them in, read to the points written, to the
// precision the layout keeps.
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkMemoryParser.h"
#include "halvo/log/MtkVariantLayout.h"
#include "halvo/log/TMtkDumpWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace trelvix::halvo {
namespace {

constexpr uint32_t Usual = FieldUtc | FieldValid | FieldLatitude | FieldLongitude | FieldHeight | FieldSpeed | FieldRcr;
constexpr double CmPerSecondInKmh = 0.036;

TMtkRecord Sample(int i) {
    TMtkRecord r;
    r.Utc = 1700000000 + 5 * i;
    r.Latitude = (i % 700 < 350 ? 47.3 : -33.9) + i * 1.3e-5;
    r.Longitude = (i % 900 < 450 ? 8.55 : -170.6) + i * 1.7e-5;
    r.Height = 400.5f + static_cast<float>(i % 57) - (i % 300 < 20 ? 900 : 0);  // below the sea now and then
    r.Speed = 3.25f + static_cast<float>(i % 23) * 0.75f;
    r.Rcr = 0x0001;
    return r;
}

bool Marked(int i) { return i % 97 == 13; }

// Every `to` bytes `from` in the image (a text of a block) become `to`.
void Replace(std::vector<uint8_t>& image, const std::string& from, const std::string& to) {
    for (size_t at = 0; at + from.size() <= image.size(); ++at)
        if (std::memcmp(image.data() + at, from.data(), from.size()) == 0)
            std::memcpy(image.data() + at, to.data(), to.size());
}

struct TCase {
    const char* Name;
    TMtkLayout Layout;
    uint32_t Format = Usual;
    int Points = 3000;
    int LogEvery = 1000;   // a log start (marker and block) before every n-th record
    bool Padded = true;    // the four spaces after each block
    size_t Sectors = 4;
    bool Overwrite = false;
    std::function<void(std::vector<uint8_t>&)> Patch = {};
};

const TCase Cases[] = {
    {"Plain", TMtkLayout::Variant},
    {"TradedPlaces", TMtkLayout::VariantSwapped},
    {"TradedPlacesSecondCode", TMtkLayout::VariantSwapped, Usual, 3000, 1000, true, 4, false,
     [](std::vector<uint8_t>& image) { Replace(image, TradedPlacesModels[0], TradedPlacesModels[1]); }},
    {"Bit27Too", TMtkLayout::Variant, Usual | VariantExtraFlag},
    {"BlocksWithoutTheirSpaces", TMtkLayout::VariantSwapped, Usual, 3000, 1000, false},
    // The first five bytes are a maker's name and say nothing of the layout.
    {"AnyFirstFiveBytes", TMtkLayout::VariantSwapped, Usual, 3000, 1000, true, 4, false,
     [](std::vector<uint8_t>& image) { Replace(image, "TRVXE", "Q#7 z"); }},
    // Fields around the ones that change size: the records stay aligned.
    {"EveryField", TMtkLayout::VariantSwapped, KnownFields, 2500},
    // The ring wrapped: its oldest sector holds records but no block, and
    // the family comes from the block of a later log start.
    {"WrappedOldestSectorWithoutABlock", TMtkLayout::VariantSwapped, Usual, 6000, 5500, true, 2, true},
};

void PrintTo(const TCase& c, std::ostream* out) { *out << c.Name; }

class VariantLayoutTest : public ::testing::TestWithParam<TCase> {};

TEST_P(VariantLayoutTest, ReadsThePointsWrittenToTheLayoutsPrecision) {
    const TCase& c = GetParam();
    TMtkDumpWriter writer(c.Format, c.Sectors, c.Overwrite, c.Layout);
    std::vector<TMtkRecord> written;
    for (int i = 0; i < c.Points; ++i) {
        if (i % c.LogEvery == 0) {
            writer.AddLogStart();
            writer.AddVariantBlock(false, c.Padded);
        }
        if (Marked(i)) writer.AddVariantBlock(true, c.Padded);
        written.push_back(Sample(i));
        written.back().LogStart = i % c.LogEvery == 0;
        written.back().Rcr = Marked(i) ? RcrButton : 0x0001;
        writer.AddRecord(Sample(i));
    }
    std::vector<uint8_t> image = writer.Image();
    if (c.Patch) c.Patch(image);
    const TMtkParseResult parsed = ParseMtkMemory(image.data(), image.size());
    EXPECT_EQ(0u, parsed.BadChecksums);
    EXPECT_EQ(0u, parsed.UnreadBytes);
    EXPECT_EQ(c.Overwrite, parsed.Wrapped);
    ASSERT_FALSE(parsed.Records.empty());
    // What survives a wrap is a tail of what was written.
    ASSERT_LE(parsed.Records.size(), written.size());
    if (!c.Overwrite) ASSERT_EQ(written.size(), parsed.Records.size());
    const size_t skipped = written.size() - parsed.Records.size();
    const bool swapped = c.Layout == TMtkLayout::VariantSwapped;
    for (size_t k = 0; k < parsed.Records.size(); ++k) {
        const TMtkRecord &ours = parsed.Records[k], &w = written[skipped + k];
        SCOPED_TRACE(testing::Message() << "record " << skipped + k);
        ASSERT_EQ(w.Utc, ours.Utc);
        EXPECT_TRUE(ours.FloatPosition);
        EXPECT_EQ(static_cast<float>(w.Latitude), ours.Latitude);
        EXPECT_EQ(static_cast<float>(w.Longitude), ours.Longitude);
        ASSERT_TRUE(ours.HasHeight);
        ASSERT_TRUE(ours.HasSpeed);
        EXPECT_EQ(w.Height, ours.Height);  // these heights need no more than the upper three bytes
        if (swapped) {
            EXPECT_NEAR(w.Speed, ours.Speed, CmPerSecondInKmh / 2 + 1e-5);
        } else {
            EXPECT_EQ(w.Speed, ours.Speed);
        }
        EXPECT_EQ(w.IsButton(), ours.IsButton());
        if (k > 0) EXPECT_EQ(w.LogStart, ours.LogStart);
    }
}

INSTANTIATE_TEST_SUITE_P(Images, VariantLayoutTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(VariantLayoutPiecesTest, TheMarkerBlockIsKnownByItsFormAndItsLastSixBytes) {
    const struct {
        std::string Text;
        bool Block, Marked, Swapped;
    } cases[] = {
        {"TRVXEEMU01LOGGER", true, false, false},
        {"TRVXEEMU01WAYPNT", true, true, false},
        {"ABCDEGR245LOGGER", true, false, true},
        {"abcdeM1200WAYPNT", true, true, true},
        {"ABCDEGR246LOGGER", true, false, false},  // a code of neither family: the plain layout
        {"ABCDEGR245LOGGEr", false, false, false},
        {"ABCDEGR245WAYPNX", false, false, false},
        {std::string("ABCD\x01GR245LOGGER", 16), false, false, false},  // not printable
        {std::string("ABCDEGR245\x7FLOGGER", 16).substr(0, 16), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto* p = reinterpret_cast<const uint8_t*>(c.Text.data());
        const auto block = ReadVariantBlock(p, c.Text.size());
        ASSERT_EQ(c.Block, block.has_value());
        if (!block) continue;
        EXPECT_EQ(c.Marked, block->Marked);
        EXPECT_EQ(c.Swapped, block->Swapped);
        EXPECT_FALSE(ReadVariantBlock(p, c.Text.size() - 1).has_value());  // cut short
    }
}

TEST(VariantLayoutPiecesTest, TheThreeByteHeightKeepsTheFloatsUpperBytesRounded) {
    const struct {
        float Written, Read;
    } cases[] = {
        {400.0f, 400.0f},
        {-420.5f, -420.5f},
        {0.0f, 0.0f},
        // 1000.1 has more bits than three bytes hold: the nearest of 2^-6 steps.
        {1000.1f, 1000.09375f},
        {1000.11f, 1000.109375f},
        {8848.86f, 8848.75f},  // steps of 0.25 from 8192 on
    };
    for (const auto& c : cases) {
        uint8_t bytes[3];
        PutHeight24(bytes, c.Written);
        EXPECT_EQ(c.Read, ReadHeight24(bytes)) << c.Written;
    }
}

}  // namespace
}  // namespace trelvix::halvo
