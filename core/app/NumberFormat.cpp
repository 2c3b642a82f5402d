#include "core/app/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace trelvix {

namespace {

// "00" to "99", for writing two digits at once.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `places` digits of `value` at `at`, leading zeros
// included, two at a time from the right.
void PutDigits(char* at, int places, uint64_t value) {
    char* t = at + places;
    for (; t - at >= 2; value /= 100) {
        t -= 2;
        std::memcpy(t, DigitPairs + 2 * (value % 100), 2);
    }
    if (t > at) *--t = static_cast<char>('0' + value % 10);
}

// Most values (coordinates, speeds) are the nearest double to a decimal of
// 15 significant digits or fewer in the fixed form's range, and that decimal
// is then their shortest text: no other decimal of 15 digits or fewer reads
// back as the same double. It is found by scaling the value to 15 digits and
// confirmed by one correctly rounded division, without a search; nullopt for
// any other value (or magnitude).
struct TFifteenDigits {
    int64_t Digits;   // the decimal's digits as a whole number
    int Decimals;     // of them after the point
    double Scale;     // 10 to the Decimals
};

std::optional<TFifteenDigits> FifteenDigits(double magnitude) {
    static constexpr double Tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // 10 to the k for k from -5 to 15, at [k + 5].
    static constexpr double Decades[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5,
                                         1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int64_t Fifteen = 1000000000000000;
    if (!(magnitude >= 1e-4 && magnitude < 1e14)) return std::nullopt;
    // The decade k (10^k <= magnitude < 10^(k + 1)): the binary exponent
    // times log10(2) (1233 / 4096, a shade under it, gives the same whole
    // part for every exponent here) is k or k - 1. Then 14 - k decimals
    // give 15 digits; a power of ten near the value may make it one off,
    // which the checks below turn away.
    uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binary = static_cast<int>(bits >> 52) - 1023;  // a normal number here
    int decade = (binary * 1233) >> 12;                      // rounded down, also below 0
    if (magnitude >= Decades[decade + 6]) ++decade;
    const int decimals = 14 - decade;
    const double scale = Tens[decimals];
    const auto digits = static_cast<int64_t>(magnitude * scale + 0.5);
    if (digits >= Fifteen || static_cast<double>(digits) / scale != magnitude) return std::nullopt;
    return TFifteenDigits{digits, decimals, scale};
}

bool AppendFifteenDigits(std::string& out, double value) {
    const std::optional<TFifteenDigits> found = FifteenDigits(std::fabs(value));
    if (!found) return false;
    const auto [digits, decimals, scale] = *found;

    // The whole part by a floating division: with 15 digits at most the
    // quotient never rounds up to the next whole number.
    const auto whole = static_cast<int64_t>(static_cast<double>(digits) / scale);
    int64_t fraction = digits - whole * static_cast<int64_t>(scale);
    char text[48];
    char* t = text;
    if (value < 0) *t++ = '-';
    t = std::to_chars(t, text + sizeof text - 24, whole).ptr;
    if (fraction != 0) {
        // The trailing zeros go first, eight at a time and then four, two
        // and one: only the digits left are written, with the zeros that
        // lead them.
        int places = decimals;
        while (fraction % 100000000 == 0) fraction /= 100000000, places -= 8;
        if (fraction % 10000 == 0) fraction /= 10000, places -= 4;
        if (fraction % 100 == 0) fraction /= 100, places -= 2;
        if (fraction % 10 == 0) fraction /= 10, --places;
        *t++ = '.';
        PutDigits(t, places, static_cast<uint64_t>(fraction));
        t += places;
    }
    out.append(text, t);
    return true;
}

}  // namespace

std::optional<double> FloatAsWritten(double value) {
    if (value == 0) return 0.0;  // written "0", also when negative
    // The text of 15 digits or fewer reads back as the value itself.
    if (FifteenDigits(std::fabs(value))) return value;
    std::string text;
    AppendFloat(text, value);
    return TryStrToFloat(text);
}

void AppendMillionths(std::string& out, double millionths) {
    // From 100 millionths up (below, the text takes the exponent form) to
    // 15 digits, the quotient's shortest text is those digits with the point
    // six places from the right: no other decimal that short lies as near.
    const double magnitude = std::fabs(millionths);
    if (!(magnitude >= 100 && magnitude < 1e15) || millionths != std::trunc(millionths)) {
        AppendFloat(out, millionths / 1e6);
        return;
    }
    const auto digits = static_cast<int64_t>(magnitude);
    char text[32];
    char* t = text;
    if (millionths < 0) *t++ = '-';
    t = std::to_chars(t, text + 20, digits / 1000000).ptr;
    if (int64_t fraction = digits % 1000000; fraction != 0) {
        *t++ = '.';
        PutDigits(t, 6, static_cast<uint64_t>(fraction));
        t += 6;
        while (t[-1] == '0') --t;
    }
    out.append(text, t);
}

void AppendFloat(std::string& out, double value) {
    if (value == 0) {
        out.push_back('0');
        return;
    }
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
        return;
    }
    if (AppendFifteenDigits(out, value)) return;
    // 15 significant digits, correctly rounded, then the general form. The
    // shortest digits that read back as the value are those digits whenever
    // they are 15 or fewer (the value then lies nearer to them than to any
    // other 15-digit decimal), and they are much quicker to find; only a
    // value that needs 16 or 17 takes the rounding to 15, and so does a
    // subnormal value, which holds fewer digits than that.
    char sci[40];
    auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    {
        int significant = 0;
        for (const char* q = sci; q != res.ptr && *q != 'e'; ++q) significant += *q >= '0' && *q <= '9';
        if (significant > 15 || std::fabs(value) < std::numeric_limits<double>::min())
            res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    }
    const char* p = sci;
    // The text is composed here and appended once: exports call this for
    // every coordinate of a million points.
    char text[48];
    char* t = text;
    if (*p == '-') *t++ = *p++;
    char digits[20];
    int nDigits = 0;
    digits[nDigits++] = *p++;
    if (*p == '.') {
        ++p;
        while (*p != 'e') digits[nDigits++] = *p++;
    }
    ++p;  // 'e'
    int exponent = 0;
    std::from_chars(*p == '+' ? p + 1 : p, res.ptr, exponent);
    while (nDigits > 1 && digits[nDigits - 1] == '0') --nDigits;

