// Download and Delete Log in the main window, against the logger emulator on
// a pseudo-terminal named in the settings, with the device library loaded
// as the program loads it.
#include "tests/halvo/EmulatorProcess.h"
#include "tests/ui/UiTestSupport.h"

#include "core/device/TPortList.h"
#include "halvo/link/TFdTransport.h"
#include "halvo/link/TMtkClient.h"
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/TMtkDumpWriter.h"
#include "halvo/logger/EmulatorMemory.h"
#include "ui/app/TCloseOnSignal.h"

#include "ui/common/TImage.h"
#include "ui/common/TTimeZoneDialog.h"
#include "ui/device/TFrmLoggerSetup.h"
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
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>

namespace trelvix::ui::test {

namespace {

const QByteArray SourceLog =
    "2024/05/01 07:00:00,8.5,E,47.25,N,400,10.5,1,1,,,\r\n"
    "2024/05/01 07:00:05,8.5001,E,47.2501,N,401,11,-1,1,,,\r\n"
    "2024/05/01 07:00:10,8.5002,E,47.2502,N,402,12,1,1,,,\r\n"
    "2024/05/01 09:00:00,8.6,E,47.3,N,380,0,1,2,,,\r\n";

// A log of `count` points five seconds apart in one journey: 34 bytes of
// logger memory each, so 5000 points take three 64 KiB blocks.
QByteArray ManyPoints(int count) {
    QByteArray log;
    for (int i = 0; i < count; ++i) {
        const int t = 6 * 3600 + 5 * i;
        char line[96];
        std::snprintf(line, sizeof line, "2024/05/01 %02d:%02d:%02d,8.%04d,E,47.%04d,N,400,10.5,1,1,,,\r\n", t / 3600,
                      t / 60 % 60, t % 60, i, i);
        log += line;
    }
    return log;
}

// Whether the logger on `terminal` says its logging is on, asked as a client
// asks; nullopt when it does not answer.
std::optional<bool> LoggerLogging(const std::string& terminal) {
    try {
        halvo::TSerialTransport line(terminal);
        halvo::TMtkClient client(line);
        return (std::stoul(client.Query(7), nullptr, 16) & 0x02) != 0;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What the download's progress dialog showed when the answerer saw it.
struct TProgressSeen {
    int Maximum = -1;
    int Value = -1;
    QString Label;
};

class DownloadWindow : public TWindowTest {
protected:
    enum class TParametersAnswer { Ok, Escape, CloseBox };

    void SetUp() override {
        TWindowTest::SetUp();
        WriteSource(SourceLog);
    }
    void WriteSource(const QByteArray& log) {
        QFile source(WorkPath("source.nav.txt"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(log);
    }
    void StartWith(const std::vector<std::string>& emulatorOptions) {
        std::vector<std::string> args = {"--nav", WorkPath("source.nav.txt").toStdString()};
        args.insert(args.end(), emulatorOptions.begin(), emulatorOptions.end());
        StartWithArguments(args);
    }
    // The emulator started with exactly these arguments (its standard error
    // into `errors` when given).
    void StartWithArguments(const std::vector<std::string>& args, const std::string& errors = {}) {
        emulator_ = std::make_unique<halvo::test::TEmulatorProcess>(args, errors);
        ASSERT_TRUE(emulator_->Started());
        Start();
        const std::string terminal = emulator_->Terminal();
        Device().NamedSerialDevices = [terminal] { return std::vector<std::string>{terminal}; };
        Device().DeviceLibraryCandidates = {TRELVIX_HALVO_LIBRARY};
        // The emulator's port, chosen as a user does: the list as a start
        // with that device in the settings fills it, the manual box, then
        // the last entry (the named devices come after the machine's ports).
        // Asking every port would first wait out the machine's own serial
        // ports, where no logger answers.
        if (emulatorPortChosen_) {
            Device().GetDownloadComport();
            QTest::mouseClick(Window().CheckBoxEnableManualDownload, Qt::LeftButton);
            Window().ComboBoxComport->setFocus();
            QTest::keyClick(Window().ComboBoxComport, Qt::Key_End);
            ASSERT_EQ(Window().ComboBoxComport->currentText(), QString::number(FirstSettingsPort));
        }
        // Generous: a loaded machine under the sanitizers must never make a
        // sound logger look silent. The tests of a silent one set a short one.
        Device().DeviceAnswerMilliseconds = 10000;
        // Answers the dialogs as a user does when they show: the profile
        // dialog is closed with Escape; in the parameters dialog the unit
        // `downs_` entries below the current one is picked with the keyboard,
        // then OK (or Escape, or the close box). Once the download's dialog
        // counts blocks, `onBlocks_` runs, once.
        QObject::connect(&answer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal == objects_->frmPhysical) {
                steps_ << "profile";
                QTest::keyClick(modal, Qt::Key_Escape);
            } else if (modal && modal == Device().Parameters()) {
                steps_ << "parameters";
                TFrmParameters* dialog = Device().Parameters();
                dialog->ComboBoxUnit->setFocus();
                for (int i = 0; i < downs_; ++i) QTest::keyClick(dialog->ComboBoxUnit, Qt::Key_Down);
                if (toggleFullRead_) QTest::mouseClick(dialog->CheckBoxFullRead, Qt::LeftButton);
                if (!zoneSearch_.isEmpty()) {
                    // "Change..." runs the time zone dialog inside the click:
                    // another timer types the search and presses Enter.
                    QObject::connect(&zoneAnswer_, &QTimer::timeout, [this] {
                        auto* zone = qobject_cast<TTimeZoneDialog*>(QApplication::activeModalWidget());
                        if (!zone) return;
                        zoneAnswer_.stop();
                        QTest::keyClicks(zone->focusWidget(), zoneSearch_);
                        QTest::keyClick(zone->focusWidget(), Qt::Key_Return);
                    });
                    zoneAnswer_.start(20);
                    QTest::mouseClick(dialog->ButtonTimeZone, Qt::LeftButton);
                    zoneAnswer_.stop();
                    zoneAnswer_.disconnect();
                    zoneShown_ = dialog->LabelTimeZone->text();
                    dialog->ComboBoxUnit->setFocus();
                }
                if (onLoggerSettings_) {
                    // The settings dialog runs its own loop inside the click:
                    // another timer answers it.
                    QObject::connect(&settingsAnswer_, &QTimer::timeout, [this] {
                        auto* settings = qobject_cast<TFrmLoggerSetup*>(QApplication::activeModalWidget());
                        if (!settings || !onLoggerSettings_) return;
                        std::function<void(TFrmLoggerSetup*)> once;
                        once.swap(onLoggerSettings_);
                        once(settings);
                    });
                    settingsAnswer_.start(20);
                    QTest::mouseClick(dialog->ButtonLoggerSettings, Qt::LeftButton);
                    settingsAnswer_.stop();
                }
                // Escape goes to the dialog's focused control, the unit box.
                if (parametersAnswer_ == TParametersAnswer::Escape)
                    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
                else if (parametersAnswer_ == TParametersAnswer::CloseBox) dialog->close();
                else QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
            } else if (auto* open = qobject_cast<QFileDialog*>(modal); open && open->objectName() == "OpenDialog1") {
                TypeIntoOpenDialog(*open);
            } else if (modal && modal->objectName() == "DeviceCallDialog") {
                auto* bar = modal->findChild<QProgressBar*>("DeviceCallBar");
                if (!bar || bar->maximum() <= 0) return;
                lastSeen_ = {bar->maximum(), bar->value(), static_cast<QProgressDialog*>(modal)->labelText()};
                if (!onBlocks_) return;
                seenAtBlocks_ = lastSeen_;
                std::function<void(QWidget*)> once;
                once.swap(onBlocks_);
                once(modal);
            }
        });
        answer_.start(20);
    }
    // The Open dialog as a user goes through it: each name of `openTyped_`
    // (a folder to go into, then a file) is double-clicked once the dialog's
    // list shows it, that is, once the name filter lets it through. A dialog
    // that never lists the name is given up, not waited on for ever.
    void TypeIntoOpenDialog(QFileDialog& dialog) {
        if (openStartFolder_.isEmpty()) openStartFolder_ = dialog.directory().absolutePath();
        auto* list = dialog.findChild<QListView*>("listView");
        if (openTyped_.isEmpty() || !list || !list->model()) return;
        QModelIndex item;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex i = list->model()->index(row, 0, list->rootIndex());
            if (i.data().toString() == openTyped_.front()) item = i;
        }
        if (!item.isValid()) {
            if (++openWaits_ > 500) dialog.reject();
            return;
        }
        openWaits_ = 0;
        openTyped_.removeFirst();
        const QPoint at = list->visualRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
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
    // A phone's track of three points in the working folder; its path.
    QString WriteWalk() {
        QFile gpx(WorkPath("walk.gpx"));
        EXPECT_TRUE(gpx.open(QIODevice::WriteOnly));
        gpx.write("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"phone\" "
                  "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>"
                  "<trkpt lat=\"47.1\" lon=\"8.1\"><time>2024-05-01T07:00:00Z</time></trkpt>"
                  "<trkpt lat=\"47.2\" lon=\"8.2\"><time>2024-05-01T07:10:00Z</time></trkpt>"
                  "<trkpt lat=\"47.3\" lon=\"8.3\"><time>2024-05-01T07:20:00Z</time></trkpt>"
                  "</trkseg></trk></gpx>\n");
        return WorkPath("walk.gpx");
    }
    QStringList WorkFolderEntries() const {
        return QDir(work_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QStringList SummaryValues() const {
        return {Named<QLabel>("slblTotalDistance")->text(), Named<QLabel>("slblTotalTime")->text(), Named<QLabel>("slblTotalMoveTime")->text(),
                Named<QLabel>("slblMaxHeight")->text(),     Named<QLabel>("slblMinHeight")->text(), Named<QLabel>("slblMaxSpeed")->text(),
                Named<QLabel>("slblAvgSpeed")->text()};
    }

    std::unique_ptr<halvo::test::TEmulatorProcess> emulator_;
    bool emulatorPortChosen_ = true;  // false: the port list left as the window starts
    QStringList steps_;
    QTimer answer_;
    int downs_ = 0;
    bool toggleFullRead_ = false;  // click the full-read box in the parameters dialog
    // When set: "Logger settings..." in the parameters dialog, then this in
    // the settings dialog, once.
    std::function<void(TFrmLoggerSetup*)> onLoggerSettings_;
    QTimer settingsAnswer_;
    TParametersAnswer parametersAnswer_ = TParametersAnswer::Ok;
    // When set: "Change..." in the parameters dialog, this typed into the
    // time zone dialog's search, Enter; then what the parameters showed.
    QString zoneSearch_;
    QTimer zoneAnswer_;
    QString zoneShown_;
    std::function<void(QWidget*)> onBlocks_;
    TProgressSeen seenAtBlocks_, lastSeen_;
    QStringList openTyped_;
    QString openStartFolder_;
    int openWaits_ = 0;
};

// The scripted desktop, but with the program's own Open dialog.
class TOwnOpenDialogDesktop : public TScriptedDesktop {
public:
    QString OpenLogFile(QWidget* parent) override { return TDesktop::OpenLogFile(parent); }
};

// A log in time order (no rewrite on close) of two points 111 m apart.
const QByteArray PreviousLog = "2001/01/01 00:00:00,1,E,2,N,3,4,1,1,,,\r\n"
                               "2001/01/01 00:00:05,1.001,E,2,N,3,4,1,1,,,\r\n";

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
    EXPECT_EQ(Dm().Settings.MesureUnit, TMeasureUnit::Imperial);
    EXPECT_TRUE(ReadFile(WorkPath("gps_log.nav"))
                    .startsWith("2024/05/01 07:00:00,8.5,E,47.25,N,1312,6.52,1,1"));
}

// A user who presses Download again the moment the first download is done
// (its log on disk, its busy dialog gone, no dialog up) and before it has
// loaded: that press comes after the first press's handling, never inside it,
// where a second download would run within the first.
TEST_F(DownloadWindow, ASecondPressAsADownloadEndsStartsNoDownloadInsideIt) {
    StartWith({});
    int pressing = 0, deepest = 0;
    bool pressedAgain = false;
    const auto press = [&] {
        deepest = std::max(deepest, ++pressing);
        PressDownload();
        --pressing;
    };
    // The busy dialog lives until the library's call has returned: while it
    // exists, even hidden, the press would still be inside its modal loop.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (pressedAgain || QApplication::activeModalWidget() || Window().findChild<QWidget*>("DeviceCallDialog") ||
            !QFile::exists(WorkPath("gps_log.nav")))
            return;
        pressedAgain = true;
        press();
    });
    user.start(5);
    press();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressedAgain && pressing == 0; }, 30000));
    EXPECT_EQ(deepest, 1);
    // The second press went through as a press of its own.
    EXPECT_EQ(steps_, QStringList({"parameters", "parameters"}));
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), SourceLog);
    EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 3u);
}

