#pragma once
// The journey summary of the points a filter pass accepts: distance,
// altitudes, speeds, trip and moving time. The pass resets it, hands it every
// accepted point in time order and rounds the distance at the end.
#include "core/stats/GeodesicDistance.h"
#include "core/app/DateTime.h"
#include "core/track/TTrackPoint.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trelvix {

class TSecondCore;
class TTrackTable;

// "HH:MM:SS" with the hours running past 24; "00:00:00" for 0 or less.
std::string TimeSpend(double spanInDays);
// seconds / 3600 when above 0, else 0.
double TimeSpendInHour(double seconds);

class TJourneyStatistics {
public:
    // A speed, altitude or coordinate that is null or not readable.
    static constexpr int32_t Missing = -99999;
    // The lowest altitude while no altitude was seen.
    static constexpr int32_t NoAltitude = 99999;

    void ResetParameters();
    // Adds one accepted point; distances in the unit's distance unit.
    void JourneyStatistic(const TTrackPoint& point, TMeasureUnit mesureUnit);
    // Adds every point of the table's view in order, with the result of
    // adding them one by one to the last bit. A view of `splitAbove` points or
    // more is taken in rounds of `round` points, each in two pieces on two
    // cores (the second piece's addends wait for the first, so a round bounds
    // what they hold); returns the view position where the first round's
    // second piece took over, the view's size when one piece did it all.
    static constexpr size_t SplitAbove = size_t{1} << 16;
    static constexpr size_t Round = size_t{1} << 17;
    size_t JourneyStatistics(const TTrackTable& table, TMeasureUnit mesureUnit, size_t splitAbove = SplitAbove,
                             size_t round = Round);
    // The pass's last step: two decimals, halves to even.
    void RoundTotalDistance();

    // What a moving point adds to the moving time: the step from the previous
    // point when it lies between MinStep and MaxStep seconds, one second
    // otherwise (equal times, a step back, or a gap while the logger was off).
    static constexpr int64_t MinStepMs = 1000;
    static constexpr int64_t MaxStepMs = 300 * 1000;
    static int64_t MovingStepMs(TDateTime previous, TDateTime time);

    // The point's SPEED rounded to a whole number (RoundedSpeed), Missing when
    // null or beyond a 32-bit number.
    static int32_t WholeSpeed(const TTrackPoint& point);
    // Signed coordinates (W and S negative), Missing when null.
    static double SignedLongitude(const TTrackPoint& point);
    static double SignedLatitude(const TTrackPoint& point);

    // The texts of the two times: "0:0:0" until a pass sets them.
    std::string TripTimeText() const;
    std::string MovingTimeText() const;

    long double TotalDistance = 0;
    // Doubles hold them exactly: they are the point's own values, negated or not.
    double PreviousLongitude = Missing;
    double PreviousLatitude = Missing;
    TDateTime PreviousTime = 0;
    double TripTime = 0;   // days
    int64_t MovingMs = 0;  // the moving steps (MovingStepMs) summed, in milliseconds
    int32_t MovingCount = 0;
    // Both found when read, not on every moving point: the moving time in
    // days, and the average in whole distance units per moving hour.
    double MovingTime() const;
    int32_t AverageSpeed() const;
    int32_t HighestSpeed = 0;
    int32_t HighestAltitude = 0;
    int32_t LowestAltitude = NoAltitude;

private:
    // The second piece of a split pass sums nothing itself: it keeps what it
    // would add, so that the first piece adds it in the one-by-one order.
    struct TAddends {
        std::vector<double> Distances;
        std::vector<double> TripTimes;
        size_t DistancesAtLastMove = 0;  // Distances.size() at the last moving point
    };
    static constexpr uint64_t AnchorEvery = 32;
    // The view's points [begin, end) added in two pieces; returns where the
    // second took over, `end` when the first did them all.
    // The second piece goes to `second` (one piece alone when it has no thread).
    size_t AddInTwoPieces(const TTrackTable& table, TMeasureUnit mesureUnit, size_t begin, size_t end,
                          TSecondCore& second);
    size_t SplitPoint(const TTrackTable& table, size_t begin, size_t end) const;
    void Join(const TJourneyStatistics& piece, const TAddends& addends);

    // The distance steps from the previous position.
    TGeodesicTrack track_;
    // Points added since the reset: every AnchorEvery-th is an anchor of the
    // distance steps, where a second piece can start.
    uint64_t fed_ = 0;
    // The total distance when the last moving point came (before the rounding).
    long double distanceAtLastMove_ = 0;
    TAddends* addends_ = nullptr;
    // The texts are formatted when read, not on every point.
    bool tripTimeSet_ = false;
    bool movingTimeSet_ = false;
};

}  // namespace trelvix
