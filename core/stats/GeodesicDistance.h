#pragma once
// Distance on the ellipsoid between two positions, by Andoyer's formula with
// the flattening correction, in extended precision.
#include <cstdint>

namespace trelvix {

// Latitudes and longitudes in signed decimal degrees (north and east
// positive). The result is in km for unit 0 (and any unknown unit), statute
// miles for 1, nautical miles (0.8684 per statute mile) for 2. Two identical
// positions have no defined distance (the formula divides zero by zero);
// callers skip them.
long double GeodesicDistance(int32_t mesureUnit, long double latitude1, long double longitude1,
                             long double latitude2, long double longitude2);

}  // namespace trelvix
