#include "core/stats/GeodesicDistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace trelvix {
namespace {

// The formula written out plainly with the library's functions, as the
// oracle for the quicker forms. The half differences are taken in degrees
// first, where they are exact, so that short steps keep every digit.
long double PlainAndoyer(int unit, long double lat1, long double lon1, long double lat2, long double lon2) {
    const long double halfRadian = 3.141592653589793238462643383279502884L / 360;
    const long double F = (lat1 + lat2) * halfRadian, G = (lat1 - lat2) * halfRadian, L = (lon1 - lon2) * halfRadian;
    const long double sF = sinl(F), cF = cosl(F), sG = sinl(G), cG = cosl(G), sL = sinl(L), cL = cosl(L);
    const long double S = sG * sG * cL * cL + cF * cF * sL * sL;
    const long double C = cG * cG * cL * cL + sF * sF * sL * sL;
    const long double w = atan2l(sqrtl(S), sqrtl(C));
    const long double R = sqrtl(S * C) / w;
    const long double D = 2 * w * 6378.135L;
    const long double H1 = (3 * R - 1) / (2 * C), H2 = (3 * R + 1) / (2 * S);
    const long double f = 1 / 298.257223563L;
    const long double s = D * (1 + f * H1 * sF * sF * cG * cG - f * H2 * cF * cF * sG * sG);
    return unit == 1 ? s / 1.609344L : unit == 2 ? s / 1.609344L * 0.8684L : s;
}

// Relative difference, in long double (the gtest macros compare doubles).
long double Relative(long double a, long double b) { return fabsl(a - b) / fabsl(b); }

long double Round5(long double v) { return std::round(v * 100000) / 100000; }

TEST(GeodesicDistance, KnownStepsInEachUnit) {
    struct Case {
        int unit;
        long double lat1, lon1, lat2, lon2, expected;
    } cases[] = {
        {0, 0, 0, 0.001L, 0, 0.11057L},   // a thousandth of a degree of latitude at the equator
        {0, 0, 0, 0, 0.001L, 0.11132L},   // ... of longitude on the equator
        {1, 0, 0, 0.001L, 0, 0.06871L},   // the first in miles
        {2, 0, 0, 0.001L, 0, 0.05967L},   // and in nautical miles, 0.8684 per mile
    };
    for (const Case& c : cases)
        EXPECT_EQ(Round5(GeodesicDistance(*MeasureUnitOf(c.unit), c.lat1, c.lon1, c.lat2, c.lon2)), c.expected)
            << c.unit;
}

TEST(GeodesicDistance, AgreesWithThePlainFormulaShortAndLong) {
    // Short steps take the arc sine series, long ones the arc tangent.
    struct Case {
        long double lat1, lon1, lat2, lon2, tolerance;
    } cases[] = {
        {22.618843L, 120.312342L, 22.618853L, 120.312322L, 1e-16L},  // about 2 m
        {22.6L, 120.3L, 22.7L, 120.4L, 3e-17L},                      // about 15 km, past the series
        {51.5L, -0.12L, 48.85L, 2.35L, 3e-17L},                      // London to Paris
        {-33.9L, 151.2L, 35.7L, 139.7L, 3e-17L},                     // across the equator
        {89.9L, 10, 89.9L, -170, 3e-17L},                            // over the pole
        // Across the date line the formula's own angle is near 180 degrees,
        // where any form loses digits in its sine.
        {10, 179.9995L, 10, -179.9995L, 1e-13L},
    };
    for (const Case& c : cases) {
        const long double expected = PlainAndoyer(0, c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_LT(Relative(GeodesicDistance(TMeasureUnit::Metric, c.lat1, c.lon1, c.lat2, c.lon2), expected),
                  c.tolerance)
            << c.lat1;
    }
}

TEST(GeodesicDistance, TrackStepsAgreeWithTheFormula) {
    // A random walk with short steps and jumps, so that the turned sines and
    // cosines, their refreshing and the fresh path all run; every step is
    // compared with the plain formula in each unit.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> small(-0.0005, 0.0005);
    double lat = 22.618843, lon = 120.312342;
    TGeodesicTrack track;
    track.Start(lat, lon);
    long double worst = 0;
    for (int i = 0; i < 5000; ++i) {
        double nextLat = lat + small(random), nextLon = lon + small(random);
        if (i % 397 == 0) {  // a jump: the fresh path
            nextLat = -lat / 2;
            nextLon = lon - 100;
        }
        for (TMeasureUnit unit : MeasureUnits) {
            const long double expected = PlainAndoyer(MeasureUnitNumber(unit), lat, lon, nextLat, nextLon);
            worst = std::max(worst, Relative(track.DistanceTo(unit, nextLat, nextLon), expected));
        }
        track.Accept();
        lat = nextLat;
        lon = nextLon;
    }
    EXPECT_LT(worst, 1e-17L) << static_cast<double>(worst);
}

TEST(GeodesicDistance, SamePlaceHasNoValue) {
    // Callers skip these: the formula divides zero by zero.
    EXPECT_FALSE(std::isfinite(GeodesicDistance(TMeasureUnit::Metric, 10, 20, 10, 20)));
}

}  // namespace
}  // namespace trelvix
