// Training entries made in the plan window: the entry dialog from a double
// click in the month view or "Add training", its checks (those of the CSV
// import), the file written in one transaction, and a plan file offered to
// be made when there is none.
#include "tests/ui/plan/PlanWindowSupport.h"
#include "ui/plan/TFrmPlanEntry.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRows.h"
#include "core/plan/TSqlite.h"
#include "core/plan/TdmSta.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace trelvix::ui::test {
namespace {

class PlanEntryDialog : public TPlanWindowTest {
protected:
    // Starts the program with an empty plan file and shows July 2011.
    void StartWithEmptyPlan() {
        CreatePlanFile(PlanFile().toStdString());
        Start();
        ClickPlanButton();
        ASSERT_TRUE(Plan().isVisible());
        GoToMonth(2011, 7);
    }
    TFrmPlanEntry& Dialog() const { return *Plan().FrmPlanEntry; }
    // Does `open` (a click that opens the dialog) and, once the dialog shows,
    // `act` on it; a dialog `act` leaves open is cancelled. False when no
    // dialog showed.
    bool WithDialog(const std::function<void()>& open, const std::function<void(TFrmPlanEntry&)>& act) {
        bool shown = false;
        QTimer::singleShot(50, &Dialog(), [&] {
            if (!Dialog().isVisible()) return;
            shown = true;
            act(Dialog());
            if (Dialog().isVisible()) Dialog().reject();
        });
        open();
        QTest::qWait(60);
        if (Dialog().isVisible()) Dialog().reject();
        return shown;
    }
    void DoubleClick(QPoint at) { QTest::mouseDClick(&Calendar(), Qt::LeftButton, {}, at); }
    // The day's cell below its entries' lines: a place to add one.
    QPoint FreeSpotOf(QDate day) const { return Calendar().DayRect(day).bottomLeft() + QPoint(6, -3); }
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    std::vector<TPlanEntry> FileRows() const {
        TSqliteDb db(PlanFile().toStdString(), TSqliteDb::ReadOnly);
        return ReadPlanRows(db, "", {});
    }
};

TEST_F(PlanEntryDialog, AddEditAndDeleteATrainingFromTheMonthView) {
    StartWithEmptyPlan();
    const QDate day(2011, 7, 5);
    ASSERT_TRUE(WithDialog([&] { DoubleClick(FreeSpotOf(day)); }, [&](TFrmPlanEntry& d) {
        EXPECT_EQ(d.windowTitle(), "New training");
        EXPECT_EQ(d.DateEditDay->date(), day);
        EXPECT_FALSE(d.ButtonDelete->isVisible());
        d.TimeEditStart->setTime(QTime(7, 30));
        d.TimeEditMoving->setTime(QTime(0, 45, 10));
        // The distance's label leads to its edit, as every other label does.
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(&d, Qt::Key_I, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), d.EditDistance);
        Type(d.EditDistance, "8.5");
        Type(d.EditEnergy, "600");
        Type(d.EditSubject, "Morning run");
        QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    }));
    ASSERT_EQ(FileRows().size(), 1u);
    const TPlanEntry added = FileRows()[0];
    EXPECT_EQ(added.Subject, "Morning run");
    EXPECT_EQ(FormatDateTime("yyyy/MM/dd hh:nn:ss", added.StartTime), "2011/07/05 07:30:00");
    EXPECT_EQ(FormatDateTime("yyyy/MM/dd hh:nn:ss", added.EndTime), "2011/07/05 08:15:10");
    EXPECT_EQ(added.Mode, PlanJogging);
    EXPECT_EQ(added.Distance, 8.5);
    EXPECT_EQ(added.MUnit, 0);
    EXPECT_EQ(FormatDateTime("hh:nn:ss", added.MoveTime), "00:45:10");
    EXPECT_EQ(added.Consume, 600);
    // The window shows it at once, the distance with its unit.
    ASSERT_EQ(Calendar().DayItems(day).size(), 1u);
    EXPECT_EQ(TPlanMonthView::ItemText(*Calendar().DayItems(day)[0]), "Morning run \u00B7 8.5 km");
    EXPECT_EQ(Plan().sblDailyDistance->text(), "8.5 km");

    // A double click on its line edits it: now 23.1 miles.
    ASSERT_TRUE(WithDialog([&] { DoubleClick(Calendar().ItemRect(day, 0).center()); }, [&](TFrmPlanEntry& d) {
        EXPECT_EQ(d.EditDistance->text(), "8.5");
        EXPECT_EQ(d.EditSubject->text(), "Morning run");
        EXPECT_TRUE(d.ButtonDelete->isVisible());
        Type(d.EditDistance, "23.1");
        d.ComboBoxDistanceUnit->setFocus();
        QTest::keyClick(d.ComboBoxDistanceUnit, Qt::Key_Down);
        QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
    }));
    ASSERT_EQ(FileRows().size(), 1u);
    EXPECT_EQ(FileRows()[0].OID, added.OID);
    EXPECT_EQ(FileRows()[0].Distance, 23.1);
    EXPECT_EQ(FileRows()[0].MUnit, 1);
    EXPECT_EQ(TPlanMonthView::ItemText(*Calendar().DayItems(day)[0]), "Morning run \u00B7 23.1 mi");
    ShowPage(1);
    EXPECT_EQ(Plan().sblTalJogging->text(), "23.10 mi");
    EXPECT_EQ(Plan().sblTalBiking->text(), "0.00 km");
    ShowPage(0);

