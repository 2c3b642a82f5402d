#pragma once
// The thumbnail view of the photo panel: one entry per loaded photo, in the
// folder's order, captioned with the file name and keeping the full path.
// The 93 x 93 pictures are read on a thread of their own, from the photo's
// EXIF thumbnail when it has one (a few kilobytes) and else from the picture
// scaled while it is decoded, so a folder of thousands of photos opens at
// once and fills in while the user goes on.
#include <QListWidget>

#include <atomic>
#include <memory>

class QThread;

namespace trelvix::ui {

class TPhotoThumbnails : public QListWidget {
    Q_OBJECT
public:
    static constexpr int ThumbnailSize = 93;

    explicit TPhotoThumbnails(QWidget* parent = nullptr);
    ~TPhotoThumbnails() override;

    // Replaces the entries with these photos (full paths) and starts reading
    // their pictures; an earlier reading is stopped.
    void SetPhotos(const QStringList& paths);
    QString PathAt(int index) const;
    // The entry whose full path equals `path` exactly; -1 when none.
    int IndexOf(const QString& path) const;
    // Whether the pictures of the current photos are all read.
    bool PicturesLoaded() const { return loaded_ == count(); }

    // The 93 x 93 picture of a photo (EXIF thumbnail first); a null image
    // when the file cannot be read as a picture.
    static QImage ReadThumbnail(const QString& path);

signals:
    // The entry at `index` has its picture.
    void PictureLoaded(int index);

private:
    void StopReading();
    void ShowPicture(quint64 generation, int index, const QImage& picture);

    QThread* reader_ = nullptr;
    std::shared_ptr<std::atomic<bool>> stop_;
    quint64 generation_ = 0;
    int loaded_ = 0;
};

}  // namespace trelvix::ui
