#pragma once
// Times as other programs write them into track files: ISO 8601 date-times
// ("2008-05-12T14:30:05Z", "...05.250+08:00"), dates and times of day in
// columns of their own, and NMEA's hhmmss / ddmmyy. They are counted in whole
// seconds from the log's day zero (1899-12-30 00:00), so a zone or the
// time-zone setting moves them exactly; fractions of a second are dropped,
// as the log holds whole seconds.
#include "core/app/DateTime.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace trelvix {

using TSeconds = int64_t;

constexpr TSeconds SecondsPerDayWhole = 86400;

// The log's years, 1900 to 3999 (those the NAV reader takes).
bool InLogYears(TSeconds time);
bool BeforeLogYears(TSeconds time);
// A date text whose year ("YYYY-" or "YYYY/" first) lies outside the log's
// years: -1 before 1900, 1 after 3999, 0 otherwise (in them, or no such year).
int YearOutsideLogYears(std::string_view text);
// The log's date-time of a time in whole seconds: the same value the NAV
// reader gives for the same text. Only for InLogYears times.
TDateTime SecondsToDateTime(TSeconds time);
TSeconds DateTimeToSeconds(TDateTime time);

// "YYYY-MM-DD" or "YYYY/MM/DD", then optionally "T" or one blank and a time
// of day as ParseUtcTimeOfDay takes it. A zone moves the time to UTC; without
// one the time is taken as it is (UTC, as these files write it).
std::optional<TSeconds> ParseUtcDateTime(std::string_view text);
// "YYYY-MM-DD" or "YYYY/MM/DD": midnight of that day.
std::optional<TSeconds> ParseUtcDate(std::string_view text);
// "HH:MM", "HH:MM:SS", "HH:MM:SS.fff", then optionally "Z" or a zone
// "+HH", "+HHMM", "+HH:MM" (or "-"): seconds from midnight UTC, which a zone
// may move below 0 or past a day.
std::optional<TSeconds> ParseUtcTimeOfDay(std::string_view text);
// Seconds since 1970-01-01 00:00 UTC, as a whole number of seconds or of
// milliseconds (13 digits and more).
std::optional<TSeconds> ParseUnixTime(std::string_view text);

// NMEA: "hhmmss" or "hhmmss.ss" and "ddmmyy" (years 80 to 99 are 1980 to
// 1999, the others 2000 to 2079).
std::optional<TSeconds> ParseNmeaTime(std::string_view text);
std::optional<TSeconds> ParseNmeaDate(std::string_view text);

}  // namespace trelvix
