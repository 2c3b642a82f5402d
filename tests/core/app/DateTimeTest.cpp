/*
 * Tests the date and time helpers: whole days counted from 1899-12-30 with the time of day as a
 * fraction, the trip to and from Unix milliseconds, formatting by pattern, and the strict log
 * grammar that ParseLogDateTime reads. Both the accepted and the rejected texts of that grammar
 * are listed case by case, and a last test feeds texts in sequence.
 */
#include "core/app/DateTime.h"

#include <gtest/gtest.h>

#include <iterator>

namespace trelvix {
namespace {

// Shared point, 2008-05-01 07:09:05, used both as an input and as an expected parse result.
const TDateTime May1 = EncodeDate(2008, 5, 1) + EncodeTime(7, 9, 5);

TEST(DateTime, DayCountStartsAt18991230) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    // May 1 of 2008 is 39569 whole days after 1899-12-30, so 1970-01-01, where Unix time is 0, is
    // day 39569 - 14000 = 25569.
    EXPECT_EQ(EncodeDate(2008, 5, 1), 39569);
    const TDateTimeParts p = DecodeDateTime(May1);
    EXPECT_EQ(p.year, 2008);
    EXPECT_EQ(p.month, 5);
    EXPECT_EQ(p.day, 1);
    EXPECT_EQ(p.hour, 7);
    EXPECT_EQ(p.minute, 9);
    EXPECT_EQ(p.second, 5);
    EXPECT_EQ(UnixMilliseconds(EncodeDate(1970, 1, 1)), 0);
    // Worked: 14000 days * 86400000 = 1209600000000 ms, plus 7 h, 9 min and 5 s = 25745000 ms,
    // gives 1209625745000.
    EXPECT_EQ(UnixMilliseconds(May1), 1209625745000.0);  // 2008-05-01 07:09:05 as wall-clock UTC
    // And back, to the millisecond, also before 1970 and after a fraction.
    for (const TDateTime t : {May1, EncodeDate(1965, 3, 2) + EncodeTime(23, 59, 59, 999), May1 + EncodeTime(0, 0, 0, 7)})
        EXPECT_EQ(UnixMilliseconds(FromUnixMilliseconds(UnixMilliseconds(t))), UnixMilliseconds(t));
}

// The patterns mix upper and lower case for the same field, so each row pins down how the case and
// the field before it are read.
TEST(DateTime, FormatsThePatternsInUse) {
    const TDateTime t = EncodeDate(2008, 5, 12) + EncodeTime(14, 30, 5);
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy/mm/dd HH:mm:ss", "2008/05/12 14:30:05"},  // mm after the hour is minutes
        {"yyyy/mm/dd HH:MM:ss", "2008/05/12 14:30:05"},
        {"yyyy/MM/dd", "2008/05/12"},
        {"MMDD_HHmm", "0512_1430"},
        {"YYYY-MM-DD", "2008-05-12"},
        {"HH:mm:ss", "14:30:05"},
        {"yyyy-mm-dd hh.nn.ss", "2008-05-12 14.30.05"},
        {"dd/mm/yyyy", "12/05/2008"},
        {"yyyy-MM-dd", "2008-05-12"},
    };
    // The pattern is streamed into the failure message so a failing row can be told apart from the
    // others.
    for (const auto& [pattern, text] : cases) EXPECT_EQ(FormatDateTime(pattern, t), text) << pattern;
    // The log form is the same as the first pattern above.
    EXPECT_EQ(FormatLogDateTime(t), "2008/05/12 14:30:05");
    // 23:59:59.9996 rounds to the next day, as a display does.
    EXPECT_EQ(FormatLogDateTime(EncodeDate(2008, 12, 31) + EncodeTime(23, 59, 59, 999) + 0.6 / 86400000),
              "2009/01/01 00:00:00");
}

