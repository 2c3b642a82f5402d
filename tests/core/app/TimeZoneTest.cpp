/*
 * Checks TTimeZone: parsing IANA names, fixed offsets as ±hh:mm or ±hhmm, and decimal hours; the
 * reasons and close-name suggestions given on refusal; offsets and labels at given instants; how
 * local wall times near a clock change are classified; exact local/UTC conversion; step-by-step
 * UTC decoding; the system zone read from TZ; and TJourneyOffsets, which saves a zone and
 * per-journey offsets as text and parses them back.
 */
#include "core/app/TimeZone.h"
#include "core/app/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace trelvix {
namespace {

// 2024-07-01 06:00:05 UTC and 2024-01-15 06:00:05 UTC.
constexpr TUnixSeconds July = 1719813605;
constexpr TUnixSeconds January = 1705298405;

// On failure the test reports the reason, and a default zone is returned so the calling loop
// carries on.
TTimeZone Zone(const char* text) {
    std::string why;
    auto zone = TTimeZone::Parse(text, &why);
    EXPECT_TRUE(zone.has_value()) << text << ": " << why;
    return zone.value_or(TTimeZone());
}

TEST(TimeZone, ParsesNamesOffsetsAndHours) {
    struct TCase {
        const char* Text;
        const char* Name;
        bool Fixed;
        int32_t JulyOffset;
    };
    // Fixed offsets come out in a normal form, with " 5.75 " trimmed to +05:45. JulyOffset is in
    // seconds, for example 5.5 h × 3600 = 19800. Named zones, UTC included, are never fixed.
    const TCase cases[] = {
        {"Europe/Berlin", "Europe/Berlin", false, 7200},
        {"Asia/Kolkata", "Asia/Kolkata", false, 19800},
        {"UTC", "UTC", false, 0},
        {"+05:30", "+05:30", true, 19800},
        {"-03:30", "-03:30", true, -12600},
        {"+0545", "+05:45", true, 20700},
        {"+14:00", "+14:00", true, 50400},
        {"2", "+02:00", true, 7200},
        {"-3.5", "-03:30", true, -12600},
        {"0", "+00:00", true, 0},
        {" 5.75 ", "+05:45", true, 20700},
    };
    for (const TCase& c : cases) {
        const TTimeZone zone = Zone(c.Text);
        EXPECT_EQ(zone.Name(), c.Name) << c.Text;
        EXPECT_EQ(zone.IsFixed(), c.Fixed) << c.Text;
        EXPECT_EQ(zone.OffsetAt(July), c.JulyOffset) << c.Text;
    }
}

TEST(TimeZone, RefusesWhatIsNoZone) {
    // Each text must be refused with a reason: offsets such as +05:10 or 2.1, -15 or +14:15, a
    // single-digit hour, and paths or names that are not zones.
    for (const char* text : {"", "+05:10", "2.1", "+14:15", "-15", "+5:30", "25", "Europe/Nowhere",
                             "../../etc/passwd", "/etc/localtime", "Europe/Berlin\n/x"}) {
        std::string why;
        EXPECT_FALSE(TTimeZone::Parse(text, &why).has_value()) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(TimeZone, AnUnknownNameSuggestsCloseOnes) {
    std::string why;
    EXPECT_FALSE(TTimeZone::Parse("Europe/Berln", &why));
    EXPECT_NE(why.find("unknown time zone 'Europe/Berln'"), std::string::npos) << why;
    EXPECT_NE(why.find("Europe/Berlin"), std::string::npos) << why;
    // A lowercase partial name puts Asia/Kolkata first.
    const std::vector<std::string> close = TTimeZone::CloseNames("kolkata");
    ASSERT_FALSE(close.empty());
    EXPECT_EQ(close.front(), "Asia/Kolkata");
}

TEST(TimeZone, FollowsTheRulesInForceAtEachInstant) {
    const TTimeZone berlin = Zone("Europe/Berlin");
    // July is 06:00:05 UTC, and +7200 gives 08:00:05; in January the offset is +3600, giving
    // 07:00:05.
    EXPECT_EQ(FormatLogDateTime(LocalDateTime(July, berlin.OffsetAt(July))), "2024/07/01 08:00:05");
    EXPECT_EQ(FormatLogDateTime(LocalDateTime(January, berlin.OffsetAt(January))), "2024/01/15 07:00:05");
    // The autumn change, 2024-10-27 01:00 UTC: one second either side.
    EXPECT_EQ(berlin.OffsetAt(1729990799), 7200);
    // 1729990800 is the instant of the change, so it already has the winter offset.
    EXPECT_EQ(berlin.OffsetAt(1729990800), 3600);
    // Labels of named zones carry the offset in force at that instant.
    EXPECT_EQ(berlin.Label(July), "Europe/Berlin (UTC+02:00)");
    EXPECT_EQ(berlin.Label(January), "Europe/Berlin (UTC+01:00)");
    EXPECT_EQ(Zone("-03:30").Label(July), "UTC-03:30");
}

TEST(TimeZone, LocalTimesInARepeatedOrSkippedHourAreToldApart) {
    const TTimeZone berlin = Zone("Europe/Berlin");
    auto wall = [](const char* text) { return WallSeconds(*ParseLogDateTime(text)); };
    // 02:30 happens twice on that day: Offset holds the earlier, summer reading and LaterOffset
    // the winter one.
    const auto repeated = berlin.LookupLocal(wall("2024/10/27 02:30:00"));
    EXPECT_EQ(repeated.Kind, TTimeZone::TLocalKind::Repeated);
    EXPECT_EQ(repeated.Offset, 7200);
    EXPECT_EQ(repeated.LaterOffset, 3600);
    const auto skipped = berlin.LookupLocal(wall("2024/03/31 02:30:00"));
    EXPECT_EQ(skipped.Kind, TTimeZone::TLocalKind::Skipped);
    // Either side of each change, one reading only.
    for (const char* text : {"2024/10/27 01:59:59", "2024/10/27 03:00:00", "2024/03/31 01:59:59", "2024/03/31 03:00:00"})
        EXPECT_EQ(berlin.LookupLocal(wall(text)).Kind, TTimeZone::TLocalKind::Unique) << text;
    // A fixed zone has no change, so the same wall time has one reading.
    EXPECT_EQ(Zone("+05:30").LookupLocal(wall("2024/10/27 02:30:00")).Kind, TTimeZone::TLocalKind::Unique);
}

TEST(TimeZone, LocalAndUtcConvertExactlyBothWays) {
    // Instants before 1970, in 1900 and far in the future, with negative, half-hour and +14 h
    // offsets.
    for (TUnixSeconds utc : {TUnixSeconds{0}, July, January, TUnixSeconds{-2208988800} /* 1900 */, TUnixSeconds{32503680000}}) {
        for (int32_t offset : {0, 19800, -12600, 50400}) {
            EXPECT_EQ(UtcOfLocal(LocalDateTime(utc, offset), offset), utc) << utc << " " << offset;
        }
    }
    // 0 minus 3.5 hours falls on 1969/12/31 at 20:30:00.
    EXPECT_EQ(FormatLogDateTime(LocalDateTime(0, -12600)), "1969/12/31 20:30:00");
}

// Decoded once a minute, a run of times gives the parts each decodes to
// alone: every second of days at the edges of months, years and the range
// of four-digit years, and times that jump back, ahead and before 1970.
TEST(TimeZone, UtcPartsOfOneTimeAfterAnotherAreThoseOfEach) {
    auto same = [](const TDateTimeParts& a, const TDateTimeParts& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
               a.minute == b.minute && a.second == b.second && a.msec == b.msec;
    };
    const TUnixSeconds days[] = {0,           951782400 /* 2000-02-29 */, 1230681600 /* 2008-12-31 */,
                                 2147472000 /* 2038-01-19 */, 253402214400 /* 9999-12-31 */};
    TUtcParts parts;
    // Each day is walked second by second for 86400 + 120 seconds, so the walk crosses midnight
    // into the next day.
    for (TUnixSeconds day : days)
        for (TUnixSeconds utc = day; utc < day + 86400 + 120; ++utc)
            ASSERT_TRUE(same(parts.Of(utc), DecodeDateTime(LocalDateTime(utc, 0)))) << utc;
    // Back, ahead, across 1970 and past the last second of 9999, all through the same TUtcParts.
    const TUnixSeconds jumps[] = {1230681659, 1230681600, 1230681659, 1230681660, 1230681601, 59, 60, -1, -60,
                                  -61, 0, -86401, 86399, 253402300799, 253402300800, 1230681601};
    for (TUnixSeconds utc : jumps)
        EXPECT_TRUE(same(parts.Of(utc), DecodeDateTime(LocalDateTime(utc, 0)))) << utc;
}

TEST(TimeZone, TheSystemZoneComesFromTz) {
    // TZ is saved here and restored at the end, so later tests see the value they started with.
    const char* was = std::getenv("TZ");
    const std::optional<std::string> previous = was ? std::optional<std::string>(was) : std::nullopt;
    setenv("TZ", "Asia/Kolkata", 1);
    EXPECT_EQ(TTimeZone::System().Name(), "Asia/Kolkata");
    setenv("TZ", ":Europe/Berlin", 1);
    EXPECT_EQ(TTimeZone::System().Name(), "Europe/Berlin");
    // A full zoneinfo path gives the name after the directory.
    setenv("TZ", "/usr/share/zoneinfo/America/St_Johns", 1);
    EXPECT_EQ(TTimeZone::System().Name(), "America/St_Johns");
    if (previous) setenv("TZ", previous->c_str(), 1);
    else unsetenv("TZ");
}

TEST(JourneyOffsets, KeepEachJourneysOffsetAndTheZone) {
    TJourneyOffsets offsets(Zone("Europe/Berlin"));
    offsets.Set(1, 3600);
    offsets.Set(2, 7200);
    const std::string text = offsets.Text();
    // The text holds the zone line, then one line per journey, each ending in CRLF.
    EXPECT_NE(text.find("zone=Europe/Berlin\r\n1=+01:00\r\n2=+02:00\r\n"), std::string::npos) << text;
    const auto back = TJourneyOffsets::Parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Zone().Name(), "Europe/Berlin");
    EXPECT_EQ(back->All(), offsets.All());
    // A journey the file does not name reads its first time in the zone;
    // in the repeated hour, the earlier reading.
    TJourneyOffsets reread = *back;
    // Journey 3 is not in the file, and 02:30 that day is the repeated hour, so it takes the
    // earlier summer 7200.
    EXPECT_EQ(reread.Take(3, *ParseLogDateTime("2024/10/27 02:30:00")), 7200);
    EXPECT_EQ(reread.Take(4, *ParseLogDateTime("2024/12/01 12:00:00")), 3600);
    // Journey 4's offset was noted from its December time, so a July time still gets 3600.
    EXPECT_EQ(reread.Take(4, *ParseLogDateTime("2024/07/01 12:00:00")), 3600);  // noted once
    // Refused: no zone line, an unknown zone, a journey key that is not a number, and an offset
    // not written as ±hh:mm.
    for (const char* bad : {"1=+01:00\r\n", "zone=Mars/Base\r\n", "zone=UTC\r\nx=+01:00\r\n", "zone=UTC\r\n1=1h\r\n"})
        EXPECT_FALSE(TJourneyOffsets::Parse(bad)) << bad;
}

}  // namespace
}  // namespace trelvix
