/*
 * Implements the desktop's dialogs with Qt's file dialogs and message boxes. Each is built on the
 * stack and run modally, so the call returns only once the user answers. Open dialogs share
 * OpenExisting, and the fixed-kind save dialogs share AskSaveFileName. Errors go through ErrorText
 * into Error, which Guarded uses for any std::exception a handler throws. Each dialog gets an
 * object name so tests can find it.
 */
#include "ui/common/TDesktop.h"

#include "ui/common/Text8Bit.h"
#include "core/app/TrelvixError.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace trelvix::ui {

namespace {

// The export dialog's filter "nav|*.nav|csv|*.csv|gpx|*.gpx|nmea|*.nmea|kml|*.kml" in Qt's form.
const QStringList ExportFilters = {"nav (*.nav)", "csv (*.csv)", "gpx (*.gpx)", "nmea (*.nmea)", "kml (*.kml)"};

// One existing file picked in the dialog; empty when cancelled.
QString OpenExisting(QFileDialog& dialog, const char* name, const QStringList& filters) {
    // The object name is set before exec so a test can find the dialog by name; ExistingFile lets
    // the dialog accept only a file that exists.
    dialog.setObjectName(name);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // A rejected dialog and an accepted one with no selection both yield an empty string, which
    // callers read as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

QString TDesktop::OpenLogFile(QWidget* parent) {
    QFileDialog dialog(parent);
    return OpenExisting(dialog, "OpenDialog1",
                        {"Logs and tracks (*.nav *.gpx *.kml *.nmea *.csv)", "nav (*.nav)", "gpx (*.gpx)",
                         "kml (*.kml)", "nmea (*.nmea *.nma *.txt *.log)", "csv (*.csv *.txt)", "All files (*)"});
}

QString TDesktop::OpenMemoryImage(QWidget* parent) {
    QFileDialog dialog(parent);
    return OpenExisting(dialog, "OpenMemoryImageDialog", {"Logger memory images (*.bin)", "All files (*)"});
}

TDesktop::TKeepChoice TDesktop::AskKeepLog(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    parent);
    // Save is the default button, so Enter keeps the log.
    box.setDefaultButton(QMessageBox::Save);
    const int answer = box.exec();
    if (answer == QMessageBox::Save) return TKeepChoice::Save;
    if (answer == QMessageBox::Discard) return TKeepChoice::Discard;
    // Any other answer, such as the box closed without a button, counts as Cancel.
    return TKeepChoice::Cancel;
}

QString TDesktop::SaveNavFile(QWidget* parent, const QString& proposedName) {
    QFileDialog dialog(parent);
    dialog.setObjectName("SaveNavDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("nav (*.nav)");
    // A name typed without an extension gets ".nav" appended.
    dialog.setDefaultSuffix("nav");
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

std::optional<TDesktop::TSaveChoice> TDesktop::SaveExportFile(QWidget* parent, const QString& proposedName) {
    QFileDialog dialog(parent);
    dialog.setObjectName("SaveDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(ExportFilters);
    dialog.selectFile(proposedName);
    // No default extension: the export appends the format's own.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // indexOf is 0-based, so +1 gives the 1-based FilterIndex: "csv (*.csv)" sits at 1 and gives
    // 2, and a filter not in the list gives -1 + 1 = 0.
    const int index = static_cast<int>(ExportFilters.indexOf(dialog.selectedNameFilter())) + 1;
    return TSaveChoice{dialog.selectedFiles().first(), index};
}

QString ErrorText(const std::exception& error, const QString& file) {
    const auto* e = dynamic_cast<const ETrelvixError*>(&error);
    // An ETrelvixError gives its full message with the reason; any other exception gives its
    // what() text. Both are converted from bytes.
    QString text = FromBytes(e ? e->FullMessage() : std::string(error.what()));
    // For file "/data/a.gpx" and message "read failed", the result is "/data/a.gpx: read failed";
    // a message that already contains "a.gpx" stays as it is.
    if (!file.isEmpty() && !text.contains(QFileInfo(file).fileName())) text = file + ": " + text;
    return text;
}

void TDesktop::Guarded(QWidget* parent, const std::function<void()>& handler, const QString& file) {
    try {
        handler();
    } catch (const std::exception& error) {
        Error(parent, ErrorText(error, file));
    }
}

QString AskSaveFileName(QWidget* parent, const TSaveDialogKind& kind, const QString& proposedName) {
    QFileDialog dialog(parent, kind.Caption);
    dialog.setObjectName(kind.Name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(kind.Filter);
    dialog.setDefaultSuffix(kind.DefaultSuffix);
    // Overwrite confirmation is Qt's default; it is turned off only when the kind asks for that.
    if (!kind.ConfirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString TDesktop::SaveKmzFile(QWidget* parent, const QString& proposedName) {
    // The empty caption leaves the desktop's own title; overwrite stays confirmed through the
    // member's default.
    return AskSaveFileName(parent, {"SaveKMZDialog", {}, "kmz (*.kmz)", "kmz"}, proposedName);
}

QString TDesktop::SavePictureFile(QWidget* parent, const QString& proposedName) {
    return AskSaveFileName(parent, {"SavePictureDialog1", {}, "JPEG Image File (*.jpg)", "jpg"}, proposedName);
}

QString TDesktop::OpenPhotoFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setDefaultSuffix("jpg");
    return OpenExisting(dialog, "dlgOpenPic1",
                        {"Jpeg File (*.jpg *.jpeg *.JPG *.JPEG)", "JPEG Image File (*.jpg *.JPG)",
                         "JPEG Image File (*.jpeg *.JPEG)"});
}

bool TDesktop::Confirm(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    return box.exec() == QMessageBox::Ok;
}

void TDesktop::Notice(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

void TDesktop::Error(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool TDesktop::OpenDocument(const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }

}  // namespace trelvix::ui