    // Delete asks first; Cancel keeps the entry and the dialog.
    ASSERT_TRUE(WithDialog([&] { DoubleClick(Calendar().ItemRect(day, 0).center()); }, [&](TFrmPlanEntry& d) {
        desktop_->ConfirmAnswers = {false};
        QTest::mouseClick(d.ButtonDelete, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(FileRows().size(), 1u);
        desktop_->ConfirmAnswers = {true};
        QTest::mouseClick(d.ButtonDelete, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_EQ(desktop_->Questions.last(),
              "Training Plan|Delete the training \"Morning run\" of 2011/07/05 from the plan?");
    EXPECT_TRUE(FileRows().empty());
    EXPECT_TRUE(Calendar().DayItems(day).empty());
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
}

// The fields go through the checks of the CSV import: a refused one is
// named in the dialog, which keeps what was typed, and the file is not touched.
TEST_F(PlanEntryDialog, ARefusedFieldIsNamedAndNothingIsWritten) {
    StartWithEmptyPlan();
    const QByteArray before = ReadFile(PlanFile());
    const struct {
        const char* Distance;
        const char* Energy;
        const char* Says;
    } cases[] = {
        {"-2", "100", "DISTANCE '-2' is not a number of at least 0"},
        {"", "100", "DISTANCE '' is not a number of at least 0"},
        {"five", "100", "DISTANCE 'five' is not a number of at least 0"},
        {"5", "-1", "CONSUME '-1' is not a number of at least 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Says);
        ASSERT_TRUE(WithDialog([&] { QTest::mouseClick(Plan().btnAddTraining, Qt::LeftButton); }, [&](TFrmPlanEntry& d) {
            Type(d.EditDistance, c.Distance);
            Type(d.EditEnergy, c.Energy);
            QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.LabelProblem->isVisible());
            EXPECT_EQ(d.LabelProblem->text(), c.Says);
            EXPECT_EQ(d.EditDistance->text(), c.Distance);
            QTest::mouseClick(d.ButtonCancel, Qt::LeftButton);
        }));
        EXPECT_EQ(ReadFile(PlanFile()), before);
    }
    EXPECT_TRUE(Calendar().Items().empty());
}

// A write that fails leaves the file as it was, the dialog open with the
// user's entry, and the reason said: a read-only file, and a write the
// database refuses half-way (a trigger stands in for a full disk).
TEST_F(PlanEntryDialog, AFailedWriteKeepsTheFileAndTheEntry) {
    MakeSamplePlan();
    {
        TSqliteDb db(PlanFile().toStdString(), TSqliteDb::ReadWrite);
        db.Exec("CREATE TRIGGER Refuse AFTER INSERT ON LOG_PLANS WHEN NEW.SUBJECT = 'Refused' "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                "test");
    }
    Start();
    ClickPlanButton();
    GoToMonth(2011, 7);
    const size_t rows = Calendar().Items().size();
    const QByteArray before = ReadFile(PlanFile());
    auto addRefused = [&](const QString& subject, const QString& says) {
        ASSERT_TRUE(WithDialog([&] { QTest::mouseClick(Plan().btnAddTraining, Qt::LeftButton); }, [&](TFrmPlanEntry& d) {
            Type(d.EditDistance, "3");
            Type(d.EditEnergy, "200");
            Type(d.EditSubject, subject);
            desktop_->Errors.clear();
            QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.EditSubject->text(), subject);
            ASSERT_EQ(desktop_->Errors.size(), 1);
            EXPECT_TRUE(desktop_->Errors[0].contains(PlanFile())) << desktop_->Errors[0].toStdString();
            EXPECT_TRUE(desktop_->Errors[0].contains(says)) << desktop_->Errors[0].toStdString();
        }));
        EXPECT_EQ(ReadFile(PlanFile()), before);
        EXPECT_EQ(Calendar().Items().size(), rows);
    };
    addRefused("Refused", "disk full");
    ASSERT_TRUE(QFile::setPermissions(PlanFile(), QFileDevice::ReadOwner));
    addRefused("Read-only", PlanFile());
    ASSERT_TRUE(QFile::setPermissions(PlanFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// Without a plan file the window asks to make one; declined, no empty
// window stays and no message tells of a terminal command.
TEST_F(PlanEntryDialog, WithoutAPlanFileTheWindowOffersToMakeOne) {
    Start();
    desktop_->ConfirmAnswers = {false};
    ClickPlanButton();
    QTest::qWait(20);
    const QString question = "Training Plan|There is no training plan yet: LogPlan.mdb is not in " + work_.path() +
                             ".\nMake an empty plan file there?";
    EXPECT_EQ(desktop_->Questions, QStringList({question}));
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_FALSE(Plan().isVisible());
    EXPECT_FALSE(QFile::exists(PlanFile()));

    desktop_->ConfirmAnswers = {true};
    ClickPlanButton();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_TRUE(Plan().isVisible());
    EXPECT_TRUE(QFile::exists(PlanFile()));
    EXPECT_TRUE(objects_->dmSta->Connected());
    EXPECT_TRUE(Calendar().Items().empty());
    // And the first training goes into it.
    ASSERT_TRUE(WithDialog([&] { QTest::mouseClick(Plan().btnAddTraining, Qt::LeftButton); }, [&](TFrmPlanEntry& d) {
        Type(d.EditDistance, "1200");
        d.ComboBoxKind->setFocus();
        QTest::keyClick(d.ComboBoxKind, Qt::Key_Down);
        QTest::keyClick(d.ComboBoxKind, Qt::Key_Down);  // Swimming
        Type(d.EditEnergy, "300");
        QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
    }));
    ASSERT_EQ(FileRows().size(), 1u);
    EXPECT_EQ(FileRows()[0].Mode, PlanSwimming);
    EXPECT_EQ(FileRows()[0].Subject, "Swimming");
}

}  // namespace
}  // namespace trelvix::ui::test
