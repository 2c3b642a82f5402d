// Download and Delete Log in the main window, against the logger emulator on
// a pseudo-terminal named in the settings, with the device library loaded
// as the program loads it.
#include "tests/halvo/EmulatorProcess.h"
#include "tests/ui/UiTestSupport.h"

#include "ui/app/TImage.h"
#include "ui/device/TFrmParameters.h"
#include "ui/plan/TFrmLogPlan.h"
#include "ui/plan/TfrmPhysical.h"
#include "ui/track/TJourneyTreeModel.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/plan/PlanFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace trelvix::ui::test {

namespace {

const QByteArray SourceLog =
    "2024/05/01 07:00:00,8.5,E,47.25,N,400,10.5,1,1,,,\r\n"
    "2024/05/01 07:00:05,8.5001,E,47.2501,N,401,11,-1,1,,,\r\n"
    "2024/05/01 07:00:10,8.5002,E,47.2502,N,402,12,1,1,,,\r\n"
    "2024/05/01 09:00:00,8.6,E,47.3,N,380,0,1,2,,,\r\n";

class DownloadWindow : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        QFile source(WorkPath("source.nav.txt"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(SourceLog);
    }
    void StartWith(const std::vector<std::string>& emulatorOptions) {
        std::vector<std::string> args = {"--nav", WorkPath("source.nav.txt").toStdString()};
        args.insert(args.end(), emulatorOptions.begin(), emulatorOptions.end());
        emulator_ = std::make_unique<halvo::test::TEmulatorProcess>(args);
        ASSERT_TRUE(emulator_->Started());
        Start();
        const std::string terminal = emulator_->Terminal();
        Window().NamedSerialDevices = [terminal] { return std::vector<std::string>{terminal}; };
        Window().DeviceLibraryCandidates = {TRELVIX_HALVO_LIBRARY};
        Window().DeviceAnswerMilliseconds = 400;
        // Answers the dialogs as a user does when they show: the profile
        // dialog is closed with Escape; in the parameters dialog the unit
        // `downs_` entries below the current one is picked with the keyboard,
        // then OK.
        QObject::connect(&answer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal == objects_->frmPhysical) {
                steps_ << "profile";
                QTest::keyClick(modal, Qt::Key_Escape);
            } else if (modal && modal == Window().FrmParameters) {
                steps_ << "parameters";
                TFrmParameters* dialog = Window().FrmParameters;
                dialog->ComboBoxUnit->setFocus();
                for (int i = 0; i < downs_; ++i) QTest::keyClick(dialog->ComboBoxUnit, Qt::Key_Down);
                QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
            }
        });
        answer_.start(20);
    }
    void PressDownload(int downs = 0) {
        downs_ = downs;
        QTest::mouseClick(Window().ButtonDownload, Qt::LeftButton);
    }
    void WritePrevious(const QByteArray& content) {
        QFile f(WorkPath("gps_log.nav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    std::unique_ptr<halvo::test::TEmulatorProcess> emulator_;
    QStringList steps_;
    QTimer answer_;
    int downs_ = 0;
};

}  // namespace

TEST_F(DownloadWindow, FirstDownloadAsksProfileThenUnitAndLoadsTheLog) {
    CreatePlanFile(WorkPath("LogPlan.mdb").toStdString());
    StartWith({});
    objects_->FrmLogPlan->show();
    PressDownload();
    EXPECT_FALSE(objects_->FrmLogPlan->isVisible());  // the plan window closes first
    EXPECT_EQ(steps_, QStringList({"profile", "parameters"})) << desktop_->Errors.join("\n").toStdString();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), SourceLog);
    EXPECT_EQ(Window().slblUsage->text(), "0%");
    EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 3u);  // the first mode's journey is selected
    EXPECT_TRUE(NodeIndex("General").isValid());

    // Once the log exists only the parameters dialog shows; Imperial this time.
    steps_.clear();
    PressDownload(1);
    EXPECT_EQ(steps_, QStringList({"parameters"}));
    EXPECT_EQ(Dm().Settings.MesureUnit, 1);
    EXPECT_TRUE(ReadFile(WorkPath("gps_log.nav"))
                    .startsWith("2024/05/01 07:00:00,8.5,E,47.25,N,1312,6.52,1,1"));
}

