#include "ui/stats/TTrackChart.h"

#include "ui/stats/AxisTicks.h"
#include "ui/common/PictureFile.h"
#include "ui/common/TDesktop.h"
#include "core/app/TrelvixError.h"
#include "core/app/DateTime.h"

#include <QAreaSeries>
#include <QContextMenuEvent>
#include <QCategoryAxis>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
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

// The time axis's labels: this many, evenly spread from the first time to
// the last.
constexpr int TimeLabels = 5;

}  // namespace

TTrackChart::TTrackChart(TKind kind, QWidget* parent) : QChartView(parent), kind_(kind) {
    const bool speed = kind == TKind::Speed;
    setObjectName(speed ? "ChartSpeed" : "ChartAltitude");
    setRubberBand(QChartView::NoRubberBand);  // no zooming or panning by mouse
    setRenderHint(QPainter::Antialiasing);
    viewport()->setMouseTracking(true);  // the hover text follows the mouse without a button held

    auto* chart = new QChart;
    chart->setTitle(speed ? "Speed" : "Altitude");
    chart->legend()->hide();
    chart->setBackgroundBrush(Qt::white);

    top_ = new QLineSeries(chart);
    baseline_ = new QLineSeries(chart);
    area_ = new QAreaSeries(top_, speed ? baseline_ : nullptr);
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
    outline_ = new QLineSeries(chart);
    outline_->setPen(area_->pen());
    outline_->setPointsVisible(false);
    chart->addSeries(outline_);

    // The times are the log's own wall-clock times: the labels are written
    // from them, never through a zone (Qt's would shift them by the
    // system's rules).
    axisX_ = new QCategoryAxis(chart);
    axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX_->setLabelsAngle(-90);
    axisY_ = new QValueAxis(chart);
    axisY_->setLabelFormat("%d");
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    area_->attachAxis(axisX_);
    area_->attachAxis(axisY_);
    outline_->attachAxis(axisX_);
    outline_->attachAxis(axisY_);
    // The view came with a chart of its own and lets go of it on setChart.
    QChart* replaced = QChartView::chart();
    setChart(chart);
    delete replaced;
    ShowRange({}, {});

    popup_ = new QMenu(this);
    popup_->addAction("Save as...", this, &TTrackChart::Saveas1);
}

void TTrackChart::Fill(const std::vector<TSeriesPoint>& points, const std::vector<TSeriesPoint>& tops) {
    // The series orders its pairs by time.
    const auto ordered = [this](const std::vector<TSeriesPoint>& from) {
        QList<QPointF> pairs;
        pairs.reserve(static_cast<qsizetype>(from.size()));
        for (const TSeriesPoint& p : from) pairs.append(QPointF(XOf(p.X), p.Y));
        std::stable_sort(pairs.begin(), pairs.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        return pairs;
    };
    const QList<QPointF> upper = ordered(points);
    const QList<QPointF> edge = tops.empty() ? upper : ordered(tops);
    double minY = 0, maxY = 0;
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
        lower.reserve(edge.size());
        for (const QPointF& p : edge) lower.append(QPointF(p.x(), 0));
    }
    top_->replace(edge);  // each series in one batch: a single repaint
    baseline_->replace(lower);
    outline_->replace(tops.empty() ? QList<QPointF>() : upper);
    ShowRange(upper, {bottom, maxY});
    // Each drawing of the chart keeps its picture until it changes: the
    // cursor and the hover text, drawn over them, then cost no repaint of the
    // series. Texts are left out: the title and the axis labels, moved when
    // the view is resized (a panel or the filter bar opening), lose a kept
    // picture and would vanish; they are quick to draw anyway.
    for (QGraphicsItem* item : scene()->items())
        if (!dynamic_cast<QGraphicsTextItem*>(item)) item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    pairs_ = upper;
    hover_.clear();
    hoverPair_.reset();
    viewport()->update();
}

void TTrackChart::ShowRange(const QList<QPointF>& pairs, std::pair<double, double> values) {
    // Before any data there is no time to show: the time labels stay away
    // rather than naming the start of the clock.
    axisX_->setLabelsVisible(!pairs.isEmpty());
    for (const QString& label : axisX_->categoriesLabels()) axisX_->remove(label);
    const double first = pairs.isEmpty() ? 0 : pairs.front().x();
    const double last = pairs.isEmpty() ? 3600 * 1000 : pairs.back().x() + 1000;
    axisX_->setRange(first, last);
    axisX_->setStartValue(first);
    if (!pairs.isEmpty()) {
        QString previous;
        for (int i = 0; i < TimeLabels; ++i) {
            const double x = first + (last - first) * i / (TimeLabels - 1);
            // A span of a few seconds gives one label per second shown.
            const QString label = QString::fromStdString(FormatLogDateTime(TimeOf(x)));
            if (label != previous) axisX_->append(label, x);
            previous = label;
        }
    }
    const TAxisTicks ticks = RoundTicks(values.first, values.second);
    axisY_->setRange(ticks.Min, ticks.Max);
    axisY_->setTickCount(ticks.Count);
}

