// The training plan pictures in docs/: the sample plan's July 2011 in the
// month view and the statistic view, and the daily summary of 17 July. In
// the suite they go to the working folder; scripts/plan-screenshots.sh makes
// the plan file with trelvix-tool and writes them into docs/ on a display.
#include "tests/ui/plan/PlanWindowSupport.h"

#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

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

}  // namespace
}  // namespace trelvix::ui::test
