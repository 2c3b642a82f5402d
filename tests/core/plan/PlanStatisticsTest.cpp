/*
 * Checks DrawStatisticChart, StatisticChartText, and MonthRange used with the TdmSta month filter.
 * DrawStatisticChart turns plan entries into one bar series per kind (jogging, biking, swimming)
 * plus energy and length totals, and StatisticChartText prints them. Each bar holds the energy of
 * one day and kind. Lengths stay as stored while a kind's entries share one unit and turn into
 * kilometres when they mix.
 */
#include "tests/core/plan/PlanFixture.h"
#include "core/plan/PlanStatistics.h"
#include "core/app/NumberFormat.h"

#include <gtest/gtest.h>

namespace trelvix::test {
namespace {

// These index Series and correspond to MODE 2, 3 and 4 of the entries.
constexpr int Jog = 0, Bike = 1, Swim = 2;

TEST(DrawStatisticChart, TwoJoggingRowsOnOneDayMakeOneBarInTheSecondColour) {
    const TStatisticChart c = DrawStatisticChart({Entry("a", At(2011, 7, 5, 8), At(2011, 7, 5, 9), 2, 3, 200, 0x111111),
                                                  Entry("b", At(2011, 7, 5, 18), At(2011, 7, 5, 19), 2, 2, 150, 0x222222)});
    // Two MODE 2 rows on one day merge into one bar: the energies add to 350, the colour is the
    // later row's, and Date is that day at midnight.
    ASSERT_EQ(c.Series[Jog].size(), 1u);
    EXPECT_EQ(c.Series[Jog][0].Value, 350);
    EXPECT_EQ(c.Series[Jog][0].Color, 0x222222u);
    EXPECT_EQ(c.Series[Jog][0].Label, "2011/07/05");
    EXPECT_EQ(c.Series[Jog][0].Date, At(2011, 7, 5));
    EXPECT_EQ(c.TotalJogging, 5);
    EXPECT_EQ(c.TotalConsume, 350);
}

TEST(DrawStatisticChart, ZeroRowsNoBarsModeOneOnlyEnergyAndThreeKindsStacked) {
    const TStatisticChart c = DrawStatisticChart({
        Entry("zero", At(2011, 7, 1, 8), At(2011, 7, 1, 9), 2, 0, 0),
        Entry("alarm", At(2011, 7, 1, 10), At(2011, 7, 1, 11), 1, 7, 40),
        Entry("run", At(2011, 7, 2, 8), At(2011, 7, 2, 9), 2, 5, 300, 0xA),
        Entry("ride", At(2011, 7, 2, 10), At(2011, 7, 2, 11), 3, 20, 500, 0xB),
        Entry("swim", At(2011, 7, 2, 12), At(2011, 7, 2, 13), 4, 1.5, 250, 0xC),
        Entry("swim distance only", At(2011, 7, 3, 12), At(2011, 7, 3, 13), 4, 1, 0, 0xD),
    });
    ASSERT_EQ(c.Series[Jog].size(), 1u);  // 1 July: distance and energy 0, no bar
    EXPECT_EQ(c.Series[Jog][0].Label, "2011/07/02");
    ASSERT_EQ(c.Series[Bike].size(), 1u);
    EXPECT_EQ(c.Series[Bike][0].Date, At(2011, 7, 2));
    EXPECT_EQ(c.Series[Bike][0].Value, 500);
    ASSERT_EQ(c.Series[Swim].size(), 2u);
    EXPECT_EQ(c.Series[Swim][0].Date, At(2011, 7, 2));
    EXPECT_EQ(c.Series[Swim][1].Value, 0);  // a distance alone still makes a bar
    EXPECT_EQ(c.Series[Swim][1].Color, 0xDu);
    // The energy total is 0 + 40 + 300 + 500 + 250 + 0 = 1090. It counts the MODE 1 row, whose
    // distance of 7 reaches no length.
    EXPECT_EQ(c.TotalConsume, 1090);
    EXPECT_EQ(c.TotalJogging, 5);
    EXPECT_EQ(c.TotalBiking, 20);
    EXPECT_EQ(c.TotalSwimming, 2.5);
    // Each bar line prints the date, the kind, the energy and the colour. Colour 0xA in 0x00BBGGRR
    // order has red 0A, hence #0A0000.
    EXPECT_EQ(StatisticChartText(c),
              "2011/07/02 Jogging 300 #0A0000\n"
              "2011/07/02 Biking 500 #0B0000\n"
              "2011/07/02 Swimming 250 #0C0000\n"
              "2011/07/03 Swimming 0 #0D0000\n"
              "Total Consume: 1090\n"
              "Jogging Length: 5\n"
              "Biking Length: 20\n"
              "Swimming Length: 2.5\n");
}

TEST(DrawStatisticChart, EachKindsLengthIsInKilometresOnlyWhenItsEntriesMixUnits) {
    const TStatisticChart c = DrawStatisticChart({
        Entry("run", At(2011, 7, 2, 8), At(2011, 7, 2, 9), 2, 5.5, 300, 0xA, 0),
        Entry("ride", At(2011, 7, 2, 10), At(2011, 7, 2, 11), 3, 20, 500, 0xB, 1),
        Entry("ride", At(2011, 7, 3, 10), At(2011, 7, 3, 11), 3, 10, 200, 0xB, 1),
        Entry("run", At(2011, 7, 4, 8), At(2011, 7, 4, 9), 2, 20, 900, 0xA, 1),
        Entry("swim", At(2011, 7, 4, 12), At(2011, 7, 4, 13), 4, 1, 250, 0xC, 2),
        Entry("swim", At(2011, 7, 5, 12), At(2011, 7, 5, 13), 4, 1, 250, 0xC, 0),
    });
    // Jogging mixes units: 5.5 + 20 × 1.609344 = 37.68688. Swimming mixes a nautical mile and a
    // kilometre: 1.852 + 1 = 2.852.
    EXPECT_EQ(FloatToStr(c.TotalJogging), "37.68688");  // 5.5 km and 20 miles
    EXPECT_EQ(c.TotalBiking, 30);                        // miles only: as stored
    EXPECT_EQ(FloatToStr(c.TotalSwimming), "2.852");     // a nautical mile and a kilometre
    // The substring from the first "Total" keeps only the four total lines. Energy is 300 + 500 +
    // 200 + 900 + 250 + 250 = 2400.
    EXPECT_EQ(StatisticChartText(c).substr(StatisticChartText(c).find("Total")),
              "Total Consume: 2400\n"
              "Jogging Length: 37.68688\n"
              "Biking Length: 30\n"
              "Swimming Length: 2.852\n");
    // The bars are energies and stay as they were.
    ASSERT_EQ(c.Series[Jog].size(), 2u);
    EXPECT_EQ(c.Series[Jog][1].Value, 900);
}

TEST(DrawStatisticChart, EnergyWithoutDistanceStillMakesABar) {
    const TStatisticChart c = DrawStatisticChart({Entry("warm-up", At(2011, 7, 4, 8), At(2011, 7, 4, 9), 2, 0, 120, 0xE)});
    ASSERT_EQ(c.Series[Jog].size(), 1u);
    // A day with energy and zero distance still gets a bar, but it adds nothing to the jogging
    // length.
    EXPECT_EQ(c.Series[Jog][0].Value, 120);
    EXPECT_EQ(c.TotalJogging, 0);
    EXPECT_EQ(c.TotalConsume, 120);
}

TEST(DrawStatisticChart, AnEmptyMonthHasNoBarsAndZeroTotals) {
    const TStatisticChart c = DrawStatisticChart({});
    for (const auto& series : c.Series) EXPECT_TRUE(series.empty());
    // Even with no entries, all four total lines are printed, each as 0.
    EXPECT_EQ(StatisticChartText(c), "Total Consume: 0\nJogging Length: 0\nBiking Length: 0\nSwimming Length: 0\n");
}

TEST(MonthRange, TheMonthBoundsAndTheFilterAtTheMonthsEnd) {
    const TMonthRange july = MonthRange(At(2011, 7, 17, 15));
    EXPECT_EQ(july.Start, At(2011, 7, 1));
    // Only the date part of End is compared. It floors to the first day of the next month, and
    // December rolls into the next year.
    EXPECT_EQ(std::floor(july.End), At(2011, 8, 1));
    const TMonthRange december = MonthRange(At(2011, 12, 31, 23, 59, 59));
    EXPECT_EQ(december.Start, At(2011, 12, 1));
    EXPECT_EQ(std::floor(december.End), At(2012, 1, 1));

    TPlanFolder plan;
    plan.Add({Entry("last evening", At(2011, 7, 31, 18), At(2011, 7, 31, 19), 2, 1, 10),
              Entry("over midnight", At(2011, 7, 31, 23, 30), At(2011, 8, 1, 0, 30), 2, 1, 20),
              Entry("august", At(2011, 8, 1, 7), At(2011, 8, 1, 8), 2, 1, 40)});
    TdmSta dm(plan.Path());
    dm.OpenLogPlan();
    // The filter keeps rows that start on or after 1 July and end no later than 1 August at
    // 00:00:00. "Over midnight" ends at 00:30 on 1 August, so it fails July's end bound. It starts
    // on 31 July, so it fails August's start bound.
    dm.FilterStatistics(july.Start, july.End);
    EXPECT_EQ(DrawStatisticChart(dm.tblSta()).TotalConsume, 10);
    const TMonthRange august = MonthRange(At(2011, 8, 1));
    dm.FilterStatistics(august.Start, august.End);
    EXPECT_EQ(DrawStatisticChart(dm.tblSta()).TotalConsume, 40);  // over midnight counts in neither
}

}  // namespace
}  // namespace trelvix::test
