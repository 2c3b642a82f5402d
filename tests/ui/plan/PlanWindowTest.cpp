// The training plan window driven as a user does: the main window's plan
// button, the calendar's buttons and days, the page tabs, the hint, the
// export and the physical profile dialog, and plan files that will not open.
#include "tests/ui/plan/PlanWindowSupport.h"
#include "core/plan/TdmSta.h"
#include "core/plan/PlanFile.h"
#include "core/plan/TSqlite.h"
#include "tests/core/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace trelvix::ui::test {
namespace {

using trelvix::test::WriteBytes;

// The fixture adds nothing; it only groups these tests under one name.
class PlanWindow : public TPlanWindowTest {};

// Returns one string per column, with an empty string where a cell has no item. Each row can then
// be compared with a fixed-length QStringList.
QStringList GridRow(const QTableWidget* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) cells << (grid->item(row, c) ? grid->item(row, c)->text() : "");
    return cells;
}

TEST_F(PlanWindow, OpensOnTodayWithTheMonthViewAndTheSummaryClearOfItsFigures) {
    MakeSamplePlan();
    Start();
    ClickPlanButton();
    ASSERT_TRUE(Plan().isVisible());
    EXPECT_EQ(Plan().windowTitle(), "Training Plan");
    EXPECT_EQ(Plan().size(), QSize(1000, 750));
    // The window opens on today's date even though the sample plan lies in July 2011.
    EXPECT_EQ(Calendar().CurrentDate(), QDate::currentDate());
    EXPECT_EQ(Plan().pgcPlan->currentWidget(), Plan().tabMonthView);
    // The 22 is checked while today's month is shown, so Items counts the whole loaded plan, not
    // the visible month.
    EXPECT_EQ(Calendar().Items().size(), 22u);
    ASSERT_TRUE(Summary().isVisible());
    const QRect plan = Plan().frameGeometry(), summary = Summary().frameGeometry();
    // Within the window frame's few pixels, which the platform reports late.
    EXPECT_LE((summary.topLeft() -
               TFrmDaySummary::PlaceBeside(plan, summary.size(), Plan().screen()->availableGeometry()))
                  .manhattanLength(),
              4);
    EXPECT_EQ(Summary().size(), QSize(392, 253));
    EXPECT_TRUE(Summary().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Summary().strgrdSummary->rowCount(), 1);  // not filled until a day is picked
    // Both labels read "0" until a day is picked.
    for (QLabel* l : {Plan().sblDailyDistance, Plan().sblDailyConsume}) EXPECT_EQ(l->text(), "0");
    EXPECT_TRUE(objects_->dmSta->Connected());

    // Closing the plan window also hides the summary and drops the plan connection.
    Plan().close();
    EXPECT_FALSE(Summary().isVisible());
    EXPECT_FALSE(objects_->dmSta->Connected());
}

