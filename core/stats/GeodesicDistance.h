#pragma once
// Distance on the ellipsoid between two positions, by Andoyer's formula with
// the flattening correction, in extended precision.
#include "core/app/MeasureUnit.h"

#include <cstdint>

namespace trelvix {

// Latitudes and longitudes in signed decimal degrees (north and east
// positive). The result is in km (metric), statute miles (imperial) or
// nautical miles (0.8684 per statute mile). Two identical
// positions have no defined distance (the formula divides zero by zero);
// callers skip them.
long double GeodesicDistance(TMeasureUnit mesureUnit, long double latitude1, long double longitude1,
                             long double latitude2, long double longitude2);

// The same formula along a track, step by step: the distance from the
// previous position to the next. A pass over a million points spends most of
// its time here, so the previous position's sines and cosines are kept and
// the next ones are mostly turned from them by the short step, which is
// quicker than new ones and no less exact.
class TGeodesicTrack {
public:
    // The previous position.
    void Start(double latitude, double longitude);
    // The distance from the previous position to this one; Accept() then
    // makes it the previous position. At an `anchor` this position's sines
    // are computed afresh whatever came before: a track taken in pieces that
    // start at anchors meets the values of one walk along it.
    long double DistanceTo(TMeasureUnit mesureUnit, double latitude, double longitude, bool anchor = false);
    void Accept();
    // The same previous position with the same sines and cosines: the steps
    // from here on come out alike to the last bit.
    bool SameState(const TGeodesicTrack& other) const;

private:
    struct TTrig {
        long double SinLatitude = 0, CosLatitude = 1, SinLongitude = 0, CosLongitude = 1;  // of the half angles
        bool operator==(const TTrig&) const = default;
    };
    static TTrig FreshTrig(double latitude, double longitude);

    double latitude_ = 0, longitude_ = 0;
    TTrig trig_;
    // The next position, prepared by DistanceTo.
    double nextLatitude_ = 0, nextLongitude_ = 0;
    TTrig nextTrig_;
    bool nextFresh_ = true;
    int turned_ = 0;  // positions turned since the last fresh one
};

}  // namespace trelvix
