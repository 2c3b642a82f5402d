/*
 * Tests for TTrackTable, which holds track rows in a stable time order and shows them through a
 * filtered view. Bookmarks name rows rather than view positions, so they hold across filters,
 * edits and inserts. Edit and Insert hand out a buffer that only Post writes into the table, and
 * Post reports to observers what changed. TTableWalk puts the cursor back and re-enables controls
 * when it ends.
 */
#include "core/track/TTrackTable.h"

#include "core/track/TNavFile.h"
#include "core/track/TTableWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvix {
namespace {

// Rows from "HH:MM:SS,JOURNEY" texts ("" time = null); the journey tells rows apart.
std::vector<TTrackPoint> Rows(std::initializer_list<std::pair<const char*, int>> rows) {
    // Each text becomes a log line whose only meaningful fields are the time and the journey index
    // at its end. An empty time leaves the date-time field blank, so the parsed row has a null
    // time.
    std::vector<TTrackPoint> out;
    for (const auto& [time, journey] : rows) {
        const std::string t = *time ? std::string("2008/05/01 ") + time : std::string();
        out.push_back(TNavFile::ParseLine(t + ",1,E,1,N,1,1,1," + std::to_string(journey)));
    }
    return out;
}

// The journey index of each view row in view order, which is how these tests compare views.
std::vector<int> Journeys(const TTrackTable& table) {
    std::vector<int> out;
    for (size_t i = 0; i < table.ViewCount(); ++i) out.push_back(table.Row(i).JOURNEY_INDEX);
    return out;
}

// A line holding only a date-time is enough to parse a time value for searches and edits.
TDateTime At(const char* time) { return TNavFile::ParseLine(std::string("2008/05/01 ") + time).GPS_DATETIME; }

bool Odd(const TTrackPoint& p) { return p.JOURNEY_INDEX % 2 != 0; }

// Records what observers are told, one letter per call.
struct TRecorder : TTrackTableObserver {
    // '[' and ']' mark a whole-view change, '<' and '>' an insert, '~' a row change and '@' a
    // cursor move, each followed by its view position.
    std::string calls;
    void ControlsDisabled() override { calls += 'D'; }
    void ControlsEnabled() override { calls += 'E'; }
    void ViewAboutToChange() override { calls += '['; }
    void ViewChanged() override { calls += ']'; }
    void RowAboutToBeInserted(size_t pos) override { calls += '<' + std::to_string(pos); }
    void RowInserted(size_t pos) override { calls += '>' + std::to_string(pos); }
    void RowChanged(size_t pos) override { calls += '~' + std::to_string(pos); }
    void CursorMoved(size_t pos) override { calls += '@' + std::to_string(pos); }
};

// Times 02, 01, null, 01, 00 give journeys 3 (null first), 5 (00), then 2 and 4 (both 01, in input
// order), then 1 (02).
TEST(TrackTable, OpensInTimeOrderStableWithNullTimesFirst) {
    TTrackTable table;
    table.Open(Rows({{"07:00:02", 1}, {"07:00:01", 2}, {"", 3}, {"07:00:01", 4}, {"07:00:00", 5}}));
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(Journeys(table), (std::vector<int>{3, 5, 2, 4, 1}));
    EXPECT_EQ(table.RecNo(), 0u);
    table.Close();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.ViewCount(), 0u);
    EXPECT_FALSE(table.HasCurrent());
}

TEST(TrackTable, AGivenOrderIsTakenOnlyWhenItIsTheStableTimeOrder) {
    auto rows = [] { return Rows({{"07:00:02", 1}, {"07:00:01", 2}, {"", 3}, {"07:00:01", 4}, {"07:00:00", 5}}); };
    const std::vector<int> stable = {3, 5, 2, 4, 1};
    // Each order lists input row indices. The first, rows 2,4,1,3,0, gives journeys 3,5,2,4,1,
    // which is the stable order. Every other order must be ignored, so the table sorts the rows
    // itself.
    const std::vector<std::vector<uint32_t>> orders = {
        {2, 4, 1, 3, 0},  // the stable order itself
        {2, 4, 3, 1, 0},  // equal times swapped
        {4, 2, 1, 3, 0},  // out of time order
        {2, 4, 1, 1, 0},  // a row twice
        {2, 4, 1, 3, 9},  // no such row
        {2, 4, 1, 3},     // a row short
        {},               // none given
    };
    for (const auto& order : orders) {
        TTrackTable table;
        table.Open(rows(), order);
        EXPECT_EQ(Journeys(table), stable) << order.size();
        // OrderedRow indexes the full time order, and that order ends the same whichever order was
        // given.
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(table.OrderedRow(i).JOURNEY_INDEX, stable[i]);
    }
}

