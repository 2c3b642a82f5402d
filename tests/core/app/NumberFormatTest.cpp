#include "core/app/NumberFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// The general form from printf's correctly rounded 15 digits, built apart.
std::string GeneralFormByPrintf(double v) {
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    std::string text(buf);
    const size_t e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i]))) digits += text[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    if (exponent < -5 || exponent >= 15) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::string(exponent < 0 ? "-" : "") + std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        const size_t whole = static_cast<size_t>(exponent) + 1;
        out += digits.size() <= whole ? digits + std::string(whole - digits.size(), '0')
                                      : digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return out;
}

TEST(NumberFormat, GeneralFormMatchesFifteenRoundedDigitsForManyValues) {
    // Short decimals (coordinates, speeds), their neighbours in binary, sums
    // that need 17 digits, and values across the exponent-form bounds.
    std::mt19937_64 random(14);
    std::vector<double> values = {0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e-5, 9.99999999999999e-6, 1e15, 999999999999999.0,
                                  999999999999999.5, 1e16, 123456789012345678.0, 5e-324, 1.7976931348623157e308,
                                  0.30000000000000004, 120.1, 22.618843, -0.000012345,
                                  // around the six-decimal shortcut's bounds
                                  999999999.999999, 999999999.9999995, 1e9, 0.0001, 0.000099999, 22.6188033,
                                  -120.0000005, 0.0000005};
    // Each power of ten the fixed form spans and its neighbours in binary:
    // where the decade found from the binary exponent changes.
    for (double ten = 1e-6; ten < 1e17; ten *= 10) {
        const double exact = std::stod("1e" + std::to_string(static_cast<int>(std::lround(std::log10(ten)))));
        for (double v : {exact, std::nextafter(exact, 0.0), std::nextafter(exact, 1e300), exact * 9.99999999999999})
            values.push_back(v);
    }
    for (int i = 0; i < 200000; ++i) {
        const double decimal = static_cast<double>(random() % 100000000) / 1e6;
        values.push_back(decimal);
        values.push_back(std::nextafter(decimal, 1e9));
        values.push_back(-decimal * 1.852);
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 150));
        if (i % 50 == 0)  // subnormal and near it
            values.push_back(std::ldexp(static_cast<double>(random() >> 20), -1074 + static_cast<int>(random() % 80)));
    }
    for (double v : values) ASSERT_EQ(FloatToStr(v), GeneralFormByPrintf(v)) << std::hexfloat << v;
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

// Plain decimals take a quicker way than the general reading below 16
// digits: both must give the correctly rounded double, on each side of that length.
TEST(NumberFormat, ReadsPlainDecimalsAsTheGeneralReadingDoes) {
    std::mt19937_64 random(7);
    for (int digits = 1; digits <= 17; ++digits) {
        for (int k = 0; k < 2000; ++k) {
            std::string text;
            for (int i = 0; i < digits; ++i) text.push_back(static_cast<char>('0' + random() % 10));
            const size_t point = random() % (digits + 1);
            if (point > 0 && point < text.size()) text.insert(point, ".");
            double expected = 0;
            std::from_chars(text.data(), text.data() + text.size(), expected);
            ASSERT_EQ(TryStrToFloat(text), expected) << text;
            ASSERT_EQ(TryStrToFloat("-" + text), -expected) << text;
        }
    }
    for (const char* text : {"0.1", "0.3", "120.312342", "999999999999999", "0.000000000000001", "9007199254740993"}) {
        double expected = 0;
        std::from_chars(text, text + std::strlen(text), expected);
        EXPECT_EQ(TryStrToFloat(text), expected) << text;
    }
}

// The exports' quick way to what a written number reads back as must be the
// writing and reading itself: values of up to 15 digits and those that need
// 16 or 17, tiny, huge, negative zero and what is not finite.
TEST(NumberFormat, AFloatAsWrittenIsItsTextReadBack) {
    std::mt19937_64 random(5);
    std::vector<double> values = {0.0, -0.0, 1e-6, 120.312342, -22.618843, 0.1 + 0.2, 1.852 / 3.6, 1e14, 1e-4,
                                  9.999999999999999e13, 99999.99999999999, 1e300, 5e-324,
                                  std::numeric_limits<double>::infinity(), std::nan("")};
    for (int i = 0; i < 20000; ++i) {
        values.push_back(static_cast<double>(random() % 400000000) / 1e6);  // coordinates
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)));
    }
    for (const double v : values) {
        std::string text;
        AppendFloat(text, v);
        const std::optional<double> read = TryStrToFloat(text), quick = FloatAsWritten(v);
        ASSERT_EQ(read.has_value(), quick.has_value()) << text;
        if (read) {
            ASSERT_EQ(std::signbit(*read), std::signbit(*quick)) << text;
            ASSERT_EQ(*read, *quick) << text;
        }
    }
}

// Six-place values written from their millionths: the text of the
// quotient, on each side of 100 millionths (the exponent form below) and of
// 15 digits, negative and zero.
TEST(NumberFormat, MillionthsAreWrittenAsTheirQuotient) {
    std::mt19937_64 random(9);
    std::vector<double> values = {0, -0.0, 1, 9, 10, 99, 100, 101, 1000000, 60000000, 999999999999999,
                                  1e15, 1e15 + 2, -100, -12345678, 0.5, 1e300};
    for (int i = 0; i < 50000; ++i) {
        values.push_back(static_cast<double>(random() % 100000000));
        values.push_back(static_cast<double>(random() >> (11 + random() % 50)));
    }
    for (const double k : values) {
        std::string expected, text;
        AppendFloat(expected, k / 1e6);
        AppendMillionths(text, k);
        ASSERT_EQ(text, expected) << k;
    }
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
