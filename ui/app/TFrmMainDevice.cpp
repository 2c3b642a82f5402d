// TFrmMain: the device side. "Download" fetches the logger's log through the
// device library into the working folder's gps_log.nav and loads it; "Delete
// Log" erases the logger. The library is loaded at the first use; its calls
// run off the window's thread behind a modal progress dialog, the download's
// with a Cancel. A cancelled download leaves the previous log as it was and
// loads it again; closing the window meanwhile cancels it too, and the
// window goes once the library has returned.
#include "ui/app/TFrmMain.h"

#include "ui/common/LocalPath.h"
#include "ui/common/Text8Bit.h"
#include "ui/device/TDeviceCallDialog.h"
#include "ui/device/TFrmParameters.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "core/app/NumberFormat.h"
#include "core/app/TInterfaceTexts.h"
#include "core/device/TDeviceLibrary.h"
#include "core/device/TPortList.h"
#include "core/datamodule/TdmVelmora.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace trelvix::ui {

namespace {

// The program reads the log this long after the library reports success.
constexpr int SettleMilliseconds = 500;

std::vector<std::string> Named(const std::function<std::vector<std::string>()>& source) {
    return source ? source() : std::vector<std::string>{};
}

// What a download call left: its result and what the library said of it,
// read on the call's own thread (the library keeps them per thread). A
// library without the report calls leaves the counts unknown.
struct TDownloadReport {
    int32_t Result = -1;
    QString Why;
    std::optional<int32_t> Points, Skipped;
    QString Kept;  // the previous log's history file, relative to the folder
};

// The library's words on a call's end: its reason, or its counts.
TDownloadReport Reported(TDeviceLibrary& lib, TDownloadReport r) {
    if (r.Result < 0) {
        if (lib.LastMessage) r.Why = FromBytes(lib.LastMessage());
        if (r.Why.isEmpty()) r.Why = QString("The device library reported %1.").arg(r.Result);
        return r;
    }
    if (lib.LastPoints) r.Points = lib.LastPoints();
    if (lib.LastSkipped) r.Skipped = lib.LastSkipped();
    if (lib.LastKept) r.Kept = FromBytes(lib.LastKept());
    return r;
}

// A full read needs the library's download with options; an older library
// reads the whole memory anyway.
TDownloadReport CallDownload(TDeviceLibrary& lib, TDeviceCallDialog::TCounters& counters, int32_t port,
                             TMeasureUnit unit, double daylightSaving, const std::string& folder, bool fullRead) {
    if (lib.SetProgress)
        lib.SetProgress(
            [](void* context, int32_t done, int32_t total) {
                auto* c = static_cast<TDeviceCallDialog::TCounters*>(context);
                c->Total = total;
                c->Done = done;
            },
            &counters);
    TDownloadReport r;
    if (lib.DownloadTo) {
        r.Result = lib.DownloadTo(port, nullptr, MeasureUnitNumber(unit), daylightSaving, folder.c_str(),
                                  fullRead ? HalvoFullRead : 0, nullptr);
    } else {
        const std::string text = LengthPrefixedText(folder);
        r.Result = lib.Download(port, MeasureUnitNumber(unit), daylightSaving,
                                reinterpret_cast<const unsigned char*>(text.data()));
    }
    if (lib.SetProgress) lib.SetProgress(nullptr, nullptr);
    return Reported(lib, r);
}

// A saved memory goes the download's way from its bytes on; an older
// library cannot read one.
TDownloadReport CallReadImage(TDeviceLibrary& lib, const std::string& image, TMeasureUnit unit,
                              double daylightSaving, const std::string& folder) {
    TDownloadReport r;
    if (!lib.ReadMemoryImage) {
        r.Why = "The device library " + FromLocalPath(lib.Path()) +
                " cannot read logger memory images";
        return r;
    }
    r.Result = lib.ReadMemoryImage(image.c_str(), MeasureUnitNumber(unit), daylightSaving, folder.c_str());
    return Reported(lib, r);
}

// What a download that worked has to tell: a logger with no points (and
// where the previous log went), damaged records left out. Empty otherwise.
QString DownloadNotice(const TDownloadReport& r) {
    QStringList lines;
    // The tool's words for the same report.
    if (r.Points == 0)
        lines << "The logger holds no points" + (r.Kept.isEmpty() ? QString() : "; the previous log was kept as " + r.Kept);
    if (r.Skipped > 0)
        lines << QString("%1 damaged record%2 skipped").arg(*r.Skipped).arg(*r.Skipped == 1 ? " was" : "s were");
    return lines.join("\n");
}

}  // namespace