TEST_F(PlanWindow, MonthNavigationRedrawsTheStatisticsAndADayFillsTheSummary) {
    MakeSamplePlan();
    Start();
    ClickPlanButton();
    GoToMonth(2011, 7);
    ShowPage(1);
    ASSERT_EQ(Plan().pgcPlan->currentWidget(), Plan().tabStatisticView);
    EXPECT_EQ(Plan().sblTalConsume->text(), "15270");
    EXPECT_EQ(Plan().sblTalJogging->text(), "84.60 km");
    EXPECT_EQ(Plan().sblTalBiking->text(), "251.19 km");  // 20 of its 239 are miles: in kilometres
    EXPECT_EQ(Plan().sblTalSwimming->text(), "9.00 km");
    const QStringList dates = Plan().chtSta->DateLabels();
    // One label per charted day: 14 in July, from the 2nd to the 30th.
    ASSERT_EQ(dates.size(), 14);
    EXPECT_EQ(dates.first(), "2011/07/02");
    EXPECT_EQ(dates.last(), "2011/07/30");
    // The column is found by its label, because charted columns skip days without entries.
    const int day17 = static_cast<int>(dates.indexOf("2011/07/17"));
    // Jogging, biking and swimming stand on one column on the 17th.
    EXPECT_EQ(Plan().chtSta->KindValues(0)[day17], 490);
    EXPECT_EQ(Plan().chtSta->KindValues(1)[day17], 1400);
    EXPECT_EQ(Plan().chtSta->KindValues(2)[day17], 450);
    EXPECT_EQ(Plan().chtSta->BarColor(1, "2011/07/17"), QColor("#BA55D3"));  // the day's last ride
    // The bar's value is also written as text on the chart.
    EXPECT_TRUE(Plan().chtSta->ValueTexts().contains("1400"));

    // Returns to the month page before clicking, since the day cells belong to the calendar there.
    ShowPage(0);
    ClickDay(QDate(2011, 7, 17));
    EXPECT_EQ(Calendar().CurrentDate(), QDate(2011, 7, 17));
    EXPECT_EQ(Calendar().DayItems(QDate(2011, 7, 17)).size(), 5u);  // six entries, five drawn
    EXPECT_EQ(Calendar().MoreText(QDate(2011, 7, 17)), "+1 more");
    const QTableWidget* grid = Summary().strgrdSummary;
    // With n entries the grid has n + 5 rows: the date in row 0, entries in rows 1 to n, and the
    // daily distance in row n + 2. That is row 8 here and row 4 for a two-entry day.
    ASSERT_EQ(grid->rowCount(), 6 + 5);
    EXPECT_EQ(GridRow(grid, 0), QStringList({"", "2011/07/17", "", ""}));
    // The second entry keeps its own unit in the grid; its consume value carries the " K" suffix.
    EXPECT_EQ(GridRow(grid, 2), QStringList({"", "20 Miles", "01:28:00", "900 K"}));
    EXPECT_FALSE(grid->item(2, 0)->icon().isNull());
    EXPECT_EQ(GridRow(grid, 8), QStringList({"", "Daily Distance:", "58.68688 KM", ""}));  // a ride in miles
    // The label uses lowercase "km", while the grid writes "KM".
    EXPECT_EQ(Plan().sblDailyDistance->text(), "58.68688 km");
    EXPECT_EQ(Plan().sblMovedTime->text(), "03:53:00");
    EXPECT_EQ(Plan().sblDailyConsume->text(), "2400");

    QTest::mouseClick(Calendar().NextMonth, Qt::LeftButton);
    // Next Month keeps the day of the month, so the 17th of July becomes the 17th of August.
    EXPECT_EQ(Calendar().CurrentDate(), QDate(2011, 8, 17));
    EXPECT_EQ(Plan().sblTalConsume->text(), "0");  // the night ride counts in neither month
    EXPECT_TRUE(Plan().chtSta->DateLabels().isEmpty());
    ClickDay(QDate(2011, 8, 3));
    // A day without entries shrinks the grid back to its single date row.
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(Plan().sblMovedTime->text(), "00:00:00");
}

TEST_F(PlanWindow, PointingAtADayShowsItsHintAndFillsTheSummary) {
    MakeSamplePlan();
    Start();
    ClickPlanButton();
    GoToMonth(2011, 7);
    const QPoint at = Calendar().DayRect(QDate(2011, 7, 14)).center();
    QHelpEvent hover(QEvent::ToolTip, at, Calendar().mapToGlobal(at));
    QCoreApplication::sendEvent(&Calendar(), &hover);
    EXPECT_EQ(QToolTip::text(), "Brick: ride:40 KM\nBrick: run:5 KM\n\nDaily Distance: 45\n"
                                "Moved Time :    01:51:00\nConsume:        1460");
    // Hovering also fills the summary, as a click does: two entries give 2 + 5 rows.
    EXPECT_EQ(Summary().strgrdSummary->rowCount(), 2 + 5);
    EXPECT_EQ(Plan().sblDailyConsume->text(), "1460");
    // A day without entries: no hint.
    const QPoint empty = Calendar().DayRect(QDate(2011, 7, 15)).center();
    QHelpEvent none(QEvent::ToolTip, empty, Calendar().mapToGlobal(empty));
    QCoreApplication::sendEvent(&Calendar(), &none);
    // Waits up to 2000 ms, since the hint may close only after the event has returned.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST_F(PlanWindow, ExportWritesAJpegOfTheShownPage) {
    MakeSamplePlan();
    Start();
    ClickPlanButton();
    GoToMonth(2011, 7);
    ClickDay(QDate(2011, 7, 9));
    const QString month = WorkPath("month.jpg"), chart = WorkPath("chart.jpg");
    // Queued answers for the picture dialog; each export click takes the next one.
    desktop_->PictureAnswers = {month};
    QTest::mouseClick(Plan().btnExport, Qt::LeftButton);
    // The proposed file name is the selected day, written with dashes.
    EXPECT_EQ(desktop_->ProposedNames.last(), "2011-07-09");
    ShowPage(1);
    desktop_->PictureAnswers = {chart};
    QTest::mouseClick(Plan().btnExport, Qt::LeftButton);
    QTest::mouseClick(Plan().btnExport, Qt::LeftButton);  // cancelled: nothing more
    // These three bytes open every JPEG file.
    EXPECT_TRUE(ReadFile(month).startsWith("\xFF\xD8\xFF"));
    // Each picture has the size of the page's widget: the calendar for page 0 and the chart for
    // page 1.
    EXPECT_EQ(QImage(month, "JPG").size(), Calendar().size());
    EXPECT_EQ(QImage(chart, "JPG").size(), Plan().chtSta->size());
    EXPECT_TRUE(desktop_->Errors.isEmpty());
}

