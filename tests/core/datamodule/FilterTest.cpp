#include "core/track/TFilterSelection.h"
#include "core/datamodule/TdmVelmora.h"

#include "tests/core/TestFiles.h"
#include "tests/core/datamodule/TWindowLog.h"
#include "core/track/TNavFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvix {
namespace {

TTrackPoint Point(const std::string& line) { return TNavFile::ParseLine(line); }
TDateTime At(const char* time) { return *ParseLogDateTime(time); }

TEST(FilterRecord, EachLevelAndItsBounds) {
    TFilterSelection range;
    range.Level = LevelRange;
    range.RangeStart = At("2008/05/01 07:00:00");
    range.RangeEnd = At("2008/05/01 08:00:00");
    range.SpeedLower = 10;
    range.SpeedUpper = 12;
    TFilterSelection mode2;
    mode2.Level = LevelMode;
    mode2.Mode = 2;
    TFilterSelection journey7 = mode2;
    journey7.Level = LevelJourney;
    journey7.Journey = 7;
    TFilterSelection landmarks, all, other;
    landmarks.Level = LevelLandmarks;
    all.Level = LevelAllModes;
    other.Level = 9;

    const struct {
        const TFilterSelection& filter;
        const char* line;
        bool accepted;
    } cases[] = {
        {landmarks, "2008/05/01 07:00:00,1,E,1,N,1,1,-1,1", true},
        {landmarks, "2008/05/01 07:00:00,1,E,1,N,1,1,1,1", false},
        {landmarks, "2008/05/01 07:00:00,1,E,1,N,1,1,-2,1", false},  // only -1 marks a landmark
        {all, "2008/05/01 07:00:00,1,E,1,N,1,1,1,1", true},
        {all, "2008/05/01 07:00:00,1,E,1,N,1,1,-1,1", false},  // never a landmark
        {all, "2008/05/01 07:00:00,1,E,1,N,1,1,,1", false},    // null mode counts as 0
        {all, "2008/05/01 07:00:00,1,E,1,N,1,1,5,1", true},
        {mode2, "2008/05/01 07:00:00,1,E,1,N,1,1,2,3", true},
        {mode2, "2008/05/01 07:00:00,1,E,1,N,1,1,3,3", false},
        {journey7, "2008/05/01 07:00:00,1,E,1,N,1,1,2,7", true},
        {journey7, "2008/05/01 07:00:00,1,E,1,N,1,1,2,8", false},
        {journey7, "2008/05/01 07:00:00,1,E,1,N,1,1,1,7", false},
        // Range: both time bounds and both speed bounds are inclusive; the
        // speed is rounded halves to even; the mode is not looked at.
        {range, "2008/05/01 07:00:00,1,E,1,N,1,11,1,1", true},
        {range, "2008/05/01 08:00:00,1,E,1,N,1,11,1,1", true},
        {range, "2008/05/01 06:59:59,1,E,1,N,1,11,1,1", false},
        {range, "2008/05/01 08:00:01,1,E,1,N,1,11,1,1", false},
        {range, "2008/05/01 07:30:00,1,E,1,N,1,10,1,1", true},
        {range, "2008/05/01 07:30:00,1,E,1,N,1,12,1,1", true},
        {range, "2008/05/01 07:30:00,1,E,1,N,1,9.5,1,1", true},    // tested as 10
        {range, "2008/05/01 07:30:00,1,E,1,N,1,10.5,1,1", true},   // tested as 10
        {range, "2008/05/01 07:30:00,1,E,1,N,1,12.5,1,1", true},   // tested as 12
        {range, "2008/05/01 07:30:00,1,E,1,N,1,8.5,1,1", false},   // tested as 8
        {range, "2008/05/01 07:30:00,1,E,1,N,1,13.5,1,1", false},  // tested as 14
        {range, "2008/05/01 07:30:00,1,E,1,N,1,1E300,1,1", false},
        {range, "2008/05/01 07:30:00,1,E,1,N,1,11,-1,1", true},    // a landmark in the range
        {range, ",1,E,1,N,1,11,1,1", false},                       // null time counts as 0
        {other, ",,,,,,,,", true},                                 // any other level takes all
    };
    for (const auto& c : cases) EXPECT_EQ(c.filter.Accepts(Point(c.line)), c.accepted) << c.filter.Level << " " << c.line;

    TFilterSelection slow = range;
    slow.SpeedLower = 0;
    slow.SpeedUpper = 0;
    EXPECT_TRUE(slow.Accepts(Point("2008/05/01 07:30:00,1,E,1,N,1,,1,1")));  // null speed counts as 0
    EXPECT_TRUE(slow.Accepts(Point("2008/05/01 07:30:00,1,E,1,N,1,0.5,1,1")));
}

// A data module with a log loaded from the given lines.
struct TLoaded {
    test::TTempDir dir;
    TdmVelmora dm;
    explicit TLoaded(const std::string& log) {
        test::WriteBytes(dir / "log.nav", log);
        dm.LoadNav(dir / "log.nav");
    }
};

const char* const DayLog =
    "2008/05/01 07:00:00,0,E,0,N,10,0,1,1\r\n"
    "2008/05/01 07:00:10,0,E,0.001,N,12,10.5,1,1\r\n"
    "2008/05/01 07:30:00,1,E,1,N,50,30,-1,1\r\n"
    "2008/05/01 08:00:00,0,E,0.002,N,14,11.5,2,2\r\n"
    "2008/05/01 09:00:00,0,E,0.003,N,16,20,2,2\r\n";

TEST(LogFiltering, RangeFollowsTheAcceptedPointsAndStaysWhenNoneIs) {
    TLoaded l(DayLog);
    TdmVelmora& dm = l.dm;
    EXPECT_EQ(dm.Filter.Level, LevelAllModes);
    EXPECT_EQ(dm.CDSVelmora.ViewCount(), 4u);
    EXPECT_EQ(dm.Filter.RangeStart, At("2008/05/01 07:00:00"));
    EXPECT_EQ(dm.Filter.RangeEnd, At("2008/05/01 09:00:00"));
    EXPECT_EQ(dm.ShowParameters().TotalDistance, "0.33 KMs");

    dm.Filter.Level = LevelMode;
    dm.Filter.Mode = 2;
    dm.LogFiltering();
    EXPECT_EQ(dm.Filter.RangeStart, At("2008/05/01 08:00:00"));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 0u);

