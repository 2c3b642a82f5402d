#include "core/export/SignedCoordinate.h"

#include "core/app/NumberFormat.h"

namespace trelvix {

void AppendSignedCoordinate(std::string& out, const TTrackPoint& p, TField f) {
    if (p.IsNull(f)) return;
    if (f == TField::LONGITUDE) AppendFloat(out, p.EW == 'W' ? -p.LONGITUDE : p.LONGITUDE);
    else AppendFloat(out, p.NS == 'S' ? -p.LATITUDE : p.LATITUDE);
}

std::string SignedCoordinateText(const TTrackPoint& p, TField f) {
    std::string out;
    AppendSignedCoordinate(out, p, f);
    return out;
}

}  // namespace trelvix