    auto copy = [&t](const char* from, int count) {
        std::memcpy(t, from, static_cast<size_t>(count));
        t += count;
    };
    if (exponent < -5 || exponent >= 15) {
        *t++ = digits[0];
        if (nDigits > 1) {
            *t++ = '.';
            copy(digits + 1, nDigits - 1);
        }
        *t++ = 'E';
        if (exponent < 0) *t++ = '-';
        t = std::to_chars(t, text + sizeof text, exponent < 0 ? -exponent : exponent).ptr;
    } else if (exponent < 0) {
        *t++ = '0';
        *t++ = '.';
        for (int i = 1; i < -exponent; ++i) *t++ = '0';
        copy(digits, nDigits);
    } else {
        const int intDigits = exponent + 1;
        for (int i = 0; i < intDigits; ++i) *t++ = i < nDigits ? digits[i] : '0';
        if (nDigits > intDigits) {
            *t++ = '.';
            copy(digits + intDigits, nDigits - intDigits);
        }
    }
    out.append(text, t);
}

std::string FloatToStr(double value) {
    std::string out;
    AppendFloat(out, value);
    return out;
}

void AppendInt(std::string& out, int64_t value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

std::string IntToStr(int64_t value) {
    std::string out;
    AppendInt(out, value);
    return out;
}

std::optional<int32_t> TryStrToInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

namespace {

// A plain decimal ("120.312342", "7"): up to 15 digits and one point, not
// starting with it. Its digits as a whole number and the power of ten it is
// divided by are both exact, so the one division is the correctly rounded
// value, as from_chars finds it, in a fraction of the time. nullopt for any
// other form.
std::optional<double> PlainDecimal(std::string_view text) {
    static constexpr double Tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (text.empty() || text[0] < '0' || text[0] > '9' || text.size() > 16) return std::nullopt;
    const char* at = text.data();
    const char* const end = at + text.size();
    uint64_t digits = 0;
    const auto readDigits = [&] {
        for (unsigned d; at < end && (d = static_cast<unsigned char>(*at) - unsigned{'0'}) < 10; ++at) digits = digits * 10 + d;
    };
    readDigits();
    const char* const point = at;
    if (at < end && *at == '.') {
        ++at;
        readDigits();
    }
    if (at != end) return std::nullopt;
    const size_t decimals = point == end ? 0 : static_cast<size_t>(end - point - 1);
    if (text.size() - (point == end ? 0 : 1) > 15) return std::nullopt;  // digits
    // A whole number needs no division (by 1: the same value).
    return decimals ? static_cast<double>(digits) / Tens[decimals] : static_cast<double>(digits);
}

}  // namespace

std::optional<double> TryStrToFloat(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    text = text.substr(b, e - b);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Only digits, one point and an exponent: no "inf", "nan" or hex forms.
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return std::nullopt;
    if (const std::optional<double> plain = PlainDecimal(text)) return negative ? -*plain : *plain;
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow does not convert.
        bool anyNonZeroBeforeE = false;
        for (char c : text) {
            if (c == 'e' || c == 'E') break;
            if (c >= '1' && c <= '9') anyNonZeroBeforeE = true;
        }
        size_t ePos = text.find_first_of("eE");
        if (ePos != std::string_view::npos && ePos + 1 < text.size() && text[ePos + 1] == '-')
            value = 0;
        else if (anyNonZeroBeforeE)
            return std::nullopt;
    } else if (res.ec != std::errc{}) {
        return std::nullopt;
    }
    if (res.ptr != text.data() + text.size()) {
        // from_chars stops before a trailing point ("5."); accept that one form.
        if (!(res.ptr + 1 == text.data() + text.size() && *res.ptr == '.')) return std::nullopt;
    }
    return negative ? -value : value;
}

// rint, not nearbyint: the same whole number in the rounding mode the
// program keeps (to nearest, halves to even), without saving and restoring
// the floating-point state on every call; only the inexact flag, which
// nobody reads, may differ.
double RoundHalfEven(double value) { return std::rint(value); }
long double RoundHalfEven(long double value) { return std::rintl(value); }

long double RoundHalfEvenTo(long double value, int decimals) {
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    return std::rintl(value * scale) / scale;
}

}  // namespace trelvix
