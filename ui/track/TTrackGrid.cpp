/*
 * Sets up the track grid's look, its column widths and the two-way link between the grid's current
 * row and the table's cursor. SetTable makes a model over the table and wires its signals.
 * FollowCursor moves the grid to the cursor with following_ set, and the selection lambda moves
 * the cursor to a chosen row unless following_ is set, so neither echoes the other. Widths live in
 * widths_: DesignedWidth seeds them, a user drag updates them and ApplyColumns reapplies them
 * after each model reset.
 */
#include "ui/track/TTrackGrid.h"

#include "ui/track/TTrackGridDelegate.h"

#include <QHeaderView>

#include <algorithm>
#include <cmath>

namespace trelvix::ui {

namespace {

struct TColumnWidth {
    TField field;
    int width;
};
// Looked up by field, not by position, so this order need not follow the grid's columns; a field
// missing here gets DefaultColumnWidth.
constexpr TColumnWidth ColumnWidths[] = {
    {TField::GPS_DATETIME, 120}, {TField::LONGITUDE, 100}, {TField::LATITUDE, 100}, {TField::NS, 64},
    {TField::ALTITUDE, 64},      {TField::SPEED, 64},      {TField::PATH, 64},      {TField::FILENAME, 64},
    {TField::MODE, 64},          {TField::JOURNEY_INDEX, 64},
};
constexpr int DefaultColumnWidth = 64;
constexpr int IndicatorWidth = 14;

}  // namespace

TTrackGrid::TTrackGrid(QWidget* parent) : QTableView(parent) {
    setObjectName("dbgrd1");
    setItemDelegate(new TTrackGridDelegate(this));
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // Every row has the same height, so a million rows cost nothing to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(IndicatorWidth);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setHighlightSections(false);
    for (int column = 0; column < FieldCount; ++column)
        widths_[static_cast<size_t>(column)] = DesignedWidth(TTrackGridModel::Columns[static_cast<size_t>(column)]);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // applying_ keeps ApplyColumns' own resizes, including hiding the RESERVED column, from
        // being written back, and a zero width is never stored.
        if (!applying_ && column >= 0 && column < FieldCount && width > 0) widths_[static_cast<size_t>(column)] = width;
    });
}

double TTrackGrid::ColumnScale() const {
    // A time takes about 110 pixels in the 8 pt font the widths were made for.
    const int timeWidth = fontMetrics().horizontalAdvance("2008/05/12 14:30:05") + 10;
    // Example: a time text 140 pixels wide gives (140 + 10) / 120 = 1.25, so a 64 pixel column
    // becomes 80; a smaller font never shrinks columns below their designed widths.
    return std::max(1.0, timeWidth / 120.0);
}

int TTrackGrid::DesignedWidth(TField field) const {
    int width = DefaultColumnWidth;
    for (const TColumnWidth& c : ColumnWidths)
        if (c.field == field) width = c.width;
    return static_cast<int>(std::lround(width * ColumnScale()));
}

void TTrackGrid::SetTable(TTrackTable* table) {
    TTrackGridModel* old = model_;
    model_ = table ? new TTrackGridModel(*table, this) : nullptr;
    // The old model is deleted only after the view has switched away from it, so the view never
    // holds a freed model.
    setModel(model_);
    delete old;
    if (!model_) return;
    connect(model_, &TTrackGridModel::CurrentRowChanged, this, &TTrackGrid::FollowCursor);
    connect(model_, &TTrackGridModel::modelReset, this, &TTrackGrid::ApplyColumns);
    connect(model_, &TTrackGridModel::ControlsEnabledChanged, this, [this](bool enabled) {
        viewport()->setUpdatesEnabled(enabled);
    });
    // selectionModel() is read after setModel, so this connects to the new model's selection. The
    // row is checked against the table and compared with RecNo so that a cursor already there is
    // not moved again.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (following_ || !current.isValid() || !model_) return;
        TTrackTable& t = model_->Table();
        if (static_cast<size_t>(current.row()) < t.ViewCount() && t.RecNo() != static_cast<size_t>(current.row()))
            t.MoveTo(static_cast<size_t>(current.row()));
    });
    ApplyColumns();
}

void TTrackGrid::ApplyColumns() {
    applying_ = true;
    for (int column = 0; column < FieldCount; ++column) setColumnWidth(column, widths_[static_cast<size_t>(column)]);
    setColumnHidden(TTrackGridModel::ColumnOf(TField::RESERVED), true);
    applying_ = false;
}

void TTrackGrid::FollowCursor(int row) {
    if (!model_ || row < 0 || row >= model_->rowCount()) return;
    following_ = true;
    // The grid keeps its current column, or takes column 0 when it has none.
    const QModelIndex target = model_->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
    following_ = false;
}

}  // namespace trelvix::ui