TEST_F(DownloadWindow, AFailedDownloadShowsZeroAndWhyAndKeepsThePreviousLog) {
    StartWith({"--stall", "1"});
    const QByteArray previous = "2001/01/01 00:00:00,1,E,2,N,3,4,1,1,,,\r\n";
    WritePrevious(previous);
    OpenLog(WorkPath("gps_log.nav"));
    const int unitBefore = Dm().Settings.MesureUnit;
    PressDownload(2);
    EXPECT_EQ(Window().slblUsage->text(), "0");
    ASSERT_EQ(desktop_->Errors.size(), 1);
    EXPECT_TRUE(desktop_->Errors[0].contains("stopped answering")) << desktop_->Errors[0].toStdString();
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), previous);
    EXPECT_FALSE(Dm().CDSVelmora.Active());
    EXPECT_EQ(Window().JourneyTreeModel()->rowCount(), 0);
    EXPECT_EQ(Dm().Settings.MesureUnit, unitBefore);
    EXPECT_EQ(Window().FrmParameters->ComboBoxUnit->currentIndex(), 2);  // the dialog keeps the choice
    EXPECT_TRUE(Window().isEnabled());
}

TEST_F(DownloadWindow, AMissingLibraryIsNamed) {
    StartWith({});  // no plan file here: no profile question either
    Window().DeviceLibraryCandidates = {WorkPath("nowhere/libhalvo.so").toStdString()};
    PressDownload();
    EXPECT_EQ(steps_, QStringList({"parameters"}));
    EXPECT_EQ(Window().slblUsage->text(), "0");
    ASSERT_EQ(desktop_->Errors.size(), 1);
    EXPECT_TRUE(desktop_->Errors[0].contains("libhalvo.so could not be loaded")) << desktop_->Errors[0].toStdString();
}

TEST_F(DownloadWindow, DeleteLogAsksFirstAndCancelCallsNothing) {
    StartWith({});
    desktop_->ConfirmAnswers = {false};
    QTest::mouseClick(Window().ButtonDeleteLog, Qt::LeftButton);
    EXPECT_EQ(desktop_->Questions, QStringList({"Deletion confirmation|Are you sure to delete the log data?"}));
    PressDownload();
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), SourceLog);

    desktop_->ConfirmAnswers = {true};
    QTest::mouseClick(Window().ButtonDeleteLog, Qt::LeftButton);
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    PressDownload();
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), QByteArray());
    EXPECT_EQ(Window().slblUsage->text(), "0%");
}

TEST_F(DownloadWindow, PortListAndParametersDialog) {
    StartWith({});
    Window().SerialPortNames = [] {
        return std::vector<std::string>{"COM3", "COM1", "COM3", "COM12", "COM0", "COM300", "COMx"};
    };
    Window().GetDownloadComport();
    QStringList items;
    for (int i = 0; i < Window().ComboBoxComport->count(); ++i) items << Window().ComboBoxComport->itemText(i);
    EXPECT_EQ(items, QStringList({"1", "3", "12"}));
    EXPECT_EQ(Window().ComboBoxComport->currentText(), "1");
    EXPECT_FALSE(Window().ComboBoxComport->isEnabled());
    Window().CheckBoxEnableManualDownload->click();
    EXPECT_TRUE(Window().ComboBoxComport->isEnabled());

    TFrmParameters* dialog = Window().FrmParameters;
    EXPECT_EQ(dialog->windowTitle(), "Parameters");
    EXPECT_EQ(dialog->ComboBoxUnit->currentText(), "Metric");
    EXPECT_EQ(dialog->ComboBoxDaylightSaving->count(), 27);
    EXPECT_EQ(dialog->ComboBoxDaylightSaving->currentText(), "0");  // the stored value, 0
    EXPECT_FALSE(dialog->ComboBoxDaylightSaving->isVisibleTo(dialog));

    // Its hints come from the language file at every showing.
    QFile language(WorkPath("1033.lng"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("[Translations]\r\nComboBoxUnit.Hint=Einheit\r\nImageUnit.Hint=Bild\r\n");
    language.close();
    dialog->show();
    EXPECT_EQ(dialog->ComboBoxUnit->toolTip(), "Einheit");
    EXPECT_EQ(dialog->ImageUnit->toolTip(), "Bild");
    dialog->hide();
}

}  // namespace trelvix::ui::test