int TTrackChart::PointCount() const { return static_cast<int>(pairs_.size()); }

double TTrackChart::YAt(int i) const { return pairs_.at(i).y(); }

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

// ---- the linked cursor ----------------------------------------------------------

TDateTime TTrackChart::TimeOf(double x) const { return FromUnixMilliseconds(x); }

double TTrackChart::XOf(TDateTime time) const { return UnixMilliseconds(time); }

std::optional<double> TTrackChart::XAt(const QPoint& position) const {
    QChart* c = chart();
    const QPointF at = c->mapFromScene(mapToScene(position));
    if (pairs_.isEmpty() || !c->plotArea().contains(at)) return std::nullopt;
    return c->mapToValue(at, area_).x();
}

const QPointF* TTrackChart::NearestPair(double x) const {
    if (pairs_.isEmpty()) return nullptr;
    const auto after = std::lower_bound(pairs_.begin(), pairs_.end(), x,
                                        [](const QPointF& p, double value) { return p.x() < value; });
    if (after == pairs_.begin()) return &*after;
    if (after == pairs_.end()) return &pairs_.back();
    const auto before = after - 1;
    return after->x() - x < x - before->x() ? &*after : &*before;
}

std::optional<QPoint> TTrackChart::PositionOf(TDateTime time) const {
    if (pairs_.isEmpty()) return std::nullopt;
    QChart* c = chart();
    const QPointF onChart(c->mapToPosition(QPointF(XOf(time), 0), area_).x(), c->plotArea().center().y());
    return mapFromScene(c->mapToScene(onChart));
}

void TTrackChart::ShowCursor(std::optional<TDateTime> time) {
    cursor_ = time;
    viewport()->update();
}

void TTrackChart::Hover(const QPoint& position) {
    const std::optional<double> x = XAt(position);
    const QPointF* pair = x ? NearestPair(*x) : nullptr;
    QString text;
    if (pair)
        text = QString::fromStdString(FormatLogDateTime(TimeOf(pair->x()))) + QStringLiteral("  ") +
               QString::number(pair->y());
    if (text == hover_) return;
    hover_ = text;
    hoverPair_ = pair ? std::optional<QPointF>(*pair) : std::nullopt;
    viewport()->update();
}

// The scene's own mouse handling is left out: it asks the series' items
// whether the mouse is on their outline, a path of every pair, which on a
// million points takes longer than the cursor may. The chart has nothing
// else that answers the mouse.
void TTrackChart::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    if (const std::optional<double> x = XAt(event->position().toPoint())) emit TimePicked(TimeOf(*x));
}

void TTrackChart::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void TTrackChart::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint position = event->position().toPoint();
    Hover(position);
    // Dragging with the button held moves the cursor along.
    if (event->buttons() & Qt::LeftButton)
        if (const std::optional<double> x = XAt(position)) emit TimePicked(TimeOf(*x));
}

void TTrackChart::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    if (hover_.isEmpty()) return;
    hover_.clear();
    hoverPair_.reset();
    viewport()->update();
}

// The cursor and the hover text are drawn over the scene rather than kept as
// series, so that moving them repaints no series and changes no axis.
void TTrackChart::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    QChart* c = chart();
    const QRectF plot = c->mapRectToScene(c->plotArea());
    painter->save();
    if (cursor_ && !pairs_.isEmpty()) {
        const double x = c->mapToScene(c->mapToPosition(QPointF(XOf(*cursor_), 0), area_)).x();
        if (x >= plot.left() - 0.5 && x <= plot.right() + 0.5) {
            painter->setPen(QPen(QColor(208, 0, 0), 1.5));
            painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
    }
    if (hoverPair_) {
        const QPointF at = c->mapToScene(c->mapToPosition(*hoverPair_, area_));
        painter->setPen(QPen(QColor(40, 40, 40), 1));
        painter->setBrush(Qt::white);
        painter->drawEllipse(at, 3.5, 3.5);
        const QFontMetrics metrics(painter->font());
        const QRectF box = QRectF(plot.left() + 6, plot.top() + 6, metrics.horizontalAdvance(hover_) + 10,
                                  metrics.height() + 6);
        painter->setBrush(QColor(255, 255, 255, 230));
        painter->setPen(QPen(QColor(150, 150, 150), 1));
        painter->drawRect(box);
        painter->setPen(Qt::black);
        painter->drawText(box, Qt::AlignCenter, hover_);
    }
    painter->restore();
}

}  // namespace trelvix::ui
