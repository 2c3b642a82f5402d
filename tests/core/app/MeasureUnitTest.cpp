// The unit numbers and the factors between units, each written once in
// core/app/MeasureUnit.h: the doubles every reader and writer uses are the
// decimals themselves, rounded once.
#include "core/app/MeasureUnit.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

TEST(MeasureUnitTest, OnlyTheThreeNumbersNameAUnit) {
    struct TCase {
        int64_t Number;
        std::optional<TMeasureUnit> Unit;
    };
    for (const TCase& c : {TCase{-1, std::nullopt}, TCase{0, TMeasureUnit::Metric}, TCase{1, TMeasureUnit::Imperial},
                           TCase{2, TMeasureUnit::Nautical}, TCase{3, std::nullopt}}) {
        SCOPED_TRACE(c.Number);
        EXPECT_EQ(c.Unit, MeasureUnitOf(c.Number));
        if (c.Unit) {
            EXPECT_EQ(c.Number, MeasureUnitNumber(*c.Unit));
        }
    }
}

TEST(MeasureUnitTest, EachFactorIsItsDecimal) {
    struct TCase {
        const char* Name;
        double Factor, Decimal;
    };
    for (const TCase& c : {TCase{"km a mile", KmPerMile, 1.609344}, TCase{"km a nautical mile", KmPerNauticalMile, 1.852},
                           TCase{"m a mile", MetresPerMile, 1609.344}, TCase{"m a nautical mile", MetresPerNauticalMile, 1852.0},
                           TCase{"m a foot", MetresPerFoot, 0.3048}, TCase{"km/h a m/s", KmhPerMetresPerSecond, 3.6},
                           TCase{"m/s a km/h", MetresPerSecondPerKmh, 1000.0 / 3600.0},
                           TCase{"m/s a mile an hour", MetresPerSecondPerMph, 1609.344 / 3600.0},
                           TCase{"m/s a knot", MetresPerSecondPerKnot, 1852.0 / 3600.0}}) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Decimal, c.Factor);
    }
    // The geodesic distance's extended mile is the literal in long double.
    EXPECT_EQ(1.609344L, KmPerMileExtended);
}

TEST(MeasureUnitTest, KilometresInOneUnitOfEachUnit) {
    EXPECT_EQ(1.0, KmPerUnit(TMeasureUnit::Metric));
    EXPECT_EQ(KmPerMile, KmPerUnit(TMeasureUnit::Imperial));
    EXPECT_EQ(KmPerNauticalMile, KmPerUnit(TMeasureUnit::Nautical));
}

}  // namespace
}  // namespace trelvix
