/*
 * Tests the main window's start through the TWindowTest fixture. Start builds the window, the data
 * module and the parameters dialog, links them, forces C number formats and loads the log of the
 * last download from the working folder if there is one. The tests then check the window's first
 * look, its hints and button sizes, and which panel each view button brings forward. They also
 * check that the working folder is fixed at start, how a log that will not load is reported, the
 * summary figures, the toolbar's layout on resize and the Enter key. The splash screen is tested
 * on its own.
 */
#include "tests/ui/UiTestSupport.h"
#include "ui/device/TFrmParameters.h"
#include "ui/map/TMapViewDriver.h"

#include "ui/common/TImage.h"
#include "ui/app/TSplashForm.h"
#include "ui/app/TViewArea.h"
#include "core/app/Version.h"
#include "ui/track/TJourneyTreeView.h"
#include "ui/track/TTrackGrid.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/plan/TdmSta.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace trelvix::ui::test {

namespace {

// Adds nothing of its own: the objects, the scripted desktop, the work and settings folders and
// the helpers all come from TWindowTest.
class Startup : public TWindowTest {};

}  // namespace

TEST_F(Startup, ObjectsAreCreatedInOrderAndReachEachOther) {
    // Passing false leaves the window unshown; the working-folder test below shows the window
    // itself after such a start.
    Start(1033, false);
    EXPECT_EQ(objects_->FrmMain, &Window());
    EXPECT_EQ(objects_->dmVelmora, &Dm());
    // The links run both ways: the data module holds the window, and the window returns the data
    // module.
    EXPECT_EQ(Dm().Window, static_cast<TVelmoraWindow*>(&Window()));
    EXPECT_EQ(Window().DataModule(), &Dm());
    ASSERT_NE(objects_->FrmParameters, nullptr);
    EXPECT_EQ(Device().Parameters(), objects_->FrmParameters);
    EXPECT_FALSE(objects_->CreateError.has_value());
    // The data module's create handler ran: first-run settings written.
    EXPECT_EQ(Dm().Settings.RecordInterval, 1);
    // The first-run settings are written to a file named HKEY_LOCAL_MACHINE.reg in the test's
    // settings folder.
    EXPECT_TRUE(std::filesystem::exists(settings_.filePath("HKEY_LOCAL_MACHINE.reg").toStdString()));
    // With nothing else given, the working folder is the current directory at the moment Start
    // runs.
    EXPECT_EQ(Window().WorkingFolder(), QDir::currentPath());
}

TEST_F(Startup, ProcessFormatsIgnoreTheRegionalSettings) {
    // German regional settings are set for Qt and the C library before Start; Start must set both
    // back to C.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the check below holds either way
    Start(1033, false);
    // In the C locale, 1234.5 has no thousands separator and uses a decimal point.
    EXPECT_EQ(QLocale().toString(1234.5), "1234.5");
    EXPECT_EQ(QString(std::setlocale(LC_NUMERIC, nullptr)), "C");
    // strtod follows LC_NUMERIC, so it parses "2.5" fully only in the C locale.
    EXPECT_DOUBLE_EQ(std::strtod("2.5", nullptr), 2.5);
    Named<QDateEdit>("DatePickerStart")->setDate(QDate(2008, 5, 12));
    // Dates show as year/month/day with zero-padded numbers.
    EXPECT_EQ(Named<QDateEdit>("DatePickerStart")->text(), "2008/05/12");
    Named<QTimeEdit>("TimePickerEnd")->setTime(QTime(7, 9, 5));
    // Times use 24 hours, and every field is padded to two digits.
    EXPECT_EQ(Named<QTimeEdit>("TimePickerEnd")->text(), "07:09:05");
}

