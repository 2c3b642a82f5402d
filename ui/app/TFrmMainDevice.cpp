// TFrmMain: the device side. "Download" fetches the logger's log through the
// device library into the working folder's gps_log.nav and loads it; "Delete
// Log" erases the logger. The library is loaded at the first use; its calls
// run off the window's thread behind a modal busy indicator.
#include "ui/app/TFrmMain.h"

#include "ui/app/Text8Bit.h"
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
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

namespace trelvix::ui {

namespace {

// The program reads the log this long after the library reports success.
constexpr int SettleMilliseconds = 500;

std::vector<std::string> Named(const std::function<std::vector<std::string>()>& source) {
    return source ? source() : std::vector<std::string>{};
}

std::string DeviceList(const std::vector<std::string>& devices) {
    std::string text;
    for (const std::string& d : devices) text += (text.empty() ? "" : ";") + d;
    return text;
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
    if (lib.SetDevices) lib.SetDevices(DeviceList(Named(NamedSerialDevices)).c_str());
    if (lib.SetTimeout) lib.SetTimeout(DeviceAnswerMilliseconds);
    return &lib;
}

// The file layer and the track table close (a sorted log is rewritten, one
// changed on disk meanwhile kept and the user told) and the tree empties; a
// failed rewrite ends the download before it starts.
void TFrmMain::CloseLogForDownload() {
    treeModel_->BeginRebuild();
    try {
        dm_->CloseLog();
        journeyTree_.Clear();
    } catch (...) {
        treeModel_->EndRebuild();
        throw;
    }
    treeModel_->EndRebuild();
}

void TFrmMain::LoadDownloadedLog(int32_t usage) {
    QEventLoop settle;
    QTimer::singleShot(SettleMilliseconds, &settle, &QEventLoop::quit);
    settle.exec();
    const QString log = workingFolder_ + "/gps_log.nav";
    Guarded(
        [&] {
            const TJourneyNode* selected = nullptr;
            treeModel_->BeginRebuild();
            try {
                selected = dm_->OpenLogFile(QFile::encodeName(log).toStdString(), journeyTree_, LocaleTextLess());
            } catch (...) {
                treeModel_->EndRebuild();
                throw;
            }
            treeModel_->EndRebuild();
            TreeView1->SelectQuietly(selected);
        },
        log);
    ShowLogTitle();
    slblUsage->setText(QString::number(usage) + "%");
}

void TFrmMain::ButtonDownloadClick() {
    if (!dm_ || !KeepChangedLog()) return;
    if (CloseTrainingPlan) CloseTrainingPlan();
    if (BlankMapView) BlankMapView();
    if (!QFileInfo::exists(workingFolder_ + "/gps_log.nav") && ShowFirstDownloadProfile)
        Guarded(ShowFirstDownloadProfile);
    if (FrmParameters) FrmParameters->exec();
    bool closed = false;
    Guarded([&] {
        CloseLogForDownload();
        closed = true;
    });
    if (!closed) return;

    const int32_t port = ChosenPort();
    const double daylightSaving = FrmParameters ? FrmParameters->DaylightSaving() : 0.0;
    const int32_t unit = FrmParameters ? FrmParameters->Unit() : 0;
    QString why;
    int32_t result = -1;
    const std::string folder = QFile::encodeName(QDir::toNativeSeparators(workingFolder_)).toStdString();
    if (TDeviceLibrary* lib = LoadedDeviceLibrary(why)) {
        if (folder.size() > 255) {
            // The call takes at most 255 characters; a cut path would put the
            // log into another folder.
            why = "The working folder's path is longer than 255 characters: " + workingFolder_;
        } else {
            const std::string text = LengthPrefixedText(folder);
            TDeviceCallDialog busy("Downloading the log from the logger...", this);
            result = busy.Run([&](TDeviceCallDialog::TCounters& counters) {
                if (lib->SetProgress)
                    lib->SetProgress(
                        [](void* context, int32_t done, int32_t total) {
                            auto* c = static_cast<TDeviceCallDialog::TCounters*>(context);
                            c->Total = total;
                            c->Done = done;
                        },
                        &counters);
                const int32_t r = lib->Download(port, unit, daylightSaving,
                                                reinterpret_cast<const unsigned char*>(text.data()));
                if (r < 0 && lib->LastMessage) why = FromBytes(lib->LastMessage());
                if (lib->SetProgress) lib->SetProgress(nullptr, nullptr);
                return r;
            });
            if (result < 0 && why.isEmpty()) why = QString("The device library reported %1.").arg(result);
        }
    }
    if (result < 0) {
        slblUsage->setText("0");
        desktop_->Error(this, "The download from the logger failed.\n" + why);
    } else {
        dm_->Settings.DayLightSavingTime = daylightSaving;
        dm_->Settings.MesureUnit = unit;
        if (dm_->SettingsStore) Guarded([&] { dm_->SettingsStore->WriteDownload(daylightSaving, unit); });
        LoadDownloadedLog(result);
    }
    dm_->PublishParameters();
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
    const int32_t result = busy.Run([&](TDeviceCallDialog::TCounters&) {
        if (!lib->PurgeDevice) {
            lib->Purge(port);
            return 0;
        }
        const int32_t r = lib->PurgeDevice(port, nullptr);
        if (r < 0 && lib->LastMessage) why = FromBytes(lib->LastMessage());
        return r;
    });
    if (result < 0) desktop_->Error(this, "The log on the logger was not deleted.\n" + why);
}

}  // namespace trelvix::ui
