/*
 * Turns a point's magnitude and hemisphere letter into a signed value, and appends that value as
 * text unless the field is null.
 */
#include "core/export/SignedCoordinate.h"

#include "core/app/NumberFormat.h"

namespace trelvix {

double SignedCoordinate(const TTrackPoint& p, TField f) {
    // Any letter other than W keeps the sign: for example, 12.5 with 'W' gives -12.5, and 12.5
    // with 'E' gives 12.5.
    if (f == TField::LONGITUDE) return p.EW == 'W' ? -p.LONGITUDE : p.LONGITUDE;
    return p.NS == 'S' ? -p.LATITUDE : p.LATITUDE;
}

void AppendSignedCoordinate(std::string& out, const TTrackPoint& p, TField f) {
    if (!p.IsNull(f)) AppendFloat(out, SignedCoordinate(p, f));
}

std::string SignedCoordinateText(const TTrackPoint& p, TField f) {
    std::string out;
    AppendSignedCoordinate(out, p, f);
    return out;
}

}  // namespace trelvix
