// TFrmMain: the view area with its five panels, the summary panel's labels
// and the photo panel.
#include "ui/common/AppLook.h"
#include "ui/common/Controls.h"
#include "ui/app/TFrmMain.h"
#include "ui/app/TViewArea.h"
#include "ui/photo/TPhotoThumbnails.h"
#include "ui/track/TTrackGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace trelvix::ui {

namespace {

struct TSummaryRow {
    int top;
    const char* captionName;
    const char* caption;
    const char* valueName;
};
constexpr TSummaryRow SummaryRows[] = {
    {10, "LabelMemoryUsage", "Memory Usage:", "slblUsage"},
    {37, "LabelTotalDistance", "Total Distance:", "slblTotalDistance"},
    {65, "LabelTotalTripTime", "Total trip Time:", "slblTotalTime"},
    {92, "LabelTotalMovedTime", "Total Moved Time:", "slblTotalMoveTime"},
    {119, "LabelMaxElevation", "Max elevation (per trip ):", "slblMaxHeight"},
    {146, "LabelMinElevation", "Min elevation (per trip ):", "slblMinHeight"},
    {174, "LabelMaxSpeed", "Max Speed:", "slblMaxSpeed"},
    {201, "LabelAvgSpeed", "Avg. Spd.:", "slblAvgSpeed"},
};
constexpr int SummaryValueRight = 312;
constexpr int SummaryRowHeight = 24;

}  // namespace

void TFrmMain::CreateViewArea(QWidget* parent) {
    ViewArea = new TViewArea(parent);
    ViewArea->setObjectName("PanelView");
    sGauge1 = ViewArea->Gauge();
    spnlGPSData = ViewArea->AddPanel("spnlGPSData");
    dbgrd1 = new TTrackGrid(spnlGPSData);
    spnlGPSData->layout()->addWidget(dbgrd1);
    // The map view fills these three panels with its browser and charts.
    spnlGoogleMap = ViewArea->AddPanel("spnlGoogleMap");
    spnlSpeed = ViewArea->AddPanel("spnlSpeed");
    spnlAltitude = ViewArea->AddPanel("spnlAltitude");
    spnlSummary = ViewArea->AddPanel("spnlSummary", false);
    CreateSummaryPanel();
}

void TFrmMain::CreateSummaryPanel() {
    spnlSummary->resize(463, 233);
    spnlSummary->setStyleSheet("QLabel { color: #424552; font-size: 16px; }");
    QLabel** captions[] = {&LabelMemoryUsage,    &LabelTotalDistance, &LabelTotalTripTime, &LabelTotalMovedTime,
                           &LabelMaxElevation,   &LabelMinElevation,  &LabelMaxSpeed,      &LabelAvgSpeed};
    QLabel** values[] = {&slblUsage,     &slblTotalDistance, &slblTotalTime, &slblTotalMoveTime,
                         &slblMaxHeight, &slblMinHeight,     &slblMaxSpeed,  &slblAvgSpeed};
    for (size_t i = 0; i < std::size(SummaryRows); ++i) {
        const TSummaryRow& r = SummaryRows[i];
        *captions[i] = MakeLabel(spnlSummary, r.captionName, r.caption);
        (*captions[i])->setGeometry(4, r.top, 200, SummaryRowHeight);
        *values[i] = MakeLabel(spnlSummary, r.valueName, "0");
        (*values[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*values[i])->setGeometry(SummaryValueRight - 100, r.top, 100, SummaryRowHeight);
    }
}

QWidget* TFrmMain::CreatePhotoPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName("sPanel2");
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(1, 0, 1, 0);
    column->setSpacing(0);

    auto* view = new QLabel(panel);
    view->setObjectName("PhotoView");
    view->setFixedSize(300, 200);
    view->setAlignment(Qt::AlignCenter);
    view->setStyleSheet("background: rgb(240, 250, 255);");
    PhotoView = view;
    column->addWidget(view);

    sPanel5 = new QWidget(panel);
    sPanel5->setObjectName("sPanel5");
    sPanel5->setFixedHeight(104);
    auto* labels = new QVBoxLayout(sPanel5);
    labels->setContentsMargins(4, 4, 4, 4);
    labels->setSpacing(2);
    LabelPhotoDatetime = MakeLabel(sPanel5, "LabelPhotoDatetime", "PhotoDatetime");
    LabelLongitude = MakeLabel(sPanel5, "LabelLongitude", "Longitude");
    LabelLatitude = MakeLabel(sPanel5, "LabelLatitude", "Latitude");
    labels->addWidget(LabelPhotoDatetime);
    labels->addWidget(LabelLongitude);
    labels->addWidget(LabelLatitude);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    auto add = [&](const char* name, const char* hint, const char* picture) {
        QToolButton* b = MakePictureButton(sPanel5, name, hint, OwnPicture(picture), QSize(44, 44), 32);
        buttons->addWidget(b);
        return b;
    };
    // Six small buttons side by side: each has its own picture, and a hint
    // that says what it does below the button's name.
    ButtonManualPhotoMapping =
        add("ButtonManualPhotoMapping",
            "Photo mapping for certain waypoint\nTags the selected photo with the position of the selected grid row, "
            "whatever its time.",
            "photo-map-point.svg");
    ButtonSinglePhotoMapping =
        add("ButtonSinglePhotoMapping",
            "Single Photo Auto-mapping\nTags the selected photo with the position of the point taken at its time "
            "(or the next point within the hour).",
            "photo-map-one.svg");
    ButtonPhotoMapping = add("ButtonPhotoMapping",
                             "Photo Auto mapping\nRemoves every mapping, then tags each loaded photo with the position "
                             "of the point taken at its time.",
                             "photo-map-all.svg");
    ButtonDeleteSingleMapping =
        add("ButtonDeleteSingleMapping",
            "Delete single mapping\nRemoves the photo from the selected grid row; its GPS tags stay in the photo.",
            "photo-unmap-one.svg");
    ButtonDeleteAllMapping =
        add("ButtonDeleteAllMapping",
            "Delete all mapping\nRemoves every photo from the track, after asking; their GPS tags stay in the photos.",
            "photo-unmap-all.svg");
    ButtonOpenPhoto = add("ButtonOpenPhoto", "Open Photo folder\nLoads the pictures of a folder as thumbnails.",
                          "photo-folder.svg");
    buttons->addStretch(1);
    labels->addLayout(buttons);
    column->addWidget(sPanel5);

    PhotoThumbnails = new TPhotoThumbnails(panel);
    column->addWidget(PhotoThumbnails, 1);
    return panel;
}

}  // namespace trelvix::ui
