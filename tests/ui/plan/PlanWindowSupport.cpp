/*
 * Test helpers that make a plan file and drive the plan window through real clicks and the tool's
 * own process. MakeSamplePlan builds the file in process, while RunTool fills one the way a user
 * would. The click helpers act on widgets of the plan window, so ClickPlanButton comes first.
 * GoToMonth, ClickDay and ShowPage then move within that window.
 */
#include "tests/ui/plan/PlanWindowSupport.h"
#include "core/plan/PlanFile.h"

#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace trelvix::ui::test {

void TPlanWindowTest::MakeSamplePlan() {
    // The file is created before the import writes the sample rows into it.
    CreatePlanFile(PlanFile().toStdString());
    ImportPlanCsv(PlanFile().toStdString(), TestData("plan/sample-plan.csv").toStdString());
}

void TPlanWindowTest::RunTool(const QStringList& args) const {
    QProcess tool;
    tool.start(TRELVIX_TOOL, args);
    // Waits up to 60000 ms. A failed ASSERT here returns from this helper only, so the calling
    // test keeps running and reports the failure.
    ASSERT_TRUE(tool.waitForFinished(60000)) << args.join(' ').toStdString();
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    // The tool's standard error is attached, so a failing import shows its own message.
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

void TPlanWindowTest::ClickPlanButton() {
    QTest::mouseClick(Window().sbtnStatistic, Qt::LeftButton);
    // The short wait lets the event loop show the plan window before the next helper looks at it.
    QTest::qWait(20);
}

void TPlanWindowTest::GoToMonth(int year, int month) {
    // Walks the year first, then the month within it. For example, from March 2025 to July 2011 it
    // makes 14 Previous Year clicks, then 4 Next Month clicks.
    TPlanMonthView& c = Calendar();
    while (c.CurrentDate().year() > year) QTest::mouseClick(c.PreviousYear, Qt::LeftButton);
    while (c.CurrentDate().year() < year) QTest::mouseClick(c.NextYear, Qt::LeftButton);
    while (c.CurrentDate().month() > month) QTest::mouseClick(c.PreviousMonth, Qt::LeftButton);
    while (c.CurrentDate().month() < month) QTest::mouseClick(c.NextMonth, Qt::LeftButton);
}

void TPlanWindowTest::ClickDay(QDate day) {
    const QRect cell = Calendar().DayRect(day);
    // An empty cell fails here, so no click lands at the centre of an empty rectangle.
    ASSERT_FALSE(cell.isEmpty()) << day.toString().toStdString();
    QTest::mouseClick(&Calendar(), Qt::LeftButton, {}, cell.center());
}

void TPlanWindowTest::ShowPage(int index) {
    QTabBar* tabs = Plan().pgcPlan->tabBar();
    // Clicks the tab's centre instead of setting the index, so the switch goes through the tab bar
    // as a user's click would.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

}  // namespace trelvix::ui::test
