/*
 * Parses the time texts of track files into whole seconds from the log's day zero. Digits reads
 * fixed-width digit runs and moves a shared position on; DateAt reads a date through it and hands
 * it to DayStart, which checks it and keeps the last day per thread. ParseUtcDateTime joins DateAt
 * and ParseUtcTimeOfDay and keeps a result only inside the log's years, bounded by FirstLogSecond
 * and PastLastLogSecond; YearOutsideLogYears tells on which side a refused text lies. The NMEA
 * parsers share Digits and DayStart, and ParseUnixTime shares the range check.
 */
#include "core/import/TrackTime.h"

#include <cmath>

namespace trelvix {

namespace {

// 1900-01-01 00:00 is the first second kept and 4000-01-01 00:00 the first one past the log's
// years; InLogYears and BeforeLogYears test against these two.
const TSeconds FirstLogSecond = static_cast<TSeconds>(EncodeDate(1900, 1, 1)) * SecondsPerDayWhole;
const TSeconds PastLastLogSecond = static_cast<TSeconds>(EncodeDate(4000, 1, 1)) * SecondsPerDayWhole;

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view text, size_t& pos, size_t width, int& value) {
    // Too few bytes left fails before reading; a non-digit fails with `value` half built and `pos`
    // unmoved, so a caller must drop both. "2024-05" at 0, width 4: value 2024, pos 4.
    if (pos + width > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += width;
    return true;
}

std::optional<TSeconds> DayStart(int year, int month, int day) {
    // A track's points come day after day: the last day read is kept, on
    // each thread (the two halves of a file are read at once).
    thread_local int lastDay = -1;
    thread_local TSeconds lastStart = 0;
    // 2024-05-12 gives 20240512; month and day are two digits each, so different dates never share
    // a key, and 9999 as a year still fits an int. No key is negative, so the first -1 never
    // matches.
    const int key = (year * 100 + month) * 100 + day;  // each at most 4, 2, 2 digits
    // Only a date that passed the check below is ever stored, so a hit needs no check again.
    if (key == lastDay) return lastStart;
    // Years outside 1900 to 3999 stop here, for ISO and NMEA dates alike; IsValidDate refuses a
    // month or day that does not exist.
    if (year < 1900 || year > 3999 || !IsValidDate(year, month, day)) return std::nullopt;
    lastDay = key;
    lastStart = static_cast<TSeconds>(EncodeDate(year, month, day)) * SecondsPerDayWhole;
    return lastStart;
}

// The date at the start of `text`; `pos` ends after it.
std::optional<TSeconds> DateAt(std::string_view text, size_t& pos) {
    int year = 0, month = 0, day = 0;
    // Both separators must be the same: "2024-05/12" fails at the month's check.
    if (!Digits(text, pos, 4, year) || pos >= text.size()) return std::nullopt;
    const char separator = text[pos];
    if (separator != '-' && separator != '/') return std::nullopt;
    ++pos;
    if (!Digits(text, pos, 2, month) || pos >= text.size() || text[pos] != separator) return std::nullopt;
    ++pos;
    if (!Digits(text, pos, 2, day)) return std::nullopt;
    // Whatever follows the day is left at `pos` for the caller.
    return DayStart(year, month, day);
}

// Declared here so YearOutsideLogYears, above its definition, can use it.
std::string_view Trimmed(std::string_view text);

}  // namespace

int YearOutsideLogYears(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    int year = 0;
    // Without a "YYYY-" or "YYYY/" start the answer is 0, as for a year in range.
    if (!Digits(text, pos, 4, year) || pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return 0;
    // "1899-12-31T23:00Z" gives -1 without reading the rest.
    if (year < 1900) return -1;
    if (year > 3999) return 1;
    // In the years, but a zone may move it out of them.
    pos = 0;
    text = Trimmed(text);
    const auto day = DateAt(text, pos);
    // A date that fails or has no time after it counts as in range.
    if (!day || pos >= text.size() || (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ')) return 0;
    const auto time = ParseUtcTimeOfDay(text.substr(pos + 1));
    if (!time || InLogYears(*day + *time)) return 0;
    return BeforeLogYears(*day + *time) ? -1 : 1;
}

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool InLogYears(TSeconds time) { return time >= FirstLogSecond && time < PastLastLogSecond; }
bool BeforeLogYears(TSeconds time) { return time < FirstLogSecond; }

TDateTime SecondsToDateTime(TSeconds time) {
    // Only for log-year times, which are positive, so the division and remainder floor: 90061
    // gives day 1 and second 3661.
    const TSeconds days = time / SecondsPerDayWhole;
    const TSeconds second = time % SecondsPerDayWhole;
    // EncodeTime's value: the milliseconds (exact in a double) over a day's.
    return static_cast<double>(days) + static_cast<double>(second * 1000) / 86400000.0;
}

// Rounded, not truncated, so a product just under a whole second still gives that second.
TSeconds DateTimeToSeconds(TDateTime time) { return std::llround(time * SecondsPerDay); }

std::optional<TSeconds> ParseUtcTimeOfDay(std::string_view text) {
    text = Trimmed(text);
    size_t pos = 0;
    int hour = 0, minute = 0, second = 0;
    if (!Digits(text, pos, 2, hour) || pos >= text.size() || text[pos++] != ':') return std::nullopt;
    if (!Digits(text, pos, 2, minute)) return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!Digits(text, pos, 2, second)) return std::nullopt;
        // A fraction after '.' or ',' needs at least one digit and is skipped, as only whole
        // seconds are kept.
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            ++pos;
            const size_t digits = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
            if (pos == digits) return std::nullopt;
        }
    }
    // 24:00:00 ends a day in ISO 8601; a leap second is held as the second before it.
    if (hour > 24 || minute > 59 || second > 60 || (hour == 24 && (minute || second))) return std::nullopt;
    // "23:59:60" becomes 86399.
    if (second == 60) second = 59;
    // "24:00" gives 86400, the next day's midnight.
    TSeconds time = hour * 3600 + minute * 60 + second;
    if (pos == text.size()) return time;
    const char zone = text[pos++];
    // 'Z' must be the last byte.
    if (zone == 'Z' || zone == 'z') return pos == text.size() ? std::optional(time) : std::nullopt;
    if (zone != '+' && zone != '-') return std::nullopt;
    int zoneHours = 0, zoneMinutes = 0;
    if (!Digits(text, pos, 2, zoneHours)) return std::nullopt;
    // Zone minutes are optional: "+05", "+0530" and "+05:30" are taken, "+05:" is not.
    if (pos < text.size()) {
        if (text[pos] == ':') ++pos;
        if (!Digits(text, pos, 2, zoneMinutes)) return std::nullopt;
    }
    if (pos != text.size() || zoneHours > 18 || zoneMinutes > 59) return std::nullopt;
    const TSeconds offset = zoneHours * 3600 + zoneMinutes * 60;
    // A '+' zone is ahead of UTC, so it is taken off: "14:30+08:00" is 52200 - 28800 = 23400,
    // 06:30 UTC; a '-' zone adds and may pass 86400.
    return zone == '+' ? time - offset : time + offset;
}

std::optional<TSeconds> ParseUtcDate(std::string_view text) {
    text = Trimmed(text);
    size_t pos = 0;
    const auto day = DateAt(text, pos);
    // Nothing may follow the date.
    if (!day || pos != text.size()) return std::nullopt;
    return day;
}

std::optional<TSeconds> ParseUtcDateTime(std::string_view text) {
    text = Trimmed(text);
    size_t pos = 0;
    const auto day = DateAt(text, pos);
    if (!day) return std::nullopt;
    // A date alone is that day's midnight, already bounded by DayStart.
    if (pos == text.size()) return day;
    if (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ') return std::nullopt;
    const auto time = ParseUtcTimeOfDay(text.substr(pos + 1));
    if (!time) return std::nullopt;
    const TSeconds result = *day + *time;
    // A zone may move a time just inside the bounds out of them.
    if (!InLogYears(result)) return std::nullopt;
    return result;
}

std::optional<TSeconds> ParseUnixTime(std::string_view text) {
    text = Trimmed(text);
    // Sixteen digits at most, so `value * 10` stays within int64.
    if (text.empty() || text.size() > 16) return std::nullopt;
    TSeconds value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Thirteen digits and more are milliseconds, truncated: 1234567890123 gives 1234567890.
    if (text.size() >= 13) value /= 1000;
    static const TSeconds UnixZero = static_cast<TSeconds>(EncodeDate(1970, 1, 1)) * SecondsPerDayWhole;
    const TSeconds result = UnixZero + value;
    if (!InLogYears(result)) return std::nullopt;
    return result;
}

std::optional<TSeconds> ParseNmeaTime(std::string_view text) {
    size_t pos = 0;
    int hour = 0, minute = 0, second = 0;
    // Exactly six digits first; after a '.' any digits follow, none included, so "123456." is
    // taken.
    if (!Digits(text, pos, 2, hour) || !Digits(text, pos, 2, minute) || !Digits(text, pos, 2, second))
        return std::nullopt;
    if (pos < text.size()) {
        if (text[pos++] != '.') return std::nullopt;
        for (; pos < text.size(); ++pos)
            if (text[pos] < '0' || text[pos] > '9') return std::nullopt;
    }
    // Unlike ISO times, hour 24 is refused; a leap second is held as second 59.
    if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
    return hour * 3600 + minute * 60 + (second == 60 ? 59 : second);
}

std::optional<TSeconds> ParseNmeaDate(std::string_view text) {
    size_t pos = 0;
    int day = 0, month = 0, year = 0;
    if (text.size() != 6 || !Digits(text, pos, 2, day) || !Digits(text, pos, 2, month) || !Digits(text, pos, 2, year))
        return std::nullopt;
    // Two-digit years pivot at 80: "010580" is 1980, "010579" is 2079; DayStart checks the day.
    return DayStart(year >= 80 ? 1900 + year : 2000 + year, month, day);
}

}  // namespace trelvix
