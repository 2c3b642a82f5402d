// From logger records to log lines: journeys, landmarks, units, time offset.
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkTrackPoints.h"

#include <gtest/gtest.h>

namespace trelvix::halvo {
namespace {

TMtkRecord Rec(int64_t utc, double lat, double lon, float height, float speed, uint16_t rcr = 1, bool logStart = false) {
    TMtkRecord r;
    r.Utc = utc;
    r.Latitude = lat;
    r.Longitude = lon;
    r.Height = height;
    r.HasHeight = true;
    r.Speed = speed;
    r.HasSpeed = true;
    r.Rcr = rcr;
    r.LogStart = logStart;
    return r;
}

// 2008-05-01 07:09:05 UTC
constexpr int64_t T0 = 1209625745;

const std::vector<TMtkRecord> Log = {
    Rec(T0, 24.123456, 120.654321, 35.4f, 12.5f, 1, true),
    Rec(T0 + 5, 24.1235, 120.6544, 36.5f, 18.2f, RcrButton),  // a button press
    Rec(T0 + 5 + JourneyGapSeconds, 24.1236, 120.6545, 37.5f, 0.0f),  // exactly the limit: same journey
    Rec(T0 + 6 + 2 * JourneyGapSeconds, -33.5, -70.25, -2.5f, 100.0f),  // one second more: next journey
    Rec(T0 + 7 + 2 * JourneyGapSeconds, -33.5001, -70.2501, 10.0f, 1.0f, 1, true),  // log start
};

TEST(TrackPointsTest, MetricWithoutOffset) {
    const std::string nav = NavText(MtkTrackPoints(Log, {TMeasureUnit::Metric, {}}));
    EXPECT_EQ(
        "2008/05/01 07:09:05,120.654321,E,24.123456,N,35,12.5,1,1,,,\r\n"
        "2008/05/01 07:09:10,120.6544,E,24.1235,N,36,18.2,-1,1,,,\r\n"
        "2008/05/01 07:39:10,120.6545,E,24.1236,N,38,0,1,1,,,\r\n"
        "2008/05/01 08:09:11,70.25,W,33.5,S,-2,100,1,2,,,\r\n"
        "2008/05/01 08:09:12,70.2501,W,33.5001,S,10,1,1,3,,,\r\n",
        nav);
}

// The logger's clock jumping back by more than the gap opens a journey too;
// a further jump within the gap of the record before stays in it.
TEST(TrackPointsTest, ClockJumpingBackOpensAJourney) {
    const std::vector<TMtkRecord> back = {Rec(T0, 1, 2, 0.0f, 0.0f), Rec(T0 - 1 - JourneyGapSeconds, 1, 2, 0.0f, 0.0f),
                                          Rec(T0 - 1 - 2 * JourneyGapSeconds, 1, 2, 0.0f, 0.0f)};
    EXPECT_EQ(
        "2008/05/01 07:09:05,2,E,1,N,0,0,1,1,,,\r\n"
        "2008/05/01 06:39:04,2,E,1,N,0,0,1,2,,,\r\n"
        "2008/05/01 06:09:04,2,E,1,N,0,0,1,2,,,\r\n",
        NavText(MtkTrackPoints(back, {TMeasureUnit::Metric, {}})));
}

TEST(TrackPointsTest, ImperialAndNauticalWithOffsets) {
    const std::vector<TMtkRecord> one = {Rec(T0, 1, 2, 100.0f, 16.09344f)};
    EXPECT_EQ("2008/05/01 15:09:05,2,E,1,N,328,10,1,1,,,\r\n", NavText(MtkTrackPoints(one, {TMeasureUnit::Imperial, TTimeZone::Fixed(8 * 3600)})));
    EXPECT_EQ("2008/05/01 03:39:05,2,E,1,N,328,8.69,1,1,,,\r\n", NavText(MtkTrackPoints(one, {TMeasureUnit::Nautical, TTimeZone::Fixed(-12600)})));
    // An offset that crosses midnight backwards.
    const std::vector<TMtkRecord> early = {Rec(T0 - 7 * 3600, 1, 2, 0.0f, 0.0f)};
    EXPECT_EQ("2008/04/30 12:09:05,2,E,1,N,0,0,1,1,,,\r\n", NavText(MtkTrackPoints(early, {TMeasureUnit::Metric, TTimeZone::Fixed(-12 * 3600)})));
}

TEST(TrackPointsTest, MissingHeightAndSpeedStayEmpty) {
    TMtkRecord r;
    r.Utc = T0;
    r.Latitude = 0.5;
    r.Longitude = -0.000001;
    EXPECT_EQ("2008/05/01 07:09:05,1E-6,W,0.5,N,,,1,1,,,\r\n", NavText(MtkTrackPoints({r}, {})));
}

// A speed has at most two decimals, halves to even (a float holds these
// halves exactly), in every unit.
TEST(TrackPointsTest, SpeedsHaveAtMostTwoDecimals) {
    struct TCase {
        float Kmh;
        TMeasureUnit Unit;
        const char* Speed;
    };
    for (const TCase c : {TCase{10.0f, TMeasureUnit::Imperial, "6.21"}, TCase{10.0f, TMeasureUnit::Nautical, "5.4"},
                          TCase{10.125f, TMeasureUnit::Metric, "10.12"},
                          TCase{10.375f, TMeasureUnit::Metric, "10.38"}, TCase{3.14159274f, TMeasureUnit::Metric, "3.14"},
                          TCase{0.004f, TMeasureUnit::Metric, "0"}, TCase{99.999f, TMeasureUnit::Imperial, "62.14"},
                          TCase{25.3f, TMeasureUnit::Metric, "25.3"}}) {
        SCOPED_TRACE(std::to_string(c.Kmh) + " unit " + std::to_string(MeasureUnitNumber(c.Unit)));
        const std::string line = NavText(MtkTrackPoints({Rec(T0, 1, 2, 0.0f, c.Kmh)}, {c.Unit, {}}));
        EXPECT_EQ(std::string("2008/05/01 07:09:05,2,E,1,N,0,") + c.Speed + ",1,1,,,\r\n", line);
    }
}

}  // namespace
}  // namespace trelvix::halvo
