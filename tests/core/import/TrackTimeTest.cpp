/*
 * Tests the parsers that turn the times written in track files into whole seconds. Every expected
 * value comes from the Log helper, which reads the log's own yyyy/mm/dd hh:mm:ss text with
 * ParseLogDateTime and converts it with DateTimeToSeconds. Each parser is therefore checked
 * against the log's own reading of the same instant. A malformed or out-of-range text gives an
 * empty optional instead of a time.
 */
#include "core/import/TrackTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace trelvix {
namespace {

// The log's own reading of a time, in whole seconds.
TSeconds Log(const char* text) { return DateTimeToSeconds(*ParseLogDateTime(text)); }

TEST(TrackTime, DateTimesInTheFormsTrackFilesUse) {
    struct TCase {
        const char* Text;
        std::optional<TSeconds> Expected;
    };
    // Zone offsets are subtracted to reach UTC: +08:00 moves 14:30:05 back to 06:30:05, and -03
    // moves 22:30:05 forward to 01:30:05 on the next day. 24:00:00 rolls into the next day, and
    // second 60 is held at 59. The 1900 to 3999 range is checked after the offset is applied, so
    // 1900-01-01T00:30:00+01:00 is refused, since it is 23:30 UTC on the day before.
    const TCase cases[] = {
        {"2008-05-12T14:30:05Z", Log("2008/05/12 14:30:05")},
        {"2008-05-12T14:30:05", Log("2008/05/12 14:30:05")},      // no zone: UTC as written
        {"2008-05-12 14:30:05", Log("2008/05/12 14:30:05")},
        {"2008/05/12 14:30:05", Log("2008/05/12 14:30:05")},      // our own CSV
        {" 2008-05-12T14:30:05Z ", Log("2008/05/12 14:30:05")},
        {"2008-05-12T14:30:05.999Z", Log("2008/05/12 14:30:05")}, // fractions dropped
        {"2008-05-12T14:30:05,5Z", Log("2008/05/12 14:30:05")},
        {"2008-05-12T14:30Z", Log("2008/05/12 14:30:00")},
        {"2008-05-12T14:30:05+08:00", Log("2008/05/12 06:30:05")},
        {"2008-05-12T02:30:05+0800", Log("2008/05/11 18:30:05")}, // back over midnight
        {"2008-05-12T22:30:05-03", Log("2008/05/13 01:30:05")},
        {"2008-12-31T24:00:00Z", Log("2009/01/01 00:00:00")},
        {"2008-12-31T23:59:60Z", Log("2008/12/31 23:59:59")},     // a leap second
        {"2008-05-12", Log("2008/05/12 00:00:00")},
        {"1900-01-01T00:00:00Z", Log("1900/01/01 00:00:00")},
        {"3999-12-31T23:59:59Z", Log("3999/12/31 23:59:59")},
        {"1899-12-31T23:59:59Z", std::nullopt},  // before the log's years
        {"1900-01-01T00:30:00+01:00", std::nullopt},
        {"4000-01-01T00:00:00Z", std::nullopt},
        {"2008-02-30T10:00:00Z", std::nullopt},
        {"2008-05-12T25:00:00Z", std::nullopt},
        {"2008-05-12T14:60:00Z", std::nullopt},
        {"2008-05-12T14:30:05Q", std::nullopt},
        {"2008-05-12T14:30:05+8", std::nullopt},
        {"2008-5-12T14:30:05Z", std::nullopt},
        {"2008-05/12T14:30:05Z", std::nullopt},
        {"2008-05-12X14:30:05Z", std::nullopt},
        {"2008-05-12T14:30:05.Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const TCase& c : cases) EXPECT_EQ(ParseUtcDateTime(c.Text), c.Expected) << c.Text;
}

TEST(TrackTime, SecondsBecomeTheLogsOwnDateTime) {
    // 2038/01/19 03:14:08 is one second past the largest signed 32-bit Unix time, so the
    // conversion is tested beyond that limit too.
    for (const char* text : {"1900/01/01 00:00:00", "2008/05/12 14:30:05", "2038/01/19 03:14:08", "3999/12/31 23:59:59"}) {
        const TDateTime log = *ParseLogDateTime(text);
        EXPECT_EQ(SecondsToDateTime(DateTimeToSeconds(log)), log) << text;  // the same double, bit for bit
    }
}

TEST(TrackTime, DatesTimesOfDayAndUnixTimes) {
    EXPECT_EQ(ParseUtcDate("2008/05/12"), Log("2008/05/12 00:00:00"));
    EXPECT_EQ(ParseUtcDate("2008-05-12T10:00:00"), std::nullopt);
    EXPECT_EQ(ParseUtcTimeOfDay("14:30:05"), 14 * 3600 + 30 * 60 + 5);
    EXPECT_EQ(ParseUtcTimeOfDay("14:30"), 14 * 3600 + 30 * 60);
    // The offset can push a time of day below zero; it is not wrapped into the same day.
    EXPECT_EQ(ParseUtcTimeOfDay("01:00:00+02:00"), -3600);  // the day before, in UTC
    EXPECT_EQ(ParseUtcTimeOfDay("1:00:00"), std::nullopt);
    EXPECT_EQ(ParseUnixTime("1210602605"), Log("2008/05/12 14:30:05"));
    // Thirteen digits are read as milliseconds, and the 123 is dropped; a fraction or seventeen
    // digits is refused.
    EXPECT_EQ(ParseUnixTime("1210602605123"), Log("2008/05/12 14:30:05"));  // milliseconds
    EXPECT_EQ(ParseUnixTime("12.5"), std::nullopt);
    EXPECT_EQ(ParseUnixTime("99999999999999999"), std::nullopt);
}

TEST(TrackTime, NmeaTimesAndDates) {
    EXPECT_EQ(ParseNmeaTime("143005"), 14 * 3600 + 30 * 60 + 5);
    EXPECT_EQ(ParseNmeaTime("143005.250"), 14 * 3600 + 30 * 60 + 5);
    EXPECT_EQ(ParseNmeaTime("235959"), 86399);
    // Hours must stay below 24; four digits or a trailing letter is refused, and a fraction after
    // six digits is dropped.
    EXPECT_EQ(ParseNmeaTime("240000"), std::nullopt);
    EXPECT_EQ(ParseNmeaTime("1430"), std::nullopt);
    EXPECT_EQ(ParseNmeaTime("143005x"), std::nullopt);
    EXPECT_EQ(ParseNmeaDate("120508"), Log("2008/05/12 00:00:00"));
    EXPECT_EQ(ParseNmeaDate("311279"), Log("2079/12/31 00:00:00"));  // the century's turn: 79 is 2079,
    EXPECT_EQ(ParseNmeaDate("010180"), Log("1980/01/01 00:00:00"));  // 80 is 1980
    // 30 February and a five-digit date are both refused.
    EXPECT_EQ(ParseNmeaDate("300208"), std::nullopt);
    EXPECT_EQ(ParseNmeaDate("12058"), std::nullopt);
}

}  // namespace
}  // namespace trelvix
