#pragma once
// What the main window asks of the desktop: the file dialogs, the message
// boxes and opening a document with its program. One object, so that tests
// can answer the dialogs themselves.
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace trelvix::ui {

// A save dialog with one kind of file: the KMZ, the plan picture, a chart.
struct TSaveDialogKind {
    const char* Name;       // the dialog's object name, which tests find it by
    QString Caption;        // empty: the desktop's own
    QString Filter;         // "kmz (*.kmz)"
    QString DefaultSuffix;  // added to a name typed without one
    bool ConfirmOverwrite = true;
};
// Asks for the file; empty when cancelled.
QString AskSaveFileName(QWidget* parent, const TSaveDialogKind& kind, const QString& proposedName);

// An error as the user reads it: the message with its reason, and the file
// it concerns in front when the message does not name it.
QString ErrorText(const std::exception& error, const QString& file = {});

class TDesktop {
public:
    virtual ~TDesktop() = default;

    // Runs a handler; an error reaches the user over `parent` as ErrorText
    // words it, with the file it concerns.
    void Guarded(QWidget* parent, const std::function<void()>& handler, const QString& file = {});

    struct TSaveChoice {
        QString FileName;  // exactly as the dialog returned it
        int FilterIndex;   // 1-based
    };

    // OpenDialog1: .nav logs and the track files opened as logs (GPX, KML,
    // NMEA, CSV; their content decides, so any file may be picked); empty
    // when cancelled.
    virtual QString OpenLogFile(QWidget* parent);
    // A logger memory image saved by a download (or another MTK logger
    // tool); empty when cancelled.
    virtual QString OpenMemoryImage(QWidget* parent);
    // A changed log read from a track file is about to close: keep it as a
    // .nav (Save), let it go (Discard), or leave it open (Cancel).
    enum class TKeepChoice { Save, Discard, Cancel };
    virtual TKeepChoice AskKeepLog(QWidget* parent, const QString& caption, const QString& text);
    // The save dialog for such a log, filter "nav|*.nav", default extension
    // "nav"; empty when cancelled.
    virtual QString SaveNavFile(QWidget* parent, const QString& proposedName);
    // SaveDialog1 for the exports; nullopt when cancelled.
    virtual std::optional<TSaveChoice> SaveExportFile(QWidget* parent, const QString& proposedName);
    // SaveKMZDialog, filter "kmz|*.kmz", default extension "kmz".
    virtual QString SaveKmzFile(QWidget* parent, const QString& proposedName);
    // The plan window's save-picture dialog: default extension "jpg", filter
    // "JPEG Image File (*.jpg)"; empty when cancelled.
    virtual QString SavePictureFile(QWidget* parent, const QString& proposedName);

    // dlgOpenPic1, the photo open dialog (JPEG files); empty when cancelled.
    virtual QString OpenPhotoFile(QWidget* parent);
    // A question with OK and Cancel; true for OK.
    virtual bool Confirm(QWidget* parent, const QString& caption, const QString& text);

    // A notice with only an OK button.
    virtual void Notice(QWidget* parent, const QString& caption, const QString& text);
    // The application's standard error message box.
    virtual void Error(QWidget* parent, const QString& text);
    // Opens a document with the desktop's program for it; false when the
    // desktop has none to start.
    virtual bool OpenDocument(const QString& file);
};

}  // namespace trelvix::ui
