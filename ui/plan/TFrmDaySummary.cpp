/*
 * Builds the summary grid once and refills it from a TDaySummary on every Fill. PlaceBeside is
 * pure geometry that the caller uses to position the window.
 */
#include "ui/plan/TFrmDaySummary.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace trelvix::ui {

TFrmDaySummary::TFrmDaySummary(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("FrmDaySummary");
    setWindowTitle("Daily Summary");
    setFixedSize(392, 253);
    icons_ = MakePlanIcons();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    strgrdSummary = new QTableWidget(1, 4, this);
    strgrdSummary->setObjectName("strgrdSummary");
    strgrdSummary->horizontalHeader()->hide();
    strgrdSummary->verticalHeader()->hide();
    strgrdSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strgrdSummary->setSelectionMode(QAbstractItemView::NoSelection);
    strgrdSummary->setFocusPolicy(Qt::NoFocus);
    strgrdSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strgrdSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strgrdSummary->setIconSize(QSize(16, 16));
    strgrdSummary->setStyleSheet("QTableWidget { gridline-color: white; }");
    QFont f("Arial");
    f.setPixelSize(16);
    f.setBold(true);
    strgrdSummary->setFont(f);
    layout->addWidget(strgrdSummary);
}

void TFrmDaySummary::Fill(const TDaySummary& summary) {
    strgrdSummary->clearContents();
    strgrdSummary->setColumnCount(4);
    // Rows follow the summary's grid; each row must have at least four cells, since columns 0 to 3
    // are read.
    strgrdSummary->setRowCount(static_cast<int>(summary.Grid.size()));
    for (int r = 0; r < static_cast<int>(summary.Grid.size()); ++r) {
        const TSummaryRow& row = summary.Grid[r];
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(row.Cells[c]));
            // The icon goes only in the first column, and only when the index is inside icons_; a
            // negative index means none.
            if (c == 0 && row.Icon >= 0 && row.Icon < static_cast<int>(icons_.size()))
                item->setIcon(QIcon(icons_[row.Icon]));
            strgrdSummary->setItem(r, c, item);
        }
    }
    strgrdSummary->resizeColumnsToContents();
}

QPoint TFrmDaySummary::PlaceBeside(const QRect& plan, const QSize& own, const QRect& screen) {
    constexpr int Gap = 10, Inset = 30;
    // The std::max keeps the upper bound at least screen.top() when the window is taller than the
    // screen, as std::clamp requires. Worked example: screen 0..1079, height 253, plan top 900:
    // the top is 930, clamped to 827.
    const int top = std::clamp(plan.top() + Inset, screen.top(), std::max(screen.top(), screen.bottom() + 1 - own.height()));
    // plan.right() + 1 is the first pixel past the plan window, so Gap is the real spacing.
    const QPoint right(plan.right() + 1 + Gap, top), left(plan.left() - Gap - own.width(), top);
    if (screen.contains(QRect(right, own))) return right;
    if (screen.contains(QRect(left, own))) return left;
    // Inside: at the corner of the part of the plan window the screen shows.
    const QRect shown = screen.intersects(plan) ? screen.intersected(plan) : plan;
    // Worked example: shown area 0, 0, 1920 x 1040 and own 392 x 253 give (1498, 757).
    return {shown.left() + shown.width() - own.width() - Inset, shown.top() + shown.height() - own.height() - Inset};
}

}  // namespace trelvix::ui
