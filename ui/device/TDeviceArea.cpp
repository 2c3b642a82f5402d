// The device area. "Download" fetches the logger's log through the
// device library into the working folder's gps_log.nav and loads it; "Delete
// Log" erases the logger. The library is loaded at the first use; its calls
// run off the window's thread behind a modal progress dialog, the download's
// with a Cancel. A cancelled or failed download leaves the previous log as
// it was and loads again what the window showed; closing the window
// meanwhile cancels it too, and the window goes once the library has returned.
#include "ui/device/TDeviceArea.h"

#include "ui/common/TDesktop.h"
#include "ui/common/LocalPath.h"
#include "ui/common/StatusLine.h"
#include "ui/common/Text8Bit.h"
#include "ui/device/TDeviceCallDialog.h"
#include "ui/device/TFrmParameters.h"
#include "core/app/NumberFormat.h"
#include "core/app/TInterfaceTexts.h"
#include "core/device/DownloadCall.h"
#include "core/device/TDeviceLibrary.h"
#include "core/device/TPortList.h"
#include "core/datamodule/TDataModuleFace.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QAction>
#include <QToolButton>
#include <QStringList>
#include <QTimer>

#include <ctime>

#include <optional>
#include <utility>

namespace trelvix::ui {

namespace {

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
TDownloadReport CallDownload(TDeviceLibrary& lib, TDeviceCallDialog::TCounters& counters,
                             const TDownloadOptions& options) {
    if (lib.SetProgress)
        lib.SetProgress(
            [](void* context, int32_t done, int32_t total) {
                auto* c = static_cast<TDeviceCallDialog::TCounters*>(context);
                c->Total = total;
                c->Done = done;
            },
            &counters);
    TDownloadReport r;
    r.Result = Download(lib, options);
    if (lib.SetProgress) lib.SetProgress(nullptr, nullptr);
    return Reported(lib, r);
}

// A saved memory goes the download's way from its bytes on; an older
// library cannot read one.
TDownloadReport CallReadImage(TDeviceLibrary& lib, const std::string& image, const TDownloadOptions& options) {
    TDownloadReport r;
    if (!lib.ReadMemoryImage) {
        r.Why = "The device library " + FromLocalPath(lib.Path()) +
                " cannot read logger memory images";
        return r;
    }
    r.Result = ReadMemoryImage(lib, image, options);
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

// The status line after a download or a memory image read that worked.
QString DoneLine(const TDownloadReport& r, bool image) {
    QString line = image ? QString("Opened the memory image")
                         : r.Points ? "Downloaded " + PointCount(*r.Points) : QString("Downloaded the log");
    if (!r.Kept.isEmpty()) line += "; the previous log was kept as " + r.Kept;
    return line;
}

}  // namespace

TDeviceArea::TDeviceArea(TDeviceAreaHost host, TDataModuleFace dm)
    : QObject(host.Window),
      host_(std::move(host)),
      dm_(dm),
      // Held only here, where its end is noticed.
      parameters_(std::exchange(host_.Parameters, nullptr)) {
    connect(host_.ButtonDownload, &QToolButton::clicked, this, &TDeviceArea::ButtonDownloadClick);
    connect(host_.ButtonDeleteLog, &QToolButton::clicked, this, &TDeviceArea::ButtonDeleteLogClick);
    connect(host_.ActionOpenMemoryImage, &QAction::triggered, this, &TDeviceArea::OpenMemoryImageClick);
    host_.Window->installEventFilter(this);
}

TDeviceArea::~TDeviceArea() = default;

TFrmParameters* TDeviceArea::Parameters() const { return parameters_; }

void TDeviceArea::Guarded(const std::function<void()>& handler, const QString& file) {
    host_.Desktop().Guarded(host_.Window, handler, file);
}

void TDeviceArea::GetDownloadComport() {
    host_.ComboBoxComport->clear();
    std::vector<std::string> names;
    if (SerialPortNames) {
        names = SerialPortNames();
    } else {
        for (const TSerialPort& p : MachineSerialPorts(Named(NamedSerialDevices))) names.push_back(p.Name());
    }
    for (int n : FillPortSlots(names)) host_.ComboBoxComport->addItem(QString::number(n));
    if (host_.ComboBoxComport->count() > 0) host_.ComboBoxComport->setCurrentIndex(0);
}

int32_t TDeviceArea::ChosenPort() const {
    if (!host_.CheckBoxEnableManualDownload->isChecked()) return 0;
    return TryStrToInt(ToBytes(host_.ComboBoxComport->currentText())).value_or(0);
}

TDeviceLibrary* TDeviceArea::LoadedDeviceLibrary(QString& why) {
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

void TDeviceArea::LoadDownloadedLog(int32_t usage) {
    // At once: the library has renamed the whole log into place when it
    // returns. A pause here would run the window's events with every button
    // live, and a second download could start inside this one.
    emit LogReplaced(WorkingLogIn(host_.WorkingFolder));
    host_.Usage->setText(QString::number(usage) + "%");
}

int32_t TDeviceArea::RunDeviceCall(TDeviceCallDialog& dialog, const TDeviceCallDialog::TCall& call) {
    deviceCall_ = &dialog;
    const int32_t result = dialog.Run(call);
    deviceCall_ = nullptr;
    if (closeAfterDeviceCall_) QTimer::singleShot(0, host_.Window, &QWidget::close);
    return result;
}

bool TDeviceArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched != host_.Window) return false;
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        if (parameters_) parameters_->SelectStored(dm_.Unit());
        GetDownloadComport();
    } else if (event->type() == QEvent::Close) {
        // While the logger's memory is read its logging is off: the download
        // stops after the block in hand, the library switches logging back
        // on, and then the window closes.
        if (deviceCall_) {
            closeAfterDeviceCall_ = true;
            deviceCall_->RequestCancel();
            event->ignore();
            return true;
        }
        closeAfterDeviceCall_ = false;
    }
    return false;
}