// The rows are opened out of time order, but the predicate still sees them by time, each exactly
// once.
TEST(TrackTable, FilterPassesEveryRowOnceInTimeOrder) {
    TTrackTable table;
    table.Open(Rows({{"07:00:03", 3}, {"07:00:01", 1}, {"07:00:02", 2}, {"07:00:04", 4}}));
    std::vector<int> seen;
    table.ApplyFilter([&](const TTrackPoint& p) {
        seen.push_back(p.JOURNEY_INDEX);
        return Odd(p);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Journeys(table), (std::vector<int>{1, 3}));
    // In an empty view there is no current row and Eof is set.
    table.ApplyFilter([](const TTrackPoint&) { return false; });
    EXPECT_TRUE(table.ViewEmpty());
    EXPECT_FALSE(table.HasCurrent());
    EXPECT_TRUE(table.Eof());
    table.ClearFilter();
    EXPECT_EQ(table.ViewCount(), 4u);
}

TEST(TrackTable, CursorWalksTheView) {
    TTrackTable table;
    table.Open(Rows({{"07:00:01", 1}, {"07:00:02", 2}, {"07:00:03", 3}}));
    std::vector<int> walked;
    for (table.First(); !table.Eof(); table.Next()) walked.push_back(table.Current().JOURNEY_INDEX);
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));
    // Next past the last row sets Eof without moving RecNo off the last row.
    EXPECT_EQ(table.RecNo(), 2u);  // stays on the last row
    table.Prior();
    EXPECT_EQ(table.Current().JOURNEY_INDEX, 2);
    table.First();
    table.Prior();
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecNo(), 0u);
    // Last sets Eof as well as moving to the last row.
    table.Last();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.Current().JOURNEY_INDEX, 3);
}

TEST(TrackTable, BookmarksOutliveFilters) {
    TTrackTable table;
    // Journeys 3 and 5 share 07:00:03. The bookmark at RecNo 3 is journey 5, which must be found
    // again and not its twin.
    table.Open(Rows({{"07:00:01", 1}, {"07:00:02", 2}, {"07:00:03", 3}, {"07:00:03", 5}}));
    table.MoveTo(3);
    const auto mark = table.GetBookmark();
    table.ApplyFilter(Odd);
    ASSERT_TRUE(table.GotoBookmark(mark));
    EXPECT_EQ(table.Current().JOURNEY_INDEX, 5);  // the right one of two equal times
    // The Odd view is journeys 1, 3, 5, so journey 5 now sits at position 2.
    EXPECT_EQ(table.RecNo(), 2u);
    table.MoveTo(0);
    const auto second = table.GetBookmark();
    table.ApplyFilter([](const TTrackPoint& p) { return p.JOURNEY_INDEX != 1; });
    // The second bookmark is journey 1, which the new filter hides. RecNo 0 is now journey 3.
    EXPECT_FALSE(table.GotoBookmark(second));  // not in the view: the cursor stays
    EXPECT_EQ(table.RecNo(), 0u);
    EXPECT_FALSE(table.GotoBookmark(TTrackTable::NoBookmark));
}

TEST(TrackTable, SearchesTheViewByTime) {
    TTrackTable table;
    table.Open(Rows({{"07:00:01", 1}, {"07:00:03", 3}, {"07:00:03", 5}, {"07:00:05", 7}, {"07:00:04", 4}}));
    // FindKey gives the first view position with exactly that time, or npos. LowerBound gives the
    // first position whose time is not less, or ViewCount when every row is earlier. For example,
    // 03 gives 1 for both, because journey 3 comes before 5, and 04 gives npos and 3, the position
    // of 05.
    table.ApplyFilter(Odd);  // 1, 3, 5, 7 at 01, 03, 03, 05
    const struct {
        const char* time;
        size_t key, lower;
    } cases[] = {
        {"07:00:00", TTrackTable::npos, 0}, {"07:00:01", 0, 0}, {"07:00:03", 1, 1},
        {"07:00:04", TTrackTable::npos, 3},  // 04 is filtered out
        {"07:00:06", TTrackTable::npos, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.FindKey(At(c.time)), c.key) << c.time;
        EXPECT_EQ(table.LowerBound(At(c.time)), c.lower) << c.time;
    }
    EXPECT_TRUE(table.Locate(At("07:00:05")));
    EXPECT_EQ(table.Current().JOURNEY_INDEX, 7);
    // A failed Locate leaves the cursor where it was.
    EXPECT_FALSE(table.Locate(At("07:00:04")));
    EXPECT_EQ(table.Current().JOURNEY_INDEX, 7);
}