TEST_F(DownloadWindow, AFailedDownloadShowsZeroAndWhyAndLoadsThePreviousLogAgain) {
    StartWith({"--stall", "1"});
    Device().DeviceAnswerMilliseconds = 400;  // the logger's silence is the fault here
    WritePrevious(PreviousLog);
    OpenLog(WorkPath("gps_log.nav"));
    ASSERT_EQ(Named<QLabel>("slblTotalDistance")->text(), "0.11 KMs");
    const QStringList summary = SummaryValues();
    const TMeasureUnit unitBefore = Dm().Settings.MesureUnit;
    PressDownload(2);
    EXPECT_EQ(Window().slblUsage->text(), "0");
    ASSERT_EQ(desktop_->Errors.size(), 1);
    EXPECT_TRUE(desktop_->Errors[0].contains("stopped answering")) << desktop_->Errors[0].toStdString();
    // The message names the log, which shows again as it did.
    EXPECT_TRUE(desktop_->Errors[0].endsWith("\nThe log shown before is loaded again: " + WorkPath("gps_log.nav")))
        << desktop_->Errors[0].toStdString();
    EXPECT_EQ(SummaryValues(), summary);
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), PreviousLog);
    EXPECT_TRUE(Dm().CDSVelmora.Active());
    EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 2u);
    EXPECT_TRUE(NodeIndex("General").isValid());
    EXPECT_EQ(Dm().Settings.MesureUnit, unitBefore);
    EXPECT_EQ(Device().Parameters()->ComboBoxUnit->currentIndex(), 2);  // the dialog keeps the choice
    EXPECT_TRUE(Window().isEnabled());
}

