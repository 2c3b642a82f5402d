/*
 * Decides whether a track point is in the filtered view. Accepts reads MODE, with null as 0, and
 * chooses its test by Level; the range level checks both time and rounded speed.
 */
#include "core/track/TFilterSelection.h"

namespace trelvix {

namespace {
// Gives the value when the field is present and 0 when it is null, so a null MODE fails
// LevelAllModes because 0 is not above 0.
int32_t WholeOrZero(const TTrackPoint& p, TField f, int32_t value) { return p.IsNull(f) ? 0 : value; }
}  // namespace

bool TFilterSelection::Accepts(const TTrackPoint& p) const {
    const int32_t mode = WholeOrZero(p, TField::MODE, p.MODE);
    switch (Level) {
        case LevelLandmarks: return mode == -1;
        case LevelAllModes: return mode > 0;
        case LevelMode: return mode == Mode;
        case LevelJourney: return mode == Mode && WholeOrZero(p, TField::JOURNEY_INDEX, p.JOURNEY_INDEX) == Journey;
        case LevelRange: {
            const TDateTime time = p.DateTimeOr(0);
            // Both ends are inclusive, and a null time becomes 0.
            if (!(RangeStart <= time && time <= RangeEnd)) return false;
            // Compared as a double so that huge speeds need no whole-number type.
            const double speed = RoundedSpeed(p).value_or(0.0);
            return SpeedLower <= speed && speed <= SpeedUpper;
        }
        // Any other Level accepts every point.
        default: return true;
    }
}

}  // namespace trelvix
