// A long view's statistics are taken in two pieces on two cores: the result
// must be the one-by-one pass's to the last bit, whatever lies at the split.
#include "core/stats/TJourneyStatistics.h"
#include "core/stats/TSummaryTexts.h"
#include "core/track/TTrackTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace trelvix {
namespace {

struct TFix {
    double latitude = 0, longitude = 0;  // signed; NaN: no coordinates
    double speed = 0;                    // below 0: null
    double seconds = 0;                  // after the start; below 0: null time
    int altitude = 0;
};

TTrackPoint PointOf(const TFix& f) {
    TTrackPoint p;
    p.SetAllNull();
    if (f.seconds >= 0) {
        p.GPS_DATETIME = 39569.25 + f.seconds * OneSecond;
        p.SetNull(TField::GPS_DATETIME, false);
    }
    if (!std::isnan(f.latitude)) {
        p.LATITUDE = std::fabs(f.latitude);
        p.NS = f.latitude < 0 ? 'S' : 'N';
        p.LONGITUDE = std::fabs(f.longitude);
        p.EW = f.longitude < 0 ? 'W' : 'E';
        for (TField field : {TField::LATITUDE, TField::NS, TField::LONGITUDE, TField::EW}) p.SetNull(field, false);
    }
    if (f.speed >= 0) {
        p.SPEED = f.speed;
        p.SetNull(TField::SPEED, false);
    }
    p.ALTITUDE = f.altitude;
    p.MODE = 1;
    p.SetNull(TField::ALTITUDE, false);
    p.SetNull(TField::MODE, false);
    return p;
}

// Counts two values as the same when they are equal or both NaN, since a NaN never compares equal
// to itself and a missing distance must still match.
bool SameBits(long double a, long double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Compares every accumulated field and the summary text lines built from them. TripTime and the
// moving time are compared with memcmp, so the two doubles must agree bit for bit and not only by
// ==.
void ExpectSame(const TJourneyStatistics& one, const TJourneyStatistics& two, TMeasureUnit unit) {
    EXPECT_TRUE(SameBits(one.TotalDistance, two.TotalDistance))
        << static_cast<double>(one.TotalDistance) << " " << static_cast<double>(two.TotalDistance);
    EXPECT_EQ(std::memcmp(&one.TripTime, &two.TripTime, sizeof(double)), 0) << one.TripTime << " " << two.TripTime;
    const double movingOne = one.MovingTime(), movingTwo = two.MovingTime();
    EXPECT_EQ(std::memcmp(&movingOne, &movingTwo, sizeof(double)), 0);
    EXPECT_EQ(one.MovingMs, two.MovingMs);
    EXPECT_EQ(one.MovingCount, two.MovingCount);
    EXPECT_EQ(one.AverageSpeed(), two.AverageSpeed());
    EXPECT_EQ(one.HighestSpeed, two.HighestSpeed);
    EXPECT_EQ(one.HighestAltitude, two.HighestAltitude);
    EXPECT_EQ(one.LowestAltitude, two.LowestAltitude);
    EXPECT_EQ(one.PreviousLongitude, two.PreviousLongitude);
    EXPECT_EQ(one.PreviousLatitude, two.PreviousLatitude);
    EXPECT_EQ(one.PreviousTime, two.PreviousTime);
    const TSummaryTexts textsOne = SummaryTexts(one, unit), textsTwo = SummaryTexts(two, unit);
    EXPECT_EQ(textsOne.Lines(), textsTwo.Lines());
}

// One split scenario: how many points to make, a generator that gets the point's index and the
// shared random engine, and whether the second piece should take over.
struct TCase {
    const char* name;
    size_t points;
    std::function<TFix(size_t, std::mt19937_64&)> fix;
    bool pieces;  // whether the second piece is expected to take over
};

TEST(JourneyStatisticsSplit, TwoPiecesGiveTheOneByOneResult) {
    // Each generator below steps latitude by this much per point, so positions move steadily and
    // step distances stay short.
    constexpr double Step = 0.0002;  // degrees, about 20 m
    const TCase cases[] = {
        {"a ride with stops, gaps, jumps, missing values and fractional speeds", 20000,
         [](size_t i, std::mt19937_64& r) {
             std::uniform_real_distribution<double> wobble(-Step, Step);
             // Speeds in tenths, halves among them, as the logger writes them.
             TFix f{22.6 + i * Step / 3 + wobble(r), 120.3 + wobble(r), static_cast<double>(r() % 400) / 10,
                    i * 1.3 + static_cast<double>(r() % 1000) / 1000 + (i % 500 == 0 ? 400 : 0),
                    static_cast<int>(r() % 300) - 20};
             // The first five points of every 97 share one position, so the ride stands still
             // there while its speeds stay random.
             if (i % 97 < 5) f.latitude = 22.6 + (i - i % 97) * Step / 3, f.longitude = 120.3;  // standing
             // Every 211th point has no coordinates, and every 89th point has a null speed.
             if (i % 211 == 0) f.latitude = f.longitude = NAN;
             if (i % 89 == 0) f.speed = -1;
             // Every 1009th point flips its latitude's sign and moves 170 degrees west, which
             // makes one long step and one long step back.
             if (i % 1009 == 0) f.latitude = -f.latitude, f.longitude -= 170;  // a jump: long step
             return f;
         },
         true},
        {"standing still across the middle, moving with speed", 4096,
         [](size_t i, std::mt19937_64&) {
             // Positions advance up to index 1500, stay fixed for the next 1500 points and then
             // advance again. The standing stretch therefore covers the middle index 2048.
             const double at = (i < 1500 ? i : i < 3000 ? 1500 : i - 1500) * Step;
             return TFix{10 + at, 20 + at, 12, static_cast<double>(i), 100};
         },
         true},
        {"no moving point after the middle (0.5 km/h rounds to 0)", 4096,
         [](size_t i, std::mt19937_64&) {
             // After index 2000 the speed is 0.5, which rounds to 0, so the second half has no
             // moving point.
             return TFix{-33.9 - i * Step, 151.2, i < 2000 ? 30.5 : 0.5, static_cast<double>(i), 5};
         },
         true},
        {"after the middle moving only while standing, before any step", 4096,
         [](size_t i, std::mt19937_64&) {
             // The split falls at 2048; the second piece's moving points all
             // stand there, its steps come after them with speed 0.
             const double at = (i <= 2048 ? i : i < 2100 ? 2048 : i - 51) * Step;
             // Speed 7 only on indices 2049 to 2099, where the position is held at index 2048's
             // place. Indices from 1000 up to the split have speed 0.
             const double speed = i < 1000 ? 5 : i > 2048 && i < 2100 ? 7 : 0;
             return TFix{0.5 + at, -0.5 - at, speed, static_cast<double>(i), 0};
         },
         true},
        {"equal times and null times", 4096,
         [](size_t i, std::mt19937_64&) {
             // The null times sort first; equal times across the split.
             const double seconds = i < 10 ? -1 : i > 2000 && i < 2100 ? 4000 : static_cast<double>(i * 2);
             return TFix{45 + i * Step, 7, 25, seconds, 300};
         },
         true},
        {"a position the formula cannot step to at the split point: the first piece goes on alone", 256,
         [](size_t i, std::mt19937_64&) {
             // Index 128, the middle of 256 points, gets an infinite latitude, so no step can be
             // taken to it from the split.
             return TFix{i == 128 ? INFINITY : i * Step, 179 + i * Step / 100, 10, static_cast<double>(i), 0};
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine is reseeded for each case, so the rows are the same on every run.
        std::mt19937_64 random(11);
        std::vector<TTrackPoint> rows;
        for (size_t i = 0; i < c.points; ++i) rows.push_back(PointOf(c.fix(i, random)));
        TTrackTable table;
        table.Open(std::move(rows), {});
        for (TMeasureUnit unit : MeasureUnits) {
            TJourneyStatistics one, two, rounds;
            // The reference result comes from feeding the view's rows one at a time, in view
            // order.
            for (size_t i = 0; i < table.ViewCount(); ++i) one.JourneyStatistic(table.Row(i), unit);
            // The returned index tells where the second piece began. An index below ViewCount
            // means that piece took part.
            const size_t from = two.JourneyStatistics(table, unit, 4);
            EXPECT_EQ(from < table.ViewCount(), c.pieces) << from;
            // Rounds of 100 points, each split in two, the last one longer.
            rounds.JourneyStatistics(table, unit, 4, 100);
            ExpectSame(one, two, unit);
            ExpectSame(one, rounds, unit);
            // Rounding happens only after the unrounded sums are compared. A second comparison
            // then checks that the rounded distances agree as well.
            one.RoundTotalDistance();
            two.RoundTotalDistance();
            rounds.RoundTotalDistance();
            ExpectSame(one, two, unit);
            ExpectSame(one, rounds, unit);
        }
    }
}

// With 100 points the whole view is one piece: the returned index equals the point count. The 99
// steps of 0.001 degrees of latitude add up to about 11 km, which is above 10.
TEST(JourneyStatisticsSplit, AShortViewIsOnePiece) {
    std::vector<TTrackPoint> rows;
    for (int i = 0; i < 100; ++i) rows.push_back(PointOf({i * 0.001, 0, 10, static_cast<double>(i), 0}));
    TTrackTable table;
    table.Open(std::move(rows), {});
    TJourneyStatistics s;
    EXPECT_EQ(s.JourneyStatistics(table, TMeasureUnit::Metric), 100u);
    EXPECT_GT(s.TotalDistance, 10);
}

}  // namespace
}  // namespace trelvix