// What showed was a phone's track, not the folder's log: a failed download
// loads that track again and names it, and the folder's log is not read.
TEST_F(DownloadWindow, AFailedDownloadLoadsAgainTheTrackThatShowedAndNamesIt) {
    StartWith({"--stall", "1"});
    Device().DeviceAnswerMilliseconds = 400;  // the logger's silence is the fault here
    WritePrevious(PreviousLog);
    OpenLog(WorkPath("gps_log.nav"));
    OpenLog(WriteWalk());
    ASSERT_EQ(Dm().CDSVelmora.ViewCount(), 3u);
    const QStringList summary = SummaryValues();
    const QString caption = Window().windowTitle();
    PressDownload();
    ASSERT_EQ(desktop_->Errors.size(), 1);
    EXPECT_TRUE(desktop_->Errors[0].endsWith("\nThe log shown before is loaded again: " + WorkPath("walk.gpx")))
        << desktop_->Errors[0].toStdString();
    EXPECT_EQ(Dm().LogFileName().string(), WorkPath("walk.gpx").toStdString());
    EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 3u);
    EXPECT_EQ(SummaryValues(), summary);
    EXPECT_EQ(Window().windowTitle(), caption);
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), PreviousLog);
}

TEST_F(DownloadWindow, EscapeOrTheCloseBoxOnTheParametersChangesNothing) {
    StartWith({});
    WritePrevious(PreviousLog);
    OpenLog(WorkPath("gps_log.nav"));
    bool blanked = false;
    QObject::connect(&Device(), &TDeviceArea::LogReplacing, [&blanked] { blanked = true; });
    const QStringList summary = SummaryValues();
    for (const TParametersAnswer answer : {TParametersAnswer::Escape, TParametersAnswer::CloseBox}) {
        SCOPED_TRACE(answer == TParametersAnswer::Escape ? "Escape" : "close box");
        steps_.clear();
        parametersAnswer_ = answer;
        PressDownload(1);
        EXPECT_EQ(steps_, QStringList({"parameters"}));
        EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
        EXPECT_FALSE(blanked);
        // Nothing was fetched, the log stays loaded and the settings as they were.
        EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), PreviousLog);
        EXPECT_TRUE(Dm().CDSVelmora.Active());
        EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 2u);
        EXPECT_TRUE(NodeIndex("General").isValid());
        EXPECT_EQ(SummaryValues(), summary);
        EXPECT_EQ(Window().slblUsage->text(), "0");
        EXPECT_EQ(Dm().Settings.MesureUnit, TMeasureUnit::Metric);
    }
    // OK goes on with the download, in the unit the dialog kept (two entries
    // down by now: Nautical).
    parametersAnswer_ = TParametersAnswer::Ok;
    PressDownload();
    EXPECT_TRUE(blanked);
    EXPECT_EQ(Dm().Settings.MesureUnit, TMeasureUnit::Nautical);
    EXPECT_TRUE(ReadFile(WorkPath("gps_log.nav")).startsWith("2024/05/01 07:00:00,8.5,E,47.25,N,1312,"));
}

