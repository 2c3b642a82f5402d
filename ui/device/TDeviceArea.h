#pragma once
// The device area of the main window: "Download" and Open's "Logger memory
// image..." (the parameters dialog, the device library's call behind its
// dialog, the log loaded again), "Delete Log", the port list and the logger
// settings the parameters dialog opens. Owned by the main window (a child
// object), which hands it only what TDeviceAreaHost names. A close of the
// window asked for during a device call cancels the call and is carried out
// after it.
#include "ui/common/TAreaHost.h"
#include "core/app/MeasureUnit.h"
#include "core/app/TimeZone.h"
#include "core/datamodule/TDataModuleFace.h"
#include "core/device/DownloadCall.h"
#include "ui/device/TDeviceCallDialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

namespace trelvix {
class TDeviceLibrary;
}

namespace trelvix::ui {

class TDesktop;
class TFrmParameters;

// What the device area asks of the main window.
// Window: owns the area; the dialogs' parent, its close waits for a device call.
struct TDeviceAreaHost : TAreaHost {
    QToolButton *ButtonDownload = nullptr, *ButtonDeleteLog = nullptr;
    QAction* ActionOpenMemoryImage = nullptr;
    // The port box and the check that lets the user choose a port.
    QComboBox* ComboBoxComport = nullptr;
    QCheckBox* CheckBoxEnableManualDownload = nullptr;
    // The summary's memory usage.
    QLabel* Usage = nullptr;
    // Where the download puts gps_log.nav.
    QString WorkingFolder;
    // Before the log closes: a changed track file's log offered to be saved; false keeps it.
    std::function<bool()> KeepChangedLog;
    // Closes the log and empties the tree; throws when a sorted log's rewrite fails.
    std::function<void()> CloseLog;
    // Makes a zone the program's (the parameters dialog's choice); false when
    // it could not be stored.
    std::function<bool(const TTimeZone&)> ChangeZone;
    // The download parameters dialog (a long-lived object of its own, which
    // may go before the area does); without one a download asks nothing and
    // reads the new points in metric units.
    TFrmParameters* Parameters = nullptr;
};

class TDeviceArea : public QObject {
    Q_OBJECT
public:
    TDeviceArea(TDeviceAreaHost host, TDataModuleFace dm);
    ~TDeviceArea() override;

    void GetDownloadComport();
    void ButtonDownloadClick();
    // Open's "Logger memory image...": the image becomes the folder's log as a download would make it.
    void OpenMemoryImageClick();
    void ButtonDeleteLogClick();
    // The "Logger settings" dialog over `over`, read from the logger and
    // written back to it (TDeviceAreaLoggerSetup.cpp).
    void ShowLoggerSettings(QWidget* over);

    // The download parameters dialog; null once it has gone.
    TFrmParameters* Parameters() const;
    // Device paths named in the settings; they join the port list.
    std::function<std::vector<std::string>()> NamedSerialDevices;
    // The port table's names ("COM3"), by default from the machine's devices.
    std::function<std::vector<std::string>()> SerialPortNames;
    // Where the device library is looked for, in order.
    std::vector<std::filesystem::path> DeviceLibraryCandidates;
    // How long the logger may take to answer.
    int DeviceAnswerMilliseconds = 2000;

signals:
    // What the area announces; the composition (TApplicationObjects) connects
    // them. A download or a memory image read begins (a changed log was kept).
    void DownloadStarting();
    // It is the folder's first: no log lies there yet. Sent before the
    // parameters are asked for.
    void FirstDownload();
    // The parameters were accepted: the log shown is closed and replaced next.
    void LogReplacing();
    // The log to show in place of the closed one: the download's, or after a
    // failure the one shown before. Its loading names it in the caption; a
    // failure reaches the user.
    void LogReplaced(const QString& log);

protected:
    // The window's first showing fills the port list and the stored
    // parameters; its close during a device call waits for the call's end.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int32_t ChosenPort() const;
    TDeviceLibrary* LoadedDeviceLibrary(QString& why);
    void LoadDownloadedLog(int32_t usage);
    void StoreDownloadSettings(const TDownloadOptions& options);
    // The download's flow, from the logger (image empty) or from a saved memory image.
    void FetchLog(const QString& image);
    // Runs a library call behind its dialog; a close of the window asked for
    // meanwhile cancels the call and is carried out after it.
    int32_t RunDeviceCall(TDeviceCallDialog& dialog, const TDeviceCallDialog::TCall& call);
    // Runs a handler; an error reaches the user with the file it concerns.
    void Guarded(const std::function<void()>& handler, const QString& file = {});

    TDeviceAreaHost host_;
    TDataModuleFace dm_;
    QPointer<TFrmParameters> parameters_;
    bool shown_ = false;
    std::unique_ptr<TDeviceLibrary> deviceLibrary_;
    TDeviceCallDialog* deviceCall_ = nullptr;  // the device call running, if any
    bool closeAfterDeviceCall_ = false;
};

}  // namespace trelvix::ui
