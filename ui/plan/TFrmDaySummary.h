#pragma once
// The daily summary window FrmDaySummary: a small always-on-top window with
// no caption buttons, holding the grid strgrdSummary that lists one day's
// plan entries and the day's totals. It shows what it was last given.
#include "core/plan/DaySummary.h"
#include "ui/plan/TPlanIcons.h"

#include <QWidget>

class QTableWidget;

namespace trelvix::ui {

class TFrmDaySummary : public QWidget {
    Q_OBJECT
public:
    explicit TFrmDaySummary(QWidget* parent = nullptr);

    void Fill(const TDaySummary& summary);
    // Where the window's frame (of size `own`) goes for the plan window's
    // frame `plan` on a screen's free area: beside the plan window, right of
    // it or else left of it, where the screen has room; else inside it at its
    // bottom right corner. Either way clear of the figures along the plan
    // window's top (the inside corner is that of the part the screen shows).
    static QPoint PlaceBeside(const QRect& plan, const QSize& own, const QRect& screen);

    QTableWidget* strgrdSummary = nullptr;

private:
    TPlanIcons icons_;
};

}  // namespace trelvix::ui