// What showed before comes back: the folder's log, or a phone's track opened
// after it (whose name the module knows, not the log's file layer).
TEST_F(DownloadWindow, CancelStopsAfterTheBlockInHandAndLoadsThePreviousLogAgain) {
    WriteSource(ManyPoints(5000));
    StartWith({"--baud", "460800"});  // three blocks of about three seconds each
    WritePrevious(PreviousLog);
    const struct {
        QString Shown;
        size_t Points;
    } cases[] = {{WorkPath("gps_log.nav"), 2}, {WriteWalk(), 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown.toStdString());
        OpenLog(WorkPath("gps_log.nav"));
        if (c.Shown != WorkPath("gps_log.nav")) OpenLog(c.Shown);
        const QStringList summary = SummaryValues();
        const QString caption = Window().windowTitle();
        const QStringList entries = WorkFolderEntries();
        desktop_->Notices.clear();
        seenAtBlocks_ = lastSeen_ = {};
        onBlocks_ = [](QWidget* dialog) {
            auto* cancel = dialog->findChild<QPushButton*>("ButtonCancel");
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        };
        PressDownload();
        // The bar followed the library's block counts until the transfer stopped,
        // before its end.
        EXPECT_EQ(seenAtBlocks_.Maximum, 3);
        EXPECT_TRUE(seenAtBlocks_.Label.contains(QString("Blocks received: %1 of 3").arg(seenAtBlocks_.Value)))
            << seenAtBlocks_.Label.toStdString();
        EXPECT_LT(lastSeen_.Value, 3);
        EXPECT_TRUE(lastSeen_.Label.contains("Stopping after the block in hand")) << lastSeen_.Label.toStdString();

        EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
        EXPECT_EQ(desktop_->Notices, QStringList({Window().windowTitle() + "|Download cancelled"}));
        // The previous log is as it was, nothing was left beside it, and what
        // showed is loaded again.
        EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), PreviousLog);
        EXPECT_EQ(WorkFolderEntries(), entries);
        EXPECT_EQ(Dm().LogFileName().string(), c.Shown.toStdString());
        EXPECT_EQ(Window().windowTitle(), caption);
        EXPECT_TRUE(Dm().CDSVelmora.Active());
        EXPECT_EQ(Dm().CDSVelmora.ViewCount(), c.Points);
        EXPECT_TRUE(NodeIndex("General").isValid());
        EXPECT_EQ(SummaryValues(), summary);
        EXPECT_EQ(Window().slblUsage->text(), "0");
        // The logger logs again.
        EXPECT_EQ(LoggerLogging(emulator_->Terminal()), std::optional<bool>(true));
    }
}

// The second download reads only what is new; the parameters dialog's box
// makes it read the whole memory again.
TEST_F(DownloadWindow, TheFullReadBoxReadsTheWholeMemoryAgain) {
    WriteSource(ManyPoints(500));  // 17 KB of logger memory
    const std::string commands = WorkPath("emulator.txt").toStdString();
    StartWithArguments({"--nav", WorkPath("source.nav.txt").toStdString(), "--verbose"}, commands);
    // Memory reads from address 0, as "size" per download.
    const auto readsFromStart = [&] {
        QStringList sizes;
        const QRegularExpression read("<- PMTK182,7,00000000,([0-9A-F]+)");
        for (const QByteArray& line : ReadFile(QString::fromStdString(commands)).split('\n'))
            if (const auto m = read.match(QString::fromLatin1(line)); m.hasMatch()) sizes << m.captured(1);
        return sizes;
    };
    PressDownload();
    const QByteArray log = ReadFile(WorkPath("gps_log.nav"));
    EXPECT_EQ(log.count('\n'), 500);
    PressDownload();
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), log);
    toggleFullRead_ = true;
    PressDownload();
    EXPECT_TRUE(Device().Parameters()->CheckBoxFullRead->isChecked());
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    // The whole memory, then the first 2 KiB that confirm the kept memory,
    // then the whole memory again.
    const QString whole = QString("%1").arg(500 * 34 + 0x200 + 16, 8, 16, QChar('0')).toUpper();
    EXPECT_EQ(readsFromStart(), QStringList({whole, "00000800", whole}));
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), log);
}

