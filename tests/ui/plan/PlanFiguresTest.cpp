// The plan window's figures where a user reads them: a plan filled with
// trelvix-tool whose days mix kilometres and miles, a day with more entries
// than its cell holds, the values on the stacked bars, and the daily summary
// window beside the figures it must not cover.
#include "tests/ui/plan/PlanWindowSupport.h"
#include "core/plan/PlanFile.h"
#include "core/app/NumberFormat.h"
#include "tests/core/TestFiles.h"

#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace trelvix::ui::test {
namespace {

using trelvix::test::WriteBytes;

class PlanFigures : public TPlanWindowTest {
protected:
    // Fills LogPlan.mdb through the tool from CSV rows after the header.
    void ImportRows(const std::string& rows) {
        const QString csv = WorkPath("plan.csv");
        WriteBytes(csv.toStdString(), std::string(PlanCsvHeader) + "\n" + rows);
        if (!QFile::exists(PlanFile())) RunTool({"plan", "init", PlanFile()});
        RunTool({"plan", "import", PlanFile(), csv});
    }
    // The hint the calendar shows while the pointer rests on a day.
    QString HintOf(QDate day) {
        const QPoint at = Calendar().DayRect(day).center();
        QHelpEvent hover(QEvent::ToolTip, at, Calendar().mapToGlobal(at));
        QCoreApplication::sendEvent(&Calendar(), &hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // A widget's place on the screen.
    static QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
};

TEST_F(PlanFigures, ADayOfKilometresAndMilesShowsItsTotalInKilometres) {
    ImportRows("Run,2011/07/17 07:00:00,2011/07/17 08:00:00,2,5.5,0,00:35:00,400,#2E8B57,\n"
               "Ride,2011/07/17 09:00:00,2011/07/17 10:30:00,3,20,1,01:20:00,900,#800080,\n"
               "Ride,2011/07/18 09:00:00,2011/07/18 10:30:00,3,20,1,01:20:00,900,#800080,\n"
               "Ride,2011/07/18 17:00:00,2011/07/18 17:30:00,3,5,1,00:25:00,300,#800080,\n"
               "Run,2011/07/19 07:00:00,2011/07/19 08:00:00,2,3,1,00:30:00,300,#2E8B57,\n");
    Start();
    ClickPlanButton();
    GoToMonth(2011, 7);
    ClickDay(QDate(2011, 7, 17));
    // The month cells give each entry's distance with its unit.
    const auto cell = Calendar().DayItems(QDate(2011, 7, 17));
    ASSERT_EQ(cell.size(), 2u);
    EXPECT_EQ(TPlanMonthView::ItemText(*cell[0]), "Run \u00B7 5.5 km");
    EXPECT_EQ(TPlanMonthView::ItemText(*cell[1]), "Ride \u00B7 20 mi");
    const QTableWidget* grid = Summary().strgrdSummary;
    ASSERT_EQ(grid->rowCount(), 2 + 5);
    EXPECT_EQ(grid->item(1, 1)->text(), "5.5 KM");  // each entry in its own unit
    EXPECT_EQ(grid->item(2, 1)->text(), "20 Miles");
    EXPECT_EQ(grid->item(4, 1)->text(), "Daily Distance:");
    EXPECT_EQ(grid->item(4, 2)->text(), "37.68688 KM");
    EXPECT_EQ(Plan().sblDailyDistance->text(), "37.68688 km");
    EXPECT_TRUE(HintOf(QDate(2011, 7, 17)).contains("\nDaily Distance: 37.68688\n"));

    // A day in miles alone reads as it always has.
    ClickDay(QDate(2011, 7, 18));
    EXPECT_EQ(grid->item(4, 2)->text(), "25 Miles");
    EXPECT_EQ(Plan().sblDailyDistance->text(), "25 mi");

    // The month's lengths: jogging mixes units, biking is all miles.
    ShowPage(1);
    EXPECT_EQ(Plan().sblTalJogging->text(), "10.33 km");
    EXPECT_EQ(Plan().sblTalBiking->text(), "45.00 mi");
    EXPECT_EQ(Plan().sblTalSwimming->text(), "0.00 km");
}

TEST_F(PlanFigures, ACellThatHidesEntriesSaysHowManyAndItsHintListsThemAll) {
    MakeSamplePlan();
    // After the sample's six on the 17th: a hike from the evening before.
    ImportRows("Overnight hike,2011/07/16 20:00:00,2011/07/17 09:00:00,2,12,0,03:00:00,900,#556B2F,\n");
    Start();
    ClickPlanButton();
    GoToMonth(2011, 7);
    const QDate day(2011, 7, 17);
    ASSERT_EQ(Calendar().AllDayItems(day).size(), 7u);
    EXPECT_EQ(Calendar().DayItems(day).size(), 5u);
    EXPECT_EQ(Calendar().MoreText(day), "+2 more");
    EXPECT_EQ(Calendar().MoreText(QDate(2011, 7, 16)), "");  // two entries, both drawn
    EXPECT_EQ(Calendar().MoreText(QDate(2011, 7, 14)), "");
    const QString hint = HintOf(day);
    for (const TPlanEntry* e : Calendar().AllDayItems(day))
        EXPECT_TRUE(hint.contains(QString::fromStdString(e->Subject))) << e->Subject << " in " << hint.toStdString();
    EXPECT_TRUE(hint.endsWith("\n\nOvernight hike (since 2011/07/16)")) << hint.toStdString();

    // A smaller window draws fewer entries and counts the rest.
    Plan().resize(Plan().minimumSize());
    QTest::qWait(20);
    const size_t drawn = Calendar().DayItems(day).size();
    ASSERT_LT(drawn, 5u);
    EXPECT_EQ(Calendar().MoreText(day), QString("+%1 more").arg(7 - drawn));
}

TEST_F(PlanFigures, EachBarsValueIsWrittenOnItsOwnBar) {
    MakeSamplePlan();
    Start();
    ClickPlanButton();
    GoToMonth(2011, 7);
    ShowPage(1);
    TPlanStatisticChart& chart = *Plan().chtSta;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart.chart()->plotArea().isEmpty(); }));
    const auto centres = chart.ValueCentres();
    ASSERT_EQ(centres.size(), 17u);
    for (const auto& [text, at] : centres) {
        // The stacked bars of the value's column, bottom to top, and the one
        // whose span holds the value's middle.
        const int column = qRound(at.x());
        double bottom = 0;
        QString on;
        for (int kind = 0; kind < 3; ++kind) {
            const double value = chart.KindValues(kind)[column];
            if (value > 0 && at.y() >= bottom && at.y() <= bottom + value)
                on = QString::fromStdString(FloatToStr(value));
            bottom += value;
        }
        EXPECT_EQ(on, text) << "the value " << text.toStdString() << " of " << chart.DateLabels()[column].toStdString();
    }
}