void TFrmMain::GetDownloadComport() {
    ComboBoxComport->clear();
    std::vector<std::string> names;
    if (SerialPortNames) {
        names = SerialPortNames();
    } else {
        for (const TSerialPort& p : MachineSerialPorts(Named(NamedSerialDevices))) names.push_back(p.Name());
    }
    for (int n : FillPortSlots(names)) ComboBoxComport->addItem(QString::number(n));
    if (ComboBoxComport->count() > 0) ComboBoxComport->setCurrentIndex(0);
}

int32_t TFrmMain::ChosenPort() const {
    if (!CheckBoxEnableManualDownload->isChecked()) return 0;
    return TryStrToInt(ToBytes(ComboBoxComport->currentText())).value_or(0);
}

TDeviceLibrary* TFrmMain::LoadedDeviceLibrary(QString& why) {
    if (!deviceLibrary_) {
        auto lib = std::make_unique<TDeviceLibrary>();
        const auto candidates = DeviceLibraryCandidates.empty()
                                    ? TDeviceLibrary::Candidates(TDeviceLibrary::ProgramFolder())
                                    : DeviceLibraryCandidates;
        if (!lib->Load(candidates)) {
            why = FromBytes(lib->Error());
            return nullptr;
        }
        deviceLibrary_ = std::move(lib);
    }
    TDeviceLibrary& lib = *deviceLibrary_;
    if (lib.SetDevices) lib.SetDevices(JoinDeviceList(Named(NamedSerialDevices)).c_str());
    if (lib.SetTimeout) lib.SetTimeout(DeviceAnswerMilliseconds);
    return &lib;
}

// The file layer and the track table close (a sorted log is rewritten, one
// changed on disk meanwhile kept and the user told) and the tree empties; a
// failed rewrite ends the download before it starts.
void TFrmMain::CloseLogForDownload() {
    TTreeRebuild rebuild(treeModel_);
    dm_->CloseLog();
    journeyTree_.Clear();
}

void TFrmMain::LoadLogAgain(const QString& log) {
    Guarded([&] { LoadLog(log); }, log);
    ShowLogTitle();  // also when the opening failed and the table closed
}

void TFrmMain::LoadDownloadedLog(int32_t usage) {
    QEventLoop settle;
    QTimer::singleShot(SettleMilliseconds, &settle, &QEventLoop::quit);
    settle.exec();
    LoadLogAgain(workingFolder_ + "/gps_log.nav");
    slblUsage->setText(QString::number(usage) + "%");
}

int32_t TFrmMain::RunDeviceCall(TDeviceCallDialog& dialog, const TDeviceCallDialog::TCall& call) {
    deviceCall_ = &dialog;
    const int32_t result = dialog.Run(call);
    deviceCall_ = nullptr;
    if (closeAfterDeviceCall_) QTimer::singleShot(0, this, &QWidget::close);
    return result;
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // While the logger's memory is read its logging is off: the download
    // stops after the block in hand, the library switches logging back on,
    // and then the window closes.
    if (deviceCall_) {
        closeAfterDeviceCall_ = true;
        deviceCall_->RequestCancel();
        event->ignore();
        return;
    }
    closeAfterDeviceCall_ = false;
    if (!KeepChangedLog()) return event->ignore();
    QMainWindow::closeEvent(event);
}

void TFrmMain::ButtonDownloadClick() { FetchLog({}); }

void TFrmMain::OpenMemoryImageClick() {
    if (!dm_) return;
    const QString image = desktop_->OpenMemoryImage(this);
    if (!image.isEmpty()) FetchLog(image);
}

