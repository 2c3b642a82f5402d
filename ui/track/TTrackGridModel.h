#pragma once
// The track grid's model: a view over the track table's current view (the
// points the last filter pass accepted). It copies no rows: every cell is
// read from the table when the grid asks for it, and its text comes from
// core's Field text. It follows the table's changes through the observer
// interface; notifications from another thread (a worker walking the table)
// are passed to the model's own thread.
#include "core/track/TTrackTable.h"

#include <QAbstractTableModel>
#include <QColor>

#include <array>

namespace trelvix::ui {

class TTrackGridModel : public QAbstractTableModel, private TTrackTableObserver {
    Q_OBJECT
public:
    // The grid's columns, in order.
    static constexpr std::array<TField, FieldCount> Columns = {
        TField::GPS_DATETIME, TField::LONGITUDE, TField::EW,       TField::LATITUDE,
        TField::NS,           TField::ALTITUDE,  TField::SPEED,    TField::PATH,
        TField::FILENAME,     TField::RESERVED,  TField::MODE,     TField::JOURNEY_INDEX,
    };
    static inline const QColor PhotoRowColor{0xFF, 0x00, 0xFF};  // fuchsia

    explicit TTrackGridModel(TTrackTable& table, QObject* parent = nullptr);
    ~TTrackGridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static int ColumnOf(TField field);
    // The point of a row carries a photograph: FILENAME not blank.
    bool RowHasPhotograph(int row) const;
    TTrackTable& Table() const { return table_; }

signals:
    // The table's cursor moved to a view position (the grid follows it).
    void CurrentRowChanged(int row);
    // Drawing stops while the table is walked and resumes afterwards.
    void ControlsEnabledChanged(bool enabled);

private:
    void ControlsDisabled() override;
    void ControlsEnabled() override;
    void ViewAboutToChange() override;
    void ViewChanged() override;
    void RowAboutToBeInserted(size_t viewPos) override;
    void RowInserted(size_t viewPos) override;
    void RowChanged(size_t viewPos) override;
    void CursorMoved(size_t viewPos) override;
    bool OnOwnThread() const;

    TTrackTable& table_;
    int shownRows_ = 0;  // the row count the views know of
    int currentRow_ = -1;
};

}  // namespace trelvix::ui