TEST_F(PlanFigures, TheDailySummaryCoversNoneOfTheFiguresAlongTheTop) {
    MakeSamplePlan();
    Start();
    ClickPlanButton();
    ASSERT_TRUE(Summary().isVisible());
    const QRect summary = Summary().frameGeometry();
    for (int page : {1, 0}) {
        ShowPage(page);
        QTest::qWait(20);
        for (QLabel* value : {Plan().sblDailyDistance, Plan().sblMovedTime, Plan().sblDailyConsume, Plan().sblTalConsume,
                              Plan().sblTalJogging, Plan().sblTalBiking, Plan().sblTalSwimming}) {
            if (!value->isVisible()) continue;
            // The whole bar: captions and values.
            EXPECT_FALSE(summary.intersects(OnScreen(value->parentWidget())))
                << "over the bar of " << value->objectName().toStdString() << " on page " << page;
        }
    }
    // And the calendar's buttons to the next month and year stay free.
    EXPECT_FALSE(summary.intersects(OnScreen(Calendar().NextMonth)));
    EXPECT_FALSE(summary.intersects(OnScreen(Calendar().NextYear)));
}

TEST(DaySummaryPlace, BesideThePlanWindowWhereTheScreenHasRoomElseInsideAtItsFoot) {
    const QSize own(392, 253);
    const struct {
        const char* name;
        QRect plan, screen;
        QPoint at;
    } cases[] = {
        {"room on the right", {100, 100, 1000, 750}, {0, 0, 1920, 1080}, {1110, 130}},
        {"room on the left only", {800, 100, 1000, 750}, {0, 0, 1920, 1080}, {398, 130}},
        {"a plan window near the foot of the screen", {100, 900, 1000, 750}, {0, 0, 1920, 1080}, {1110, 827}},
        {"no room beside", {100, 100, 1000, 750}, {0, 0, 1280, 1024}, {678, 567}},
        {"a plan window larger than the screen", {-100, -75, 1000, 750}, {0, 0, 800, 600}, {378, 317}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = TFrmDaySummary::PlaceBeside(c.plan, own, c.screen);
        EXPECT_EQ(at, c.at);
        // Never over the plan window's top bars (frame, buttons, tabs, figures).
        EXPECT_FALSE(QRect(at, own).intersects(QRect(c.plan.left(), c.plan.top(), c.plan.width(), 180)));
    }
}

}  // namespace
}  // namespace trelvix::ui::test