    dm.Filter.Mode = 3;  // nothing in mode 3
    dm.LogFiltering();
    EXPECT_TRUE(dm.CDSVelmora.ViewEmpty());
    EXPECT_EQ(dm.Filter.RangeStart, At("2008/05/01 08:00:00"));
    EXPECT_EQ(dm.Filter.RangeEnd, At("2008/05/01 09:00:00"));
    EXPECT_EQ(dm.ShowParameters().TotalTime, "0:0:0");  // reset values
    EXPECT_EQ(dm.ShowParameters().MinHeight, "0 Meters");
}

TEST(LogFiltering, LandmarksNeverReachTheStatistics) {
    TLoaded l(DayLog);
    l.dm.Filter.Level = LevelLandmarks;
    l.dm.LogFiltering();
    ASSERT_EQ(l.dm.CDSVelmora.ViewCount(), 1u);
    EXPECT_EQ(l.dm.Statistics.HighestAltitude, 0);
    EXPECT_EQ(l.dm.Filter.RangeStart, At("2008/05/01 07:30:00"));
}

TEST(LogFiltering, DoesNothingWhileTheTableIsClosed) {
    TdmVelmora dm;
    dm.Statistics.HighestSpeed = 42;
    dm.LogFiltering();
    EXPECT_EQ(dm.Statistics.HighestSpeed, 42);
}

TEST(ButtonFiltering, SetsTheRangeSelectionAndShowsIt) {
    TLoaded l(DayLog);
    test::TWindowLog window;
    l.dm.Window = &window;
    ASSERT_TRUE(l.dm.ButtonFilteringClick(At("2008/05/01 07:00:10"), At("2008/05/01 08:00:00"), 10, 12));
    // 10.5 is tested as 10, 11.5 as 12, the landmark's 30 is out.
    EXPECT_EQ(l.dm.CDSVelmora.ViewCount(), 2u);
    EXPECT_EQ(l.dm.Filter.Level, LevelRange);
    EXPECT_TRUE(l.dm.Filter.CustomFilter);
    EXPECT_EQ(window.calls, (std::vector<std::string>{
                                "picture 1", "parameters 0.11 KMs 2008/05/01 07:00:10 2008/05/01 08:00:00"}));

    // A range whose start lies after its end accepts nothing; the button
    // then does nothing until another selection shows points again.
    ASSERT_TRUE(l.dm.ButtonFilteringClick(At("2008/05/01 09:00:00"), At("2008/05/01 07:00:00"), 0, 200));
    EXPECT_TRUE(l.dm.CDSVelmora.ViewEmpty());
    EXPECT_EQ(window.calls.back(), "parameters 0 KMs 2008/05/01 09:00:00 2008/05/01 07:00:00");
    EXPECT_FALSE(l.dm.ButtonFilteringClick(At("2008/05/01 07:00:00"), At("2008/05/01 09:00:00"), 0, 200));

    TdmVelmora closed;
    EXPECT_FALSE(closed.ButtonFilteringClick(0, 1, 0, 200));
}

TEST(ButtonPOI, ShowsTheLandmarksWithoutRefreshingTheSummary) {
    TLoaded l(DayLog);
    test::TWindowLog window;
    l.dm.Window = &window;
    l.dm.Filter.CustomFilter = true;
    l.dm.ButtonPOIClick();
    EXPECT_EQ(l.dm.Filter.Level, LevelLandmarks);
    EXPECT_FALSE(l.dm.Filter.CustomFilter);
    EXPECT_EQ(l.dm.CDSVelmora.ViewCount(), 1u);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"picture 0", "grid"}));
}

TEST(LogFiltering, ALogOfUnreadableValuesLoadsFiltersAndSummarises) {
    TLoaded l(test::TestData("track/unreadable.nav"));
    TdmVelmora& dm = l.dm;
    EXPECT_EQ(dm.CDSVelmora.RowCount(), 8u);
    // Four points in mode 1; the quoted time reads as null and sorts first.
    // Two steps of 0.001 degree (the point without longitude is skipped);
    // no altitude is a whole number; the readable speeds are 7 and 7.5,
    // which counts as 8.
    EXPECT_EQ(dm.CDSVelmora.ViewCount(), 4u);
    const TSummaryTexts texts = dm.ShowParameters();
    EXPECT_EQ(texts.TotalDistance, "0.22 KMs");
    EXPECT_EQ(texts.TotalTime, "00:00:02");
    EXPECT_EQ(texts.TotalMoveTime, "00:00:02");
    EXPECT_EQ(texts.MaxHeight, "0 Meters");
    EXPECT_EQ(texts.MinHeight, "0 Meters");
    EXPECT_EQ(texts.MaxSpeed, "8 KMs/h");
    for (int level : std::vector<int>{LevelLandmarks, LevelAllModes, LevelMode, LevelJourney, LevelRange, 9}) {
        dm.Filter.Level = level;
        EXPECT_NO_THROW(dm.LogFiltering()) << level;
    }
}

}  // namespace
}  // namespace trelvix
