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

    QTableWidget* strgrdSummary = nullptr;

private:
    TPlanIcons icons_;
};

}  // namespace trelvix::ui