TEST_F(Startup, WindowAsFirstShown) {
    Start();
    TFrmMain& w = Window();
    // The title is "Trelvix " followed by the version string.
    EXPECT_EQ(w.windowTitle(), QString("Trelvix ") + TRELVIX_VERSION);
    EXPECT_EQ(w.size(), QSize(1020, 750));
    // No log yet: a hint what to do, not an empty grid under an idle gauge.
    EXPECT_EQ(w.FrontPanel(), Named("spnlStartHint"));
    EXPECT_EQ(Named<QLabel>("LabelStartHint")->text(), "Download from your logger, or open a log or track file");
    EXPECT_TRUE(Named<QLabel>("LabelStartHint")->isVisible());
    EXPECT_FALSE(w.sGauge1->isVisible());
    EXPECT_EQ(w.TreeView1->model()->rowCount(), 0);
    EXPECT_TRUE(Named<QToolButton>("ButtonGPSData")->isVisible());  // the way back to the grid
    // Hidden until asked for: the filter bar, the summary panel, the time-zone box and its
    // picture, and sPanel2.
    for (QWidget* hidden : {w.PanelFilter, w.sPanel2, Named("spnlSummary"),
                            static_cast<QWidget*>(w.ComboBoxTimeZone), static_cast<QWidget*>(Named<TImage>("ImageTimeZone"))})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_TRUE(w.ButtonDownload->isEnabled());
    EXPECT_TRUE(w.ButtonDeleteLog->isEnabled());
    EXPECT_TRUE(w.sbtnStatistic->isEnabled());  // opens the training plan
    EXPECT_EQ(w.findChild<QLabel*>("LabelPhotoDatetime")->text(), "DateTime:");
    // The default filter covers today from 00:00:00 to 23:59:59, and speeds from 0 to 200.
    EXPECT_EQ(Named<QDateEdit>("DatePickerStart")->date(), QDate::currentDate());
    EXPECT_EQ(Named<QTimeEdit>("TimePickerStart")->time(), QTime(0, 0, 0));
    EXPECT_EQ(Named<QTimeEdit>("TimePickerEnd")->time(), QTime(23, 59, 59));
    EXPECT_EQ(Named<QComboBox>("ComboBoxSpeedOver")->currentText(), "0");
    EXPECT_EQ(Named<QComboBox>("ComboBoxSpeedLower")->currentText(), "200");
    EXPECT_EQ(w.ComboBoxRecordInterval->currentText(), "1");
    EXPECT_EQ(w.ComboBoxTimeZone->currentText(), "0");
    // The port box stays disabled until manual download is enabled.
    EXPECT_FALSE(w.ComboBoxComport->isEnabled());
    EXPECT_EQ(Named<QLabel>("slblTotalDistance")->text(), "0");
    // The gauge is 16 pixels high, the same height as the strip that each view panel leaves free
    // at the top.
    EXPECT_EQ(w.sGauge1->height(), 16);
}

TEST_F(Startup, ControlsCarryTheirNamesAndHints) {
    Start(1033, false);
    struct Case {
        const char* name;
        const char* hint;
    };
    const Case cases[] = {
        {"ButtonDownload", "Download"},         {"ButtonDeleteLog", "Delete Log"},
        {"ButtonOpenFile", "Open file"},        {"ButtonSaveFile", "Save file"},
        {"ButtonPOI", "POI"},                   {"ButtonKMZ", "Convert to KMZ"},
        {"ButtonGMap", "Map of the journey"},           {"ButtonSpeed", "Speed"},
        {"ButtonAltitude", "Altitude"},         {"ButtonGPSData", "GPS Data"},
        {"ComboBoxTimeZone", "Time Zone"},      {"sbtnStatistic", "Trainning Plan"},
        {"DatePickerStart", "Date Start"},      {"TimePickerStart", "Time Satrt"},
        {"DatePickerEnd", "Date End"},          {"TimePickerEnd", "Time End"},
        {"ComboBoxSpeedOver", "Speed Over"},    {"ComboBoxSpeedLower", "Speed Lower"},
        {"ComboBoxRecordInterval", "Record Interval"}, {"ButtonFiltering", "Filtering"},
        {"ButtonSummary", "Summary"},           {"ButtonLandmark", "Landmark"},
        {"ComboBoxComport", "Setting Com Port"}, {"ButtonOpenPhoto", "Open Photo folder\nLoads the pictures of a folder as thumbnails."},
    };
    // Each control is looked up by its object name; a missing name stops the test before its hint
    // is read.
    for (const Case& c : cases) {
        auto* w = Window().findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->toolTip(), c.hint) << c.name;
    }
    for (const char* name : {"ButtonDownload", "ButtonOpenFile", "ButtonKMZ", "ButtonAltitude"})
        EXPECT_EQ(Window().findChild<QToolButton*>(name)->size(), QSize(52, 52)) << name;
    EXPECT_EQ(Window().sbtnStatistic->size(), QSize(72, 70));
    EXPECT_EQ(Named<QToolButton>("ButtonFiltering")->size(), QSize(60, 60));
}

