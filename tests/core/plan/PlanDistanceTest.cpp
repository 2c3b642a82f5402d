/*
 * Checks TPlanDistanceSum, which adds entry distances one at a time. While every entry shares one
 * unit the total stays in that unit; once units mix, each distance counts in kilometres. Totals
 * are compared after FloatToStr, so the printed strings are what must match.
 */
#include "core/plan/PlanDistance.h"
#include "core/app/NumberFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace trelvix::test {
namespace {

TEST(PlanDistanceSum, OneUnitAddsAsStoredMoreUnitsAddInKilometres) {
    // Worked mixes: 5.5 km + 20 × 1.609344 = 37.68688, and 10 × 1.852 + 1 = 19.52. All three units
    // give 1 + 1.609344 + 1.852 = 4.461344. With an unknown unit first and then a mix, the first
    // entry counts as kilometres: 300 + 185.2 + 1 = 486.2.
    const struct {
        const char* name;
        std::vector<std::pair<double, int>> entries;  // DISTANCE, MUNIT
        std::string total, unit;
        bool mixed;
    } cases[] = {
        {"none", {}, "0", "", false},
        {"kilometres", {{3, 0}, {1.5, 0}}, "4.5", "KM", false},
        {"miles stay miles", {{20, 1}, {5, 1}}, "25", "Miles", false},
        {"knots stay knots", {{10, 2}}, "10", "Knots", false},
        {"kilometres and miles", {{5.5, 0}, {20, 1}}, "37.68688", "KM", true},
        {"miles first", {{20, 1}, {5.5, 0}}, "37.68688", "KM", true},
        {"nautical miles", {{10, 2}, {1, 0}}, "19.52", "KM", true},
        {"all three", {{1, 0}, {1, 1}, {1, 2}}, "4.461344", "KM", true},
        // An unknown unit is the row before's, as the summary shows it.
        {"unknown after miles", {{20, 1}, {1.5, 5}}, "21.5", "Miles", false},
        {"unknown after miles, then kilometres", {{10.5, 0}, {20, 1}, {1.5, 5}}, "45.100896", "KM", true},
        // Before any known unit it names none and joins the others as stored,
        // or counts as kilometres when they are mixed.
        {"unknown first", {{300, 7}, {100, 2}}, "400", "Knots", false},
        {"unknown first, then mixed", {{300, 7}, {100, 2}, {1, 0}}, "486.2", "KM", true},
        {"unknown only", {{300, 7}}, "300", "", false},
        {"zero miles still mix", {{3, 0}, {0, 1}}, "3", "KM", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPlanDistanceSum sum;
        for (const auto& [distance, munit] : c.entries) sum.Add(distance, munit);
        EXPECT_EQ(FloatToStr(sum.Value()), c.total);
        EXPECT_EQ(std::string(sum.Unit()), c.unit);
        // The last case shows that a zero distance in a second unit still sets Mixed.
        EXPECT_EQ(sum.Mixed(), c.mixed);
    }
}

TEST(PlanDistanceSum, EachEntryIsShownInItsOwnUnit) {
    TPlanDistanceSum sum;
    std::vector<std::string> shown;
    for (int munit : {9, 0, 1, 5, 2, 8}) {
        sum.Add(1, munit);
        shown.push_back(sum.LastEntryUnit());
    }
    // MUNIT 9, before any known unit, shows an empty name. MUNIT 5 and 8 repeat the unit of the
    // entry before them.
    EXPECT_EQ(shown, (std::vector<std::string>{"", "KM", "Miles", "Miles", "Knots", "Knots"}));
    // Units 3 and -1 have no name, and UnitText returns a null pointer for them.
    EXPECT_STREQ(UnitText(3), nullptr);
    EXPECT_STREQ(UnitText(-1), nullptr);
}

}  // namespace
}  // namespace trelvix::test
