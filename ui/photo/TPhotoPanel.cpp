/*
 * Wires the photo panel's buttons, thumbnail list and grid clicks to the mapping routines of
 * core/photo, and shows a photo's picture with its EXIF time and position in the labels. Each
 * action that edits the track table runs between BeginUndo and EndUndo, so Edit → Undo can take it
 * back. The automatic mapping hands the table to a TPhotoMappingWorker: the grid is disabled and
 * detached, the tree model held, and a progress dialog stays up until the worker has ended; then
 * all is reattached and a summary shown. running_ covers that span, and most handlers return at
 * once while it is set.
 */
#include "ui/photo/TPhotoPanel.h"

#include "core/app/TInterfaceTexts.h"
#include "core/app/TrelvixError.h"
#include "core/track/TTrackPoint.h"
#include "core/photo/CameraOffset.h"
#include "core/photo/ExifDateTime.h"
#include "core/photo/PhotoMapping.h"
#include "core/photo/PhotoReport.h"
#include "core/photo/PhotoUndo.h"
#include "core/photo/TPhotoExif.h"
#include "ui/common/LocalPath.h"
#include "ui/common/StatusLine.h"
#include "ui/common/TDesktop.h"
#include "ui/common/Text8Bit.h"
#include "ui/photo/TPhotoMappingWorker.h"
#include "ui/photo/TPhotoProgressDialog.h"
#include "ui/photo/TPhotoThumbnails.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TTrackGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace trelvix::ui {

namespace {

QString Message(TMessage m) { return FromBytes(InterfaceTexts().Text(m)); }

// The picture files of a folder (not its sub-folders) that Qt can read, by name.
QStringList PictureFiles(const QString& folder) {
    // One wildcard per format the image reader supports, such as "*.jpg", so only files Qt can
    // decode become thumbnails.
    QStringList suffixes;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        suffixes << "*." + QString::fromLatin1(format);
    QDir dir(folder);
    dir.setNameFilters(suffixes);
    dir.setFilter(QDir::Files | QDir::Readable);
    // Sorting by name fixes the thumbnail order, which is also the order the automatic mapping
    // gets its photos in.
    dir.setSorting(QDir::Name);
    QStringList files;
    for (const QFileInfo& info : dir.entryInfoList()) files << info.absoluteFilePath();
    return files;
}

}  // namespace

TPhotoPanel::TPhotoPanel(QWidget* place, TPhotoPanelHost host, TDataModuleFace dm)
    : QObject(host.Window), host_(std::move(host)), dm_(dm) {
    CreateControls(place);
    // Each button calls a member handler through a pointer-to-member, so the six connections share
    // one form.
    auto click = [this](QToolButton* button, void (TPhotoPanel::*handler)()) {
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(buttonOpen_, &TPhotoPanel::ButtonOpenPhotoClick);
    click(buttonAll_, &TPhotoPanel::ButtonPhotoMappingClick);
    click(buttonSingle_, &TPhotoPanel::ButtonSinglePhotoMappingClick);
    click(buttonManual_, &TPhotoPanel::ButtonManualPhotoMappingClick);
    click(buttonDeleteSingle_, &TPhotoPanel::ButtonDeleteSingleMappingClick);
    click(buttonDeleteAll_, &TPhotoPanel::ButtonDeleteAllMappingClick);
    // Only a user's selection runs the handler; the program's own selections block it.
    connect(thumbnails_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { PhotoThumbnailsSelect(thumbnails_->row(item)); });
    // A row of -1, as after the list is emptied, is ignored, and so is a change made while the
    // list does not have focus.
    connect(thumbnails_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!thumbnails_->signalsBlocked() && row >= 0 && thumbnails_->hasFocus()) PhotoThumbnailsSelect(row);
    });
    connect(host_.Grid, &QAbstractItemView::clicked, this, [this] { dbgrd1CellClick(); });
    // The undo log lives as long as the panel and collects every action between BeginUndo and
    // EndUndo.
    undo_ = std::make_unique<TPhotoUndo>();
    if (host_.ActionUndo) {
        connect(host_.ActionUndo, &QAction::triggered, this, &TPhotoPanel::UndoClick);
        // The log may have closed since: the menu says so when it opens.
        if (auto* menu = qobject_cast<QMenu*>(host_.ActionUndo->parent()))
            connect(menu, &QMenu::aboutToShow, this, &TPhotoPanel::RefreshUndo);
    }
}

// The photos' kept bytes go with the session.
TPhotoPanel::~TPhotoPanel() = default;