TEST_F(Startup, ViewButtonsBringTheirPanelsForward) {
    Start();
    TFrmMain& w = Window();
    int refreshed = 0;
    const auto count = [&] { ++refreshed; };
    // Only the map's button walks the map; the chart buttons fill the charts.
    w.findChild<TMapViewDriver*>("MapView")->Refresh = count;
    struct Case {
        QToolButton* button;
        QWidget* panel;
        int refreshes;
    };
    const Case cases[] = {{w.ButtonSpeed, w.spnlSpeed, 0},
                          {w.ButtonAltitude, w.spnlAltitude, 0},
                          {Named<QToolButton>("ButtonGPSData"), Named("spnlGPSData"), 0},
                          {w.ButtonGMap, w.spnlGoogleMap, 1}};
    for (const Case& c : cases) {
        // The counter is reset for each button, so each case counts only its own click.
        refreshed = 0;
        c.button->click();
        EXPECT_EQ(w.FrontPanel(), c.panel) << c.button->objectName().toStdString();
        EXPECT_EQ(refreshed, c.refreshes) << c.button->objectName().toStdString();
        // The panel fills the view area below the 16-pixel gauge strip: in a view area 1000 by
        // 600, the panel is QRect(0, 16, 1000, 584).
        EXPECT_EQ(c.panel->geometry(), QRect(0, 16, w.ViewArea->width(), w.ViewArea->height() - 16));
        EXPECT_TRUE(w.sGauge1->isVisible());  // the start hint gone
    }
    // The summary panel is hidden: brought forward, it stays unseen.
    Named<QToolButton>("ButtonSummary")->click();
    // After the last case the map is in front, and the hidden summary does not take its place.
    EXPECT_EQ(w.FrontPanel(), w.spnlGoogleMap);
    // The View menu shows it (and the filter bar) on request.
    Named<QAction>("ActionSummaryPanel")->setChecked(true);
    EXPECT_EQ(w.FrontPanel(), Named("spnlSummary"));
    Named<QAction>("ActionSummaryPanel")->setChecked(false);
    // Unchecking the action puts back the panel that was in front before.
    EXPECT_EQ(w.FrontPanel(), w.spnlGoogleMap);
    Named<QAction>("ActionFilterBar")->setChecked(true);
    EXPECT_FALSE(w.PanelFilter->isHidden());
}

TEST_F(Startup, TheWorkingFolderIsTakenOnceAtStartUp) {
    // The log of the last download and a language file lie in the folder the program starts in.
    ASSERT_TRUE(QFile::copy(TestData("ui/journeys.nav"), WorkPath("gps_log.nav")));
    {
        // The language file is named after the number passed to Start, here 1031.
        QFile language(WorkPath("1031.lng"));
        ASSERT_TRUE(language.open(QIODevice::WriteOnly));
        language.write("[Translations]\nButtonSaveFile.Hint=Sichern\n");
    }
    // Start reads both files from the current directory, which at this point is the work folder.
    Start(1031, false);
    // The current directory changes before the window is shown: nothing follows it.
    QTemporaryDir elsewhere;
    // Changing the directory after Start but before show tests that the folder was captured once,
    // at start.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    Window().show();
    EXPECT_EQ(Window().WorkingFolder(), work_.path());
    EXPECT_EQ(Window().ButtonSaveFile->toolTip(), "Sichern");
    // The node for the log's journey exists, so gps_log.nav was read from the start folder.
    EXPECT_TRUE(NodeIndex("007.2008/05/12 14:30:00").isValid());
    // The plan file is also placed in the working folder taken at start.
    EXPECT_EQ(objects_->dmSta->FileName(), std::filesystem::path(WorkPath("LogPlan.mdb").toStdString()));
    EXPECT_EQ(objects_->WorkingFolder, std::filesystem::path(work_.path().toStdString()));
}

TEST_F(Startup, TheLogOfTheLastDownloadIsLoaded) {
    ASSERT_TRUE(QFile::copy(TestData("ui/journeys.nav"), WorkPath("gps_log.nav")));
    Start();
    TFrmMain& w = Window();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_TRUE(desktop_->Notices.isEmpty());  // no "Completed!" for a log nobody asked to open
    // The tree, with the first mode selected and its points in the grid, as after a download.
    EXPECT_TRUE(NodeIndex("007.2008/05/12 14:30:00").isValid());
    EXPECT_EQ(w.TreeView1->currentIndex(), NodeIndex("General"));
    EXPECT_EQ(w.FrontPanel(), Named("spnlGPSData"));
    EXPECT_TRUE(w.sGauge1->isVisible());
    // Two points fall in the first mode's selection, which is shown as soon as the log loads.
    EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 2u);
    // The summary of that selection: 0 and 5.5 km/h, the latter a moving 6.
    EXPECT_EQ(Named<QLabel>("slblMaxHeight")->text(), "11 Meters");
    EXPECT_EQ(Named<QLabel>("slblMaxSpeed")->text(), "6 KMs/h");
    EXPECT_EQ(Named<QLabel>("slblTotalTime")->text(), "00:00:05");
    EXPECT_EQ(Named<QLabel>("slblTotalMoveTime")->text(), "00:00:05");
}

