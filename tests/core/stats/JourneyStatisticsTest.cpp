#include "core/stats/GeodesicDistance.h"
#include "core/stats/TJourneyStatistics.h"
#include "core/stats/TSummaryTexts.h"

#include "core/track/TNavFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace trelvix {
namespace {

// Feeds log lines as a filter pass does: reset, every point, rounding.
TJourneyStatistics Pass(std::initializer_list<std::string> lines, TMeasureUnit unit = TMeasureUnit::Metric) {
    TJourneyStatistics s;
    s.ResetParameters();
    for (const std::string& line : lines) s.JourneyStatistic(TNavFile::ParseLine(line), unit);
    s.RoundTotalDistance();
    return s;
}

TEST(TimeSpend, HoursRunPastADay) {
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {-0.5, "00:00:00"},
        {1.5, "36:00:00"},
        {(26 * 3600 + 3 * 60 + 4) / 86400.0, "26:03:04"},
        {59.9996 / 86400.0, "00:01:00"},  // to the nearest millisecond first
        {59.9994 / 86400.0, "00:00:59"},  // then the milliseconds are dropped
        {100 + 1 / 86400.0, "2400:00:01"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeSpend(c.days), c.text) << c.days;
    EXPECT_EQ(TimeSpendInHour(0), 0);
    EXPECT_EQ(TimeSpendInHour(-3), 0);
    EXPECT_DOUBLE_EQ(TimeSpendInHour(5400), 1.5);
}

// A ride along the equator at a steady 36 km/h (10.002 m a second), one
// point every `interval` seconds for ten minutes, its SPEED written as `speed`
// (the device library writes fractions: 36.2 km/h, 22.4 miles per hour).
std::vector<std::string> SteadyRide(int interval, const char* speed = "36") {
    std::vector<std::string> lines;
    const double degreesPerMetre = 180.0 / 3.14159265358979323846 / 6378137.0;
    for (int t = 0; t <= 600; t += interval) {
        char line[128];
        std::snprintf(line, sizeof line, "2008/05/01 07:%02d:%02d,%.9f,E,0,N,10,%s,2,1", t / 60, t % 60,
                      t * 10.002 * degreesPerMetre, speed);
        lines.push_back(line);
    }
    return lines;
}

TEST(JourneyStatistic, MovingTimeCountsTheRealStepsOfAMovingPoint) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        int32_t unit;
        int32_t movingCount;
        const char* movingTime;
        int32_t averageSpeed;
        int32_t highestSpeed;
    } cases[] = {
        // One point a second: a second per moving point, as always.
        {"one-second log", SteadyRide(1), 0, 600, "00:10:00", 36, 36},
        // One point every five seconds: five seconds each, so the average is
        // the steady speed and not five times it.
        {"five-second log", SteadyRide(5), 0, 120, "00:10:00", 36, 36},
        // Fractional speeds, as downloaded: every point still moves, the
        // average stays the steady speed, no higher than the highest.
        {"five-second log, 36.2 km/h", SteadyRide(5, "36.2"), 0, 120, "00:10:00", 36, 36},
        {"five-second log, 22.3693629205 miles per hour", SteadyRide(5, "22.3693629205"), 1, 120, "00:10:00", 22,
         22},
        {"five-second log, 19.4384449244 knots", SteadyRide(5, "19.4384449244"), 2, 120, "00:10:00", 19, 19},
        // The logger was off for an hour: the gap counts one second.
        {"one-hour gap", {"2008/05/01 07:00:00,0,E,0,N,0,20,2,1", "2008/05/01 08:00:00,0,E,0,N,0,20,2,1"}, 0, 1,
         "00:00:01", 0, 20},
        {"equal times", {"2008/05/01 07:00:00,0,E,0,N,0,20,2,1", "2008/05/01 07:00:00,0,E,0,N,0,20,2,1"}, 0, 1,
         "00:00:01", 0, 20},
        // The longest step that still counts, and one second more.
        {"300 s and 301 s",
         {"2008/05/01 07:00:00,0,E,0,N,0,20,2,1", "2008/05/01 07:05:00,0,E,0,N,0,20,2,1",
          "2008/05/01 07:10:01,0,E,0,N,0,20,2,1"},
         0, 2, "00:05:01", 0, 20},
        // A stop (speed 0) adds nothing; the move after it adds its step.
        {"a stop",
         {"2008/05/01 07:00:00,0,E,0,N,0,20,2,1", "2008/05/01 07:00:05,0,E,0,N,0,0,2,1",
          "2008/05/01 07:00:10,0,E,0,N,0,20,2,1"},
         0, 1, "00:00:05", 0, 20},
    };
    for (const auto& c : cases) {
        TJourneyStatistics s;
        for (const std::string& line : c.lines)
            s.JourneyStatistic(TNavFile::ParseLine(line), *MeasureUnitOf(c.unit));
        s.RoundTotalDistance();
        EXPECT_EQ(s.MovingCount, c.movingCount) << c.name;
        EXPECT_EQ(s.MovingTimeText(), c.movingTime) << c.name;
        EXPECT_EQ(s.AverageSpeed(), c.averageSpeed) << c.name;
        EXPECT_EQ(s.HighestSpeed, c.highestSpeed) << c.name;
        if (c.averageSpeed) {
            EXPECT_EQ(SummaryTexts(s, *MeasureUnitOf(c.unit)).AvgSpeed,
                      std::to_string(c.averageSpeed) + std::string(UnitSuffixes(*MeasureUnitOf(c.unit)).Speed))
                << c.name;
        }
    }
}

