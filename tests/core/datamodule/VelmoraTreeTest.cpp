// The journey tree of the data module: building it from a loaded log, and
// what selecting and clicking its nodes does to the filter.
#include "core/datamodule/TdmVelmora.h"

#include "tests/core/TestFiles.h"
#include "tests/core/datamodule/TWindowLog.h"
#include "core/app/TrelvixError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvix {
namespace {

// Loads a fixture log (from a copy: loading rewrites the file) and builds the tree.
struct TOpened {
    test::TTempDir dir;
    TdmVelmora dm;
    TJourneyTree tree;
    const TJourneyNode* selected = nullptr;
    explicit TOpened(const std::string& fixture, const TModeNames& names = TModeNames()) {
        dm.ModeNames = names;
        test::WriteBytes(dir / "log.nav", test::TestData("track/" + fixture));
        selected = dm.OpenLogFile(dir / "log.nav", tree);
    }
    const TJourneyNode& Node(size_t flat) const { return *tree.FlatNode(flat); }
};

TEST(CreateDBTree, ThreeJourneysOfOneMode) {
    TOpened o("journeys.nav");
    EXPECT_EQ(o.tree.Outline(),
              "All\n"
              "  Sport\n"
              "    001.2008/05/01 07:00:00\n"
              "    002.2008/05/01 08:00:00\n"
              "    012.2008/05/01 09:00:00\n");
    ASSERT_NE(o.selected, nullptr);
    EXPECT_EQ(o.selected->Text(), "Sport");
    EXPECT_EQ(o.dm.Filter.Level, LevelMode);
    EXPECT_EQ(o.dm.Filter.Mode, 4);
    EXPECT_EQ(o.dm.CDSVelmora.ViewCount(), 6u);
    EXPECT_EQ(o.dm.CDSVelmora.RecNo(), 0u);
}

TEST(CreateDBTree, OnlyLandmarksGiveAnEmptyTree) {
    TOpened o("landmarks.nav");
    EXPECT_TRUE(o.tree.Empty());
    EXPECT_EQ(o.selected, nullptr);
    EXPECT_EQ(o.dm.Filter.Level, LevelAllModes);
}

TEST(CreateDBTree, OnePointBuildsTheTreeButSelectsNothing) {
    TOpened o("onepoint.nav");
    EXPECT_EQ(o.tree.Outline(), "All\n  Working\n    007.2008/05/01 07:00:05\n");
    EXPECT_EQ(o.selected, nullptr);
    EXPECT_EQ(o.dm.Filter.Level, LevelAllModes);
}

// The summary after opening is that of the node the tree selected, as a
// selection of it after a plain load makes it; with no node selected, that
// of the level-0 pass the load makes.
TEST(CreateDBTree, OpeningGivesTheStatisticsOfTheSelectedNode) {
    auto lines = [](const TdmVelmora& dm) {
        std::string text;
        const TSummaryTexts texts = dm.ShowParameters();
        for (const auto& [caption, value] : texts.Lines()) text.append(caption).append(value).append("\n");
        return text;
    };
    for (const char* fixture : {"journeys.nav", "mixed.nav", "onepoint.nav"}) {
        SCOPED_TRACE(fixture);
        TOpened opened(fixture);
        test::TTempDir dir;
        test::WriteBytes(dir / "log.nav", test::TestData(std::string("track/") + fixture));
        TdmVelmora loaded;
        loaded.LoadNav(dir / "log.nav");
        if (opened.selected) loaded.TreeView1Change(*opened.selected);
        EXPECT_EQ(lines(opened.dm), lines(loaded));
        EXPECT_GT(opened.dm.Statistics.HighestAltitude, 0);  // measured, not left as reset
    }
}

TEST(CreateDBTree, LabelsAreOrderedAsTextsAndPaddedToThreeDigits) {
    TOpened o("numbers.nav");
    EXPECT_EQ(o.tree.Outline(),
              "All\n"
              "  Working\n"
              "    000.2008/04/30 07:00:00\n"
              "    1000.2008/05/01 07:00:00\n"
              "    101.2008/05/02 07:00:00\n");
}

TEST(CreateDBTree, JourneysAcrossModesOtherModesAndNegativeNumbers) {
    // Journey 1 continues under Sport with the same label and returns later
    // under General to its one node there; MODE 5 has a node named by its
    // number; journey -5 reads "-05"; the landmark is not in the tree.
    TOpened o("mixed.nav");
    EXPECT_EQ(o.tree.Outline(),
              "All\n"
              "  5\n"
              "    003.2008/05/01 09:10:00\n"
              "  General\n"
              "    001.2008/05/01 07:00:00\n"
              "    002.2008/05/01 08:00:00\n"
              "  Sport\n"
              "    001.2008/05/01 07:00:00\n"
              "  Traveling\n"
              "    -05.2008/05/01 09:20:00\n");
    EXPECT_EQ(o.dm.Filter.Mode, 5);  // the first mode node was selected
    EXPECT_EQ(o.dm.CDSVelmora.ViewCount(), 1u);

    const struct {
        size_t flat;
        int32_t level, mode, journey;
        size_t points;
    } selections[] = {
        {0, LevelAllModes, 5, 0, 9}, {3, LevelMode, 1, 0, 5},      {4, LevelJourney, 1, 1, 3},
        {5, LevelJourney, 1, 2, 2},  {7, LevelJourney, 4, 1, 1},   {9, LevelJourney, 3, -5, 2},
        {2, LevelJourney, 5, 3, 1},
    };
    for (const auto& s : selections) {
        o.dm.TreeView1Change(o.Node(s.flat));
        EXPECT_EQ(o.dm.Filter.Level, s.level) << s.flat;
        EXPECT_EQ(o.dm.Filter.Mode, s.mode) << s.flat;
        if (s.level == LevelJourney) {
            EXPECT_EQ(o.dm.Filter.Journey, s.journey) << s.flat;
        }
        EXPECT_EQ(o.dm.CDSVelmora.ViewCount(), s.points) << s.flat;
    }
}

// Two journeys at the same time (two recorders, or two tracks of one
// file) take turns in the time order: still one node each.
TEST(CreateDBTree, JourneysThatOverlapInTimeAreOneNodeEach) {
    test::TTempDir dir;
    std::string log;
    for (int second = 0; second < 40; ++second)
        log += "2008/05/01 07:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second) +
               ",120.1,E,22.5,N,,0,1," + (second % 2 ? "2" : "1") + ",,,\r\n";
    test::WriteBytes(dir / "log.nav", log);
    TdmVelmora dm;
    TJourneyTree tree;
    dm.OpenLogFile(dir / "log.nav", tree);
    EXPECT_EQ(tree.Outline(),
              "All\n"
              "  General\n"
              "    001.2008/05/01 07:00:00\n"
              "    002.2008/05/01 07:00:01\n");
    dm.TreeView1Change(*tree.FlatNode(3));
    EXPECT_EQ(dm.CDSVelmora.ViewCount(), 20u);
}

TEST(CreateDBTree, EqualModeNamesShareOneNode) {
    TModeNames names;
    names.Set(1, "");
    names.Set(4, "");
    TOpened o("mixed.nav", names);
    EXPECT_EQ(o.tree.Top(0)->ChildCount(), 3u);  // "", "5", "Traveling"
    EXPECT_EQ(o.tree.Top(0)->Child(0)->Text(), "");
    EXPECT_EQ(o.tree.Top(0)->Child(0)->ChildCount(), 2u);  // 001 (shared label, also when it returns later), 002
    EXPECT_EQ(o.selected, o.tree.Top(0)->Child(0));
    EXPECT_EQ(o.dm.Filter.Mode, 1);  // the first of the equal modes
    EXPECT_EQ(o.dm.CDSVelmora.ViewCount(), 5u);
}

TEST(CreateDBTree, PicturesFollowTheModeNames) {
    TOpened o("mixed.nav");
    const struct {
        size_t flat;
        int picture;
    } cases[] = {{0, 0}, {1, 0}, {2, 5}, {3, 1}, {6, 4}, {8, 3}};
    for (const auto& c : cases) EXPECT_EQ(o.dm.TreeView1GetImageIndex(o.Node(c.flat)), c.picture) << c.flat;
    o.dm.CDSVelmora.Close();
    EXPECT_EQ(o.dm.TreeView1GetImageIndex(o.Node(3)), std::nullopt);
}

TEST(TreeView1Change, SelectsFiltersAndShowsTheGrid) {
    TOpened o("journeys.nav");
    test::TWindowLog window;
    o.dm.Window = &window;
    o.dm.Flags.MapCurrent = true;
    o.dm.Filter.CustomFilter = true;
    o.dm.TreeView1Change(o.Node(3));
    EXPECT_EQ(o.dm.Filter.Journey, 2);
    EXPECT_FALSE(o.dm.Filter.CustomFilter);
    EXPECT_FALSE(o.dm.Flags.MapCurrent);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"picture 0", "parameters 0.11 KMs 2008/05/01 08:00:00 2008/05/01 08:00:01", "grid"}));
}