void TDeviceArea::ButtonDownloadClick() { FetchLog({}); }

void TDeviceArea::OpenMemoryImageClick() {
    const QString image = host_.Desktop().OpenMemoryImage(host_.Window);
    if (!image.isEmpty()) FetchLog(image);
}

void TDeviceArea::FetchLog(const QString& image) {
    if (!host_.KeepChangedLog()) return;
    emit DownloadStarting();
    if (!QFileInfo::exists(WorkingLogIn(host_.WorkingFolder))) emit FirstDownload();
    // Escape or the close box on the parameters means no: nothing has changed yet.
    if (parameters_) parameters_->ShowZone(dm_.Zone());
    if (parameters_ && parameters_->exec() != QDialog::Accepted) return;
    emit LogReplacing();
    // What the window shows now (a .nav log or an imported track): loaded
    // again after a cancel or a failure, and named. The module's name, not
    // the file layer's: after an imported track the latter still names the
    // .nav log closed before it.
    const QString previous = QFile::decodeName(dm_.LogName().c_str());
    bool closed = false;
    Guarded([&] {
        host_.CloseLog();
        closed = true;
    });
    if (!closed) return;
    // The zone chosen in the parameters becomes the program's; the log is
    // closed, so nothing is read again.
    if (parameters_ && !(parameters_->Zone() == dm_.Zone()) && host_.ChangeZone &&
        !host_.ChangeZone(parameters_->Zone())) {
        if (!previous.isEmpty()) emit LogReplaced(previous);
        return;
    }

    TDownloadOptions options;
    options.Port = ChosenPort();
    // A library without zones takes the offset in force now, in hours.
    options.DaylightSaving = dm_.Zone().OffsetAt(std::time(nullptr)) / 3600.0;
    options.Unit = parameters_ ? parameters_->Unit() : TMeasureUnit::Metric;
    options.FullRead = parameters_ && parameters_->FullRead();
    options.Folder = QFile::encodeName(QDir::toNativeSeparators(host_.WorkingFolder)).toStdString();
    TDownloadReport report;
    if (TDeviceLibrary* lib = LoadedDeviceLibrary(report.Why)) {
        // The log's times are written in the program's zone, by its rules.
        if (lib->SetTimeZone) lib->SetTimeZone(dm_.Zone().Name().c_str());
        if (options.Folder.size() > MaxDownloadFolderLength) {
            // The call takes at most 255 characters; a cut path would put the
            // log into another folder.
            report.Why = "The working folder's path is longer than 255 characters: " + host_.WorkingFolder;
        } else {
            TDeviceCallDialog busy(image.isEmpty() ? "Downloading the log from the logger..."
                                                   : "Reading the logger memory image...",
                                   host_.Window, lib->Cancel);
            RunDeviceCall(busy, [&](TDeviceCallDialog::TCounters& counters) {
                report = image.isEmpty() ? CallDownload(*lib, counters, options)
                                         : CallReadImage(*lib, LocalPath(image).string(), options);
                return report.Result;
            });
        }
    }
    if (closeAfterDeviceCall_) {
        // The window goes: a finished download's unit is kept, nothing more shown.
        if (report.Result >= 0) StoreDownloadSettings(options);
        return;
    }
    if (report.Result < 0) {
        // Nothing was replaced: what showed before shows again.
        if (!previous.isEmpty()) emit LogReplaced(previous);
        else dm_.ClearSummary();  // nothing shows: the summary has no totals either
    }
    if (report.Result == HalvoCancelledResult) {
        host_.Desktop().Notice(host_.Window, host_.Window->windowTitle(), "Download cancelled");
    } else if (report.Result < 0) {
        host_.Usage->setText("0");
        QString text = (image.isEmpty() ? QString("The download from the logger failed.\n")
                                        : "The logger memory image " + image + " could not be read.\n") +
                       report.Why;
        if (!previous.isEmpty()) text += "\nThe log shown before is loaded again: " + previous;
        else if (const QString log = WorkingLogIn(host_.WorkingFolder); QFileInfo::exists(log))
            text += "\nThe previous log is still on disk: " + log;
        host_.Desktop().Error(host_.Window, text);
    } else {
        StoreDownloadSettings(options);
        LoadDownloadedLog(report.Result);
        ShowStatusLine(host_.Window, DoneLine(report, !image.isEmpty()));
        const QString notice = DownloadNotice(report);
        if (!notice.isEmpty()) host_.Desktop().Notice(host_.Window, host_.Window->windowTitle(), notice);
    }
    dm_.PublishSummary();
}

