#pragma once
// The charts area of the main window: the speed and altitude charts in
// their panels and the buttons that bring them forward. Pressing one first
// asks for the selection's walk (Refresh, the map view's, which fills the
// charts along with the page), then shows its panel. Owned by the main
// window (a child object), which hands it only what TChartsAreaHost names.
#include <QObject>

#include <functional>

class QToolButton;
class QWidget;

namespace trelvix::ui {

class TDesktop;
class TTrackChart;

// What the charts area asks of the main window.
struct TChartsAreaHost {
    QWidget* Window = nullptr;  // owns the area; the error messages' parent
    std::function<TDesktop&()> Desktop;
    QToolButton *ButtonSpeed = nullptr, *ButtonAltitude = nullptr;
    // The panels the two charts fill.
    QWidget *SpeedPanel = nullptr, *AltitudePanel = nullptr;
    // Brings a view panel in front of the others.
    std::function<void(QWidget*)> BringToFront;
};

class TChartsArea : public QObject {
    Q_OBJECT
public:
    explicit TChartsArea(TChartsAreaHost host);

    void ButtonSpeedClick();
    void ButtonAltitudeClick();

    // Walks the selection when the charts are out of date; nothing until set.
    std::function<void()> Refresh;

    TTrackChart* ChartSpeed() const { return chartSpeed_; }
    TTrackChart* ChartAltitude() const { return chartAltitude_; }

private:
    // Refreshes, then shows the panel; a failed walk reaches the user.
    void ShowChart(QWidget* panel);

    TChartsAreaHost host_;
    TTrackChart* chartSpeed_ = nullptr;
    TTrackChart* chartAltitude_ = nullptr;
};

}  // namespace trelvix::ui