// Types `text` over what `edit` holds, as a user does.
void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// The logger settings dialog from the parameters dialog: it shows what the
// logger holds, names a value out of range and one the logger refuses while
// staying open, and sets what it is given.
TEST_F(DownloadWindow, LoggerSettingsFromTheParametersDialog) {
    const std::string commands = WorkPath("emulator.txt").toStdString();
    StartWithArguments({"--nav", WorkPath("source.nav.txt").toStdString(), "--verbose", "--refuse-setting", "5"},
                       commands);
    const auto sets = [&] {
        QStringList lines;
        for (const QByteArray& line : ReadFile(QString::fromStdString(commands)).split('\n'))
            if (line.contains("<- PMTK182,1,")) lines << QString::fromLatin1(line.mid(line.indexOf("PMTK")));
        return lines;
    };
    QStringList shown, messages;
    bool closedAtTheEnd = false;
    onLoggerSettings_ = [&](TFrmLoggerSetup* dialog) {
        shown = {dialog->EditFields->text(), dialog->EditInterval->text(), dialog->EditDistance->text(),
                 dialog->EditSpeed->text(), dialog->ComboBoxWhenFull->currentText()};
        Retype(dialog->EditInterval, "0");
        QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
        messages << dialog->LabelMessage->text();
        Retype(dialog->EditInterval, "1");
        Retype(dialog->EditSpeed, "12");
        QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
        messages << dialog->LabelMessage->text();
        Retype(dialog->EditSpeed, "0");
        QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
        closedAtTheEnd = !dialog->isVisible();
    };
    parametersAnswer_ = TParametersAnswer::Escape;
    PressDownload();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(shown, QStringList({"UTC,VALID,LAT,LON,HEIGHT,SPEED,RCR", "5.0", "0.0", "0.0",
                                  "Overwrite the oldest records"}));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "The interval 0.0 s is out of range (0.1 s to 9999.9 s)");
    EXPECT_TRUE(messages[1].startsWith("The logger refused the speed 12.0 km/h")) << messages[1].toStdString();
    EXPECT_TRUE(closedAtTheEnd);
    EXPECT_EQ(Window().statusBar()->currentMessage(), "The logger's settings were written");
    // Out of range: nothing sent. Refused: the interval put back. Then the interval alone.
    EXPECT_EQ(sets(), QStringList({"PMTK182,1,3,10", "PMTK182,1,5,120", "PMTK182,1,3,50", "PMTK182,1,3,10"}));
    halvo::TSerialTransport line(emulator_->Terminal());
    halvo::TMtkClient client(line);
    EXPECT_EQ(client.Query(3), "10");
    EXPECT_EQ(client.Query(5), "0");
    // Escape on the parameters afterwards: no download.
    EXPECT_FALSE(QFile::exists(WorkPath("gps_log.nav")));
}

// The window's close, and the signals that close it: each cancels the
// download and the window goes once the library returned, logging on again.
TEST_F(DownloadWindow, ClosingTheWindowDuringADownloadCancelsItAndClosesOnceTheLibraryReturned) {
    WriteSource(ManyPoints(5000));
    StartWith({"--baud", "460800"});
    WritePrevious(PreviousLog);
    int status = -1;
    TCloseOnSignal closeOnSignal(Window(), [&status](int s) { status = s; });
    ASSERT_TRUE(closeOnSignal.Installed());
    struct TCase {
        const char* Name;
        int Signal;  // 0: the window's close
    };
    for (const TCase& c : {TCase{"close", 0}, TCase{"SIGTERM", SIGTERM}}) {
        SCOPED_TRACE(c.Name);
        Window().show();
        status = -1;
        bool openWhenAsked = false;
        onBlocks_ = [this, c, &openWhenAsked](QWidget*) {
            if (c.Signal) std::raise(c.Signal);
            else Window().close();
            QCoreApplication::processEvents();
            openWhenAsked = Window().isVisible();
        };
        PressDownload();
        EXPECT_TRUE(openWhenAsked);  // the window waited for the library
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Window().isVisible(); }));
        EXPECT_EQ(status, c.Signal ? 128 + c.Signal : -1);
        EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
        EXPECT_TRUE(desktop_->Notices.isEmpty()) << desktop_->Notices.join("\n").toStdString();
        EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), PreviousLog);
        EXPECT_EQ(LoggerLogging(emulator_->Terminal()), std::optional<bool>(true));
    }
    // Without a download the window closes at once; Ctrl-C ends with 130.
    Window().show();
    std::raise(SIGINT);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Window().isVisible(); }));
    EXPECT_EQ(status, 130);
}

