#include "core/stats/GeodesicDistance.h"

#include "core/app/MeasureUnit.h"

#include <cmath>

namespace trelvix {

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;
constexpr long double EquatorialRadius = 6378.135L;  // km
constexpr long double Flattening = 1.0L / 298.257223563L;
// Degrees to half angles in radians. The hot loop multiplies by this folded
// constant instead of dividing: x87 divisions cost more than the rest.
constexpr long double HalfRadian = Pi / 180 / 2;

long double Square(long double x) { return x * x; }

// The extended-precision sine and cosine; on x86 the FPU's own instruction,
// several times quicker than the library's.
void SinCos(long double x, long double& s, long double& c) {
#if defined(__x86_64__) || defined(__i386__)
    if (std::fabs(x) < 1e18L) {  // fsincos leaves larger arguments unreduced
        asm("fsincos" : "=t"(c), "=u"(s) : "0"(x));
        return;
    }
#endif
    sincosl(x, &s, &c);
}

// Sine and cosine of a small angle (|x| < SmallAngle) by their series, exact
// in extended precision there (the first term left out is below 1e-21).
constexpr long double SmallAngle = 1e-3L;
// Turned sines and cosines gather an ulp or two per step; they are computed
// afresh at every anchor, and after so many turns when anchors were skipped.
constexpr int FreshEvery = 32;
void SmallSinCos(long double x, long double& s, long double& c) {
    const long double x2 = x * x;
    s = x * (1 - x2 * (1.0L / 6) * (1 - x2 * (1.0L / 20)));
    c = 1 - x2 * 0.5L * (1 - x2 * (1.0L / 12));
}

// The arc sine series in S = sin^2(omega) for short steps (S < ShortStep,
// about 13 km), where these terms are exact (the next is below 1e-25):
// omega = sqrt(S) * AsinRatio(S). As S + C = 1 this is the angle
// atan2(sqrt S, sqrt C), without a division.
constexpr long double ShortStep = 1e-6L;
long double AsinRatio(long double S) { return 1 + S * (1.0L / 6 + S * (3.0L / 40 + S * (5.0L / 112))); }

// The formula from the sines and cosines of F = (phi1 + phi2) / 2,
// G = (phi1 - phi2) / 2 and lambda = (L1 - L2) / 2.
inline long double Andoyer(TMeasureUnit mesureUnit, long double sinF, long double cosF, long double sinG,
                           long double cosG, long double sinL, long double cosL) {
    const long double sin2F = Square(sinF), cos2F = Square(cosF);
    const long double sin2G = Square(sinG), cos2G = Square(cosG);
    const long double sin2L = Square(sinL), cos2L = Square(cosL);
    const long double S = sin2G * cos2L + cos2F * sin2L;
    const long double C = cos2G * cos2L + sin2F * sin2L;
    long double omega, R;  // R = sqrt(S C) / omega
    if (S < ShortStep) {
        const long double ratio = AsinRatio(S);
        omega = std::sqrt(S) * ratio;
        R = std::sqrt(C) / ratio;
    } else {
        omega = std::atan2(std::sqrt(S), std::sqrt(C));
        R = std::sqrt(S * C) / omega;
    }
    const long double D = 2 * omega * EquatorialRadius;
    // H1 = (3R - 1) / 2C and H2 = (3R + 1) / 2S with one division.
    const long double q = 1 / (4 * C * S);
    const long double H1 = (3 * R - 1) * (2 * S) * q;
    const long double H2 = (3 * R + 1) * (2 * C) * q;
    const long double s = D * (1 + Flattening * H1 * sin2F * cos2G - Flattening * H2 * cos2F * sin2G);
    switch (mesureUnit) {
        case TMeasureUnit::Imperial: return s / KmPerMileExtended;
        case TMeasureUnit::Nautical: return s / KmPerMileExtended * StatisticsNauticalPerMile;
        case TMeasureUnit::Metric: break;
    }
    return s;
}

}  // namespace

