#pragma once
// The photo area of the main window: the panel's controls (the picture,
// its time and position, the six mapping buttons, the thumbnails) and their
// flow: the photo folder, the thumbnail selection, the grid click that finds
// a point's photo, and the mappings. Owned by the main window (a child
// object), which hands it only what TPhotoPanelHost names; it works on the
// data module's track table through core/photo.
//
// The automatic mapping runs on a worker thread. Until it has ended the
// progress window stays up (window-modal) and the grid is disabled and
// detached from the table, so the window's thread never reads or moves the
// table while the worker edits it.
#include "ui/common/TAreaHost.h"
#include "core/app/DateTime.h"
#include "core/datamodule/TDataModuleFace.h"

#include <QObject>

#include <cstdint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace trelvix {
class TPhotoUndo;
}

namespace trelvix::ui {

class TDesktop;
class TJourneyTreeModel;
class TPhotoThumbnails;
class TTrackGrid;

// What the photo area asks of the main window.
// Window: owns the panel; the dialogs' parent.
struct TPhotoPanelHost : TAreaHost {
    TTrackGrid* Grid = nullptr;
    // The journey tree's model, which holds its pictures while a mapping runs.
    std::function<TJourneyTreeModel*()> TreeModel;
    // Edit menu's "Undo" (Ctrl+Z): the last mapping or removal taken back.
    QAction* ActionUndo = nullptr;
};

class TPhotoPanel : public QObject {
    Q_OBJECT
public:
    // Fills `place` (the window's photo column) with the panel's controls.
    TPhotoPanel(QWidget* place, TPhotoPanelHost host, TDataModuleFace dm);
    ~TPhotoPanel() override;

    void ButtonOpenPhotoClick();
    void ButtonPhotoMappingClick();
    void ButtonSinglePhotoMappingClick();
    void ButtonManualPhotoMappingClick();
    void ButtonDeleteSingleMappingClick();
    void ButtonDeleteAllMappingClick();
    // Edit → Undo (TPhotoPanelUndo.cpp): the last mapping run, single or
    // manual mapping, or removal taken back, places and photos as they were.
    void UndoClick();
    // The user selected the thumbnail at `index`.
    void PhotoThumbnailsSelect(int index);
    // A click on a cell of the track grid.
    void dbgrd1CellClick();

    // Fills the thumbnails from the folder of `chosen` and shows it (the
    // dialog's part of "Open Photo folder").
    void OpenPhotoFolder(const QString& chosen);
    TPhotoThumbnails& Thumbnails() const { return *thumbnails_; }
    // The labels and buttons above the thumbnails (held while the map walks).
    QWidget* Controls() const { return controls_; }
    bool MappingRunning() const { return running_; }

signals:
    // A mapping or an undo changed the points: the grid's page to the front.
    void GridWanted();
    // An automatic mapping ended and the grid is back.
    void PhotoMappingFinished();

private:
    // TPhotoPanelLayout.cpp
    void CreateControls(QWidget* place);
    QToolButton* AddButton(const char* name, const char* hint, const char* picture);

    bool HasPoints() const;
    void ShowPhoto(const QString& path);
    // Shows the photo at `index` with its time and position; its capture
    // time, when it has a usable one.
    std::optional<TDateTime> ShowPhotoDetails(int index);
    // The selected photo's labels again, after a mapping wrote its tags.
    void RefreshSelectedPhoto();
    void ClearLabels();
    // The camera offset box's value, kept for the folder; nullopt (the user
    // told why) when the box holds no offset.
    std::optional<int64_t> TakeCameraOffset();
    void SelectThumbnail(int index);
    // TPhotoPanelUndo.cpp: an action's start and end for the undo, and the
    // menu item made to match.
    void BeginUndo(const char* what);
    void EndUndo();
    void RefreshUndo();

    TPhotoPanelHost host_;
    TDataModuleFace dm_;
    QLabel* view_ = nullptr;
    QWidget* controls_ = nullptr;
    QLabel *labelTime_ = nullptr, *labelLongitude_ = nullptr, *labelLatitude_ = nullptr;
    // The camera offset ([+|-]HH:MM[:SS], added to each capture time),
    // remembered per photo folder.
    QLineEdit* editOffset_ = nullptr;
    QString folder_;
    QToolButton *buttonManual_ = nullptr, *buttonSingle_ = nullptr, *buttonAll_ = nullptr,
                *buttonDeleteSingle_ = nullptr, *buttonDeleteAll_ = nullptr, *buttonOpen_ = nullptr;
    TPhotoThumbnails* thumbnails_ = nullptr;
    bool running_ = false;
    std::unique_ptr<TPhotoUndo> undo_;
};

}  // namespace trelvix::ui
