#include "ui/track/TTrackGridDelegate.h"

#include "ui/track/TTrackGridModel.h"

namespace trelvix::ui {

void TTrackGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid() && background.value<QColor>() == TTrackGridModel::PhotoRowColor) {
        // The selection must not hide the mark: draw the row as unselected.
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = TTrackGridModel::PhotoRowColor;
    }
}

}  // namespace trelvix::ui
