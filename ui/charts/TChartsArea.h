#pragma once
// The charts area of the main window: the speed and altitude charts in
// their panels and the buttons that bring them forward. A press brings the
// panel forward and, when the charts are out of date, computes the
// selection's series (core's ChartSeries, thinned to the panel's width)
// and fills both charts; no file is written. The charts are out of date
// once the track table's view or one of its rows changes, or when the panel
// is wider or narrower than the series were thinned for.
// Owned by the main window (a child object), which hands it only what
// TChartsAreaHost names and the track table it charts.
#include "ui/common/TAreaHost.h"
#include "core/track/TTrackTable.h"

#include <QObject>

class QToolButton;
class QWidget;

namespace trelvix::ui {

class TDesktop;
class TTrackChart;

// What the charts area asks of the main window.
// Window: owns the area; the error messages' parent.
struct TChartsAreaHost : TAreaHost {
    QToolButton *ButtonSpeed = nullptr, *ButtonAltitude = nullptr;
    // The panels the two charts fill.
    QWidget *SpeedPanel = nullptr, *AltitudePanel = nullptr;
};

class TChartsArea : public QObject, private TTrackTableObserver {
    Q_OBJECT
public:
    TChartsArea(TChartsAreaHost host, TTrackTable& table);
    ~TChartsArea() override;

    // Lets go of the table, which goes before the window does.
    void Detach();

    // Fills both charts with the selection's series unless they show it
    // already at the panels' width.
    void RefreshCharts();
    // Whether the charts show the current selection.
    bool Current() const { return current_; }

    TTrackChart* ChartSpeed() const { return chartSpeed_; }
    TTrackChart* ChartAltitude() const { return chartAltitude_; }

signals:
    // A chart's button was pressed: its panel to the front of the view area.
    void PanelWanted(QWidget* panel);

private:
    // Brings the panel forward, then refreshes; a failure reaches the user.
    void ShowChart(QWidget* panel);
    void ViewChanged() override { current_ = false; }
    void RowInserted(size_t) override { current_ = false; }
    void RowChanged(size_t) override { current_ = false; }

    TChartsAreaHost host_;
    TTrackTable* table_;
    TTrackChart* chartSpeed_ = nullptr;
    TTrackChart* chartAltitude_ = nullptr;
    bool current_ = false;
    int columns_ = 0;  // the width the charts' series were thinned for
};

}  // namespace trelvix::ui
