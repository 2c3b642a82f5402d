// The training plan pictures in docs/: the sample plan's July 2011 in the
// month view and the statistic view, the daily summary of 17 July, and the
// training dialog over the month view. In
// the suite they go to the working folder; scripts/plan-screenshots.sh makes
// the plan file with trelvix-tool and writes them into docs/ on a display.
#include "tests/ui/plan/PlanWindowSupport.h"
#include "ui/plan/TFrmPlanEntry.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace trelvix::ui::test {
namespace {

class PlanScreenshot : public TPlanWindowTest {};

TEST_F(PlanScreenshot, MonthStatisticAndDailySummary) {
    const QString planFile = qEnvironmentVariable("TRELVIX_PLAN_FILE");
    if (planFile.isEmpty())
        MakeSamplePlan();
    else
        ASSERT_TRUE(QFile::copy(planFile, PlanFile()));
    QString folder = qEnvironmentVariable("TRELVIX_PLAN_SCREENSHOTS");
    if (folder.isEmpty()) folder = work_.path();
    Start();
    ClickPlanButton();
    GoToMonth(2011, 7);
    ClickDay(QDate(2011, 7, 17));
    Plan().activateWindow();
    QTest::qWait(300);
    const QString month = folder + "/trelvix-plan-month.png", statistic = folder + "/trelvix-plan-statistic.png",
                  summary = folder + "/trelvix-day-summary.png";
    ASSERT_TRUE(Plan().grab().save(month));
    ASSERT_TRUE(Summary().grab().save(summary));
    ShowPage(1);
    QTest::qWait(300);
    ASSERT_TRUE(Plan().grab().save(statistic));
    EXPECT_EQ(QImage(month).size(), QSize(1000, 750));
    EXPECT_EQ(QImage(statistic).size(), QSize(1000, 750));
    EXPECT_EQ(QImage(summary).size(), QSize(392, 253));
    EXPECT_EQ(Plan().sblTalConsume->text(), "15270");
}

TEST_F(PlanScreenshot, TrainingEntryDialog) {
    MakeSamplePlan();
    QString folder = qEnvironmentVariable("TRELVIX_PLAN_SCREENSHOTS");
    if (folder.isEmpty()) folder = work_.path();
    Start();
    ClickPlanButton();
    GoToMonth(2011, 7);
    ClickDay(QDate(2011, 7, 17));
    const QString picture = folder + "/trelvix-plan-entry.png";
    bool taken = false;
    QTimer::singleShot(100, Plan().FrmPlanEntry, [&] {
        TFrmPlanEntry& d = *Plan().FrmPlanEntry;
        if (!d.isVisible()) return;
        // A training being changed, its distance mistyped: the check's words show.
        d.EditDistance->setText("8,5");
        QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
        d.activateWindow();
        QTest::qWait(300);
        taken = d.grab().save(picture);
        d.reject();
    });
    QTest::mouseDClick(&Calendar(), Qt::LeftButton, {}, Calendar().ItemRect(QDate(2011, 7, 17), 0).center());
    EXPECT_TRUE(taken);
    EXPECT_FALSE(QImage(picture).isNull());
}

}  // namespace
}  // namespace trelvix::ui::test
