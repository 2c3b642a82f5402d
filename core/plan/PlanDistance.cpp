/*
 * Names the MUNIT values and formats distances. TPlanDistanceSum keeps two running totals, one as
 * stored and one in kilometres, plus a bit for each known unit met; Mixed, which decides which
 * total Value reports, is true when more than one bit is set.
 */
#include "core/plan/PlanDistance.h"

#include "core/app/MeasureUnit.h"

#include <bit>
#include <cstdio>

namespace trelvix {
namespace {

// Kilometres in one unit of MUNIT 0, 1, 2: a kilometre, a statute mile, a
// nautical mile (the "Knots" of a plan distance).
constexpr double KilometresPer[3] = {1.0, KmPerMile, KmPerNauticalMile};

}  // namespace

const char* UnitText(int munit) {
    switch (munit) {
    case 0: return "KM";
    case 1: return "Miles";
    case 2: return "Knots";
    default: return nullptr;
    }
}

const char* UnitSymbol(int munit) {
    switch (munit) {
    case 0: return "km";
    case 1: return "mi";
    case 2: return "nmi";
    default: return nullptr;
    }
}

std::string DistanceText(double distance, int munit, int decimals, bool fixed) {
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", decimals, distance);
    std::string text = number;
    // Trimming happens only when a decimal point exists, so "120" keeps its zeros; "8.50" becomes
    // "8.5" and "3.00" becomes "3".
    if (!fixed && text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    // A small negative value such as -0.001 at two decimals trims to "-0", which becomes "0"; with
    // `fixed` set it stays "-0.00".
    if (text == "-0") text = "0";
    const char* symbol = UnitSymbol(munit);
    return text + (symbol ? std::string(" ") + symbol : " (unit " + std::to_string(munit) + " unknown)");
}

void TPlanDistanceSum::Add(double distance, int munit) {
    // An unknown MUNIT leaves unit_ as it was, so the entry counts in the previous unit.
    if (UnitText(munit)) unit_ = munit;
    stored_ += distance;
    // Before any known unit, the distance is added to the kilometre total unchanged.
    kilometres_ += unit_ < 0 ? distance : distance * KilometresPer[unit_];
    if (unit_ >= 0) seen_ |= 1u << unit_;
}

bool TPlanDistanceSum::Mixed() const { return std::popcount(seen_) > 1; }

const char* TPlanDistanceSum::LastEntryUnit() const { return unit_ < 0 ? "" : UnitText(unit_); }

}  // namespace trelvix
