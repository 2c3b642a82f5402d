#pragma once
// The filter selection held by the data module and the filter predicate
// (CDSVelmoraFilterRecord) that decides whether a point is in the view.
#include "core/track/TTrackPoint.h"
#include "core/app/DateTime.h"

#include <cstdint>

namespace trelvix {

enum TFilterLevel : int32_t {
    LevelLandmarks = -1,  // MODE -1 only; the statistics see none of them
    LevelAllModes = 0,    // MODE above 0
    LevelMode = 1,        // MODE = Mode
    LevelJourney = 2,     // MODE = Mode and JOURNEY_INDEX = Journey
    LevelRange = 3,       // RangeStart <= time <= RangeEnd and SpeedLower <= speed <= SpeedUpper
};

// The speed boxes' values until the user types others (and for a box left
// without a whole number): every point from standing still up to 200.
inline constexpr int32_t DefaultSpeedLower = 0;
inline constexpr int32_t DefaultSpeedUpper = 200;

struct TFilterSelection {
    int32_t Level = 0;
    int32_t Mode = 0;
    int32_t Journey = 0;
    TDateTime RangeStart = 0;  // after every pass: the time of the first accepted point
    TDateTime RangeEnd = 0;    // after every pass: the time of the last accepted point
    int32_t SpeedLower = DefaultSpeedLower;
    int32_t SpeedUpper = DefaultSpeedUpper;
    bool CustomFilter = false;  // the filter button's range is in force

    // CDSVelmoraFilterRecord. Null MODE, JOURNEY_INDEX, SPEED and time count as
    // 0; the speed is rounded to the nearest whole number, halves to even.
    bool Accepts(const TTrackPoint& p) const;
    // Whether an accepted point goes to the journey statistics (levels 0 to 3).
    bool FeedsStatistics() const { return Level >= LevelAllModes && Level <= LevelRange; }
};

}  // namespace trelvix
