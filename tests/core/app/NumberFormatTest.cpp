#include "core/app/NumberFormat.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

TEST(NumberFormat, GeneralFormOfFloats) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {12, "12"}, {121.5, "121.5"}, {22.5, "22.5"}, {120.312342, "120.312342"},
        {1e-6, "1E-6"}, {-1e-6, "-1E-6"}, {1.5e-7, "1.5E-7"}, {0.00001, "0.00001"},
        {0.1 + 0.2, "0.3"}, {1e15, "1E15"}, {123456789012345.0, "123456789012345"},
        {-3.25, "-3.25"}, {2.0 / 3.0, "0.666666666666667"}, {6.803456, "6.803456"},
        {25.0416666667, "25.0416666667"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStr(value), text) << value;
}

TEST(NumberFormat, ReadsWholeNumbersStrictly) {
    EXPECT_EQ(TryStrToInt("35"), 35);
    EXPECT_EQ(TryStrToInt("-5"), -5);
    EXPECT_EQ(TryStrToInt("+7"), 7);
    EXPECT_EQ(TryStrToInt("2147483647"), 2147483647);
    EXPECT_EQ(TryStrToInt("-2147483648"), -2147483647 - 1);
    for (const char* bad : {"", "-", "12.5", "1e3", " 5", "2147483648", "abc", "99999999999999999999"})
        EXPECT_FALSE(TryStrToInt(bad).has_value()) << bad;
}

TEST(NumberFormat, ReadsFloatsWithPointWhateverTheLocale) {
    EXPECT_EQ(TryStrToFloat("22.618843"), 22.618843);
    EXPECT_EQ(TryStrToFloat("1E-6"), 1e-6);
    EXPECT_EQ(TryStrToFloat("-0.5"), -0.5);
    EXPECT_EQ(TryStrToFloat("5."), 5.0);
    EXPECT_EQ(TryStrToFloat(".5"), 0.5);
    EXPECT_EQ(TryStrToFloat(" 12 "), 12.0);
    for (const char* bad : {"", "12,5", "inf", "nan", "0x10", "1e999", "abc", "1.2.3", "--1"})
        EXPECT_FALSE(TryStrToFloat(bad).has_value()) << bad;
}

TEST(NumberFormat, RoundsHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(10.5), 10);
    EXPECT_EQ(RoundHalfEven(11.5), 12);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.4999), 2);
    EXPECT_EQ(RoundHalfEvenTo(0.11057L, 2), RoundHalfEvenTo(0.11L, 2));
    EXPECT_EQ(RoundHalfEvenTo(0.125L, 2), 0.12L);
}

}  // namespace
}  // namespace trelvix