void TFrmMain::FetchLog(const QString& image) {
    if (!dm_ || !KeepChangedLog()) return;
    if (CloseTrainingPlan) CloseTrainingPlan();
    if (!QFileInfo::exists(workingFolder_ + "/gps_log.nav") && ShowFirstDownloadProfile)
        Guarded(ShowFirstDownloadProfile);
    // Escape or the close box on the parameters means no: nothing has changed yet.
    if (FrmParameters && FrmParameters->exec() != QDialog::Accepted) return;
    if (BlankMapView) BlankMapView();
    // The log in the window now: loaded again after a cancel, named after a failure.
    const QString previous = dm_->CDSVelmora.Active() ? QFile::decodeName(dm_->CSVDSVelmora.FileName().c_str())
                                                       : QString();
    bool closed = false;
    Guarded([&] {
        CloseLogForDownload();
        closed = true;
    });
    if (!closed) return;

    const int32_t port = ChosenPort();
    const double daylightSaving = FrmParameters ? FrmParameters->DaylightSaving() : 0.0;
    const TMeasureUnit unit = FrmParameters ? FrmParameters->Unit() : TMeasureUnit::Metric;
    const bool fullRead = FrmParameters && FrmParameters->FullRead();
    TDownloadReport report;
    const std::string folder = QFile::encodeName(QDir::toNativeSeparators(workingFolder_)).toStdString();
    if (TDeviceLibrary* lib = LoadedDeviceLibrary(report.Why)) {
        if (folder.size() > MaxDownloadFolderLength) {
            // The call takes at most 255 characters; a cut path would put the
            // log into another folder.
            report.Why = "The working folder's path is longer than 255 characters: " + workingFolder_;
        } else {
            TDeviceCallDialog busy(image.isEmpty() ? "Downloading the log from the logger..."
                                                   : "Reading the logger memory image...",
                                   this, lib->Cancel);
            RunDeviceCall(busy, [&](TDeviceCallDialog::TCounters& counters) {
                report = image.isEmpty() ? CallDownload(*lib, counters, port, unit, daylightSaving, folder, fullRead)
                                         : CallReadImage(*lib, LocalPath(image).string(), unit,
                                                         daylightSaving, folder);
                return report.Result;
            });
        }
    }
    if (closeAfterDeviceCall_) {
        // The window goes: a finished download's unit is kept, nothing more shown.
        if (report.Result >= 0) StoreDownloadSettings(daylightSaving, unit);
        return;
    }
    if (report.Result == HalvoCancelledResult) {
        if (!previous.isEmpty()) LoadLogAgain(previous);
        desktop_->Notice(this, windowTitle(), "Download cancelled");
    } else if (report.Result < 0) {
        slblUsage->setText("0");
        // Nothing is loaded now: the summary shows no totals either.
        dm_->Statistics.ResetParameters();
        QString text = (image.isEmpty() ? QString("The download from the logger failed.\n")
                                        : "The logger memory image " + image + " could not be read.\n") +
                       report.Why;
        const QString kept = previous.isEmpty() ? workingFolder_ + "/gps_log.nav" : previous;
        if (QFileInfo::exists(kept)) text += "\nThe previous log is still on disk: " + kept;
        desktop_->Error(this, text);
    } else {
        StoreDownloadSettings(daylightSaving, unit);
        LoadDownloadedLog(report.Result);
        const QString notice = DownloadNotice(report);
        if (!notice.isEmpty()) desktop_->Notice(this, windowTitle(), notice);
    }
    dm_->PublishParameters();
}

void TFrmMain::StoreDownloadSettings(double daylightSaving, TMeasureUnit unit) {
    dm_->Settings.DayLightSavingTime = daylightSaving;
    dm_->Settings.MesureUnit = unit;
    if (dm_->SettingsStore) Guarded([&] { dm_->SettingsStore->WriteDownload(daylightSaving, unit); });
}

void TFrmMain::ButtonDeleteLogClick() {
    const QString question = FromBytes(InterfaceTexts().Text(TMessage::MessageForLogDeletion));
    if (!desktop_->Confirm(this, "Deletion confirmation", question)) return;
    const int32_t port = ChosenPort();
    QString why;
    TDeviceLibrary* lib = LoadedDeviceLibrary(why);
    if (!lib) {
        desktop_->Error(this, "The log on the logger was not deleted.\n" + why);
        return;
    }
    TDeviceCallDialog busy("Deleting the log on the logger...", this);
    const int32_t result = RunDeviceCall(busy, [&](TDeviceCallDialog::TCounters&) {
        if (!lib->PurgeDevice) {
            lib->Purge(port);
            return 0;
        }
        const int32_t r = lib->PurgeDevice(port, nullptr);
        if (r < 0 && lib->LastMessage) why = FromBytes(lib->LastMessage());
        return r;
    });
    if (result < 0 && !closeAfterDeviceCall_) desktop_->Error(this, "The log on the logger was not deleted.\n" + why);
}

}  // namespace trelvix::ui