long double GeodesicDistance(TMeasureUnit mesureUnit, long double latitude1, long double longitude1,
                             long double latitude2, long double longitude2) {
    // The half sums and differences are formed in degrees, before the
    // conversion, so that a short step keeps all its digits.
    long double sinF, cosF, sinG, cosG, sinL, cosL;
    SinCos((latitude1 + latitude2) * HalfRadian, sinF, cosF);
    SinCos((latitude1 - latitude2) * HalfRadian, sinG, cosG);
    SinCos((longitude1 - longitude2) * HalfRadian, sinL, cosL);
    return Andoyer(mesureUnit, sinF, cosF, sinG, cosG, sinL, cosL);
}

TGeodesicTrack::TTrig TGeodesicTrack::FreshTrig(double latitude, double longitude) {
    TTrig t;
    SinCos(latitude * HalfRadian, t.SinLatitude, t.CosLatitude);
    SinCos(longitude * HalfRadian, t.SinLongitude, t.CosLongitude);
    return t;
}

void TGeodesicTrack::Start(double latitude, double longitude) {
    latitude_ = latitude;
    longitude_ = longitude;
    trig_ = FreshTrig(latitude, longitude);
    turned_ = 0;
}

long double TGeodesicTrack::DistanceTo(TMeasureUnit mesureUnit, double latitude, double longitude, bool anchor) {
    nextLatitude_ = latitude;
    nextLongitude_ = longitude;
    // G = -dLatitude and lambda = -dLongitude straight from the differences
    // of the degrees (exact for doubles this close), so short steps keep
    // every digit.
    const long double dLatitude = (static_cast<long double>(latitude) - latitude_) * HalfRadian;
    const long double dLongitude = (static_cast<long double>(longitude) - longitude_) * HalfRadian;
    long double sinDLat, cosDLat, sinDLon, cosDLon;
    const bool smallStep = std::fabs(dLatitude) < SmallAngle && std::fabs(dLongitude) < SmallAngle;
    if (smallStep) {
        SmallSinCos(dLatitude, sinDLat, cosDLat);
        SmallSinCos(dLongitude, sinDLon, cosDLon);
    } else {
        SinCos(dLatitude, sinDLat, cosDLat);
        SinCos(dLongitude, sinDLon, cosDLon);
    }
    // The next position's sines and cosines: turned from the previous ones
    // by the step, or afresh at anchors, now and then and after a long step.
    const TTrig& a = trig_;
    TTrig& b = nextTrig_;
    nextFresh_ = anchor || !(smallStep && turned_ + 1 < FreshEvery);
    if (nextFresh_) {
        b = FreshTrig(latitude, longitude);
    } else {
        b.SinLatitude = a.SinLatitude * cosDLat + a.CosLatitude * sinDLat;
        b.CosLatitude = a.CosLatitude * cosDLat - a.SinLatitude * sinDLat;
        b.SinLongitude = a.SinLongitude * cosDLon + a.CosLongitude * sinDLon;
        b.CosLongitude = a.CosLongitude * cosDLon - a.SinLongitude * sinDLon;
    }
    // F = the sum of the two half latitudes.
    const long double sinF = a.SinLatitude * b.CosLatitude + a.CosLatitude * b.SinLatitude;
    const long double cosF = a.CosLatitude * b.CosLatitude - a.SinLatitude * b.SinLatitude;
    return Andoyer(mesureUnit, sinF, cosF, -sinDLat, cosDLat, -sinDLon, cosDLon);
}

bool TGeodesicTrack::SameState(const TGeodesicTrack& other) const {
    return latitude_ == other.latitude_ && longitude_ == other.longitude_ && trig_ == other.trig_ &&
           turned_ == other.turned_;
}

void TGeodesicTrack::Accept() {
    turned_ = nextFresh_ ? 0 : turned_ + 1;
    latitude_ = nextLatitude_;
    longitude_ = nextLongitude_;
    trig_ = nextTrig_;
}

}  // namespace trelvix
