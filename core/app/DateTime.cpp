/*
 * Converts between calendar dates, TDateTime day counts and text. Encoding counts a civil date as
 * days since 1970-01-01, then shifts it by DayZero so that 1899-12-30 is day 0. Decoding splits a
 * value into whole days and a rounded millisecond fraction, then maps the days back through the
 * same calendar. FormatDateTime and AppendLogDateTime both start from DecodeDateTime; the second
 * writes the fixed log form directly. ParseLogDateTime reads 19-character text at fixed places and
 * any other length part by part, and both routes end in EncodeDate plus EncodeTime.
 */
#include "core/app/DateTime.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace trelvix {

namespace {

constexpr int64_t MSecsPerDay = 86400000;
// Day number of 1899-12-30 in the proleptic Gregorian count used below.
constexpr int64_t DayZero = -25569;  // days_from_civil(1899,12,30)

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    // The caller must pass m in 1..12; IsValidDate checks the month before it calls here.
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 (Howard Hinnant's civil calendar algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls last and January and February belong to
    // the year before. Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe 135080, and
    // 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Floors the division for negative years, so era is always the 400-year block that holds y.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: it finds the era, the year within it and the March-based day, then
// moves January and February back into the following civil year.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// Gathers the digits backwards in buf and writes them reversed, zero-padded to width after any
// sign. Negating through unsigned keeps the most negative int representable. Example: 7 at width 2
// gives "07", and 2024 at width 2 keeps all four digits.
void AppendPadded(std::string& out, int value, int width) {
    char buf[12];
    int n = 0;
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) out.push_back('-');
    for (int i = n; i < width; ++i) out.push_back('0');
    while (n > 0) out.push_back(buf[--n]);
}

}  // namespace

// The && chain keeps DaysInMonth from seeing a month outside 1..12.
bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

// Example: 1970-01-01 is civil day 0 and encodes to 0 - DayZero = 25569, while 1899-12-30 encodes
// to 0.
TDateTime EncodeDate(int year, int month, int day) {
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                             static_cast<unsigned>(day)) -
                               DayZero);
}

// There is no range check, so 25 hours gives a value above 1.
TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) /
           static_cast<double>(MSecsPerDay);
}

TDateTime EncodeDateTime(const TDateTimeParts& p) {
    const TDateTime date = EncodeDate(p.year, p.month, p.day);
    const TDateTime time = EncodeTime(p.hour, p.minute, p.second, p.msec);
    // Before 1899-12-30 the fraction counts away from zero, as the day count does.
    return date >= 0 ? date + time : date - time;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
    TDateTimeParts p;
    // NaN and infinities return the default parts, 1899-12-30 00:00:00.
    if (!std::isfinite(value)) return p;
    const double whole = std::trunc(value);
    int64_t days = static_cast<int64_t>(whole);
    // The fraction is taken as a magnitude, the inverse of EncodeDateTime subtracting the time for
    // negative days.
    int64_t ms = std::llround(std::fabs(value - whole) * MSecsPerDay);
    if (ms >= MSecsPerDay) {  // rounding carried into the next day
        ms -= MSecsPerDay;
        // Example: 0.9999999999 rounds to 86400000 ms, which becomes 0 ms of day 1.
        days += value >= 0 ? 1 : -1;
    }
    CivilFromDays(days + DayZero, p.year, p.month, p.day);
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.msec = static_cast<int>(ms % 1000);
    return p;
}

// Example: 25569.5 gives (25569.5 - 25569) * 86400000 = 43200000, which is 12:00 on 1970-01-01.
double UnixMilliseconds(TDateTime value) {
    return std::round((value + static_cast<double>(DayZero)) * static_cast<double>(MSecsPerDay));
}

