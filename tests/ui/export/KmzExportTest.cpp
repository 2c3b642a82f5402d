/*
 * Tests the main window's KMZ button against a scripted desktop. Each test queues the archive
 * paths and yes/no answers the desktop will give, then presses the button through Convert. It then
 * checks what the desktop recorded (proposed names, questions, opened files, errors, notices), the
 * status bar text and the written archive. SetUp opens a copy of journeys.nav first, so every
 * export has points to pack.
 */
#include "tests/ui/UiTestSupport.h"
#include "ui/export/TExportArea.h"

#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "ui/track/TTrackGrid.h"
#include "core/datamodule/TdmVelmora.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>

namespace trelvix::ui::test {

namespace {

class KmzExport : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        Start();
        OpenLog(CopyFixture("journeys.nav"));
    }
    // Presses the button; when an export starts, waits for its finish handler.
    void Convert(bool starts = true) {
        // The spy is created before the click, so a finish signalled during the click itself is
        // still caught.
        QSignalSpy finished(&Area(), &TExportArea::KmzExportFinished);
        Window().ButtonKMZ->click();
        // A cancelled save dialog must not signal a finish, so it is checked at once and nothing
        // is waited for.
        if (!starts) {
            EXPECT_TRUE(finished.isEmpty());
            return;
        }
        // A finish that already fired skips the wait, because wait() only returns on a new
        // emission and would otherwise time out after 20 seconds.
        if (finished.isEmpty()) {
            ASSERT_TRUE(finished.wait(20000));
        }
    }
    // Looked up by object name on each call, so it follows whatever export area the window holds
    // at that moment.
    TExportArea& Area() const { return *Window().findChild<TExportArea*>("ExportArea"); }
};

}  // namespace

// The archive is saved, the status bar says so, and the desktop's own
// program for KMZ files is offered; no program path is asked for.
TEST_F(KmzExport, ArchiveIsSavedThenOfferedToTheDesktopsProgram) {
    // The queued path answers the save dialog, and the single true answers the question of opening
    // the archive.
    desktop_->KmzAnswers.push_back(WorkPath("trip.kmz"));
    desktop_->ConfirmAnswers = {true};
    // The interval chosen here is checked below in Dm().Settings, so the export carries the combo
    // box's value into the settings (5 in, 5 stored).
    Window().ComboBoxRecordInterval->setCurrentText("5");
    Convert();
    EXPECT_EQ(desktop_->ProposedNames, QStringList({"Trelvix"}));
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(desktop_->Questions,
              QStringList({Window().windowTitle() + "|Open trip.kmz with the desktop's program for KMZ files?"}));
    EXPECT_EQ(desktop_->Opened, QStringList({WorkPath("trip.kmz")}));
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Saved trip.kmz");
    // A KMZ is a ZIP archive, so a packed file starts with the ZIP local-header signature.
    EXPECT_TRUE(ReadFile(WorkPath("trip.kmz")).startsWith("PK\x03\x04"));
    EXPECT_EQ(Dm().Settings.RecordInterval, 5);
    EXPECT_TRUE(Window().isEnabled());
    // No file dialog child means no program path was asked for.
    EXPECT_TRUE(Window().findChildren<QFileDialog*>().isEmpty());
}

TEST_F(KmzExport, DeclinedOrWithoutAProgramTheArchiveStaysAndTheStatusBarSaysSo) {
    desktop_->KmzAnswers.push_back(WorkPath("a.kmz"));
    desktop_->ConfirmAnswers = {false};
    Convert();
    EXPECT_TRUE(desktop_->Opened.isEmpty());
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Saved a.kmz");
    // A desktop with no program for KMZ files: said where the user looks, no box.
    desktop_->HasHandler = false;
    desktop_->KmzAnswers.push_back(WorkPath("b.kmz"));
    desktop_->ConfirmAnswers = {true};
    Convert();
    EXPECT_EQ(desktop_->Opened, QStringList({WorkPath("b.kmz")}));
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Saved b.kmz; no program on this desktop opens KMZ files");
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(WorkPath("a.kmz")) && QFile::exists(WorkPath("b.kmz")));
}

TEST_F(KmzExport, ACancelledArchiveDialogExportsNothing) {
    // No answer is queued, so the save dialog is cancelled.
    Convert(false);  // the save dialog is cancelled
    // The dialog was still shown once, with its proposed name.
    EXPECT_EQ(desktop_->ProposedNames.size(), 1);
    EXPECT_TRUE(desktop_->Opened.isEmpty());
    EXPECT_TRUE(desktop_->Questions.isEmpty());
}

TEST_F(KmzExport, FailedPackIsReportedAndNothingOpened) {
    desktop_->ConfirmAnswers = {true};
    // The folder does not exist, so packing fails; the confirm answer stays unused.
    desktop_->KmzAnswers.push_back(WorkPath("missing-folder/trip.kmz"));
    Convert();
    ASSERT_EQ(desktop_->Errors.size(), 1);
    EXPECT_TRUE(desktop_->Errors.front().contains("trip.kmz")) << desktop_->Errors.front().toStdString();
    EXPECT_TRUE(desktop_->Opened.isEmpty());
    EXPECT_TRUE(desktop_->Questions.isEmpty());  // nothing to offer
    EXPECT_FALSE(Window().statusBar()->currentMessage().startsWith("Saved"));
    EXPECT_TRUE(Window().isEnabled());
    // The grid still shows the fixture's 2 rows after the failure.
    EXPECT_EQ(Window().dbgrd1->GridModel()->rowCount(), 2);
}

// A point whose photograph cannot be packed (a text named like a photo) is
// left out; the package is still built and opened, and a notice names it.
TEST_F(KmzExport, PointsLeftOutForTheirPhotographsAreNamedInANotice) {
    desktop_->ConfirmAnswers = {true};
    QDir(work_.path()).mkdir("photos");
    auto write = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Named like a photo but holding text, so it cannot be packed as a JPEG.
    write(WorkPath("photos/notes.jpg"), "only text");
    // Starts with JPEG start-of-image bytes, so this photo packs.
    write(WorkPath("photos/real.jpg"), "\xFF\xD8\xFF\xE0real");
    // The folder path goes into the log as local 8-bit bytes, matching the log's photo-folder
    // column.
    const QByteArray photos = QFile::encodeName(WorkPath("photos"));
    // Three points: two name a photo in the folder, and the third has empty photo columns.
    write(WorkPath("photos.nav"), "2009/06/01 10:00:00,120.3,E,22.6,N,10,12.5,1,1," + photos + ",notes.jpg,\r\n"
                                  "2009/06/01 10:00:05,120.3001,E,22.6001,N,11,13.5,1,1," + photos + ",real.jpg,\r\n"
                                  "2009/06/01 10:00:10,120.3002,E,22.6002,N,12,7,1,1,,,\r\n");
    OpenLog(WorkPath("photos.nav"));
    // Notices raised while opening the log are dropped, so only the export's notice is compared.
    desktop_->Notices.clear();  // the opening's own
    desktop_->KmzAnswers.push_back(WorkPath("trip.kmz"));
    Convert();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(desktop_->Notices,
              QStringList({Window().windowTitle() +
                           "|1 point left out of the KMZ, their photographs not packed: \"notes.jpg\" (not a JPEG picture)"}));
    EXPECT_EQ(desktop_->Opened, QStringList({WorkPath("trip.kmz")}));
}

}  // namespace trelvix::ui::test