TEST(JourneyStatistic, WholeSpeedRoundsHalvesToEven) {
    const struct {
        const char* speed;
        int32_t whole;
    } cases[] = {
        {"12", 12}, {"12.0", 12}, {"12.5", 12}, {"13.5", 14}, {"10.2", 10}, {"6.21371192237334", 6},
        {"0.4", 0}, {"0.5", 0},   {"0.6", 1},   {"-7", -7},   {"-2.5", -2},
        {"0.99999999999999989", 1},
        {"", TJourneyStatistics::Missing},     // null
        {"abc", TJourneyStatistics::Missing},  // not a number: null
        // The last whole speeds a 32-bit number holds, and the first beyond.
        {"2147483647.4", 2147483647}, {"2147483647.5", TJourneyStatistics::Missing},
        {"-2147483648.5", -2147483648}, {"-2147483648.6", TJourneyStatistics::Missing},
        {"3000000000", TJourneyStatistics::Missing},
    };
    for (const auto& c : cases) {
        const TTrackPoint p = TNavFile::ParseLine(std::string("2008/05/01,1,E,1,N,1,") + c.speed + ",1,1");
        EXPECT_EQ(TJourneyStatistics::WholeSpeed(p), c.whole) << c.speed;
    }
}

TEST(JourneyStatistic, DistanceIsRoundedAtTheEndOfThePass) {
    const TJourneyStatistics metric = Pass({"2008/05/01 07:00:00,0,E,0,N,0,0,1,1", "2008/05/01 07:00:01,0,E,0.001,N,0,0,1,1"});
    EXPECT_EQ(static_cast<double>(metric.TotalDistance), 0.11);
    EXPECT_EQ(SummaryTexts(metric, TMeasureUnit::Metric).TotalDistance, "0.11 KMs");
    const TJourneyStatistics miles = Pass({"2008/05/01 07:00:00,0,E,0,N,0,0,1,1", "2008/05/01 07:00:01,0,E,0.001,N,0,0,1,1"},
                                           TMeasureUnit::Imperial);
    EXPECT_EQ(SummaryTexts(miles, TMeasureUnit::Imperial).TotalDistance, "0.07 Miles");
}