bool TPhotoPanel::HasPoints() const { return dm_.HasPoints(); }

void TPhotoPanel::ClearLabels() {
    labelTime_->clear();
    labelLongitude_->clear();
    labelLatitude_->clear();
}

void TPhotoPanel::ShowPhoto(const QString& path) {
    QLabel* view = view_;
    QImageReader reader(path);
    // Auto-transform applies the photo's orientation tag, so a photo taken upright shows upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Fitted into the view, enlarged or shrunk; decoded at that size.
    if (size.isValid()) reader.setScaledSize(size.scaled(view->size(), Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    // A file that cannot be read clears the view rather than leaving the previous picture up.
    view->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void TPhotoPanel::SelectThumbnail(int index) {
    // The blocker keeps currentRowChanged from running PhotoThumbnailsSelect, so a row chosen by
    // the program does not move the grid.
    const QSignalBlocker block(thumbnails_);
    thumbnails_->setCurrentRow(index);
}

void TPhotoPanel::ButtonOpenPhotoClick() {
    // The labels are cleared even when the dialog is cancelled.
    ClearLabels();
    const QString chosen = host_.Desktop().OpenPhotoFile(host_.Window);
    if (chosen.isEmpty()) return;
    OpenPhotoFolder(chosen);
}

void TPhotoPanel::OpenPhotoFolder(const QString& chosen) {
    // The folder path is also the key under which the camera offset is kept.
    folder_ = QFileInfo(chosen).absolutePath();
    // The offset this folder was last mapped with; none yet, none.
    std::optional<int32_t> kept;
    try {
        kept = dm_.CameraOffset(ToBytes(folder_));
    } catch (const ETrelvixError&) {
        // Unreadable settings: the folder starts without an offset.
    }
    // A folder with no kept offset shows zero, in the same text form TakeCameraOffset writes back.
    editOffset_->setText(FromBytes(CameraOffsetText(kept.value_or(0))));
    thumbnails_->SetPhotos(PictureFiles(folder_));
    // A folder with no readable pictures stops here, with the labels left empty.
    if (thumbnails_->count() == 0) return;
    SelectThumbnail(0);
    ShowPhoto(chosen);
    // Only the headings are shown; the values appear once a thumbnail is selected.
    labelTime_->setText("Date Time: ");
    labelLongitude_->setText("Longitude: ");
    labelLatitude_->setText("Latitude: ");
}

std::optional<TDateTime> TPhotoPanel::ShowPhotoDetails(int index) {
    ClearLabels();
    // An index with no path gives an empty string, and then nothing is shown.
    const QString path = thumbnails_->PathAt(index);
    if (path.isEmpty()) return std::nullopt;
    ShowPhoto(path);
    TPhotoExif exif;
    try {
        exif = ReadPhotoExif(LocalPath(path));
    } catch (const ETrelvixError&) {
        return std::nullopt;  // not a picture with metadata (a PNG, a damaged file): the labels stay empty
    }
    // A file that reads without error but has no EXIF block keeps its picture shown and its labels
    // empty.
    if (!exif.HasExif) return std::nullopt;
    labelTime_->setText("Date Time: " + FromBytes(exif.DateTimeOriginal));
    // A photo without GPS tags says so, rather than showing a place at 0° 0' 0".
    auto position = [](const std::string& ref, const std::array<double, 3>& dms) {
        return ref.empty() ? QString("not tagged") : FromBytes(GpsLabelText(ref, dms));
    };
    labelLongitude_->setText("Longitude: " + position(exif.GPSLongitudeRef, exif.GPSLongitude));
    labelLatitude_->setText("Latitude: " + position(exif.GPSLatitudeRef, exif.GPSLatitude));
    // The caller uses this capture time to find the grid point the photo was taken at.
    return ConvertEXIFDateTimeToDateTime(exif.DateTimeOriginal);
}

void TPhotoPanel::PhotoThumbnailsSelect(int index) {
    const std::optional<TDateTime> taken = ShowPhotoDetails(index);
    // While a mapping runs, or with no points loaded, the selection only shows the photo and never
    // moves the grid.
    if (!HasPoints() || running_) return;
    // The point the photo is recorded on, which a hand mapping may have put
    // away from its time; else the point its time belongs to. A photo with
    // neither leaves the grid where it is.
    if (IsFileExistInDB(dm_.Module(), LocalPath(thumbnails_->PathAt(index)))) return;
    if (taken) FindPictureInDB(dm_.Module(), *taken);
}

void TPhotoPanel::RefreshSelectedPhoto() {
    if (thumbnails_->currentRow() >= 0) ShowPhotoDetails(thumbnails_->currentRow());
}

void TPhotoPanel::dbgrd1CellClick() {
    if (running_ || !HasPoints()) return;
    const TTrackPoint* p = dm_.CurrentPoint();
    if (!p) return;
    // A point without a photo gives a name that is no file, and the click changes nothing.
    const QString name = FromBytes(p->PATH().Str() + "/" + p->FILENAME().Str());
    if (!QFileInfo(name).isFile()) return;
    // Only photos among the loaded thumbnails are found; a photo from another folder gives -1.
    const int index = thumbnails_->IndexOf(name);
    if (index < 0) return;
    ShowPhotoDetails(index);  // the row the user clicked stays current
    SelectThumbnail(index);
    thumbnails_->scrollToItem(thumbnails_->item(index), QAbstractItemView::PositionAtCenter);
}

std::optional<int64_t> TPhotoPanel::TakeCameraOffset() {
    // The parsed offset is in seconds: for example, "+01:00" gives 3600 and "-00:00:30" gives -30.
    const std::optional<int64_t> offset = ParseCameraOffset(ToBytes(editOffset_->text().trimmed()));
    if (!offset) {
        host_.Desktop().Error(host_.Window,
                              "The camera offset is [+|-]HH:MM[:SS], such as +01:00 or -00:00:30, not \"" +
                                  editOffset_->text() + "\".");
        return std::nullopt;
    }
    // The box is rewritten from the parsed value, so it shows the canonical form of what was
    // typed.
    editOffset_->setText(FromBytes(CameraOffsetText(*offset)));
    try {
        // Before a folder is opened there is nowhere to keep the offset. It is narrowed to 32 bits
        // for storage.
        if (!folder_.isEmpty()) dm_.KeepCameraOffset(ToBytes(folder_), static_cast<int32_t>(*offset));
    } catch (const ETrelvixError&) {
        // Not kept for the next time; this run still uses it.
    }
    return offset;
}

void TPhotoPanel::ButtonPhotoMappingClick() {
    if (running_) return;
    if (thumbnails_->count() == 0) {
        // With nothing loaded the button opens a folder instead; the mapping itself needs a second
        // click.
        ButtonOpenPhotoClick();
        return;
    }
    if (!HasPoints()) return;
    const std::optional<int64_t> offset = TakeCameraOffset();
    if (!offset) return;
    // The undo begins before the old mappings are removed, so one Undo restores both the removal
    // and the new tags.
    BeginUndo("photo mapping");
    DeleteAllMapping(dm_.Module());
    std::vector<std::filesystem::path> photos;
    for (int i = 0; i < thumbnails_->count(); ++i) photos.push_back(LocalPath(thumbnails_->PathAt(i)));
    // The total is taken before the paths move into the worker, for the summary.
    const size_t total = photos.size();

    running_ = true;
    // The progress dialog's Cancel clears this shared flag, and the mapping stops after the photo
    // it is on.
    std::atomic<bool>& run = dm_.Flags().MappingRun;
    run = true;
    emit GridWanted();
    // The grid lets go of the table while the worker edits it, and the tree
    // keeps its pictures without asking; both come back after.
    host_.Grid->setEnabled(false);
    host_.Grid->SetTable(nullptr);
    host_.TreeModel()->Hold(true);
    TMappingOptions options;
    options.Undo = undo_.get();
    options.OffsetSeconds = *offset;
    // The worker is a local object, so it must have ended before this function returns; WaitForEnd
    // makes sure of that.
    TPhotoMappingWorker worker(dm_.Module(), std::move(photos), options, host_.Window);
    // Run blocks in the dialog's own event loop until the worker has finished.
    TPhotoProgressDialog progress(worker, run, host_.Window);
    progress.Run();
    worker.WaitForEnd();  // the window only closes once the worker has ended

    // FinishAll
    run = false;
    host_.TreeModel()->Hold(false);
    // Detaching the table lost the selection, so the current row is selected again.
    host_.Grid->SetTable(&dm_.Table());
    if (const std::optional<size_t> row = dm_.CurrentRow()) host_.Grid->selectRow(static_cast<int>(*row));
    host_.Grid->setEnabled(true);
    // running_ is cleared before EndUndo because RefreshUndo keeps Undo disabled while it is set.
    running_ = false;
    EndUndo();
    host_.Window->update();
    RefreshSelectedPhoto();
    // One closing message: how many were tagged, and why the others were not.
    const std::vector<TPhotoOutcome>& outcomes = worker.Outcomes();
    const QString summary = FromBytes(MappingSummary(outcomes, total, *offset));
    // The status line takes only the first line of the summary; the full text goes into the
    // message box.
    ShowStatusLine(host_.Window, summary.section('\n', 0, 0));
    // A photo that failed, or was never tried because the run stopped, turns the closing message
    // into an error.
    const bool trouble = std::any_of(outcomes.begin(), outcomes.end(), [](const TPhotoOutcome& o) {
        return o.Kind == TPhotoOutcome::TKind::Failed || o.Kind == TPhotoOutcome::TKind::NotTried;
    });
    if (trouble) host_.Desktop().Error(host_.Window, summary);
    else host_.Desktop().Notice(host_.Window, Message(TMessage::MessageForOperation), summary);
    // Emitted last, so listeners see the grid back on the table.
    emit PhotoMappingFinished();
}

void TPhotoPanel::ButtonSinglePhotoMappingClick() {
    if (running_ || thumbnails_->count() == 0 || !HasPoints()) return;
    const QString path = thumbnails_->PathAt(thumbnails_->currentRow());
    if (path.isEmpty()) return;
    const std::optional<int64_t> offset = TakeCameraOffset();
    if (!offset) return;
    emit GridWanted();
    BeginUndo("single photo mapping");
    TMappingOptions options;
    options.Undo = undo_.get();
    options.OffsetSeconds = *offset;
    // A single photo is mapped on the window's thread, so the grid stays attached.
    const TPhotoOutcome outcome = PhotoGPSMappingSingle(dm_.Module(), LocalPath(path), options);
    EndUndo();
    host_.Grid->viewport()->update();
    RefreshSelectedPhoto();
    // A photo that was not mapped says why (its time outside the points, no EXIF block, ...).
    const QString why = FromBytes(SingleMappingText(dm_.Module(), outcome));
    if (outcome.Kind == TPhotoOutcome::TKind::Failed) host_.Desktop().Error(host_.Window, why);
    else if (!why.isEmpty()) host_.Desktop().Notice(host_.Window, Message(TMessage::MessageForOperation), why);
    ShowStatusLine(host_.Window, QString("%1 %2 with the camera offset %3")
                                     .arg(QFileInfo(path).fileName(),
                                          outcome.Kind == TPhotoOutcome::TKind::Recorded ? "mapped" : "not mapped",
                                          FromBytes(CameraOffsetText(*offset))));
}

void TPhotoPanel::ButtonManualPhotoMappingClick() {
    if (running_ || thumbnails_->count() == 0 || !HasPoints()) return;
    const QString path = thumbnails_->PathAt(thumbnails_->currentRow());
    if (path.isEmpty()) return;
    dm_.Flags().MapCurrent = false;
    BeginUndo("photo mapping");
    try {
        // The photo's bytes are kept before it is tagged, so Undo can restore them. If tagging
        // fails, the photo was left untouched and is forgotten again; the rethrow reaches the
        // outer catch, which also reports a failure of KeepPhoto itself.
        undo_->KeepPhoto(LocalPath(path));
        try {
            AddPicturePathManually(dm_.Module(), LocalPath(path));
        } catch (const ETrelvixError&) {
            undo_->ForgetPhoto(LocalPath(path));  // it was left as it was
            throw;
        }
    } catch (const ETrelvixError& e) {
        host_.Desktop().Error(host_.Window, FromBytes(e.FullMessage()));
    }
    // EndUndo runs after an error as well, so the undo log is always closed.
    EndUndo();
    host_.Grid->viewport()->update();
    RefreshSelectedPhoto();
}

void TPhotoPanel::ButtonDeleteSingleMappingClick() {
    if (running_ || !HasPoints()) return;
    BeginUndo("removal of the mapping");
    // DeleteSingleMapping reports whether it removed anything; only then is the flag cleared.
    if (DeleteSingleMapping(dm_.Module())) dm_.Flags().MapCurrent = false;
    EndUndo();
}

void TPhotoPanel::ButtonDeleteAllMappingClick() {
    if (running_ || !HasPoints()) return;
    const QString caption = Message(TMessage::MessageForOperation);
    // Declining returns before the undo begins, so nothing is logged.
    if (!host_.Desktop().Confirm(host_.Window, caption, Message(TMessage::MessageForMappingDeletion))) return;
    BeginUndo("removal of all mappings");
    DeleteAllMapping(dm_.Module());
    EndUndo();
    dm_.Flags().MapCurrent = false;
    host_.Desktop().Notice(host_.Window, caption, Message(TMessage::MessageForCompleted));
}

}  // namespace trelvix::ui
