#pragma once
// The statistic view's bar chart chtSta: per day one stacked column of the
// jogging, biking and swimming bars, each bar in its plan entry's colour with
// its value written on it, dates written vertically below, and
// alternating bands of #E9E9E9 and white behind.
#include "core/plan/PlanStatistics.h"

#include <QChartView>

#include <utility>
#include <vector>

class QBarCategoryAxis;
class QGraphicsSimpleTextItem;
class QStackedBarSeries;
class QValueAxis;

namespace trelvix::ui {

class TPlanStatisticChart : public QChartView {
    Q_OBJECT
public:
    explicit TPlanStatisticChart(QWidget* parent = nullptr);

    // Replaces the bars with the month's (DrawStatisticChart's result).
    void Draw(const TStatisticChart& chart);

    // What is drawn, for the window's tests: the date labels in order and,
    // per kind, the value of each column (0 where the kind has no bar).
    QStringList DateLabels() const;
    std::vector<double> KindValues(int kind) const;
    // The colour of a kind's bar on a date label; invalid when there is none.
    QColor BarColor(int kind, const QString& label) const;
    QStringList ValueTexts() const;
    // Each value text and where its middle is drawn, in the chart's values
    // (x the column, y the value axis).
    std::vector<std::pair<QString, QPointF>> ValueCentres() const;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void PlaceTexts();

    QStackedBarSeries* series_ = nullptr;
    QBarCategoryAxis* dates_ = nullptr;
    QValueAxis* values_ = nullptr;
    QGraphicsSimpleTextItem* title_ = nullptr;
    struct TValueText {
        int Column;
        double Bottom, Top;  // the bar's span on the value axis
        QGraphicsSimpleTextItem* Item;
    };
    std::vector<TValueText> texts_;
    TStatisticChart shown_;
    QStringList labels_;
};

}  // namespace trelvix::ui