TEST(DateTime, LogGrammarAcceptsTheCanonicalAndAlternativeSeparators) {
    const std::pair<const char*, TDateTime> accepted[] = {
        {"2008/05/01 07:09:05", May1},
        {"2008-05-01 07:09:05", May1},
        {"2008-05-01 07-09-05", May1},
        {"2008/05/01", EncodeDate(2008, 5, 1)},
        {"2008/05/01 07", EncodeDate(2008, 5, 1) + EncodeTime(7, 0, 0)},
        {"2008/05/01 07:09", EncodeDate(2008, 5, 1) + EncodeTime(7, 9, 0)},
        {"2008/05/01 07:09:5", EncodeDate(2008, 5, 1) + EncodeTime(7, 9, 5)},  // last part may be short
        {"2008/05/1", EncodeDate(2008, 5, 1)},
        {"1900/01/01 00:00:00", EncodeDate(1900, 1, 1)},
        {"3999/12/31 23:59:59", EncodeDate(3999, 12, 31) + EncodeTime(23, 59, 59)},
        {"2008/02/29 10:00:00", EncodeDate(2008, 2, 29) + EncodeTime(10, 0, 0)},
        {"2000/02/29", EncodeDate(2000, 2, 29)},  // a century divisible by 400 is a leap year
    };
    // ASSERT_TRUE leaves the test at once on a failed parse, so the following dereference is never
    // reached on an empty result.
    for (const auto& [text, value] : accepted) {
        const auto parsed = ParseLogDateTime(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        // EXPECT_DOUBLE_EQ allows for the last-bit rounding of day-plus-fraction sums.
        EXPECT_DOUBLE_EQ(*parsed, value) << text;
    }
}

// The rejected texts cover years outside 1900 to 3999, February 29 outside leap years,
// out-of-range parts, short non-final parts, fractions of a second, blanks at either end, and
// foreign separators or suffixes.
TEST(DateTime, LogGrammarReadsEverythingElseAsNull) {
    for (const char* text : {"", "2008/5/1 7:09:05", "2008/05/01 07:09:05.5", "1899/12/31 10:00:00",
                             "2008/02/30 10:00:00", "2007/02/29 00:00:00",
                             "1900/02/29 00:00:00", "2100/02/29", "4000/01/01", "2008/13/01",
                             "2008/00/10", "2008/05/00", "2008/05/01 24:00:00", "2008/05/01 23:60:00",
                             "2008/05/01 23:59:60", "2008/05", "2008", "2008.05.01", "2008/05/01T07:09:05",
                             " 2008/05/01", "2008/05/01 07:09:05 ", "2008/05/01 07:09:05Z", "abcd/ef/gh",
                             "2008/05-01x", "20080501", "2008/05/01 07:09:0x", "2008/05/01+07:09:05",
                             "2008/05/01 07:09/05", "2008:05/01 07:09:05", "-008/05/01 07:09:05"})
        EXPECT_FALSE(ParseLogDateTime(text).has_value()) << '"' << text << '"';
}

TEST(DateTime, LogGrammarChecksTheTimeAlsoOnADayReadJustBefore) {
    // Points of one day follow each other: the day is remembered, the time
    // of each is still checked, and another day is checked afresh.
    const char* texts[] = {"2008/05/01 07:09:05", "2008/05/01 24:09:05", "2008/05/01 07:60:05",
                           "2008/05/01 07:09:05", "2008/05/32 07:09:05", "2008/05/01 23:59:59"};
    // Parallel to texts: valid[i] is the expected outcome for texts[i].
    const bool valid[] = {true, false, false, true, false, true};
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(ParseLogDateTime(texts[i]).has_value(), valid[i]) << texts[i];
    // After the sequence, the last text must still give its exact value and not one left over from
    // an earlier day.
    EXPECT_DOUBLE_EQ(*ParseLogDateTime("2008/05/01 23:59:59"), EncodeDate(2008, 5, 1) + EncodeTime(23, 59, 59));
}

}  // namespace
}  // namespace trelvix