TDateTime FromUnixMilliseconds(double milliseconds) {
    return milliseconds / static_cast<double>(MSecsPerDay) - static_cast<double>(DayZero);
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
    const TDateTimeParts p = DecodeDateTime(value);
    std::string out;
    bool afterHour = false;  // "m" right after an hour means minutes
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Copies quoted text without its quotes. An unclosed quote runs to the end of the pattern,
        // and i then passes the size, which ends the loop.
        if (c == '"' || c == '\'') {
            const size_t end = pattern.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        // Counts the run of one letter in either case, so "MM" and "mm" read alike and "yyyy" is a
        // single token.
        size_t run = 1;
        while (i + run < pattern.size() &&
               std::tolower(static_cast<unsigned char>(pattern[i + run])) == lc)
            ++run;
        switch (lc) {
        case 'y':
            // One or two y give the last two digits (2008 gives "08"); three or more give four.
            if (run <= 2) AppendPadded(out, p.year % 100, 2);
            else AppendPadded(out, p.year, 4);
            afterHour = false;
            break;
        case 'm':
            // "hh:mm" gives minutes because the ':' goes through the default branch, which leaves
            // afterHour set.
            if (afterHour) AppendPadded(out, p.minute, run >= 2 ? 2 : 1);
            else AppendPadded(out, p.month, run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'd':
            AppendPadded(out, p.day, run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'h':
            AppendPadded(out, p.hour, run >= 2 ? 2 : 1);
            afterHour = true;
            break;
        case 'n':
            AppendPadded(out, p.minute, run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 's':
            AppendPadded(out, p.second, run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'z':
            // One or two z give the milliseconds unpadded; three or more pad them to three digits.
            AppendPadded(out, p.msec, run >= 3 ? 3 : 1);
            afterHour = false;
            break;
        default:
            out.append(pattern.substr(i, run));  // separators and other literals
            i += run;
            continue;
        }
        i += run;
    }
    return out;
}

void AppendLogDateTime(std::string& out, TDateTime value) {
    const TDateTimeParts p = DecodeDateTime(value);
    // Exactly 19 characters with no terminator; buf is appended by its length.
    char buf[19];
    auto two = [&buf](int at, int v) {
        // v / 10 % 10 keeps each slot to one digit.
        buf[at] = static_cast<char>('0' + v / 10 % 10);
        buf[at + 1] = static_cast<char>('0' + v % 10);
    };
    // Years outside 0..9999 cannot fill the four fixed digits, so the pattern path writes them,
    // with a sign for a negative year.
    if (p.year < 0 || p.year > 9999) {
        out += FormatDateTime("yyyy/mm/dd hh:nn:ss", value);
        return;
    }
    two(0, p.year / 100);
    two(2, p.year % 100);
    buf[4] = '/';
    two(5, p.month);
    buf[7] = '/';
    two(8, p.day);
    buf[10] = ' ';
    two(11, p.hour);
    buf[13] = ':';
    two(14, p.minute);
    buf[16] = ':';
    two(17, p.second);
    out.append(buf, sizeof buf);
}

std::string FormatLogDateTime(TDateTime value) {
    std::string out;
    AppendLogDateTime(out, value);
    return out;
}

namespace {

// The whole form a logger writes, "2008/05/01 07:09:05", read at fixed
// places: the general reader below gives the same for it, more slowly. The
// day of the last such text is kept, as a log's points share their days.
std::optional<TDateTime> ParseWholeLogDateTime(std::string_view t) {
    // The subtraction is unsigned, so a character below '0' wraps to a large value and one
    // comparison tests the range. The caller passes exactly 19 characters.
    auto digit = [&](size_t i) { return static_cast<unsigned>(t[i] - '0') <= 9; };
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!digit(i)) return std::nullopt;
    // Dates take '/' or '-' and times take ':' or '-', the same separators as the general reader.
    if ((t[4] != '/' && t[4] != '-') || (t[7] != '/' && t[7] != '-') || t[10] != ' ' ||
        (t[13] != ':' && t[13] != '-') || (t[16] != ':' && t[16] != '-'))
        return std::nullopt;
    auto two = [&](size_t i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
    const int year = two(0) * 100 + two(2), month = two(5), day = two(8);
    const int hour = two(11), minute = two(14), second = two(17);
    // The cache is per thread, so parallel readers never share it. A day equal to the cached one
    // skips validation and EncodeDate; a day that fails validation leaves the cache unchanged.
    thread_local int lastYear = 0, lastMonth = 0, lastDay = 0;
    thread_local TDateTime lastDate = 0;
    if (year != lastYear || month != lastMonth || day != lastDay) {
        // Years are held to 1900..3999, narrower than IsValidDate's 1..9999.
        if (year < 1900 || year > 3999 || !IsValidDate(year, month, day)) return std::nullopt;
        lastDate = EncodeDate(year, month, day);
        lastYear = year;
        lastMonth = month;
        lastDay = day;
    }
    // The time is checked on every call, because only the date is cached.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return lastDate + EncodeTime(hour, minute, second);
}

}  // namespace

std::optional<TDateTime> ParseLogDateTime(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Any 19-character text goes to the fixed reader only; when that reader rejects it, the
    // general reader is not tried.
    if (text.size() == 19) return ParseWholeLogDateTime(text);
    // Parts: year, month, day, hour, minute, second, with their widths and
    // the separators allowed after each.
    static constexpr int widths[6] = {4, 2, 2, 2, 2, 2};
    static constexpr std::string_view separators[5] = {"/-", "/-", " ", ":-", ":-"};
    int parts[6] = {0, 0, 0, 0, 0, 0};
    size_t pos = 0;
    int part = 0;
    // Each part takes up to its width in digits, and a short part passes only where the text ends.
    // Example: "2008/5/1" fails at the month, while "2008/05/01" ends with part 3 and the time
    // 00:00:00.
    for (; part < 6; ++part) {
        int digits = 0;
        int value = 0;
        while (digits < widths[part] && pos < text.size() &&
               text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0) {
            // An empty part is allowed only where the text has ended after a
            // separator from the hour on.
            if (pos == text.size() && part >= 3) break;
            return std::nullopt;
        }
        if (digits < widths[part] && pos != text.size()) return std::nullopt;
        parts[part] = value;
        if (pos == text.size()) {
            ++part;
            break;
        }
        if (part == 5) return std::nullopt;  // characters after the seconds
        if (separators[part].find(text[pos]) == std::string_view::npos) return std::nullopt;
        ++pos;
    }
    // Example: "2008/05/01 07" stops after the hour, leaving minutes and seconds at 0, while
    // "2008/05" ends with part 2 and is rejected.
    if (part < 3) return std::nullopt;  // the text must reach the day
    const int year = parts[0], month = parts[1], day = parts[2];
    const int hour = parts[3], minute = parts[4], second = parts[5];
    if (year < 1900 || year > 3999 || !IsValidDate(year, month, day)) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second);
}

}  // namespace trelvix