TEST(TrackTable, EditPostsIntoTheRowAndANewTimeMovesIt) {
    TTrackTable table;
    TRecorder recorder;
    table.Open(Rows({{"07:00:01", 1}, {"07:00:02", 2}, {"07:00:03", 3}}));
    table.AddObserver(&recorder);
    table.MoveTo(1);
    table.Edit().FILENAME() = "IMG_1.JPG";
    EXPECT_TRUE(table.Row(1).FILENAME().Empty());  // not before the post
    table.Post();
    EXPECT_EQ(table.Row(1).FILENAME().View(), "IMG_1.JPG");
    // '@1' comes from MoveTo and '~1' from the Post. A post that keeps the time reports only that
    // row.
    EXPECT_EQ(recorder.calls, "@1~1");

    recorder.calls.clear();
    const auto mark = table.GetBookmark();
    table.Edit().GPS_DATETIME = At("07:00:09");
    table.Post();
    // A post with a new time re-sorts the row to the end, 09. The view is reported as a whole
    // change, and then the cursor follows the row to position 2.
    EXPECT_EQ(Journeys(table), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(table.RecNo(), 2u);
    // The bookmark follows the row, not its old position.
    EXPECT_EQ(table.GetBookmark(), mark);
    EXPECT_EQ(recorder.calls, "[]@2");

    table.Edit().FILENAME() = "dropped";
    table.Cancel();
    EXPECT_EQ(table.Current().FILENAME().View(), "IMG_1.JPG");
    // Cancel drops the buffer, and the table is back in Browse state.
    EXPECT_EQ(table.State(), TTrackTable::TState::Browse);
}

TEST(TrackTable, InsertPlacesTheRowByTimeAndMakesItCurrent) {
    TTrackTable table;
    TRecorder recorder;
    table.Open(Rows({{"07:00:01", 1}, {"07:00:03", 3}, {"07:00:05", 5}}));
    table.ApplyFilter([](const TTrackPoint& p) { return p.JOURNEY_INDEX != 3; });
    table.AddObserver(&recorder);
    const auto before = table.GetBookmark();
    TTrackPoint& row = table.Insert();
    // Journey 9 takes the time of journey 3, which the filter hides.
    row = TNavFile::ParseLine("2008/05/01 07:00:03,1,E,1,N,1,1,1,9");  // same time as a hidden row
    table.Post();
    EXPECT_EQ(Journeys(table), (std::vector<int>{1, 9, 5}));
    EXPECT_EQ(table.Current().JOURNEY_INDEX, 9);
    // RowCount counts every row, hidden ones included, unlike ViewCount.
    EXPECT_EQ(table.RowCount(), 4u);
    // One insert is reported at view position 1, followed by the cursor move onto it.
    EXPECT_EQ(recorder.calls, "<1>1@1");
    ASSERT_TRUE(table.GotoBookmark(before));  // older bookmarks still hold
    EXPECT_EQ(table.Current().JOURNEY_INDEX, 1);
    table.ClearFilter();
    EXPECT_EQ(Journeys(table), (std::vector<int>{1, 3, 9, 5}));  // after the equal time already there
}

// Undoing a photo mapping: the rows it added are taken out again and the
// rows it changed get their texts back, whatever form the view had.
TEST(TrackTable, PutBackAndTruncateRowsRestoreRowsWithTheirTexts) {
    // The count of live text holders before the loop, so the closing check covers both passes.
    const size_t holders = TPointTexts::Holders();
    for (const bool filtered : {false, true}) {
        TTrackTable table;
        TRecorder recorder;
        std::vector<TTrackPoint> rows = Rows({{"07:00:01", 1}, {"07:00:02", 2}, {"07:00:03", 3}, {"07:00:04", 4}});
        rows[1].PATH() = "/home/ann";
        rows[1].FILENAME() = "IMG_1.JPG";
        rows[3].RESERVED() = "r";
        table.Open(std::move(rows));
        if (filtered) table.ApplyFilter([](const TTrackPoint& p) { return p.JOURNEY_INDEX != 3; });
        const std::vector<int> view = Journeys(table);
        // The test relies on bookmarks numbering the opened rows 0 to 3 and the inserted rows from
        // 4 on. Bookmark 1 is journey 2, which carries the PATH and FILENAME texts to restore
        // later.
        const TTrackPoint kept = table.BookmarkedRow(1);

        // A mapping: a photo on row 0, another taken off row 1, a new point before row 2 and one at the end.
        table.MoveTo(0);
        table.Edit().FILENAME() = "IMG_0.JPG";
        table.Post();
        table.GotoBookmark(1);
        TTrackPoint& edit = table.Edit();
        edit.PATH() = "";
        edit.FILENAME() = "";
        table.Post();
        // Journey 8 gets journey 2's time of 07:00:02 and journey 9 the last time, so they become
        // bookmarks 4 and 5.
        for (const char* line : {"2008/05/01 07:00:02,1,E,1,N,1,1,1,8", "2008/05/01 07:00:09,1,E,1,N,1,1,1,9"}) {
            table.Insert() = TNavFile::ParseLine(line);
            table.Post();
        }
        table.GotoBookmark(4);
        table.Edit().FILENAME() = "IMG_8.JPG";
        table.Post();
        table.GotoBookmark(1);
        table.AddObserver(&recorder);

        // TruncateRows(4) drops every row with a bookmark of 4 or more, here both inserted rows.
        // PutBack then restores rows 0 and 1 by bookmark with their earlier contents.
        table.TruncateRows(4);
        TTrackPoint back = table.BookmarkedRow(0);
        back.FILENAME() = "";
        table.PutBack(0, std::move(back));
        table.PutBack(1, kept);
        EXPECT_EQ(Journeys(table), view) << filtered;
        EXPECT_EQ(table.RowCount(), 4u);
        EXPECT_EQ(table.Current().JOURNEY_INDEX, 2);  // the cursor stayed on its row
        // The truncate changes the view as a whole, and the cursor stays on journey 2 at position
        // 1 in both views. Then '~0' and '~1' report the two put-back rows.
        EXPECT_EQ(recorder.calls, "[]@1~0~1") << filtered;
        EXPECT_TRUE(table.BookmarkedRow(0).FILENAME().Empty());
        EXPECT_EQ(table.BookmarkedRow(1).PATH().View(), "/home/ann");
        EXPECT_EQ(table.BookmarkedRow(1).FILENAME().View(), "IMG_1.JPG");
        EXPECT_EQ(table.BookmarkedRow(3).RESERVED().View(), "r");
        // PutBack refuses a row whose time differs from the one it replaces, and a bookmark that
        // no longer exists.
        EXPECT_THROW(table.PutBack(2, table.BookmarkedRow(3)), std::exception);  // another time
        EXPECT_THROW(table.PutBack(4, kept), std::exception);                    // no such row
        table.RemoveObserver(&recorder);
    }
    EXPECT_EQ(TPointTexts::Holders(), holders);  // every text went with its rows
}

// A view is held as runs of the order or listed row by row, by how broken
// up it is: both forms show the same rows and find them alike, in a table
// whose rows came in time order and in one that had to be sorted.
TEST(TrackTable, AViewOfFewOrManyStretchesShowsTheSameRows) {
    constexpr int N = 200000;  // every other row makes 100,000 runs: past the point where runs stop paying
    const struct {
        const char* name;
        bool (*accept)(int);
    } filters[] = {
        {"all", [](int) { return true; }},
        {"none", [](int) { return false; }},
        {"long stretches", [](int i) { return i / 1000 % 3 != 1; }},
        {"all but every 997th", [](int i) { return i % 997 != 0; }},
        {"every other", [](int i) { return i % 2 == 0; }},
        {"the last only", [](int i) { return i == N - 1; }},
    };
    for (const bool shuffled : {false, true}) {
        std::vector<TTrackPoint> rows(N);
        for (int i = 0; i < N; ++i) {
            // With shuffled, neighbours are swapped (row 0 is stored at index 1 and so on), so
            // opening has to sort. N is even, so i + 1 never runs past the end.
            TTrackPoint& p = rows[shuffled ? (i % 2 == 0 ? i + 1 : i - 1) : i];  // pairs swapped
            // Times rise with the journey index, so every view lists journeys in increasing order.
            p.GPS_DATETIME = 40000 + i * OneSecond;
            p.SetNull(TField::GPS_DATETIME, false);
            p.JOURNEY_INDEX = i;
        }
        TTrackTable table;
        table.Open(std::move(rows));
        for (const auto& f : filters) {
            table.ApplyFilter([&](const TTrackPoint& p) { return f.accept(p.JOURNEY_INDEX); });
            std::vector<int> expected;
            for (int i = 0; i < N; ++i)
                if (f.accept(i)) expected.push_back(i);
            ASSERT_EQ(Journeys(table), expected) << f.name << shuffled;
            // Probes the first, a third-way and the last view position. The break keeps size() -
            // 1, which wraps on an empty view, from being used.
            for (size_t k : {size_t{0}, expected.size() / 3, expected.size() - 1}) {
                if (expected.empty()) break;
                const TDateTime time = 40000 + expected[k] * OneSecond;
                EXPECT_EQ(table.FindKey(time), k) << f.name;
                EXPECT_EQ(table.LowerBound(time), k) << f.name;
                // RowIdOf gives the bookmark of a view position. The cursor leaves with First, so
                // the jump back is a real search.
                const auto mark = table.RowIdOf(k);
                table.First();
                ASSERT_TRUE(table.GotoBookmark(mark)) << f.name;
                EXPECT_EQ(table.RecNo(), k) << f.name;
            }
        }
        // An edit after a pass of runs: the row moves to its new time.
        table.ApplyFilter([](const TTrackPoint& p) { return p.JOURNEY_INDEX % 997 != 0; });
        table.MoveTo(0);
        table.Edit().GPS_DATETIME = 40000 + (N + 5) * OneSecond;
        table.Post();
        EXPECT_EQ(table.RecNo(), table.ViewCount() - 1);
        // Moved past every other time, journey 1 is now last in the view and last in the full
        // order, and journey 2 starts the view.
        EXPECT_EQ(table.Current().JOURNEY_INDEX, 1);
        EXPECT_EQ(table.Row(0).JOURNEY_INDEX, 2);
        EXPECT_EQ(table.OrderedRow(N - 1).JOURNEY_INDEX, 1);
    }
}

TEST(TrackTable, EditingNeedsAnOpenTableAndACurrentRow) {
    TTrackTable table;
    EXPECT_THROW(table.Edit(), std::exception);
    EXPECT_THROW(table.Insert(), std::exception);
    table.Open({});
    // An open but empty table has no current row to edit, yet Insert is allowed. While that insert
    // is pending, a second edit is refused.
    EXPECT_THROW(table.Edit(), std::exception);
    table.Insert();
    EXPECT_THROW(table.Edit(), std::exception);  // one edit at a time
}

TEST(TrackTable, DisabledControlsHearNoCursorMovesUntilEnabled) {
    TTrackTable table;
    TRecorder recorder;
    table.Open(Rows({{"07:00:01", 1}, {"07:00:02", 2}, {"07:00:03", 3}}));
    table.MoveTo(2);
    table.AddObserver(&recorder);
    {
        // The walk remembers RecNo 2 and disables controls itself, which is the 'D'. The inner
        // Disable and Enable add nothing, and the moves in between go unreported.
        TTableWalk walk(table);
        table.DisableControls();  // nested
        for (table.First(); !table.Eof(); table.Next()) {
        }
        table.EnableControls();
    }  // the walk returns to the remembered row
    EXPECT_EQ(table.RecNo(), 2u);
    // Only when the walk ends are controls enabled, 'E', and the one return to row 2 reported,
    // '@2'.
    EXPECT_EQ(recorder.calls, "DE@2");
    table.RemoveObserver(&recorder);
    table.First();
    // A removed observer hears nothing more.
    EXPECT_EQ(recorder.calls, "DE@2");
}

TEST(TrackTable, AWalkGoesBackAlsoWhenItFails) {
    TTrackTable table;
    table.Open(Rows({{"07:00:01", 1}, {"07:00:02", 2}}));
    table.MoveTo(1);
    try {
        TTableWalk walk(table);
        table.First();
        // The walk's destructor runs while the exception unwinds, restoring the cursor and
        // re-enabling controls.
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(table.RecNo(), 1u);
    EXPECT_FALSE(table.ControlsDisabled());
}

}  // namespace
}  // namespace trelvix
