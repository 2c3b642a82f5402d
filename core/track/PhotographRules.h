#pragma once
// Whether a point carries a photograph. Three places of the program answer
// this differently, and each answer is kept because what the user sees there
// depends on it; they live side by side so a change to one is made knowing
// the others.
#include "core/track/TTrackPoint.h"

namespace trelvix {

// The grid and the file exports (NAV, CSV, GPX, NMEA, KML): FILENAME holds
// more than blanks and control characters. The grid paints such a row in
// fuchsia; the export keep rule always keeps such a point.
inline bool CarriesPhotograph(const TTrackPoint& p) {
    for (char c : p.FILENAME().View())
        if (static_cast<unsigned char>(c) > ' ') return true;
    return false;
}

// The KMZ package: the untrimmed FILENAME is longer than three characters
// (blanks count), whether or not the file is there. Its keep rule keeps such
// a point, and the packer then looks for the file.
inline bool KmzCarriesPhotograph(const TTrackPoint& p) { return p.FILENAME().View().size() > 3; }

// The map page: PATH, "/" and FILENAME together are longer than four
// characters. Such a point gets a photo marker and a TempPhoto copy (a
// missing file still gets its marker).
inline bool MapPageCarriesPhotograph(const TTrackPoint& p) {
    return p.PATH().View().size() + 1 + p.FILENAME().View().size() > 4;
}

}  // namespace trelvix
