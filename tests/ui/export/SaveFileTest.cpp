/*
 * Tests the Save file button: the node selected in the journey tree decides the proposed name.
 * Each SaveAnswers entry pairs a path with a format index; 1 writes .nav and 3 writes .gpx. Tests
 * then compare the written file with reference data, read the status bar, and check that the table
 * and grid still follow selections afterwards.
 */
#include "tests/ui/UiTestSupport.h"

#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "ui/track/TTrackGrid.h"
#include "core/datamodule/TdmVelmora.h"

#include <QFile>
#include <QStatusBar>
#include <QToolButton>

namespace trelvix::ui::test {

namespace {

class SaveFile : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        Start();
        OpenLog(CopyFixture("journeys.nav"));
    }
};

}  // namespace

TEST_F(SaveFile, JourneyNodeProposesItsTimeAndTheFileIsWritten) {
    // A journey node proposes its start time with every separator turned into a dash: "2008/05/12
    // 14:30:00" becomes "2008-05-12-14-30-00".
    Select("007.2008/05/12 14:30:00");
    // Format 1 appends .nav to a bare name, so "trip" is written as trip.nav.
    desktop_->SaveAnswers.push_back({WorkPath("trip"), 1});
    Window().ButtonSaveFile->click();
    EXPECT_EQ(desktop_->ProposedNames, QStringList({"2008-05-12-14-30-00"}));
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(ReadFile(WorkPath("trip.nav")), ReadFile(TestData("ui/journey7.nav")));
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Saved trip.nav (4 points)");
    // The table is back on the row it was on.
    EXPECT_EQ(Dm().CDSVelmora.RecNo(), 0u);
}

// A name that ends in the chosen format's extension is written as typed;
// any other ending is part of the name.
TEST_F(SaveFile, ANameWithTheFormatsExtensionGetsItOnce) {
    Select("007.2008/05/12 14:30:00");
    desktop_->SaveAnswers.push_back({WorkPath("trip.nav"), 1});
    Window().ButtonSaveFile->click();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(ReadFile(WorkPath("trip.nav")), ReadFile(TestData("ui/journey7.nav")));
    EXPECT_FALSE(QFile::exists(WorkPath("trip.nav.nav")));
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Saved trip.nav (4 points)");

    // ".gpx" is not the chosen format's extension, so it stays in the name and walk.gpx becomes
    // walk.gpx.nav.
    desktop_->SaveAnswers.push_back({WorkPath("walk.gpx"), 1});
    Window().ButtonSaveFile->click();
    EXPECT_EQ(ReadFile(WorkPath("walk.gpx.nav")), ReadFile(TestData("ui/journey7.nav")));
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Saved walk.gpx.nav (4 points)");
}

TEST_F(SaveFile, OtherNodesProposeGpsdataAndCancelWritesNothing) {
    // No answers are queued, so both dialogs are cancelled after proposing their names.
    for (const char* node : {"All", "Sport"}) {
        Select(node);
        Window().ButtonSaveFile->click();
    }
    EXPECT_EQ(desktop_->ProposedNames, QStringList({"gpsdata", "gpsdata"}));
    EXPECT_FALSE(QFile::exists(WorkPath("gpsdata.nav")));
}

TEST_F(SaveFile, FailedExportIsReportedAndTheGridKeepsWorking) {
    Select("Sport");
    const QString target = WorkPath("missing-folder/trip");
    // Format 3 adds .gpx, so the error must name trip.gpx; the folder is missing, so writing
    // fails.
    desktop_->SaveAnswers.push_back({target, 3});
    Window().ButtonSaveFile->click();
    ASSERT_EQ(desktop_->Errors.size(), 1);
    EXPECT_TRUE(desktop_->Errors.front().contains("trip.gpx")) << desktop_->Errors.front().toStdString();
    EXPECT_FALSE(Window().statusBar()->currentMessage().startsWith("Saved"));  // no success said for a failure
    // The grid follows the next selection as before.
    Select("008.2008/05/13 08:00:00");
    // Journey 008 holds 3 points; moving the grid to row 2 must move the table's record number to
    // 2.
    EXPECT_EQ(Window().dbgrd1->GridModel()->rowCount(), 3);
    Window().dbgrd1->setCurrentIndex(Window().dbgrd1->model()->index(2, 0));
    EXPECT_EQ(Dm().CDSVelmora.RecNo(), 2u);
}

TEST_F(SaveFile, NothingToSaveWithoutPoints) {
    // The POI button is pressed and the dataset is closed, leaving no points, so no save dialog
    // (and no proposed name) follows.
    Named<QToolButton>("ButtonPOI")->click();
    Dm().CDSVelmora.Close();
    Window().ButtonSaveFile->click();
    EXPECT_TRUE(desktop_->ProposedNames.isEmpty());
}

}  // namespace trelvix::ui::test