TEST_F(Startup, ALogThatDoesNotLoadIsShownAndTheWindowStartsEmpty) {
    {
        QFile log(WorkPath("gps_log.nav"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        // One valid line, then a line of 130 commas that the loader refuses; the message names the
        // file and contains "more than".
        log.write("2008/05/10 09:00:00,120.3,E,22.6,N,10,0,1,3,,,\r\n" + QByteArray(130, ',') + "\r\n");
    }
    Start();
    // Exactly one error box is shown; the window still opens empty, with the start hint in front.
    ASSERT_EQ(desktop_->Errors.size(), 1);
    EXPECT_TRUE(desktop_->Errors[0].contains("gps_log.nav")) << desktop_->Errors[0].toStdString();
    EXPECT_TRUE(desktop_->Errors[0].contains("more than")) << desktop_->Errors[0].toStdString();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(Window().TreeView1->model()->rowCount(), 0);
    // The point dataset stays closed, so the summary keeps its start value of "0".
    EXPECT_FALSE(Dm().CDSVelmora.Active());
    EXPECT_EQ(Window().FrontPanel(), Named("spnlStartHint"));
    EXPECT_EQ(Named<QLabel>("slblMaxSpeed")->text(), "0");
}

TEST_F(Startup, SummaryOfAFiveSecondLogWithFractionalSpeeds) {
    // Speeds in tenths of km/h, as downloaded, with positions that follow
    // them; the ride never stops.
    ASSERT_TRUE(QFile::copy(TestData("ui/ride-5s.nav"), WorkPath("gps_log.nav")));
    Start();
    // The summary panel starts hidden, so the test opens it from the View menu.
    PickFromViewMenu(Window(), Named<QAction>("ActionSummaryPanel"));
    TFrmMain& w = Window();
    ASSERT_EQ(w.FrontPanel(), Named("spnlSummary"));
    EXPECT_EQ(Named<QLabel>("slblMaxSpeed")->text(), "36 KMs/h");  // 36.4 at most
    // The average is the first word of the label, for example 28 from "28 KMs/h"; the test checks
    // only its bounds.
    const int average = Named<QLabel>("slblAvgSpeed")->text().section(' ', 0, 0).toInt();
    EXPECT_GT(average, 20) << Named<QLabel>("slblAvgSpeed")->text().toStdString();
    EXPECT_LE(average, 36) << Named<QLabel>("slblAvgSpeed")->text().toStdString();
    // The total time and the moving time are equal because the ride has no stops.
    EXPECT_EQ(Named<QLabel>("slblTotalTime")->text(), "00:04:55");
    EXPECT_EQ(Named<QLabel>("slblTotalMoveTime")->text(), "00:04:55");
}

TEST_F(Startup, TrainingPlanButtonKeepsItsDistanceFromTheRightEdge) {
    Start();
    for (QSize size : {QSize(1020, 750), QSize(1400, 900), QSize(900, 700)}) {
        Window().resize(size);
        // Processing events lets the layout run after the resize, before positions are read.
        QCoreApplication::processEvents();
        // The button is 72 pixels wide, so its left edge at width minus 78 leaves 6 pixels to the
        // right edge; in a toolbar 1020 wide it sits at x 942.
        EXPECT_EQ(Window().sbtnStatistic->x(), Window().PanelToolbar->width() - 78) << size.width();
    }
}

TEST_F(Startup, EnterPressesDownloadUnlessAButtonHasTheFocus) {
    Start();
    QApplication::setActiveWindow(&Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    // The download then asks for its parameters (OK) and fails at once: no library.
    Device().DeviceLibraryCandidates = {WorkPath("no-library/libhalvo.so").toStdString()};
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // The timer accepts the parameters dialog once it is the active modal widget, so the modal
        // loop inside the click can end.
        if (QApplication::activeModalWidget() == Device().Parameters()) Device().Parameters()->accept();
    });
    answer.start(20);
    QSignalSpy pressed(Window().ButtonDownload, &QToolButton::clicked);
    Window().dbgrd1->setFocus();
    // With the grid focused, Return clicks Download once.
    QTest::keyClick(Window().dbgrd1, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(desktop_->Errors.size(), 1);
    Window().ButtonOpenFile->setFocus();
    // With a tool button focused, Return goes to that button instead, so Download's click count
    // stays at 1.
    QTest::keyClick(Window().ButtonOpenFile, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
}

TEST(SplashForm, StartPictureFillsABorderlessWindow) {
    TSplashForm splash;
    EXPECT_EQ(splash.pixmap().size(), QSize(624, 320));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    // After showing, the window is exactly the size of the picture, with no frame added.
    splash.ShowAndPaint();
    EXPECT_EQ(splash.size(), QSize(624, 320));
}

}  // namespace trelvix::ui::test