void TDeviceArea::StoreDownloadSettings(const TDownloadOptions& options) {
    Guarded([&] { dm_.StoreDownloadSettings(options.DaylightSaving, options.Unit); });
}

void TDeviceArea::ButtonDeleteLogClick() {
    const QString question = FromBytes(InterfaceTexts().Text(TMessage::MessageForLogDeletion));
    if (!host_.Desktop().Confirm(host_.Window, "Deletion confirmation", question)) return;
    const int32_t port = ChosenPort();
    QString why;
    TDeviceLibrary* lib = LoadedDeviceLibrary(why);
    if (!lib) {
        host_.Desktop().Error(host_.Window, "The log on the logger was not deleted.\n" + why);
        return;
    }
    TDeviceCallDialog busy("Deleting the log on the logger...", host_.Window);
    const int32_t result = RunDeviceCall(busy, [&](TDeviceCallDialog::TCounters&) {
        if (!lib->PurgeDevice) {
            lib->Purge(port);
            return 0;
        }
        const int32_t r = lib->PurgeDevice(port, nullptr);
        if (r < 0 && lib->LastMessage) why = FromBytes(lib->LastMessage());
        return r;
    });
    if (closeAfterDeviceCall_) return;
    if (result < 0) {
        host_.Desktop().Error(host_.Window, "The log on the logger was not deleted.\n" + why);
        return;
    }
    // An erased logger's memory holds nothing: the figure of the last
    // download no longer says what is on it.
    host_.Usage->setText("0%");
    ShowStatusLine(host_.Window, "Log deleted from the logger");
}

}  // namespace trelvix::ui
