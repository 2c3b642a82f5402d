#include "ui/stats/TTrackChart.h"

#include "ui/stats/AxisTicks.h"
#include "ui/common/PictureFile.h"
#include "ui/common/TDesktop.h"
#include "core/app/TrelvixError.h"

#include <QAreaSeries>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTimeZone>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace trelvix::ui {

namespace {

// A 32 x 32 fill picture: the base colour with a fine diagonal hatch.
QBrush PatternBrush(const QColor& fill, const QColor& back) {
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(back);
    QPainter painter(&picture);
    painter.setPen(fill);
    for (int i = -32; i < 32; i += 4) painter.drawLine(i, 0, i + 32, 32);
    painter.end();
    return QBrush(picture);
}

// Chart x values are milliseconds since 1970 UTC; the axis shows them in the
// local zone. Shifting by the local offset once keeps the stored wall-clock
// times on the axis without building a QDateTime per point.
qint64 LocalOffsetMs(TDateTime t) {
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(UnixMilliseconds(t)), QTimeZone::utc());
    return static_cast<qint64>(QTimeZone::systemTimeZone().offsetFromUtc(utc)) * 1000;
}

}  // namespace

TTrackChart::TTrackChart(TKind kind, QWidget* parent) : QChartView(parent), kind_(kind) {
    const bool speed = kind == TKind::Speed;
    setObjectName(speed ? "ChartSpeed" : "ChartAltitude");
    setRubberBand(QChartView::NoRubberBand);  // no zooming or panning by mouse
    setRenderHint(QPainter::Antialiasing);

    auto* chart = new QChart;
    chart->setTitle(speed ? "Speed" : "Altitude");
    chart->legend()->hide();
    chart->setBackgroundBrush(Qt::white);

    line_ = new QLineSeries(chart);
    baseline_ = new QLineSeries(chart);
    area_ = new QAreaSeries(line_, speed ? baseline_ : nullptr);
    area_->setObjectName(speed ? "SeriesSpeed" : "SeriesAltitude");
    if (speed) {
        area_->setColor(Qt::yellow);
        area_->setBrush(PatternBrush(QColor(255, 255, 0), QColor(255, 255, 0).lighter(110)));
        area_->setBorderColor(QColor(0, 128, 255));
    } else {
        area_->setColor(Qt::cyan);
        area_->setBrush(PatternBrush(QColor(128, 255, 128), QColor(128, 255, 0)));
        area_->setBorderColor(QColor(0, 128, 0));
    }
    area_->setPointsVisible(false);
    area_->setPointLabelsVisible(false);
    chart->addSeries(area_);

    axisX_ = new QDateTimeAxis(chart);
    axisX_->setFormat("yyyy/MM/dd HH:mm:ss");
    axisX_->setLabelsAngle(-90);
    axisY_ = new QValueAxis(chart);
    axisY_->setLabelFormat("%d");
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    area_->attachAxis(axisX_);
    area_->attachAxis(axisY_);
    // The view came with a chart of its own and lets go of it on setChart.
    QChart* replaced = QChartView::chart();
    setChart(chart);
    delete replaced;
    ShowRange({}, {});

    popup_ = new QMenu(this);
    popup_->addAction("Save as...", this, &TTrackChart::Saveas1);
}

void TTrackChart::Fill(const std::vector<TSeriesPoint>& points) {
    QList<QPointF> upper;
    upper.reserve(static_cast<qsizetype>(points.size()));
    const qint64 offset = points.empty() ? 0 : LocalOffsetMs(points.front().X);
    double minY = 0, maxY = 0;
    for (const TSeriesPoint& p : points) {
        const double x = UnixMilliseconds(p.X) - static_cast<double>(offset);
        upper.append(QPointF(x, p.Y));
    }
    // The series orders its pairs by time.
    std::stable_sort(upper.begin(), upper.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    if (!upper.isEmpty()) {
        const auto [lo, hi] = std::minmax_element(upper.begin(), upper.end(),
                                                  [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        minY = lo->y();
        maxY = hi->y();
    }
    // The speed area reaches down to 0; the altitude area to the axis bottom.
    const double bottom = kind_ == TKind::Speed ? std::min(0.0, minY) : minY;
    QList<QPointF> lower;
    if (kind_ == TKind::Speed) {
        lower.reserve(upper.size());
        for (const QPointF& p : upper) lower.append(QPointF(p.x(), 0));
    }
    line_->replace(upper);  // one batch: a single repaint
    baseline_->replace(lower);
    ShowRange(upper, {bottom, maxY});
    viewport()->update();
}

void TTrackChart::ShowRange(const QList<QPointF>& pairs, std::pair<double, double> values) {
    // Before any data there is no time to show: the time labels stay away
    // rather than naming the start of the clock.
    axisX_->setLabelsVisible(!pairs.isEmpty());
    if (pairs.isEmpty()) {
        axisX_->setRange(QDateTime::fromMSecsSinceEpoch(0), QDateTime::fromMSecsSinceEpoch(3600 * 1000));
    } else {
        axisX_->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(pairs.front().x())),
                         QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(pairs.back().x()) + 1000));
    }
    const TAxisTicks ticks = RoundTicks(values.first, values.second);
    axisY_->setRange(ticks.Min, ticks.Max);
    axisY_->setTickCount(ticks.Count);
}

int TTrackChart::PointCount() const { return static_cast<int>(line_->count()); }

double TTrackChart::YAt(int i) const { return line_->at(i).y(); }

QString TTrackChart::SaveBitmap(const QString& fileName) {
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    render(&painter);
    painter.end();
    try {
        WritePicture(picture, fileName, "BMP", "Unable to write the picture");
    } catch (const ETrelvixError& e) {
        return QString::fromLocal8Bit(e.FullMessage().c_str());
    }
    return {};
}

void TTrackChart::Saveas1() {
    const QString defaultName = kind_ == TKind::Speed ? "Speed" : "Altitude";
    // Saving over a file replaces it, without asking.
    const QString file = AskSaveFileName(
        this, {kind_ == TKind::Speed ? "SPdlgSpeed" : "SPdlgAltitude", "Save as...", "*.bmp (*.bmp)", "bmp", false},
        defaultName);
    if (file.isEmpty()) return;
    const QString failure = SaveBitmap(file);
    if (!failure.isEmpty()) QMessageBox::critical(this, "Trelvix", failure);
}

void TTrackChart::contextMenuEvent(QContextMenuEvent* event) { popup_->exec(event->globalPos()); }

}  // namespace trelvix::ui
