/*
 * Fills an icon-mode list with one placeholder entry per photo path, then a low-priority thread
 * reads each picture and posts it back to the GUI thread, where it replaces the placeholder icon.
 * A generation counter, raised on every SetPhotos, lets ShowPicture drop pictures still queued
 * from a reading that has since been replaced. A shared stop flag ends the thread's loop between
 * photos, and StopReading waits for the thread before deleting it. loaded_ counts the results that
 * arrived, so PicturesLoaded can compare it with the entry count.
 */
#include "ui/photo/TPhotoThumbnails.h"

#include "ui/common/LocalPath.h"

#include "core/photo/TPhotoExif.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QThread>

namespace trelvix::ui {

namespace {

// Matches the rgb(240, 250, 255) in the style sheet, so framed pictures and blank squares blend
// into the list.
const QColor Background(240, 250, 255);

// The picture centred on a 93 x 93 square of the background colour.
QImage Framed(const QImage& picture) {
    // Worked example: a 186 x 124 picture is scaled to 93 x 62 and drawn at (0, 15), since (93 -
    // 62) / 2 is 15 in integer division.
    const int side = TPhotoThumbnails::ThumbnailSize;
    QImage framed(side, side, QImage::Format_RGB32);
    framed.fill(Background);
    // A null picture gives the plain square.
    if (picture.isNull()) return framed;
    const QImage fitted = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&framed);
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
    return framed;
}

}  // namespace

TPhotoThumbnails::TPhotoThumbnails(QWidget* parent) : QListWidget(parent) {
    setObjectName("PhotoThumbnails");
    setViewMode(QListView::IconMode);
    setIconSize(QSize(ThumbnailSize, ThumbnailSize));
    setGridSize(QSize(ThumbnailSize + 10, ThumbnailSize + 24));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Unselected items carry a border in the background colour, so only the selected one shows a
    // red frame.
    setStyleSheet("QListWidget { background: rgb(240, 250, 255); }"
                  "QListWidget::item { margin-top: 2px; border: 2px solid rgb(240, 250, 255); }"
                  "QListWidget::item:selected { border: 3px solid red; background: rgb(240, 250, 255); color: black; }");
}

// The thread posts calls to this widget, so it is stopped and joined before the widget goes.
TPhotoThumbnails::~TPhotoThumbnails() { StopReading(); }

QImage TPhotoThumbnails::ReadThumbnail(const QString& path) {
    // An empty string means the file has no EXIF thumbnail, or it could not be read.
    const std::string thumbnail = ReadExifThumbnail(LocalPath(path));
    QImage picture;
    if (!thumbnail.empty())
        picture.loadFromData(reinterpret_cast<const uchar*>(thumbnail.data()), static_cast<int>(thumbnail.size()));
    // Taken when there was no EXIF thumbnail or it did not decode; autoTransform applies the
    // file's orientation.
    if (picture.isNull()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // JPEG decodes at a fraction of its size when asked for a small picture.
        if (size.isValid()) reader.setScaledSize(size.scaled(ThumbnailSize * 2, ThumbnailSize * 2, Qt::KeepAspectRatio));
        // Worked example: a 4000 x 3000 photo asks for 186 x 139, fitted inside 186 x 186.
        picture = reader.read();
    }
    return picture.isNull() ? QImage() : Framed(picture);
}

void TPhotoThumbnails::StopReading() {
    // The thread notices the flag only between photos, so wait() may block until the current photo
    // is done.
    if (stop_) stop_->store(true);
    if (reader_) {
        reader_->wait();
        delete reader_;
        reader_ = nullptr;
    }
    // The running lambda holds its own copy of the flag, so dropping this share cannot free it
    // under the thread.
    stop_.reset();
}

void TPhotoThumbnails::SetPhotos(const QStringList& paths) {
    // The old thread is joined first; pictures it already queued are still rejected by the new
    // generation.
    StopReading();
    ++generation_;
    loaded_ = 0;
    clear();
    QImage blank(ThumbnailSize, ThumbnailSize, QImage::Format_RGB32);
    blank.fill(Background);
    const QIcon placeholder(QPixmap::fromImage(blank));
    for (const QString& path : paths) {
        auto* item = new QListWidgetItem(placeholder, QFileInfo(path).fileName(), this);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    // No thread for an empty list; stop_ stays null and PicturesLoaded is true at once (0 == 0).
    if (paths.isEmpty()) return;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    const quint64 generation = generation_;
    reader_ = QThread::create([this, paths, generation, stop = stop_] {
        for (int i = 0; i < paths.size() && !stop->load(); ++i) {
            const QImage picture = ReadThumbnail(paths[i]);
            // Only the QImage crosses threads; the QPixmap is made in ShowPicture, on the GUI
            // thread.
            QMetaObject::invokeMethod(this, [this, generation, i, picture] { ShowPicture(generation, i, picture); },
                                      Qt::QueuedConnection);
        }
    });
    reader_->start(QThread::LowPriority);
}

void TPhotoThumbnails::ShowPicture(quint64 generation, int index, const QImage& picture) {
    // Also guards against an index past the current entries.
    if (generation != generation_ || index >= count()) return;  // from a folder opened before
    if (!picture.isNull()) item(index)->setIcon(QIcon(QPixmap::fromImage(picture)));
    // Counted even when the picture is null, so PicturesLoaded becomes true after files that could
    // not be read.
    ++loaded_;
    emit PictureLoaded(index);
}

QString TPhotoThumbnails::PathAt(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(Qt::UserRole).toString() : QString();
}

int TPhotoThumbnails::IndexOf(const QString& path) const {
    // Linear search with exact, case-sensitive comparison; the first match wins.
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(Qt::UserRole).toString() == path) return i;
    return -1;
}

}  // namespace trelvix::ui