TEST_F(DownloadWindow, ALoggerWithNoPointsSaysSoAndTheKeptLogOpensFromHistory) {
    StartWith({});
    PressDownload();
    ASSERT_EQ(ReadFile(WorkPath("gps_log.nav")), SourceLog);
    desktop_->ConfirmAnswers = {true};
    QTest::mouseClick(Window().ButtonDeleteLog, Qt::LeftButton);
    desktop_->Notices.clear();
    PressDownload();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    ASSERT_EQ(desktop_->Notices.size(), 1);
    const QString prefix = Window().windowTitle() + "|The logger holds no points; the previous log was kept as history/";
    ASSERT_TRUE(desktop_->Notices[0].startsWith(prefix)) << desktop_->Notices[0].toStdString();
    const QString kept = desktop_->Notices[0].mid(prefix.size());
    EXPECT_TRUE(QRegularExpression("^gps_log-\\d{8}-\\d{6}\\.nav$").match(kept).hasMatch()) << kept.toStdString();
    EXPECT_EQ(ReadFile(WorkPath("history/" + kept)), SourceLog);
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), QByteArray());
    EXPECT_EQ(Window().JourneyTreeModel()->rowCount(), 0);

    // Open starts in the working folder; the kept log is found under history/ and opens.
    auto desktop = std::make_unique<TOwnOpenDialogDesktop>();
    desktop_ = desktop.get();
    Window().SetDesktop(std::move(desktop));
    openTyped_ = {"history", kept};
    QTest::mouseClick(Window().ButtonOpenFile, Qt::LeftButton);
    EXPECT_EQ(openStartFolder_, QDir(work_.path()).absolutePath());
    EXPECT_TRUE(openTyped_.isEmpty()) << openTyped_.join(", ").toStdString();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_TRUE(NodeIndex("General").isValid());
    EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 3u);
}

// Open's "Logger memory image...": a saved memory becomes the folder's log
// exactly as the download of that memory makes it, in the unit the
// parameters dialog gives; an image that is no logger memory is named with
// the reason, and the log stays on disk and shows again.
TEST_F(DownloadWindow, ALoggerMemoryImageOpensAsItsDownload) {
    halvo::TMtkDumpWriter writer(halvo::FieldUtc | halvo::FieldValid | halvo::FieldLatitude | halvo::FieldLongitude |
                                     halvo::FieldHeight | halvo::FieldSpeed,
                                 2);
    writer.AddLogStart();
    for (int i = 0; i < 40; ++i) {
        halvo::TMtkRecord r;
        r.Utc = 1714546800 + 5 * i;
        r.Latitude = 47.25 + i * 0.0001;
        r.Longitude = 8.5 - i * 0.0001;
        r.Height = static_cast<float>(400 + i);
        r.Speed = static_cast<float>(10 + i % 3);
        writer.AddRecord(r);
    }
    const QString image = WorkPath("memory.bin");
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::vector<uint8_t>& bytes = writer.Image();
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    StartWithArguments({"--memory", image.toStdString()});
    PressDownload(1);  // imperial
    ASSERT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    const QByteArray downloaded = ReadFile(WorkPath("gps_log.nav"));
    ASSERT_EQ(downloaded.count('\n'), 40);
    WritePrevious(PreviousLog);  // so that a read which did nothing shows

    steps_.clear();
    desktop_->OpenAnswers = {image};
    downs_ = 0;  // the unit stays imperial
    PickFromMenu(Window(), "MenuOpen", Window().ActionOpenMemoryImage);
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(steps_, QStringList({"parameters"}));
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), downloaded);
    EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 40u);
    EXPECT_TRUE(Window().statusBar()->currentMessage().startsWith(
        "Opened the memory image; the previous log was kept as history/gps_log-"))
        << Window().statusBar()->currentMessage().toStdString();
    const QStringList summary = SummaryValues();

    // Files that are no logger memory: a short text, and 4 KiB of other
    // bytes. Each is refused with its reason, the log stays on disk and
    // shows again.
    const struct {
        const char* Name;
        QByteArray Bytes;
        QString Reason;
    } junk[] = {
        {"notes.bin", "just some notes, not a memory!\r\n\r\n", "but it is only 34 bytes long"},
        {"junk.bin", QByteArray(4096, 'x'), "but its first 512 bytes do not end with the header's separator"},
    };
    for (const auto& j : junk) {
        SCOPED_TRACE(j.Name);
        QFile f(WorkPath(j.Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(j.Bytes);
        f.close();
        desktop_->Errors.clear();
        desktop_->OpenAnswers = {WorkPath(j.Name)};
        PickFromMenu(Window(), "MenuOpen", Window().ActionOpenMemoryImage);
        ASSERT_EQ(desktop_->Errors.size(), 1);
        const QString error = desktop_->Errors.front();
        EXPECT_TRUE(error.startsWith("The logger memory image " + WorkPath(j.Name) + " could not be read.\n"))
            << error.toStdString();
        EXPECT_TRUE(error.contains(" is no logger memory: it must start with a valid sector header, " + j.Reason))
            << error.toStdString();
        EXPECT_TRUE(error.endsWith("The log shown before is loaded again: " + WorkPath("gps_log.nav")))
            << error.toStdString();
        EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), downloaded);
        EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 40u);
        EXPECT_TRUE(NodeIndex("General").isValid());
        EXPECT_EQ(SummaryValues(), summary);
    }
}

