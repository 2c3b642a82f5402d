#pragma once
// The training plan window FrmLogPlan: the month calendar of the plan
// entries with the day's figures, and the statistic view of the month's
// energy per day and kind of training with the month's totals. It reads the
// plan file while it shows (opened on show, closed on close); beside it
// floats the daily summary window. Trainings are added, changed and deleted
// in the entry dialog, from "Add training" or a double click in the month
// view, each change written to the file in one transaction. Without a plan
// file the window offers to make one, and closes when the user declines; a
// plan file that cannot be opened gives one message naming it, and the
// window stays, empty and usable.
#include "core/app/DateTime.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QLabel;
class QTabWidget;
class QToolButton;

namespace trelvix {
class TdmSta;
}

namespace trelvix::ui {

class TDesktop;
class TFrmDaySummary;
class TFrmPlanEntry;
class TfrmPhysical;
class TPlanMonthView;
class TPlanStatisticChart;

class TFrmLogPlan : public QWidget {
    Q_OBJECT
public:
    explicit TFrmLogPlan(TdmSta& dm, TfrmPhysical& physical, QWidget* parent = nullptr);

    // The daily summary window comes later in the creation order.
    TFrmDaySummary* FrmDaySummary = nullptr;
    // The application's dialogs and message boxes.
    std::function<TDesktop&()> Desktop;

    // ---- handlers
    void FormShow();
    void FormClose();
    void RefreshStatistics();
    // Fills the summary window and the daily labels; returns the hint text.
    QString DaySummary(QDate day);
    void btnExportClick();
    void btnConsumePlanClick();
    // The entry dialog for a new training on `day`, or for the entry `oid`.
    void AddTraining(QDate day);
    void EditTraining(int64_t oid);

    // ---- controls
    QToolButton *btnExport = nullptr, *btnConsumePlan = nullptr, *btnAddTraining = nullptr;
    TFrmPlanEntry* FrmPlanEntry = nullptr;
    QTabWidget* pgcPlan = nullptr;
    QWidget *tabMonthView = nullptr, *tabStatisticView = nullptr;
    QLabel *sblDailyDistance = nullptr, *sblMovedTime = nullptr, *sblDailyConsume = nullptr;
    QLabel *sblTalConsume = nullptr, *sblTalJogging = nullptr, *sblTalBiking = nullptr, *sblTalSwimming = nullptr;
    TPlanMonthView* DBPlannerMonthView1 = nullptr;
    TPlanStatisticChart* chtSta = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* MakeBar(QWidget* parent, const std::vector<std::pair<const char*, QLabel**>>& pairs);
    void ShowError(const std::exception& error);
    // Reads the plan file again after a change and redraws what shows it.
    void ReloadPlan();
    // Runs a change of the plan file; false (the user told) when it failed.
    bool ChangePlan(const std::function<void()>& change);
    // No plan file yet: asks to make one; true when there is one now.
    bool OfferNewPlanFile();

    TdmSta& dm_;
    TfrmPhysical& physical_;
    TDateTime monthStart_ = 0, monthEnd_ = 0;
};

}  // namespace trelvix::ui
