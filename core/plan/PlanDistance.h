#pragma once
// Plan distances added up: the day's total in the summary, the month's
// lengths and the day bars of the statistic view. Entries that all name one
// unit add as stored, so such a total reads as it always has; once the
// entries summed name more than one unit, each is converted to kilometres
// and the total is in kilometres ("KM"), never miles added to kilometres.
#include <string>

namespace trelvix {

// "KM", "Miles", "Knots" for MUNIT 0, 1, 2; nullptr for any other value.
const char* UnitText(int munit);
// The short names a distance is read with: "km", "mi", "nmi"; nullptr for
// any other value.
const char* UnitSymbol(int munit);
// A distance with its unit's short name: at most `decimals` decimals, with
// trailing zeros dropped unless `fixed` ("8.5 km", "12.30 km" fixed); a
// MUNIT that names no unit says so.
std::string DistanceText(double distance, int munit, int decimals, bool fixed = false);

class TPlanDistanceSum {
public:
    // Adds one entry's DISTANCE in its MUNIT. An MUNIT that names no unit
    // counts in the unit of the entry added before it, the unit the daily
    // summary shows it in; before any known unit it is taken as kilometres.
    void Add(double distance, int munit);

    // The total: as stored when the entries share one unit, else in kilometres.
    double Value() const { return Mixed() ? kilometres_ : stored_; }
    bool Mixed() const;
    // The unit the last entry added is shown in ("" before any known unit).
    const char* LastEntryUnit() const;
    // The total's unit: "KM" when mixed, else the last entry's.
    const char* Unit() const { return Mixed() ? "KM" : LastEntryUnit(); }
    // The total's MUNIT: 0 (kilometres) when mixed or before any known unit.
    int UnitNumber() const { return Mixed() || unit_ < 0 ? 0 : unit_; }

private:
    double stored_ = 0, kilometres_ = 0;
    int unit_ = -1;      // the unit entries are counted in now, -1 none yet
    unsigned seen_ = 0;  // one bit per unit met
};

}  // namespace trelvix