// The variant record layout through the same menu, in both its families:
// the log is the standard image's, a point the user marked a landmark. The
// values are ones the layout keeps exactly (speeds in whole centimetres a
// second), so the logs are the same bytes.
TEST_F(DownloadWindow, AVariantLayoutMemoryImageOpensAsTheStandardOne) {
    constexpr int Marked = 7;
    const auto imageOf = [&](halvo::TMtkLayout layout, const QString& name) {
        halvo::TMtkDumpWriter writer(halvo::FieldUtc | halvo::FieldValid | halvo::FieldLatitude |
                                         halvo::FieldLongitude | halvo::FieldHeight | halvo::FieldSpeed |
                                         halvo::FieldRcr,
                                     2, false, layout);
        const bool variant = layout != halvo::TMtkLayout::Standard;
        writer.AddLogStart();
        if (variant) writer.AddVariantBlock(false);
        for (int i = 0; i < 40; ++i) {
            halvo::TMtkRecord r;
            r.Utc = 1714546800 + 5 * i;
            r.Latitude = 47.25 + i * 0.0001;
            r.Longitude = 8.5 - i * 0.0001;
            r.Height = static_cast<float>(400 + i);
            r.Speed = static_cast<float>(9 * (1 + i % 3));  // 250, 500, 750 cm/s
            r.Rcr = !variant && i == Marked ? halvo::RcrButton : 0x0001;
            if (variant && i == Marked) writer.AddVariantBlock(true);
            writer.AddRecord(r);
        }
        QFile f(WorkPath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const std::vector<uint8_t>& bytes = writer.Image();
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return WorkPath(name);
    };
    const QString standard = imageOf(halvo::TMtkLayout::Standard, "standard.bin");
    StartWithArguments({"--memory", standard.toStdString()});
    QByteArray expected;
    for (const auto& [layout, image] :
         {std::pair{halvo::TMtkLayout::Standard, standard},
          std::pair{halvo::TMtkLayout::Variant, imageOf(halvo::TMtkLayout::Variant, "variant.bin")},
          std::pair{halvo::TMtkLayout::VariantSwapped, imageOf(halvo::TMtkLayout::VariantSwapped, "swapped.bin")}}) {
        SCOPED_TRACE(image.toStdString());
        WritePrevious(PreviousLog);
        desktop_->OpenAnswers = {image};
        PickFromMenu(Window(), "MenuOpen", Window().ActionOpenMemoryImage);
        EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
        const QByteArray log = ReadFile(WorkPath("gps_log.nav"));
        if (layout == halvo::TMtkLayout::Standard) expected = log;
        EXPECT_EQ(log.count('\n'), 40);
        EXPECT_EQ(log.count(",-1,"), 1);
        EXPECT_EQ(log, expected);
    }
}

TEST_F(DownloadWindow, DamagedRecordsAreCountedInTheMessage) {
    // The emulator's memory made from the source log, with one record's
    // position damaged: the third point (07:00:10 UTC) is skipped.
    halvo::TEmulatorMemory memory = halvo::MemoryFromNav(
        WorkPath("source.nav.txt").toStdString(), halvo::FieldUtc | halvo::FieldValid | halvo::FieldLatitude |
                                                      halvo::FieldLongitude | halvo::FieldHeight | halvo::FieldSpeed |
                                                      halvo::FieldRcr,
        false);
    const uint32_t utc = 1714546810;
    const std::string time(reinterpret_cast<const char*>(&utc), 4);
    const size_t at = std::string(memory.Image.begin(), memory.Image.end()).find(time);
    ASSERT_NE(at, std::string::npos);
    memory.Image[at + 8] ^= 0x10;
    std::ofstream(WorkPath("memory.bin").toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(memory.Image.data()), static_cast<std::streamsize>(memory.Image.size()));
    StartWithArguments({"--memory", WorkPath("memory.bin").toStdString()});
    PressDownload();
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(desktop_->Notices,
              QStringList({Window().windowTitle() + "|1 damaged record was skipped"}));
    QList<QByteArray> lines = SourceLog.split('\n');
    lines.removeAt(2);
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), lines.join('\n'));
}

TEST_F(DownloadWindow, AMissingLibraryIsNamed) {
    StartWith({});  // no plan file here: no profile question either
    Device().DeviceLibraryCandidates = {WorkPath("nowhere/libhalvo.so").toStdString()};
    PressDownload();
    EXPECT_EQ(steps_, QStringList({"parameters"}));
    EXPECT_EQ(Window().slblUsage->text(), "0");
    ASSERT_EQ(desktop_->Errors.size(), 1);
    EXPECT_TRUE(desktop_->Errors[0].contains("libhalvo.so could not be loaded")) << desktop_->Errors[0].toStdString();
}

