#include "GeodesicDistance.h"

#include <cmath>

namespace trelvix {

namespace {
constexpr long double Pi = 3.141592653589793238462643383279502884L;
constexpr long double EquatorialRadius = 6378.135L;  // km
constexpr long double Flattening = 1.0L / 298.257223563L;
constexpr long double KmPerMile = 1.609344L;
constexpr long double NauticalPerMile = 0.8684L;

long double Radians(long double degrees) { return degrees * Pi / 180.0L; }
long double Square(long double x) { return x * x; }
}  // namespace

long double GeodesicDistance(int32_t mesureUnit, long double latitude1, long double longitude1,
                             long double latitude2, long double longitude2) {
    const long double phi1 = Radians(latitude1), phi2 = Radians(latitude2);
    const long double l1 = Radians(longitude1), l2 = Radians(longitude2);
    const long double F = (phi1 + phi2) / 2, G = (phi1 - phi2) / 2, lambda = (l1 - l2) / 2;

    long double sinF, cosF, sinG, cosG, sinL, cosL;
    sincosl(F, &sinF, &cosF);
    sincosl(G, &sinG, &cosG);
    sincosl(lambda, &sinL, &cosL);
    const long double sin2F = Square(sinF), cos2F = Square(cosF);
    const long double sin2G = Square(sinG), cos2G = Square(cosG);
    const long double sin2L = Square(sinL), cos2L = Square(cosL);

    const long double S = sin2G * cos2L + cos2F * sin2L;
    const long double C = cos2G * cos2L + sin2F * sin2L;
    const long double omega = std::atan2(std::sqrt(S), std::sqrt(C));
    const long double R = std::sqrt(S * C) / omega;
    const long double D = 2 * omega * EquatorialRadius;
    const long double H1 = (3 * R - 1) / (2 * C);
    const long double H2 = (3 * R + 1) / (2 * S);
    const long double s = D * (1 + Flattening * H1 * sin2F * cos2G - Flattening * H2 * cos2F * sin2G);

    switch (mesureUnit) {
        case 1: return s / KmPerMile;
        case 2: return s / KmPerMile * NauticalPerMile;
        default: return s;
    }
}

}  // namespace trelvix