TEST(JourneyStatistic, HemispheresAndMissingCoordinates) {
    // W and S count negative: 0.001 W to 0.001 E is 0.002 degrees; a point
    // without a coordinate neither adds distance nor moves the position.
    const TJourneyStatistics s = Pass({
        "2008/05/01 07:00:00,0.001,W,0,N,0,0,1,1",
        "2008/05/01 07:00:01,,E,5,N,0,0,1,1",
        "2008/05/01 07:00:02,0.001,E,0,S,0,0,1,1",
        "2008/05/01 07:00:03,abc,W,7,S,0,0,1,1",
    });
    EXPECT_EQ(SummaryTexts(s, TMeasureUnit::Metric).TotalDistance, "0.22 KMs");
}

TEST(JourneyStatistic, RepeatedPositionsAddNothing) {
    // A B B A: two steps of 0.11132 km; the repeated B neither adds nor moves.
    const TJourneyStatistics s = Pass({
        "2008/05/01 07:00:00,0,E,0,N,0,0,1,1",
        "2008/05/01 07:00:01,0.001,E,0,N,0,0,1,1",
        "2008/05/01 07:00:02,0.001,E,0,N,0,0,1,1",
        "2008/05/01 07:00:03,0,E,0,N,0,0,1,1",
    });
    EXPECT_EQ(SummaryTexts(s, TMeasureUnit::Metric).TotalDistance, "0.22 KMs");
    EXPECT_EQ(s.PreviousLongitude, 0);
}

TEST(JourneyStatistic, MovingTimeCountsPointsWhoseRoundedSpeedIsAboveZero) {
    // First point: no predecessor, not moving. 12.5 counts as 12: moving, not
    // the highest speed. 0.4 and 0.5 round to 0 and null is no speed: not
    // moving; 0.6 rounds to 1: moving.
    const TJourneyStatistics s = Pass({
        "2008/05/01 07:00:00,0,E,0,N,0,30,1,1",
        "2008/05/01 07:00:10,0,E,0.1,N,0,12.5,1,1",
        "2008/05/01 07:00:20,0,E,0.2,N,0,8,1,1",
        "2008/05/01 07:00:30,0,E,0.3,N,0,0.4,1,1",
        "2008/05/01 07:00:40,0,E,0.4,N,0,,1,1",
        "2008/05/01 07:01:00,0,E,0.4,N,0,9,1,1",
        "2008/05/01 07:01:05,0,E,0.4,N,0,0.5,1,1",
        "2008/05/01 07:01:10,0,E,0.4,N,0,0.6,1,1",
    });
    EXPECT_EQ(s.MovingCount, 4);
    EXPECT_EQ(s.MovingTimeText(), "00:00:45");  // their steps: 10 s, 10 s, 20 s and 5 s
    EXPECT_EQ(s.TripTimeText(), "00:01:10");
    EXPECT_EQ(s.HighestSpeed, 30);
    // The four steps over the 45 moving seconds, truncated, from the sum
    // before its rounding.
    long double sum = 0;
    const double lats[] = {0, 0.1, 0.2, 0.3, 0.4};
    for (int i = 1; i < 5; ++i)
        sum += static_cast<double>(GeodesicDistance(TMeasureUnit::Metric, lats[i - 1], 0, lats[i], 0));
    EXPECT_EQ(s.AverageSpeed(), static_cast<int32_t>(sum / (45 / 3600.0)));
    EXPECT_EQ(SummaryTexts(s, TMeasureUnit::Metric).AvgSpeed, std::to_string(s.AverageSpeed()) + " KMs/h");
}

TEST(JourneyStatistic, AJourneyStandingStill) {
    const TJourneyStatistics s = Pass({"2008/05/01 07:00:00,1,E,1,N,5,0,1,1", "2008/05/01 08:00:00,1,E,1,N,5,0,1,1"});
    EXPECT_EQ(s.MovingTimeText(), "0:0:0");
    EXPECT_EQ(s.AverageSpeed(), 0);
    EXPECT_EQ(s.TripTimeText(), "01:00:00");
    EXPECT_EQ(s.TotalDistance, 0);
}

