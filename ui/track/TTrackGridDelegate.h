#pragma once
// Paints the track grid's cells: every cell of a row whose point carries a
// photograph on fuchsia, selected or not; other rows the default way.
#include <QStyledItemDelegate>

namespace trelvix::ui {

class TTrackGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace trelvix::ui
