/*
 * Writes one field of a track point as text. AppendFieldText adds to a caller's buffer, so a whole
 * line can be built in one string, and FieldText wraps it to return a single field as a fresh
 * string.
 */
#include "core/track/FieldText.h"

#include "core/app/NumberFormat.h"

namespace trelvix {

void AppendFieldText(std::string& out, const TTrackPoint& p, TField f) {
    // A null field appends nothing, so its text is empty.
    if (p.IsNull(f)) return;
    switch (f) {
    case TField::GPS_DATETIME: AppendLogDateTime(out, p.GPS_DATETIME); break;
    case TField::LONGITUDE: AppendFloat(out, p.LONGITUDE); break;
    case TField::LATITUDE: AppendFloat(out, p.LATITUDE); break;
    case TField::SPEED: AppendFloat(out, p.SPEED); break;
    case TField::ALTITUDE: AppendInt(out, p.ALTITUDE); break;
    case TField::MODE: AppendInt(out, p.MODE); break;
    case TField::JOURNEY_INDEX: AppendInt(out, p.JOURNEY_INDEX); break;
    // A zero letter counts as absent too, so no NUL byte enters the text.
    case TField::EW: if (p.EW) out.push_back(p.EW); break;
    case TField::NS: if (p.NS) out.push_back(p.NS); break;
    case TField::PATH: out.append(p.PATH().View()); break;
    case TField::FILENAME: out.append(p.FILENAME().View()); break;
    case TField::RESERVED: out.append(p.RESERVED().View()); break;
    }
}

std::string FieldText(const TTrackPoint& p, TField f) {
    std::string out;
    AppendFieldText(out, p, f);
    return out;
}

}  // namespace trelvix