// A pipe chosen as the picture is refused by name and stays a pipe.
TEST_F(PlanWindow, ExportIntoAPipeIsRefused) {
    MakeSamplePlan();
    Start();
    ClickPlanButton();
    const QString pipe = WorkPath("pipe.jpg");
    ASSERT_TRUE(trelvix::test::MakeFifo(pipe.toStdString()));
    desktop_->PictureAnswers = {pipe};
    QTest::mouseClick(Plan().btnExport, Qt::LeftButton);
    // Exactly one message, naming the path and why it was refused.
    EXPECT_EQ(desktop_->Errors, QStringList{"Cannot write the picture " + pipe + ": it is a FIFO, not a regular file"});
    // symlink_status does not follow links, so this checks the path itself is still a pipe.
    EXPECT_EQ(std::filesystem::symlink_status(pipe.toStdString()).type(), std::filesystem::file_type::fifo);
}

TEST_F(PlanWindow, PhysicalSettingRefusesValuesBelowOneSavesGoodOnesAndDiscardsOnClose) {
    MakeSamplePlan();
    Start();
    ClickPlanButton();
    TfrmPhysical& dialog = Physical();
    bool checked = false;
    // The profile dialog is modal, so the click below blocks until it closes. The timer's lambda
    // runs inside that modal loop; a failed ASSERT leaves only the lambda.
    QTimer::singleShot(50, [&] {
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.cbbGender->currentText(), "Male");
        EXPECT_EQ(dialog.edtAge->text(), "30");
        dialog.edtAge->setFocus();
        dialog.edtAge->selectAll();
        // Typing "0" replaces the selected age with a value below one.
        QTest::keyClicks(dialog.edtAge, "0");
        QTest::mouseClick(dialog.btnPost, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());  // refused silently
        EXPECT_EQ(dialog.edtAge->text(), "30");
        EXPECT_TRUE(desktop_->Errors.isEmpty());
        dialog.edtBodyWeight->selectAll();
        QTest::keyClicks(dialog.edtBodyWeight, "81.5");
        QTest::mouseClick(dialog.btnPost, Qt::LeftButton);
        // Lets the test tell after the click that the lambda ran at all.
        checked = true;
        if (dialog.isVisible()) dialog.reject();  // a failure above must not hang the test
    });
    QTest::mouseClick(Plan().btnConsumePlan, Qt::LeftButton);
    ASSERT_TRUE(checked);
    EXPECT_FALSE(dialog.isVisible());
    // The weight was saved when the second post closed the dialog.
    EXPECT_EQ(objects_->dmSta->tblPhysical().BodyWeight, 81.5);

    // Changing the gender and closing the window: the change is discarded.
    QTimer::singleShot(50, [&] {
        dialog.cbbGender->setFocus();
        QTest::keyClick(dialog.cbbGender, Qt::Key_Up);  // Male -> Female
        // Changing the gender puts the dialog into editing.
        EXPECT_TRUE(dialog.Editing());
        // Closes without posting, so the change must not reach the file.
        dialog.close();
    });
    QTest::mouseClick(Plan().btnConsumePlan, Qt::LeftButton);
    // A fresh TdmSta over the working folder reads what is on disk, not what the window holds.
    TdmSta again(work_.path().toStdString());
    again.OpenLogPlan();
    EXPECT_EQ(again.tblPhysical().BodyWeight, 81.5);
    // The gender stays at 1, the value stored before the discarded change.
    EXPECT_EQ(again.tblPhysical().Gender, 1);
    EXPECT_EQ(again.tblPhysical().Age, 30);
}

