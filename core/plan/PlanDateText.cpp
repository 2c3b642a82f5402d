/*
 * Converts TDateTime values to and from the plan file's ISO-8601 text. Digits reads fixed-width
 * digit runs. ParseClock reads the time part, and both ParseIsoDateTime and ParseIsoTime use it,
 * so every accepted time follows the same rules. DurationText formats moving times without
 * wrapping at 24 hours.
 */
#include "core/plan/PlanDateText.h"

#include <cmath>
#include <cstdio>

namespace trelvix {
namespace {

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view text, size_t pos, size_t width, int& value) {
    // Fails before reading past the end of the text, so a short string never reaches the digit
    // loop.
    if (pos + width > text.size()) return false;
    value = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// "HH:MM:SS[.fff]" at the start of text.
std::optional<TDateTime> ParseClock(std::string_view text) {
    int h, m, s, msec = 0;
    if (text.size() < 8 || !Digits(text, 0, 2, h) || text[2] != ':' || !Digits(text, 3, 2, m) ||
        text[5] != ':' || !Digits(text, 6, 2, s))
        return std::nullopt;
    size_t pos = 8;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        // Only the first three fraction digits count; more are accepted and dropped: ".5" is 500
        // ms, ".1234" is 123 ms.
        int scale = 100;
        size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (scale > 0) msec += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos, ++digits;
        }
        // A dot followed by no digit is rejected.
        if (digits == 0) return std::nullopt;
    }
    // Trailing text fails, and so do values out of range; a seconds value of 60 is refused.
    if (pos != text.size() || h > 23 || m > 59 || s > 59) return std::nullopt;
    return EncodeTime(h, m, s, msec);
}

}  // namespace

std::string IsoDateTime(TDateTime value) {
    const TDateTimeParts p = DecodeDateTime(value);
    char buf[40];
    // Milliseconds are written only when nonzero, so whole-second values round-trip without a
    // fraction.
    if (p.msec)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour,
                      p.minute, p.second, p.msec);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                      p.minute, p.second);
    return buf;
}

std::optional<TDateTime> ParseIsoDateTime(std::string_view text) {
    int y, mo, d;
    if (text.size() < 10 || !Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, mo) ||
        text[7] != '-' || !Digits(text, 8, 2, d) || !IsValidDate(y, mo, d))
        return std::nullopt;
    const TDateTime date = EncodeDate(y, mo, d);
    // A date alone is read as midnight of that day.
    if (text.size() == 10) return date;
    if (text[10] != 'T' && text[10] != ' ') return std::nullopt;
    const std::optional<TDateTime> time = ParseClock(text.substr(11));
    if (!time) return std::nullopt;
    // Days before 1899-12-30 count down while their time still counts up.
    return date >= 0 ? date + *time : date - *time;
}

std::string IsoTime(TDateTime value) {
    const TDateTimeParts p = DecodeDateTime(value);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    return buf;
}

std::optional<TDateTime> ParseIsoTime(std::string_view text) {
    if (std::optional<TDateTime> clock = ParseClock(text)) return clock;
    // A full date-time gives its fractional part, and fabs keeps it positive for negative dates:
    // -1.25 gives 0.25.
    if (std::optional<TDateTime> full = ParseIsoDateTime(text)) return std::fabs(*full - std::trunc(*full));
    return std::nullopt;
}

std::string DurationText(TDateTime value) {
    // The sign is dropped and the value is rounded to the nearest second.
    const long long seconds = std::llround(std::fabs(value) * SecondsPerDay);
    char buf[32];
    // Hours are not taken modulo 24: 1.5 days gives "36:00:00".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

}  // namespace trelvix
