/*
 * Puts a speed chart and an altitude chart into the host's panels and connects each button to
 * bring its panel forward and refresh. It also registers as the track table's observer, so any
 * view or row change clears current_. Detach unregisters and is called again by the destructor;
 * after it, RefreshCharts does nothing.
 */
#include "ui/charts/TChartsArea.h"

#include "ui/common/TDesktop.h"
#include "ui/stats/TTrackChart.h"
#include "core/stats/ChartSeries.h"

#include <QLayout>
#include <QToolButton>

#include <algorithm>

namespace trelvix::ui {

TChartsArea::TChartsArea(TChartsAreaHost host, TTrackTable& table)
    : QObject(host.Window), host_(std::move(host)), table_(&table) {
    setObjectName("Charts");
    chartSpeed_ = new TTrackChart(TTrackChart::TKind::Speed, host_.SpeedPanel);
    host_.SpeedPanel->layout()->addWidget(chartSpeed_);
    chartAltitude_ = new TTrackChart(TTrackChart::TKind::Altitude, host_.AltitudePanel);
    host_.AltitudePanel->layout()->addWidget(chartAltitude_);
    connect(host_.ButtonSpeed, &QToolButton::clicked, this, [this] { ShowChart(host_.SpeedPanel); });
    connect(host_.ButtonAltitude, &QToolButton::clicked, this, [this] { ShowChart(host_.AltitudePanel); });
    table_->AddObserver(this);
}

TChartsArea::~TChartsArea() { Detach(); }

void TChartsArea::Detach() {
    if (table_) table_->RemoveObserver(this);
    table_ = nullptr;
    current_ = false;
}

void TChartsArea::ShowChart(QWidget* panel) {
    // In front first: the panel then has the width the series is thinned for.
    emit PanelWanted(panel);
    // Guarded catches an exception thrown while the series are computed or filled and shows it
    // over the window.
    host_.Desktop().Guarded(host_.Window, [this] { RefreshCharts(); });
}

void TChartsArea::RefreshCharts() {
    // For panels 640 and 0 wide, the series are thinned to 640 columns; the width is at least 1
    // even when both panels are 0 wide.
    const int columns = std::max({host_.SpeedPanel->width(), host_.AltitudePanel->width(), 1});
    if (!table_ || (current_ && columns == columns_)) return;
    const TChartSeries series = ChartSeries(*table_, static_cast<size_t>(columns));
    chartSpeed_->Fill(series.Speed, series.SpeedTops);
    chartAltitude_->Fill(series.Altitude, series.AltitudeTops);
    current_ = true;
    columns_ = columns;
}

}  // namespace trelvix::ui
