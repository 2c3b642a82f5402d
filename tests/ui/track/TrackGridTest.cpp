/*
 * Checks the track grid against the whole journeys fixture: its column titles, widths and hidden
 * column; the colour of rows that carry a photograph; and how the grid's current row and the table
 * cursor follow each other. SetUp opens the log, clicks the POI button, then sets the filter level
 * to all modes and filters again, so every point is a row. The helpers read a pixel from a grabbed
 * image of the grid and find a row by its time text.
 */
#include "tests/ui/UiTestSupport.h"

#include "ui/track/TTrackGrid.h"
#include "core/datamodule/TdmVelmora.h"

#include <QHeaderView>
#include <QImage>

#include <cmath>
#include <QToolButton>

namespace trelvix::ui::test {

namespace {

class TrackGrid : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        Start();
        OpenLog(CopyFixture("journeys.nav"));
        Named<QToolButton>("ButtonPOI")->click();  // any selection will do; then the whole log:
        Dm().Filter.Level = LevelAllModes;
        Dm().LogFiltering();
        grid_ = Window().dbgrd1;
    }
    // The colour at the left edge of a cell, away from its text.
    QRgb CellColour(const QImage& shot, int row, TField field) const {
        // visualRect is in viewport coordinates, while grab() images the whole grid including its
        // headers, so the point is mapped into the grid's own coordinates.
        const QRect r = grid_->visualRect(grid_->GridModel()->index(row, TTrackGridModel::ColumnOf(field)));
        const QPoint p = grid_->viewport()->mapTo(grid_, QPoint(r.left() + 2, r.center().y()));
        return shot.pixel(p);
    }
    // Matches the text of column 0, the DATETIME column; returns -1 when no row has that time.
    int RowOf(const QString& time) const {
        for (int r = 0; r < grid_->GridModel()->rowCount(); ++r)
            if (grid_->GridModel()->index(r, 0).data().toString() == time) return r;
        return -1;
    }
    TTrackGrid* grid_ = nullptr;
};

}  // namespace

TEST_F(TrackGrid, ColumnsInOrderWithTheirTitlesAndWidths) {
    struct Column {
        const char* title;
        int width;  // 0: hidden
    };
    // Widths are unscaled; RESERVED is the only hidden column.
    const Column expected[] = {{"DATETIME", 120}, {"LONGITUDE", 100}, {"EW", 64},   {"LATITUDE", 100},
                               {"NS", 64},        {"ALTITUDE", 64},   {"SPEED", 64}, {"PATH", 64},
                               {"FILENAME", 64},  {"RESERVED", 0},    {"MODE", 64},  {"JOURNEY_INDEX", 64}};
    ASSERT_EQ(grid_->model()->columnCount(), 12);
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(grid_->model()->headerData(c, Qt::Horizontal).toString(), expected[c].title);
        EXPECT_EQ(grid_->isColumnHidden(c), expected[c].width == 0) << c;
        if (expected[c].width) {
            // Scaled and rounded; for example, 120 at a scale of 1.25 gives 150.
            EXPECT_EQ(grid_->columnWidth(c), std::lround(expected[c].width * grid_->ColumnScale())) << c;
        }
    }
    // A width the user set survives the next filter pass.
    grid_->horizontalHeader()->resizeSection(1, 250);
    // A filter pass rebuilds the rows, but the width set by hand must stay.
    Dm().LogFiltering();
    EXPECT_EQ(grid_->columnWidth(1), 250);
}

TEST_F(TrackGrid, RowWithAPhotographIsPaintedFuchsiaSelectedOrNot) {
    const int photo = RowOf("2008/05/12 14:30:05");
    const int blanks = RowOf("2008/05/12 14:30:10");  // FILENAME of blanks only
    const int plain = RowOf("2008/05/12 14:30:00");
    ASSERT_GE(photo, 0);
    ASSERT_GE(blanks, 0);
    ASSERT_GE(plain, 0);
    const QRgb fuchsia = qRgb(0xFF, 0x00, 0xFF);

    // The cursor is put on another row first, so the photo row is checked unselected.
    Dm().CDSVelmora.MoveTo(static_cast<size_t>(plain));
    QImage shot = grid_->grab().toImage();
    for (TField f : {TField::GPS_DATETIME, TField::LATITUDE, TField::SPEED})
        EXPECT_EQ(CellColour(shot, photo, f), fuchsia);
    EXPECT_NE(CellColour(shot, blanks, TField::GPS_DATETIME), fuchsia);
    EXPECT_NE(CellColour(shot, plain, TField::GPS_DATETIME), fuchsia);

    // Selected, the photo row keeps its colour.
    Dm().CDSVelmora.MoveTo(static_cast<size_t>(photo));
    // Moving the table cursor also moves the grid's current row.
    ASSERT_EQ(grid_->currentIndex().row(), photo);
    shot = grid_->grab().toImage();
    EXPECT_EQ(CellColour(shot, photo, TField::LONGITUDE), fuchsia);
}

TEST_F(TrackGrid, GridAndTableCursorFollowEachOther) {
    Dm().CDSVelmora.MoveTo(3);
    EXPECT_EQ(grid_->currentIndex().row(), 3);
    // Only the cursor row carries the marker in its row header.
    EXPECT_EQ(grid_->model()->headerData(3, Qt::Vertical).toString(), QString::fromUtf8("\u25B6"));
    EXPECT_EQ(grid_->model()->headerData(2, Qt::Vertical).toString(), "");
    // The other direction: setting the grid's current index moves the table cursor to row 5.
    grid_->setCurrentIndex(grid_->model()->index(5, 1));
    EXPECT_EQ(Dm().CDSVelmora.RecNo(), 5u);
}

}  // namespace trelvix::ui::test
