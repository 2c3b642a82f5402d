#include "ui/charts/TChartsArea.h"

#include "ui/common/TDesktop.h"
#include "ui/stats/TTrackChart.h"

#include <QLayout>
#include <QToolButton>

namespace trelvix::ui {

TChartsArea::TChartsArea(TChartsAreaHost host) : QObject(host.Window), host_(std::move(host)) {
    setObjectName("Charts");
    chartSpeed_ = new TTrackChart(TTrackChart::TKind::Speed, host_.SpeedPanel);
    host_.SpeedPanel->layout()->addWidget(chartSpeed_);
    chartAltitude_ = new TTrackChart(TTrackChart::TKind::Altitude, host_.AltitudePanel);
    host_.AltitudePanel->layout()->addWidget(chartAltitude_);
    connect(host_.ButtonSpeed, &QToolButton::clicked, this, &TChartsArea::ButtonSpeedClick);
    connect(host_.ButtonAltitude, &QToolButton::clicked, this, &TChartsArea::ButtonAltitudeClick);
}

void TChartsArea::ButtonSpeedClick() { ShowChart(host_.SpeedPanel); }

void TChartsArea::ButtonAltitudeClick() { ShowChart(host_.AltitudePanel); }

void TChartsArea::ShowChart(QWidget* panel) {
    if (Refresh) host_.Desktop().Guarded(host_.Window, Refresh);
    host_.BringToFront(panel);
}

}  // namespace trelvix::ui
