// The logger's record fields and tenths as a user writes them, each side of
// the limits.
#include "core/device/LoggerFields.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

TEST(LoggerFieldsTest, NamesAndMasks) {
    // 0x2003F sets bits 0 to 5 and bit 17, which give the seven names in bit order.
    EXPECT_EQ("UTC,VALID,LAT,LON,HEIGHT,SPEED,RCR", LoggerFieldsText(0x2003F));
    EXPECT_EQ("", LoggerFieldsText(0));
    // Bits that have no name are written as hex masks, as with 0x100000 and 0x80000000 here.
    EXPECT_EQ("UTC,DISTANCE,0x100000,0x80000000", LoggerFieldsText(0x80180001));
    const struct {
        const char* Text;
        std::optional<uint32_t> Mask;
    } cases[] = {
        {"UTC,VALID,LAT,LON,HEIGHT,SPEED,RCR", 0x2003F},
        {" utc , lat,Lon ", 0x0D},
        {"DISTANCE", 0x80000},
        {"0x2003F", 0x2003F},
        {"0XFFFFFFFF", 0xFFFFFFFF},
        {"0x100000000", std::nullopt},  // beyond 32 bits
        {"0x", std::nullopt},
        {"0x2G", std::nullopt},
        {"UTC,,LAT", std::nullopt},
        {"UTC,ALTITUDE", std::nullopt},
        {"", std::nullopt},
    };
    // Names are matched without regard to case, and spaces around items are trimmed: UTC 1 + LAT 4
    // + LON 8 gives 0x0D. Empty items, unknown names, bad hex and hex past 32 bits all give
    // nullopt.
    for (const auto& c : cases) EXPECT_EQ(c.Mask, ParseLoggerFields(c.Text)) << c.Text;
}

TEST(LoggerFieldsTest, Tenths) {
    EXPECT_EQ("0.0", TenthsText(0));
    EXPECT_EQ("5.0", TenthsText(50));
    EXPECT_EQ("999.9", TenthsText(9999));
    const struct {
        const char* Text;
        std::optional<uint32_t> Tenths;
    } cases[] = {
        {"5", 50},          {"0.5", 5},        {"12.3", 123},     {"0", 0},
        {" 1 ", 10},        {"429496729.5", 4294967295u},  {"429496729.6", std::nullopt},
        {"1.25", std::nullopt}, {"-1", std::nullopt}, {"1.", std::nullopt}, {".5", std::nullopt},
        {"abc", std::nullopt},  {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Tenths, ParseTenths(c.Text)) << c.Text;
}

}  // namespace
}  // namespace trelvix
