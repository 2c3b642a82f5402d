/*
 * Serves the track table's current view to the grid as a table model and turns the table's
 * observer calls into Qt model signals. shownRows_ is the row count the views have been told of;
 * it changes only when an insert or a reset is finished, so between a begin and its end call the
 * views still see the old count. Cursor moves and control switches arriving on another thread are
 * reposted to the model's thread by a queued call before anything is emitted. The model is
 * registered with the table from construction to destruction.
 */
#include "ui/track/TTrackGridModel.h"

#include "ui/common/Text8Bit.h"
#include "core/track/FieldText.h"
#include "core/track/PhotographRules.h"

#include <QThread>

#include <algorithm>

namespace trelvix::ui {

TTrackGridModel::TTrackGridModel(TTrackTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {
    shownRows_ = static_cast<int>(table_.ViewCount());
    table_.AddObserver(this);
}

TTrackGridModel::~TTrackGridModel() { table_.RemoveObserver(this); }

int TTrackGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int TTrackGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Columns.size());
}

// A field not in Columns gives Columns.size(), one past the last column.
int TTrackGridModel::ColumnOf(TField field) {
    return static_cast<int>(std::find(Columns.begin(), Columns.end(), field) - Columns.begin());
}

bool TTrackGridModel::RowHasPhotograph(int row) const {
    return CarriesPhotograph(table_.Row(static_cast<size_t>(row)));
}

QVariant TTrackGridModel::data(const QModelIndex& index, int role) const {
    // A row is answered only when both the count the views know and the table's current view
    // contain it.
    if (!index.isValid() || index.row() >= shownRows_ || static_cast<size_t>(index.row()) >= table_.ViewCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const TField field = Columns[static_cast<size_t>(index.column())];
        return FromBytes(FieldText(table_.Row(static_cast<size_t>(index.row())), field));
    }
    case Qt::BackgroundRole:
        if (RowHasPhotograph(index.row())) return PhotoRowColor;
        return {};
    default: return {};
    }
}

QVariant TTrackGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The row indicator: a mark at the table's current row.
        if (role == Qt::DisplayRole) return section == currentRow_ ? QStringLiteral("\u25B6") : QString();
        return {};
    }
    if (role != Qt::DisplayRole || section < 0 || section >= static_cast<int>(Columns.size())) return {};
    // Indexed by the field's numeric value, not by grid column, so this order must match TField's.
    static const char* const titles[FieldCount] = {"DATETIME", "LONGITUDE", "EW",   "LATITUDE", "NS",   "ALTITUDE",
                                                   "SPEED",    "MODE",      "JOURNEY_INDEX", "PATH", "FILENAME",
                                                   "RESERVED"};
    return QString::fromLatin1(titles[static_cast<size_t>(Columns[static_cast<size_t>(section)])]);
}

bool TTrackGridModel::OnOwnThread() const { return QThread::currentThread() == thread(); }

void TTrackGridModel::ControlsDisabled() {
    if (!OnOwnThread()) {
        QMetaObject::invokeMethod(this, [this] { emit ControlsEnabledChanged(false); }, Qt::QueuedConnection);
        return;
    }
    emit ControlsEnabledChanged(false);
}

void TTrackGridModel::ControlsEnabled() {
    if (!OnOwnThread()) {
        QMetaObject::invokeMethod(this, [this] { emit ControlsEnabledChanged(true); }, Qt::QueuedConnection);
        return;
    }
    emit ControlsEnabledChanged(true);
}

// A worker only walks the table (cursor and controls); changes of the view
// itself always come from the model's own thread.
void TTrackGridModel::ViewAboutToChange() { beginResetModel(); }

void TTrackGridModel::ViewChanged() {
    shownRows_ = static_cast<int>(table_.ViewCount());
    // The row indicator is cleared on each reset and comes back with the next cursor move.
    currentRow_ = -1;
    endResetModel();
}

void TTrackGridModel::RowAboutToBeInserted(size_t viewPos) {
    beginInsertRows({}, static_cast<int>(viewPos), static_cast<int>(viewPos));
}

void TTrackGridModel::RowInserted(size_t) {
    shownRows_ = static_cast<int>(table_.ViewCount());
    endInsertRows();
}

void TTrackGridModel::RowChanged(size_t viewPos) {
    const int row = static_cast<int>(viewPos);
    // The whole row is marked changed, which also refreshes its photograph colour.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TTrackGridModel::CursorMoved(size_t viewPos) {
    const int row = static_cast<int>(viewPos);
    if (!OnOwnThread()) {
        // The row is captured as an int and the call repeats on the model's thread, where the
        // thread check passes.
        QMetaObject::invokeMethod(this, [this, row] { CursorMoved(static_cast<size_t>(row)); }, Qt::QueuedConnection);
        return;
    }
    const int previous = currentRow_;
    currentRow_ = row;
    // Both the old and the new indicator rows are repainted, skipping an old row already past
    // shownRows_; a move from row 3 to row 7 repaints headers 3 and 7.
    if (previous >= 0 && previous < shownRows_) emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row < shownRows_) emit headerDataChanged(Qt::Vertical, row, row);
    emit CurrentRowChanged(row);
}

}  // namespace trelvix::ui
