#pragma once
// Date-time as the log and the exports know it: days since 1899-12-30 with
// the time of day as the fraction. All text forms go through here.
#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

using TDateTime = double;

constexpr double SecondsPerDay = 86400.0;
constexpr double OneSecond = 1.0 / SecondsPerDay;

struct TDateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

bool IsValidDate(int year, int month, int day);
// The day count of a valid calendar date (no range check beyond the calendar).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
TDateTime EncodeDateTime(const TDateTimeParts& p);
// The fraction is rounded to the nearest millisecond, as every display does.
TDateTimeParts DecodeDateTime(TDateTime value);

// Milliseconds since 1970-01-01 00:00 of the same wall-clock time, rounded:
// what charting and other epoch-based libraries take.
double UnixMilliseconds(TDateTime value);
// The way back: a time from its milliseconds since 1970-01-01 00:00.
TDateTime FromUnixMilliseconds(double milliseconds);

// Formats with the pattern letters the program uses (case-insensitive):
// yyyy yy, m mm (month, or minutes right after an hour), d dd, h hh, n nn,
// s ss, z zzz; "/" and ":" are the fixed separators; text in quotes is literal.
std::string FormatDateTime(std::string_view pattern, TDateTime value);
// Hot-path forms for exports: "yyyy/mm/dd hh:nn:ss" appended to out.
void AppendLogDateTime(std::string& out, TDateTime value);
std::string FormatLogDateTime(TDateTime value);

// The log file's date-time grammar; nullopt where the text is no valid time.
std::optional<TDateTime> ParseLogDateTime(std::string_view text);

}  // namespace trelvix
