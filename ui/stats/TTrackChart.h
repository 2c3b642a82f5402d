#pragma once
// One chart of the current journey selection over time: the speed chart
// (ChartSpeed with SeriesSpeed) or the altitude chart (ChartAltitude with
// SeriesAltitude). The map walk computes the pairs in core; the chart only
// shows them and saves itself as a bitmap through "Save as...".
#include "core/map/TMapWalk.h"

#include <QChartView>
#include <QList>
#include <QPointF>
#include <QString>
#include <utility>
#include <vector>

class QAreaSeries;
class QDateTimeAxis;
class QLineSeries;
class QMenu;
class QValueAxis;

namespace trelvix::ui {

class TTrackChart : public QChartView {
    Q_OBJECT
public:
    enum class TKind { Speed, Altitude };
    explicit TTrackChart(TKind kind, QWidget* parent = nullptr);

    // Replaces the series with these pairs in one batch and repaints.
    void Fill(const std::vector<TSeriesPoint>& points);
    int PointCount() const;
    // The y value of the i-th pair (for tests and the status line).
    double YAt(int i) const;

    // Draws the whole chart at its current size on white and writes a BMP
    // file through a temporary beside it, so a failed save keeps an existing
    // picture. Returns why it could not be written, empty on success.
    QString SaveBitmap(const QString& fileName);
    // "Save as...": the picture save dialog, then SaveBitmap.
    void Saveas1();

    QMenu* PopupMenu() const { return popup_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The axes for these (time-ordered) pairs whose values span `values`.
    void ShowRange(const QList<QPointF>& pairs, std::pair<double, double> values);

    TKind kind_;
    QLineSeries* line_ = nullptr;
    QLineSeries* baseline_ = nullptr;
    QAreaSeries* area_ = nullptr;
    QDateTimeAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QMenu* popup_ = nullptr;
};

}  // namespace trelvix::ui
