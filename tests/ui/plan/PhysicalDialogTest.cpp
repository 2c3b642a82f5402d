// The physical profile dialog as the download's first-download question uses
// it: the plan file opened just for the dialog and closed after it.
#include "tests/ui/plan/PlanWindowSupport.h"
#include "core/plan/PlanFile.h"
#include "core/plan/TSqlite.h"
#include "core/plan/TdmSta.h"
#include "core/app/TrelvixError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>
#include <QTimer>

namespace trelvix::ui::test {
namespace {

// The fixture adds nothing to TPlanWindowTest. ExecuteWithPlanOpen blocks until the dialog closes,
// so each test checks and closes the dialog from a single-shot timer that fires inside its event
// loop.
class PhysicalDialog : public TPlanWindowTest {};

TEST_F(PhysicalDialog, ExecuteWithPlanOpenShowsTheStoredProfileAndClosesTheFileAfter) {
    MakeSamplePlan();
    // The profile is written straight into the file before Start, so the values the dialog shows
    // must come from the file; GENDER 0 shows as Female, as checked below.
    TSqliteDb(PlanFile().toStdString(), TSqliteDb::ReadWrite)
        .Exec("UPDATE BASE_PHYSICAL SET GENDER = 0, BODY_WEIGHT = 58.5", "test");
    Start();
    EXPECT_EQ(objects_->dmSta->FileName(), std::filesystem::path(work_.path().toStdString()) / "LogPlan.mdb");
    bool shown = false;
    QTimer::singleShot(50, [&] {
        shown = Physical().isVisible();
        EXPECT_TRUE(objects_->dmSta->Connected());
        EXPECT_EQ(Physical().cbbGender->currentText(), "Female");
        EXPECT_EQ(Physical().edtBodyWeight->text(), "58.5");
        EXPECT_EQ(Physical().edtBikeWeight->text(), "10");
        Physical().close();
    });
    Physical().ExecuteWithPlanOpen();
    EXPECT_TRUE(shown);
    // The file was connected while the dialog showed and is disconnected once ExecuteWithPlanOpen
    // returns.
    EXPECT_FALSE(objects_->dmSta->Connected());
}

TEST_F(PhysicalDialog, ChangingOnlyTheGenderAndPostingSavesAndCloses) {
    MakeSamplePlan();
    Start();
    QTimer::singleShot(50, [&] {
        EXPECT_FALSE(Physical().btnPost->isEnabled());  // nothing to save yet
        Physical().cbbGender->setFocus();
        // Key_Up moves the combo from Male to Female, which the file later holds as Gender 0.
        QTest::keyClick(Physical().cbbGender, Qt::Key_Up);  // Male -> Female
        ASSERT_TRUE(Physical().btnPost->isEnabled());
        QTest::mouseClick(Physical().btnPost, Qt::LeftButton);
        EXPECT_FALSE(Physical().isVisible());  // the save closed it
        // If the save did not close the dialog, rejecting it lets ExecuteWithPlanOpen return so
        // the test does not hang.
        if (Physical().isVisible()) Physical().reject();
    });
    Physical().ExecuteWithPlanOpen();
    // A separate TdmSta reads the file on its own, so the checks see what was written rather than
    // the window's state.
    TdmSta again(work_.path().toStdString());
    again.OpenLogPlan();
    EXPECT_EQ(again.tblPhysical().Gender, 0);
    // Age stays at the default profile's value, so posting the gender did not change the other
    // fields.
    EXPECT_EQ(again.tblPhysical().Age, DefaultPhysicalProfile.Age);
}

TEST_F(PhysicalDialog, ValuesAPersonCannotHaveAreRefusedAndTheHintsNameTheRanges) {
    MakeSamplePlan();
    Start();
    const struct {
        const char* field;
        const char* typed;
    } refused[] = {{"edtAge", "40000"}, {"edtAge", "151"}, {"edtBodyWeight", "1e308"}, {"edtBodyWeight", "1400.5"},
                   {"edtBodyWeight", "nan"}, {"edtBikeWeight", "200.5"}, {"edtBikeWeight", "inf"}};
    bool checked = false;
    QTimer::singleShot(50, [&] {
        EXPECT_EQ(Physical().edtBodyWeight->toolTip(), "From 1 to 1400");
        EXPECT_EQ(Physical().edtAge->toolTip(), "From 1 to 150");
        EXPECT_EQ(Physical().edtBikeWeight->toolTip(), "From 1 to 200");
        for (const auto& c : refused) {
            SCOPED_TRACE(std::string(c.field) + " " + c.typed);
            auto* edit = Physical().findChild<QLineEdit*>(c.field);
            ASSERT_NE(edit, nullptr);
            const QString stored = edit->text();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, c.typed);
            QTest::mouseClick(Physical().btnPost, Qt::LeftButton);
            // Each refused post restores the stored text, so every case starts from the same
            // stored value.
            EXPECT_TRUE(Physical().isVisible());  // refused silently: the stored value is back
            EXPECT_EQ(edit->text(), stored);
        }
        // The highest values a person can have are saved.
        Physical().edtAge->selectAll();
        QTest::keyClicks(Physical().edtAge, "150");
        Physical().edtBodyWeight->selectAll();
        QTest::keyClicks(Physical().edtBodyWeight, "1400");
        QTest::mouseClick(Physical().btnPost, Qt::LeftButton);
        EXPECT_FALSE(Physical().isVisible());
        // Set only after every check, so an ASSERT failure that leaves the lambda early also fails
        // the check after ExecuteWithPlanOpen.
        checked = true;
        if (Physical().isVisible()) Physical().reject();
    });
    Physical().ExecuteWithPlanOpen();
    ASSERT_TRUE(checked);
    TdmSta again(work_.path().toStdString());
    again.OpenLogPlan();
    EXPECT_EQ(again.tblPhysical().Age, 150);
    EXPECT_EQ(again.tblPhysical().BodyWeight, 1400);
}

TEST_F(PhysicalDialog, ExecuteWithPlanOpenOnAMissingFileThrowsBeforeShowing) {
    // No MakeSamplePlan here, so the plan file does not exist.
    Start();
    bool shown = false;
    QTimer::singleShot(50, [&] {
        shown = Physical().isVisible();
        if (shown) Physical().close();
    });
    try {
        Physical().ExecuteWithPlanOpen();
        ADD_FAILURE() << "no error";
    } catch (const ETrelvixError& e) {
        EXPECT_NE(e.FullMessage().find(PlanFile().toStdString()), std::string::npos);
    }
    // Waits past the 50 ms timer so its lambda has run even though ExecuteWithPlanOpen threw
    // first.
    QTest::qWait(100);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(objects_->dmSta->Connected());
    // The failed open does not create the missing plan file.
    EXPECT_FALSE(QFile::exists(PlanFile()));
}

}  // namespace
}  // namespace trelvix::ui::test
