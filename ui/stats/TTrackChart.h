#pragma once
// One chart of the current journey selection over time: the speed chart
// (ChartSpeed with SeriesSpeed) or the altitude chart (ChartAltitude with
// SeriesAltitude). Core computes the pairs (ChartSeries); the chart only
// shows them and saves itself as a bitmap through "Save as...".
//
// It also takes part in the linked cursor: a click or a drag on the plot
// asks for the time under the mouse (TimePicked), ShowCursor draws the
// cursor line where the selected point is, and the mouse over the plot
// shows the time and value of the nearest pair.
#include "core/stats/ChartSeries.h"

#include <QChartView>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;
class QMenu;
class QValueAxis;

namespace trelvix::ui {

class TTrackChart : public QChartView {
    Q_OBJECT
public:
    enum class TKind { Speed, Altitude };
    explicit TTrackChart(TKind kind, QWidget* parent = nullptr);

    // Replaces the series with these pairs in one batch and repaints. With
    // `tops` (a thinned series' ColumnTops) the area is filled up to them and
    // the line drawn through the pairs over it; without, the area follows
    // the pairs.
    void Fill(const std::vector<TSeriesPoint>& points, const std::vector<TSeriesPoint>& tops = {});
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

    // The cursor line at this time; nullopt takes it away. A time outside
    // the chart's span keeps no line on the plot.
    void ShowCursor(std::optional<TDateTime> time);
    std::optional<TDateTime> CursorTime() const { return cursor_; }
    // Where a time lies on the plot, in the view's pixels (the middle of the
    // plot's height); nullopt before the chart has pairs.
    std::optional<QPoint> PositionOf(TDateTime time) const;
    // "yyyy/mm/dd hh:nn:ss  value" of the pair nearest the mouse over the
    // plot; empty when the mouse is elsewhere.
    QString HoverText() const { return hover_; }

signals:
    // The user clicked or dragged on the plot: the time under the mouse.
    void TimePicked(TDateTime time);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    // The axes for these (time-ordered) pairs whose values span `values`.
    void ShowRange(const QList<QPointF>& pairs, std::pair<double, double> values);
    // The chart's x value under a point of the view, nullopt off the plot.
    std::optional<double> XAt(const QPoint& position) const;
    // The pair nearest to x on the time axis (a binary search).
    const QPointF* NearestPair(double x) const;
    void Hover(const QPoint& position);
    // A plot x value back to the time it shows, and the other way.
    TDateTime TimeOf(double x) const;
    double XOf(TDateTime time) const;

    TKind kind_;
    QLineSeries* top_ = nullptr;      // the area's upper edge: the pairs, or their column tops
    QLineSeries* outline_ = nullptr;  // the pairs' line over column tops; empty otherwise
    QLineSeries* baseline_ = nullptr;
    QAreaSeries* area_ = nullptr;
    QCategoryAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QMenu* popup_ = nullptr;
    // The pairs, ordered by x: the cursor's and the hover's lookups. Shares
    // its list with the series that draw them (the area's edge, or the outline).
    QList<QPointF> pairs_;
    std::optional<TDateTime> cursor_;
    QString hover_;
    std::optional<QPointF> hoverPair_;
};

}  // namespace trelvix::ui
