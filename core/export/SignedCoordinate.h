#pragma once
// Coordinates with their sign, for the formats whose readers know no
// hemisphere letter: GPX, KML, KMZ and the map page (which draws the
// GPX's points). The log keeps a magnitude beside the letter; written unsigned, a
// western or southern point would land on the wrong side of the globe in
// every GPX or KML reader. The value is negated when the letter is exactly
// "W" (longitude) or "S" (latitude), the rule the journey statistics use.
// NMEA and the degree/minute/second conversion keep the magnitude beside the
// letter instead.
#include "core/track/TTrackPoint.h"

#include <string>

namespace trelvix {

// f is LONGITUDE or LATITUDE; the value alone, whether null or not.
double SignedCoordinate(const TTrackPoint& p, TField f);
// f is LONGITUDE or LATITUDE; a null value gives the empty text.
void AppendSignedCoordinate(std::string& out, const TTrackPoint& p, TField f);
std::string SignedCoordinateText(const TTrackPoint& p, TField f);

}  // namespace trelvix