TEST(TreeView1Change, AJourneyNumberThatDoesNotReadBackIsAnError) {
    TOpened o("journeys.nav");
    TJourneyTree foreign;
    const std::array<std::string_view, 3> path{"All", "Sport", "0x1.2008/05/01 07:00:00"};
    const TJourneyNode* bad = foreign.AddTreePath(path);
    o.dm.Filter.CustomFilter = true;
    EXPECT_THROW(o.dm.TreeView1Change(*bad), ETrelvixError);
    EXPECT_EQ(o.dm.Filter.Level, LevelMode);  // as before
    EXPECT_EQ(o.dm.Filter.Mode, 4);
    EXPECT_FALSE(o.dm.Filter.CustomFilter);  // cleared before the number is read
}

TEST(TreeView1Click, ReturnsFromTheLandmarksAndTheCustomFilterOnly) {
    TOpened o("mixed.nav");
    const TJourneyNode& journey = o.Node(4);  // General 001 at 07:00
    o.dm.TreeView1Change(journey);
    ASSERT_EQ(o.dm.CDSVelmora.ViewCount(), 3u);  // journey 1 in General: both runs

    o.dm.ButtonPOIClick();
    ASSERT_EQ(o.dm.CDSVelmora.ViewCount(), 1u);
    o.dm.TreeView1Click(&journey);
    EXPECT_EQ(o.dm.Filter.Level, LevelJourney);
    EXPECT_EQ(o.dm.CDSVelmora.ViewCount(), 3u);

    o.dm.ButtonFilteringClick(*ParseLogDateTime("2008/05/01 07:00:00"), *ParseLogDateTime("2008/05/01 07:00:10"), 0, 200);
    ASSERT_EQ(o.dm.CDSVelmora.ViewCount(), 2u);
    o.dm.TreeView1Click(&journey);
    EXPECT_EQ(o.dm.Filter.Level, LevelJourney);
    EXPECT_EQ(o.dm.CDSVelmora.ViewCount(), 3u);

    // A second click without those views in between changes nothing.
    o.dm.Filter.Mode = 4;  // would show if the click filtered again
    o.dm.TreeView1Click(&journey);
    EXPECT_EQ(o.dm.Filter.Mode, 4);
    o.dm.TreeView1Click(nullptr);
}

TEST(LoadNav, AnUnreadableFileLeavesTheTableClosedAndTheTreeAsItWas) {
    TOpened o("journeys.nav");
    test::WriteBytes(o.dir / "long.nav", "2008/05/01 07:00:00,120.1,E,22.5,N," + std::string(20000, 'x') + "\r\n");
    EXPECT_THROW(o.dm.LoadNav(o.dir / "long.nav"), ETrelvixError);
    EXPECT_FALSE(o.dm.CDSVelmora.Active());
    EXPECT_EQ(o.tree.NodeCount(), 5u);
    o.dm.TreeView1Change(o.Node(2));  // filters nothing while closed
    EXPECT_EQ(o.dm.CDSVelmora.ViewCount(), 0u);
}

}  // namespace
}  // namespace trelvix
