// TPhotoPanel: the panel's controls in the window's photo column.
#include "ui/common/AppLook.h"
#include "ui/common/Controls.h"
#include "ui/photo/TPhotoPanel.h"
#include "ui/photo/TPhotoThumbnails.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace trelvix::ui {

// Builds the column from top to bottom: the picture view, a fixed-height block with the three
// labels, the offset row and the button row, and then the thumbnail list, which takes the rest of
// the height.
void TPhotoPanel::CreateControls(QWidget* place) {
    auto* column = new QVBoxLayout(place);
    column->setContentsMargins(1, 0, 1, 0);
    column->setSpacing(0);

    view_ = new QLabel(place);
    view_->setObjectName("PhotoView");
    // ShowPhoto decodes each photo to fit this size, so changing it also changes how large photos
    // are decoded.
    view_->setFixedSize(300, 200);
    view_->setAlignment(Qt::AlignCenter);
    view_->setStyleSheet("background: rgb(240, 250, 255);");
    column->addWidget(view_);

    controls_ = new QWidget(place);
    controls_->setObjectName("sPanel5");
    // The 130 pixels hold the three labels, the offset row and the 44-pixel buttons; taller
    // controls would need more.
    controls_->setFixedHeight(130);
    auto* labels = new QVBoxLayout(controls_);
    labels->setContentsMargins(4, 4, 4, 4);
    labels->setSpacing(2);
    labelTime_ = MakeLabel(controls_, "LabelPhotoDatetime", "DateTime:");
    labelLongitude_ = MakeLabel(controls_, "LabelLongitude", "Longitude:");
    labelLatitude_ = MakeLabel(controls_, "LabelLatitude", "Latitude:");
    labels->addWidget(labelTime_);
    labels->addWidget(labelLongitude_);
    labels->addWidget(labelLatitude_);
    auto* offsetRow = new QHBoxLayout;
    // The "&" makes Alt+O a shortcut, and setBuddy sends it to the offset box.
    QLabel* offsetCaption = MakeLabel(controls_, "LabelCameraOffset", "Camera &offset:");
    // "+00:00" is the value until a folder is opened; then OpenPhotoFolder puts in the offset kept
    // for that folder.
    editOffset_ = new QLineEdit("+00:00", controls_);
    editOffset_->setObjectName("EditCameraOffset");
    editOffset_->setToolTip("Added to each photo's time, [+|-]HH:MM[:SS]: corrects a camera clock that runs fast or "
                            "slow. Kept for each folder.");
    editOffset_->setMaximumWidth(90);
    offsetCaption->setBuddy(editOffset_);
    offsetRow->addWidget(offsetCaption);
    offsetRow->addWidget(editOffset_);
    offsetRow->addStretch(1);
    labels->addLayout(offsetRow);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    // Six small buttons side by side: each has its own picture, and a hint
    // that says what it does below the button's name.
    buttonManual_ =
        AddButton("ButtonManualPhotoMapping",
                  "Photo mapping for certain waypoint\nTags the selected photo with the position of the selected grid "
                  "row, whatever its time.",
                  "photo-map-point.svg");
    buttonSingle_ =
        AddButton("ButtonSinglePhotoMapping",
                  "Single Photo Auto-mapping\nTags the selected photo with the position of the point taken at its "
                  "time (or the next point within the hour).",
                  "photo-map-one.svg");
    buttonAll_ = AddButton("ButtonPhotoMapping",
                           "Photo Auto mapping\nRemoves every mapping, then tags each loaded photo with the position "
                           "of the point taken at its time.",
                           "photo-map-all.svg");
    buttonDeleteSingle_ =
        AddButton("ButtonDeleteSingleMapping",
                  "Delete single mapping\nRemoves the photo from the selected grid row; its GPS tags stay in the photo.",
                  "photo-unmap-one.svg");
    buttonDeleteAll_ =
        AddButton("ButtonDeleteAllMapping",
                  "Delete all mapping\nRemoves every photo from the track, after asking; their GPS tags stay in the "
                  "photos.",
                  "photo-unmap-all.svg");
    buttonOpen_ = AddButton("ButtonOpenPhoto", "Open Photo folder\nLoads the pictures of a folder as thumbnails.",
                            "photo-folder.svg");
    // The buttons go into the row left to right in this order, with a stretch after them so they
    // stay packed to the left.
    for (QToolButton* b : {buttonManual_, buttonSingle_, buttonAll_, buttonDeleteSingle_, buttonDeleteAll_, buttonOpen_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    labels->addLayout(buttons);
    column->addWidget(controls_);

    thumbnails_ = new TPhotoThumbnails(place);
    // The stretch factor of 1 gives the thumbnails all the height that the fixed view and controls
    // leave over.
    column->addWidget(thumbnails_, 1);
}

QToolButton* TPhotoPanel::AddButton(const char* name, const char* hint, const char* picture) {
    return MakePictureButton(controls_, name, hint, OwnPicture(picture), QSize(44, 44), 32);
}

}  // namespace trelvix::ui
