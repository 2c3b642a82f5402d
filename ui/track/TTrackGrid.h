#pragma once
// The track grid dbgrd1: a read-only table view over TTrackGridModel with
// whole-row selection, column titles, a row indicator and user-resizable
// columns. Its current row and the track table's cursor follow each other.
#include "ui/track/TTrackGridModel.h"

#include <QTableView>

namespace trelvix::ui {

class TTrackGrid : public QTableView {
    Q_OBJECT
public:
    explicit TTrackGrid(QWidget* parent = nullptr);

    // Shows the table (nullptr: nothing). The grid owns the model it makes.
    void SetTable(TTrackTable* table);
    TTrackGridModel* GridModel() const { return model_; }
    // The column widths are designed for an 8 pt window font; with a larger
    // desktop font they grow in proportion, so that a time still fits.
    double ColumnScale() const;
    // The designed width of a column, times ColumnScale.
    int DesignedWidth(TField field) const;

private:
    void FollowCursor(int row);
    void ApplyColumns();

    TTrackGridModel* model_ = nullptr;
    bool following_ = false;
    bool applying_ = false;
    // Column widths, kept over the model resets of every filter pass so that
    // a width the user dragged stays.
    std::array<int, FieldCount> widths_{};
};

}  // namespace trelvix::ui