// Delete Log asks in words that say what goes and what stays; the window
// then says what happened, and shows the logger's memory usage, not the
// figure of the last download.
TEST_F(DownloadWindow, DeleteLogAsksFirstAndSaysWhatItDid) {
    WriteSource(ManyPoints(5000));  // 170 KB of a 2 MB memory
    StartWith({});
    desktop_->ConfirmAnswers = {false};
    QTest::mouseClick(Window().ButtonDeleteLog, Qt::LeftButton);
    EXPECT_EQ(desktop_->Questions,
              QStringList({"Deletion confirmation|Erase all points stored in the logger? Your log files on this "
                           "computer are not touched."}));
    PressDownload();
    const QByteArray downloaded = ReadFile(WorkPath("gps_log.nav"));
    EXPECT_EQ(downloaded.count('\n'), 5000);
    EXPECT_EQ(Window().slblUsage->text(), "8%");
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Downloaded 5,000 points");

    desktop_->ConfirmAnswers = {true};
    QTest::mouseClick(Window().ButtonDeleteLog, Qt::LeftButton);
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Log deleted from the logger");
    EXPECT_EQ(Window().slblUsage->text(), "0%");
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), downloaded);  // the log on this computer stays

    // The next download finds nothing and says where the previous log went.
    PressDownload();
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), QByteArray());
    const QString line = Window().statusBar()->currentMessage();
    EXPECT_TRUE(QRegularExpression("^Downloaded 0 points; the previous log was kept as history/gps_log-\\d{8}-\\d{6}\\.nav$")
                    .match(line)
                    .hasMatch())
        << line.toStdString();
}

// The picture of the status bar after a download in docs/; in the suite it
// goes to the working folder. On a display:
//   TRELVIX_DOWNLOAD_SCREENSHOT=$PWD/docs/trelvix-download-status.png QT_QPA_PLATFORM=xcb
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/ui/trelvix_ui_tests
//     --gtest_filter='DownloadWindow.StatusBarScreenshot'
TEST_F(DownloadWindow, StatusBarScreenshot) {
    WriteSource(ManyPoints(2000));
    StartWith({});
    WritePrevious(PreviousLog);
    PressDownload();
    ASSERT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    ASSERT_TRUE(Window().statusBar()->currentMessage().startsWith(
        "Downloaded 2,000 points; the previous log was kept as history/gps_log-"))
        << Window().statusBar()->currentMessage().toStdString();
    QString target = qEnvironmentVariable("TRELVIX_DOWNLOAD_SCREENSHOT");
    if (target.isEmpty()) target = WorkPath("download-status.png");
    Window().activateWindow();
    QTest::qWait(300);
    ASSERT_TRUE(Window().grab().save(target));
}

TEST_F(DownloadWindow, PortListAndParametersDialog) {
    emulatorPortChosen_ = false;
    StartWith({});
    Device().SerialPortNames = [] {
        return std::vector<std::string>{"COM3", "COM1", "COM3", "COM12", "COM0", "COM300", "COMx"};
    };
    Device().GetDownloadComport();
    QStringList items;
    for (int i = 0; i < Window().ComboBoxComport->count(); ++i) items << Window().ComboBoxComport->itemText(i);
    EXPECT_EQ(items, QStringList({"1", "3", "12"}));
    EXPECT_EQ(Window().ComboBoxComport->currentText(), "1");
    EXPECT_FALSE(Window().ComboBoxComport->isEnabled());
    Window().CheckBoxEnableManualDownload->click();
    EXPECT_TRUE(Window().ComboBoxComport->isEnabled());

    TFrmParameters* dialog = Device().Parameters();
    EXPECT_EQ(dialog->windowTitle(), "Parameters");
    EXPECT_EQ(dialog->ComboBoxUnit->currentText(), "Metric");
    // The unit box has a caption a user reads, and its shortcut leads to the box.
    EXPECT_EQ(dialog->LabelUnit->text(), "&Unit of the log:");
    EXPECT_EQ(dialog->LabelUnit->buddy(), dialog->ComboBoxUnit);
    // The zone shows with its offset now, beside the button that changes it.
    dialog->ShowZone(*TTimeZone::Parse("+05:45"));
    EXPECT_EQ(dialog->LabelTimeZone->text(), "Time zone: UTC+05:45");
    EXPECT_TRUE(dialog->LabelTimeZone->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->ButtonTimeZone->isVisibleTo(dialog));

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

// The zone picked in the parameters is the download's and becomes the
// program's; Escape on the parameters leaves the zone as it was.
TEST_F(DownloadWindow, TheZonePickedInTheParametersIsTheDownloadsAndStays) {
    StartWith({});
    const std::string before = Dm().Settings.Zone.Name();
    zoneSearch_ = "+05:30";
    parametersAnswer_ = TParametersAnswer::Escape;
    PressDownload();
    EXPECT_EQ(zoneShown_, "Time zone: UTC+05:30");
    EXPECT_EQ(Dm().Settings.Zone.Name(), before);

    parametersAnswer_ = TParametersAnswer::Ok;
    PressDownload();
    ASSERT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(Dm().Settings.Zone.Name(), "+05:30");
    EXPECT_EQ(Window().LabelStatusZone->text(), "Time zone: UTC+05:30");
    // The logger's 07:00:00 UTC is 12:30:00 in the log.
    EXPECT_TRUE(ReadFile(WorkPath("gps_log.nav")).startsWith("2024/05/01 12:30:00,"))
        << ReadFile(WorkPath("gps_log.nav")).left(40).toStdString();

    // The next showing of the parameters opens with it.
    zoneSearch_.clear();
    parametersAnswer_ = TParametersAnswer::Escape;
    PressDownload();
    EXPECT_EQ(Device().Parameters()->LabelTimeZone->text(), "Time zone: UTC+05:30");
}

}  // namespace trelvix::ui::test