TEST(JourneyStatistic, AltitudesBelowSeaLevelAndUnreadable) {
    const TJourneyStatistics s = Pass({
        "2008/05/01 07:00:00,1,E,1,N,-12,0,1,1",
        "2008/05/01 07:00:01,1,E,1,N,,0,1,1",
        "2008/05/01 07:00:02,1,E,1,N,-30,0,1,1",
        "2008/05/01 07:00:03,1,E,1,N,1.5,0,1,1",
        "2008/05/01 07:00:04,1,E,1,N,-99999,0,1,1",
    });
    EXPECT_EQ(s.HighestAltitude, 0);
    EXPECT_EQ(s.LowestAltitude, -30);
    const TSummaryTexts t = SummaryTexts(s, TMeasureUnit::Metric);
    EXPECT_EQ(t.MaxHeight, "0 Meters");
    EXPECT_EQ(t.MinHeight, "-30 Meters");
}

TEST(JourneyStatistic, OnePointAndNoPoint) {
    const TJourneyStatistics one = Pass({"2008/05/01 07:00:00,1,E,1,N,7,5,1,1"});
    const TSummaryTexts t = SummaryTexts(one, TMeasureUnit::Metric);
    EXPECT_EQ(t.TotalDistance, "0 KMs");
    EXPECT_EQ(t.TotalTime, "0:0:0");
    EXPECT_EQ(t.TotalMoveTime, "0:0:0");
    EXPECT_EQ(t.MaxHeight, "7 Meters");
    EXPECT_EQ(t.MinHeight, "7 Meters");
    EXPECT_EQ(t.MaxSpeed, "5 KMs/h");

    const TSummaryTexts none = SummaryTexts(Pass({}), TMeasureUnit::Nautical);
    const std::pair<std::string_view, std::string_view> expected[] = {
        {"Total Distance:", "0 nM"},           {"Total trip Time:", "0:0:0"},
        {"Total Moved Time:", "0:0:0"},        {"Max elevation (per trip ):", "0 Feet"},
        {"Min elevation (per trip ):", "0 Feet"}, {"Max Speed:", "0 knot"},
        {"Avg. Spd.:", "0 knot"},
    };
    const auto lines = none.Lines();
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST(JourneyStatistic, UnitSuffixes) {
    const struct {
        int32_t unit;
        const char *distance, *altitude, *speed;
    } cases[] = {
        {0, " KMs", " Meters", " KMs/h"}, {1, " Miles", " Feet", " Miles/h"}, {2, " nM", " Feet", " knot"},
    };
    for (const auto& c : cases) {
        const TUnitSuffixes u = UnitSuffixes(*MeasureUnitOf(c.unit));
        EXPECT_EQ(u.Distance, c.distance);
        EXPECT_EQ(u.Altitude, c.altitude);
        EXPECT_EQ(u.Speed, c.speed);
    }
}

TEST(JourneyStatistic, ANullTimeStartsTheTimeSumsAnew) {
    // Handed a point without time after timed ones, the negative difference
    // enters the trip time and the next point starts afresh. (In a pass the
    // table sorts such points first, where they start nothing.)
    TJourneyStatistics s;
    for (const char* line : {"2008/05/01 07:00:00,1,E,1,N,0,5,1,1", "2008/05/01 07:00:10,1,E,1,N,0,5,1,1",
                             ",1,E,1,N,0,5,1,1", "2008/05/01 09:00:00,1,E,1,N,0,5,1,1",
                             "2008/05/01 09:00:20,1,E,1,N,0,5,1,1"})
        s.JourneyStatistic(TNavFile::ParseLine(line), TMeasureUnit::Metric);
    EXPECT_EQ(s.TripTimeText(), "00:00:00");  // 10 s - (the whole day count) + 20 s
    EXPECT_EQ(s.MovingCount, 3);             // the second, the null-time point and the last
    EXPECT_EQ(s.PreviousTime, TNavFile::ParseLine("2008/05/01 09:00:20,").GPS_DATETIME);
}

}  // namespace
}  // namespace trelvix
