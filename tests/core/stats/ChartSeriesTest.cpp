// The charts' series of the current view, computed apart from the map page:
// the pairs a selection gives, and their thinning to a plot's width.
#include "core/stats/ChartSeries.h"
#include "tests/core/TestFiles.h"
#include "core/datamodule/TdmVelmora.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trelvix {
namespace {

TDateTime At(int second) { return EncodeDateTime({2009, 5, 1, 8, 7, second}); }

// walk.nav's view: five points; the one at 08:07:09 has neither altitude nor
// speed, the landmark at 08:07:07 is left out of the all-modes view.
TEST(ChartSeriesTest, OnePairPerPointWithTheValueWithoutFilesOrCursorMoves) {
    test::TTempDir dir;
    test::WriteBytes(dir / "walk.nav", test::TestData("map/walk.nav"));
    TdmVelmora dm;
    dm.LoadNav(dir / "walk.nav");
    dm.CDSVelmora.MoveTo(2);
    const auto before = std::distance(std::filesystem::directory_iterator(dir.Path()), {});
    const TChartSeries series = ChartSeries(dm.CDSVelmora, 800);
    // Speeds rounded halves to even.
    EXPECT_EQ(series.Speed, (std::vector<TSeriesPoint>{{At(6), 12}, {At(8), 14}, {At(10), 14}, {At(11), 16}}));
    EXPECT_EQ(series.Altitude, (std::vector<TSeriesPoint>{{At(6), 10}, {At(8), 11}, {At(10), 12}, {At(11), 13}}));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 2u);
    EXPECT_EQ(before, std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
    dm.CDSVelmora.Close();
    EXPECT_TRUE(ChartSeries(dm.CDSVelmora, 800).Speed.empty());
}

std::vector<TSeriesPoint> Pairs(std::initializer_list<double> ys) {
    std::vector<TSeriesPoint> pairs;
    for (const double y : ys) pairs.push_back({static_cast<double>(pairs.size()), y});
    return pairs;
}

// A case of the column tables below: pairs in, columns, pairs out.
struct TCase {
    const char* Name;
    std::vector<TSeriesPoint> In;
    size_t Columns;
    std::vector<TSeriesPoint> Out;
};

TEST(ChartSeriesTest, ThinningKeepsEachColumnsFirstLowestHighestAndLast) {
    const std::vector<TSeriesPoint> eight = Pairs({5, 9, 1, 7, 3, 3, 8, 2});
    const std::vector<TCase> cases = {
        {"no columns: whole", eight, 0, eight},
        {"as many pairs as two columns hold: whole", eight, 2, eight},
        {"one column: first, lowest, highest, last", eight, 1, {{0, 5}, {1, 9}, {2, 1}, {7, 2}}},
        // Columns of four time units: 0..3 | 4..7 | 8..12 (the last time closes the last column).
        {"one pair past three columns' share", Pairs({5, 9, 1, 7, 3, 3, 8, 2, 4, 6, 0, 1, 2}), 3,
         {{0, 5}, {1, 9}, {2, 1}, {3, 7}, {4, 3}, {6, 8}, {7, 2}, {8, 4}, {9, 6}, {10, 0}, {12, 2}}},
        {"a column's extremes at its ends are kept once", Pairs({1, 2, 3, 4, 5, 6, 7, 8, 9}), 2,
         {{0, 1}, {3, 4}, {4, 5}, {8, 9}}},
        {"one time: one column", {{3, 1}, {3, 4}, {3, 2}, {3, 0}, {3, 5}, {3, 3}}, 1, {{3, 1}, {3, 0}, {3, 5}, {3, 3}}},
        {"out of order: ordered first", {{4, 1}, {0, 2}, {3, 3}, {1, 4}, {2, 5}}, 1, {{0, 2}, {2, 5}, {4, 1}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ThinnedSeries(c.In, c.Columns), c.Out);
    }
}

// A million pairs for an 800-pixel plot: at most PairsPerColumn a column,
// the range and both ends kept.
TEST(ChartSeriesTest, AMillionPairsThinToThePlotsWidth) {
    std::vector<TSeriesPoint> pairs;
    for (int64_t i = 0; i < 1000000; ++i) pairs.push_back({static_cast<double>(i) * 1e-5, static_cast<double>(i * 7919 % 1000)});
    const std::vector<TSeriesPoint> kept = ThinnedSeries(pairs, 800);
    EXPECT_LE(kept.size(), 800 * PairsPerColumn);
    EXPECT_GE(kept.size(), 800u * 2);
    EXPECT_EQ(kept.front(), pairs.front());
    EXPECT_EQ(kept.back(), pairs.back());
    const auto [lo, hi] = std::minmax_element(kept.begin(), kept.end(),
                                              [](const TSeriesPoint& a, const TSeriesPoint& b) { return a.Y < b.Y; });
    EXPECT_EQ(lo->Y, 0);
    EXPECT_EQ(hi->Y, 999);
}

// The area's upper edge of a thinned series: each column's highest pair,
// between the series' first and last pair.

TEST(ChartSeriesTest, ColumnTopsKeepEachColumnsHighestBetweenTheEnds) {
    const std::vector<TSeriesPoint> eight = Pairs({5, 9, 1, 7, 3, 3, 8, 2});
    const std::vector<TCase> cases = {
        {"no columns: all", eight, 0, eight},
        {"no pairs", {}, 3, {}},
        {"one column: first, highest, last", eight, 1, {{0, 5}, {1, 9}, {7, 2}}},
        // Columns of 3.5 time units: 0..3 | 4..7.
        {"two columns", eight, 2, {{0, 5}, {1, 9}, {6, 8}, {7, 2}}},
        {"highest at both ends: kept once", Pairs({9, 1, 8, 2, 3, 7}), 2, {{0, 9}, {5, 7}}},
        {"equals: the first", Pairs({4, 4, 4, 4}), 1, {{0, 4}, {3, 4}}},
        {"a column each", Pairs({1, 3, 2}), 3, {{0, 1}, {1, 3}, {2, 2}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ColumnTops(c.In, c.Columns), c.Out);
    }
}

// A series kept whole has no tops: its area follows its pairs.
TEST(ChartSeriesTest, ASeriesKeptWholeHasNoTops) {
    test::TTempDir dir;
    test::WriteBytes(dir / "walk.nav", test::TestData("map/walk.nav"));
    TdmVelmora dm;
    dm.LoadNav(dir / "walk.nav");
    const TChartSeries whole = ChartSeries(dm.CDSVelmora, 1);
    EXPECT_EQ(whole.Speed.size(), 4u);
    EXPECT_TRUE(whole.SpeedTops.empty());
    EXPECT_TRUE(whole.AltitudeTops.empty());
}

}  // namespace
}  // namespace trelvix
