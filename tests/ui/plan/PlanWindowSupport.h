#pragma once
// The program's objects with a plan file in the working folder, and the
// user's ways into the plan window: the main window's plan button, the
// calendar's navigation buttons, a click on a day, the page tabs.
#include "tests/ui/UiTestSupport.h"
#include "ui/plan/TFrmDaySummary.h"
#include "ui/plan/TFrmLogPlan.h"
#include "ui/plan/TPlanMonthView.h"
#include "ui/plan/TPlanStatisticChart.h"
#include "ui/plan/TfrmPhysical.h"

#include <QDate>

namespace trelvix::ui::test {

class TPlanWindowTest : public TWindowTest {
protected:
    // Makes LogPlan.mdb in the working folder from tests/data/plan/sample-plan.csv.
    void MakeSamplePlan();
    // Runs trelvix-tool with these arguments, as a user fills a plan file;
    // fails the test unless it succeeds.
    void RunTool(const QStringList& args) const;
    QString PlanFile() const { return WorkPath("LogPlan.mdb"); }
    void ClickPlanButton();
    // Walks the calendar to a month with its year and month buttons.
    void GoToMonth(int year, int month);
    void ClickDay(QDate day);
    void ShowPage(int index);

    TFrmLogPlan& Plan() const { return *objects_->FrmLogPlan; }
    TFrmDaySummary& Summary() const { return *objects_->FrmDaySummary; }
    TfrmPhysical& Physical() const { return *objects_->frmPhysical; }
    TPlanMonthView& Calendar() const { return *Plan().DBPlannerMonthView1; }
};

}  // namespace trelvix::ui::test