TEST_F(PlanWindow, AFileThatWillNotOpenGivesOneMessageAndTheWindowStaysUsable) {
    const struct {
        const char* name;
        // Writes one kind of bad file at the given path; says holds a fragment the error must
        // contain.
        std::function<void(const std::string&)> make;
        QString says;
    } cases[] = {
        {"not a database", [](const std::string& f) { WriteBytes(f, std::string(2048, 'x')); }, "file is not a database"},
        {"no tables",
         [](const std::string& f) { TSqliteDb(f, TSqliteDb::CreateNew).Exec("CREATE TABLE T (A)", "test"); },
         "has no table BASE_PHYSICAL"},
        {"no profile row",
         [](const std::string& f) {
             // A well-formed plan file whose profile row is then deleted.
             CreatePlanFile(f);
             TSqliteDb(f, TSqliteDb::ReadWrite).Exec("DELETE FROM BASE_PHYSICAL", "test");
         },
         "the table BASE_PHYSICAL has no row"},
    };
    // The program starts before any plan file exists; the good one is made next.
    Start();
    // A good plan shown first: a later bad file must not leave its figures behind.
    MakeSamplePlan();
    ClickPlanButton();
    GoToMonth(2011, 7);
    ClickDay(QDate(2011, 7, 17));
    // The good plan's figures are on screen, so each bad case below can show they were cleared.
    ASSERT_EQ(Plan().sblTalConsume->text(), "15270");
    // Closing first makes every ClickPlanButton below open the file anew.
    Plan().close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its file from nothing.
        QFile::remove(PlanFile());
        c.make(PlanFile().toStdString());
        // The bytes and the folder listing, including hidden files, are compared after the window
        // closes. Trying the file must neither change it nor leave new files beside it.
        const QByteArray before = ReadFile(PlanFile());
        const QStringList files = QDir(work_.path()).entryList(QDir::Files | QDir::Hidden);
        // Clearing the messages makes the count below belong to this opening alone.
        desktop_->Errors.clear();
        ClickPlanButton();
        ASSERT_EQ(desktop_->Errors.size(), 1);
        EXPECT_TRUE(desktop_->Errors[0].contains(PlanFile())) << desktop_->Errors[0].toStdString();
        EXPECT_TRUE(desktop_->Errors[0].contains(c.says)) << desktop_->Errors[0].toStdString();
        EXPECT_TRUE(Plan().isVisible());
        EXPECT_FALSE(Summary().isVisible());
        // Nothing from the good plan is left behind: no entries, no chart columns, zeroed figures.
        EXPECT_TRUE(Calendar().Items().empty());
        EXPECT_TRUE(Plan().chtSta->DateLabels().isEmpty());
        EXPECT_EQ(Plan().sblTalConsume->text(), "0");
        EXPECT_EQ(Plan().sblDailyConsume->text(), "0");
        // Still usable: pages, navigation, export, and the profile button
        // that tries the file again (one more message, no dialog).
        ShowPage(1);
        QTest::mouseClick(Calendar().NextMonth, Qt::LeftButton);
        ShowPage(0);
        // Tied to the dialog: a timer left over must not reach into a later test.
        QTimer::singleShot(200, &Physical(), [&] { if (Physical().isVisible()) Physical().reject(); });
        QTest::mouseClick(Plan().btnConsumePlan, Qt::LeftButton);
        // The profile button tried the file again and added exactly one message.
        EXPECT_EQ(desktop_->Errors.size(), 2);
        // After a failed open the plan connection stays closed.
        EXPECT_FALSE(objects_->dmSta->Connected());
        Plan().close();
        EXPECT_EQ(ReadFile(PlanFile()), before);
        EXPECT_EQ(QDir(work_.path()).entryList(QDir::Files | QDir::Hidden), files);  // nothing made
    }
    // A good file made meanwhile is taken up on the next showing.
    QFile::remove(PlanFile());
    // The good file made after the failures opens with no message and fills the calendar again.
    MakeSamplePlan();
    desktop_->Errors.clear();
    ClickPlanButton();
    EXPECT_TRUE(desktop_->Errors.isEmpty());
    EXPECT_TRUE(Summary().isVisible());
    EXPECT_EQ(Calendar().Items().size(), 22u);
}

}  // namespace
}  // namespace trelvix::ui::test
