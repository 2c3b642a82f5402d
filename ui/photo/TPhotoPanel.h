#pragma once
// The photo panel's behaviour in the main window: the photo folder, the
// thumbnail selection, the grid click that finds a point's photo, and the
// six mapping buttons. Owned by the main window (a child object); it works
// on the data module's track table through core/photo.
//
// The automatic mapping runs on a worker thread. Until it has ended the
// progress window stays up (window-modal) and the grid is disabled and
// detached from the table, so the window's thread never reads or moves the
// table while the worker edits it.
#include "core/app/DateTime.h"

#include <QObject>
#include <QString>

#include <optional>

namespace trelvix {
class TdmVelmora;
}

namespace trelvix::ui {

class TFrmMain;
class TPhotoThumbnails;

class TPhotoPanel : public QObject {
    Q_OBJECT
public:
    TPhotoPanel(TFrmMain& frm, TdmVelmora& dm);
    ~TPhotoPanel() override;

    void ButtonOpenPhotoClick();
    void ButtonPhotoMappingClick();
    void ButtonSinglePhotoMappingClick();
    void ButtonManualPhotoMappingClick();
    void ButtonDeleteSingleMappingClick();
    void ButtonDeleteAllMappingClick();
    // The user selected the thumbnail at `index`.
    void PhotoThumbnailsSelect(int index);
    // A click on a cell of the track grid.
    void dbgrd1CellClick();

    // Fills the thumbnails from the folder of `chosen` and shows it (the
    // dialog's part of "Open Photo folder").
    void OpenPhotoFolder(const QString& chosen);
    TPhotoThumbnails& Thumbnails() const { return *thumbnails_; }
    bool MappingRunning() const { return running_; }

signals:
    // An automatic mapping ended and the grid is back.
    void PhotoMappingFinished();

private:
    bool HasPoints() const;
    void ShowPhoto(const QString& path);
    // Shows the photo at `index` with its time and position; its capture
    // time, when it has a usable one.
    std::optional<TDateTime> ShowPhotoDetails(int index);
    // The selected photo's labels again, after a mapping wrote its tags.
    void RefreshSelectedPhoto();
    void ClearLabels();
    void SelectThumbnail(int index);

    TFrmMain& frm_;
    TdmVelmora& dm_;
    TPhotoThumbnails* thumbnails_ = nullptr;
    bool running_ = false;
};

}  // namespace trelvix::ui
