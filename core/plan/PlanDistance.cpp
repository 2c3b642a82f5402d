#include "core/plan/PlanDistance.h"

#include <bit>

namespace trelvix {
namespace {

// Kilometres in one unit of MUNIT 0, 1, 2: a kilometre, a statute mile, a
// nautical mile (the "Knots" of a plan distance).
constexpr double KilometresPer[3] = {1.0, 1.609344, 1.852};

}  // namespace

const char* UnitText(int munit) {
    switch (munit) {
    case 0: return "KM";
    case 1: return "Miles";
    case 2: return "Knots";
    default: return nullptr;
    }
}

void TPlanDistanceSum::Add(double distance, int munit) {
    if (UnitText(munit)) unit_ = munit;
    stored_ += distance;
    kilometres_ += unit_ < 0 ? distance : distance * KilometresPer[unit_];
    if (unit_ >= 0) seen_ |= 1u << unit_;
}

bool TPlanDistanceSum::Mixed() const { return std::popcount(seen_) > 1; }

const char* TPlanDistanceSum::LastEntryUnit() const { return unit_ < 0 ? "" : UnitText(unit_); }

}  // namespace trelvix
