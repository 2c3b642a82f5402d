// TFrmMain: the view area with its five panels and the summary panel's labels.
#include "ui/common/AppLook.h"
#include "ui/common/Controls.h"
#include "ui/app/TFrmMain.h"
#include "ui/app/TViewArea.h"
#include "ui/track/TTrackGrid.h"

#include <QLabel>
#include <QLayout>

namespace trelvix::ui {

namespace {

// One summary line: its top in pixels, the object name and text of the caption label, and the
// object name of the value label.
struct TSummaryRow {
    int top;
    const char* captionName;
    const char* caption;
    const char* valueName;
};
// Indexed together with the captions and values arrays in CreateSummaryPanel, so the order here
// has to match theirs.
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
// Value labels are 100 wide and end at x = 312, so they start at 212. Captions run from 4 to 204,
// which leaves 8 pixels between the two.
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
    // What a first start shows instead of an empty grid under an idle gauge.
    spnlStartHint = ViewArea->AddPanel("spnlStartHint");
    auto* hint = MakeLabel(spnlStartHint, "LabelStartHint", "Download from your logger, or open a log or track file");
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet("QLabel { color: #424552; font-size: 16px; }");
    spnlStartHint->layout()->addWidget(hint);
    // The gauge shows for every panel brought to front except the start hint.
    connect(ViewArea, &TViewArea::BroughtToFront, this,
            [this](QWidget* panel) { sGauge1->setVisible(panel != spnlStartHint); });
}

// Places the eight caption and value pairs by fixed coordinates, without a layout. Each value
// starts as "0" and is right-aligned, so the digits line up at x = 312.
void TFrmMain::CreateSummaryPanel() {
    spnlSummary->resize(463, 233);
    spnlSummary->setStyleSheet("QLabel { color: #424552; font-size: 16px; }");
    // Addresses of the members, so the loop can store each new label straight into its member.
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

}  // namespace trelvix::ui
