/*
 * Checks the day summary for one date: the hint text, the three totals as strings, and the grid of
 * rows. The summary is read either through an opened TdmSta or from an entry list passed in
 * directly. Exact strings are compared, so number formatting and unit names are checked as well.
 */
#include "tests/core/plan/PlanFixture.h"
#include "core/plan/DaySummary.h"

#include <gtest/gtest.h>

namespace trelvix::test {
namespace {

// Copies the row's cells into a vector so that a whole row can be compared, and printed on
// failure, in one EXPECT_EQ.
std::vector<std::string> Row(const TSummaryRow& r) { return {r.Cells.begin(), r.Cells.end()}; }

TEST(DaySummary, ADayWithoutEntriesHasOnlyTheDateRow) {
    TPlanFolder plan;
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    const TDaySummary s = DaySummary(dm, At(2011, 7, 17, 9));
    EXPECT_EQ(s.Hint, "");
    EXPECT_EQ(s.DailyDistance, "0");
    EXPECT_EQ(s.MovedTime, "00:00:00");
    EXPECT_EQ(s.DailyConsume, "0");
    // With no entries the grid holds only the date row. The blank row and the three total rows of
    // the N+5 layout below are not added.
    ASSERT_EQ(s.Grid.size(), 1u);
    EXPECT_EQ(Row(s.Grid[0]), (std::vector<std::string>{"", "2011/07/17", "", ""}));
}

TEST(DaySummary, UnitsPerRowMixedUnitsTotalInKilometresAndNPlusFiveRows) {
    TPlanFolder plan;
    plan.Add({Entry("Morning run", At(2011, 7, 17, 7), At(2011, 7, 17, 8), 2, 10.5, 650, 0, 0, EncodeTime(0, 55, 10)),
              Entry("Ride", At(2011, 7, 17, 10), At(2011, 7, 17, 12), 3, 20, 800, 0, 1, EncodeTime(1, 50, 0)),
              Entry("Swim", At(2011, 7, 17, 18), At(2011, 7, 17, 19), 4, 1.5, 300.25, 0, 5, EncodeTime(0, 40, 0))});
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    const TDaySummary s = DaySummary(dm, At(2011, 7, 17));
    // Worked sum: 20 + 1.5 = 21.5 miles, times 1.609344 is 34.600896 km, plus 10.5 km gives
    // 45.100896. The times add as 0:55:10 + 1:50:00 + 0:40:00 = 3:25:10.
    EXPECT_EQ(s.Hint,
              "Morning run:10.5 KM\r\n"
              "Ride:20 Miles\r\n"
              "Swim:1.5 Miles\r\n"  // MUNIT 5 keeps the unit of the row before
              "\r\n"
              "Daily Distance: 45.100896\r\n"  // 10.5 km + 20 miles + 1.5 miles
              "Moved Time :    03:25:10\r\n"
              "Consume:        1750.25");
    EXPECT_EQ(s.DailyDistance, "45.100896");
    EXPECT_EQ(s.MovedTime, "03:25:10");
    EXPECT_EQ(s.DailyConsume, "1750.25");
    // For N entries the rows are the date row, one row per entry, a blank row, then the distance,
    // moved time and consume rows.
    ASSERT_EQ(s.Grid.size(), 3u + 5u);
    const std::vector<std::vector<std::string>> expected = {
        {"", "2011/07/17", "", ""},
        {"", "10.5 KM", "00:55:10", "650 K"},
        {"", "20 Miles", "01:50:00", "800 K"},
        {"", "1.5 Miles", "00:40:00", "300.25 K"},
        {"", "", "", ""},
        {"", "Daily Distance:", "45.100896 KM", ""},
        {"", "Moved Time:", "03:25:10", ""},
        {"", "Consume:", "1750.25 K", ""},
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Row(s.Grid[i]), expected[i]) << "row " << i;
    // Each entry row carries its MODE as its icon, while the date row and the blank row carry -1.
    EXPECT_EQ(s.Grid[1].Icon, 2);
    EXPECT_EQ(s.Grid[2].Icon, 3);
    EXPECT_EQ(s.Grid[3].Icon, 4);
    EXPECT_EQ(s.Grid[0].Icon, -1);
    EXPECT_EQ(s.Grid[4].Icon, -1);
}

TEST(DaySummary, ADayInOneUnitAddsAsStoredInThatUnit) {
    const struct {
        int munit;
        const char* total;
    } cases[] = {{0, "25 KM"}, {1, "25 Miles"}, {2, "25 Knots"}};
    for (const auto& c : cases) {
        const TDaySummary s = DaySummary(At(2011, 7, 17), {Entry("Ride", At(2011, 7, 17, 8), At(2011, 7, 17, 9), 3, 20, 500,
                                                                 0, c.munit),
                                                           Entry("Run", At(2011, 7, 17, 18), At(2011, 7, 17, 19), 2, 5, 300,
                                                                 0, c.munit)});
        EXPECT_EQ(s.DailyDistance, "25");
        // With two entries, row 4 is the distance row (date, two entries, blank). Its third cell
        // names the shared unit, so 20 + 5 stays 25 in that unit with no conversion.
        EXPECT_EQ(Row(s.Grid[4])[2], c.total);
        EXPECT_NE(s.Hint.find("\r\nDaily Distance: 25\r\n"), std::string::npos);
    }
}

TEST(DaySummary, AnUnknownFirstUnitIsEmptyAndLongDaysKeepTheirHours) {
    const TDaySummary s = DaySummary(At(2011, 7, 17), {Entry("Long", At(2011, 7, 17, 1), At(2011, 7, 18, 2), 3, 300, 9000,
                                                             0, 7, EncodeTime(20, 0, 0)),
                                                       Entry("More", At(2011, 7, 17, 2), At(2011, 7, 17, 8), 3, 100, 1000,
                                                             0, 2, EncodeTime(5, 30, 0))});
    // MUNIT 7 names no unit, so the cell is the number, a space and an empty name. The next row,
    // with MUNIT 2, still shows its own unit.
    EXPECT_EQ(Row(s.Grid[1])[1], "300 ");
    EXPECT_EQ(Row(s.Grid[2])[1], "100 Knots");
    // 20:00:00 plus 05:30:00 shows as 25:30:00: the hours keep counting past a day instead of
    // wrapping.
    EXPECT_EQ(s.MovedTime, "25:30:00");
}

}  // namespace
}  // namespace trelvix::test
