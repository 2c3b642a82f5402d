/*
 * Draws energy values as stacked bars by date from a TStatisticChart with three series kinds, and
 * writes each bar's value at its middle. Draw rebuilds everything. It takes the categories from
 * the union of bar dates, makes one bar set per kind and colour, creates the value texts and picks
 * a rounded value range. PlaceTexts then positions the texts and runs again whenever the plot area
 * changes. drawBackground shades bands from the tick count Draw set. The remaining getters read
 * back what was drawn: date labels, per-kind column sums, bar colours and value texts with their
 * positions.
 */
#include "ui/plan/TPlanStatisticChart.h"
#include "core/app/NumberFormat.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QGraphicsSimpleTextItem>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <cmath>
#include <map>
#include <set>

namespace trelvix::ui {
namespace {

// Border colours per kind, darkened when used, while each fill comes from the bar's own colour.
const QColor SeriesColours[3] = {QColor(0x80, 0xFF, 0x80), QColor(0xFF, 0x80, 0xFF), QColor(0x80, 0xFF, 0xFF)};

// Colours are stored as 0x00BBGGRR, so the low byte is red: 0x000000FF gives pure red.
QColor ItemColor(uint32_t color) { return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF); }

}  // namespace

TPlanStatisticChart::TPlanStatisticChart(QWidget* parent) : QChartView(parent) {
    setObjectName("chtSta");
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);  // no zoom, no panning
    QChart* c = chart();
    c->legend()->hide();
    c->setBackgroundVisible(false);
    c->setPlotAreaBackgroundVisible(false);
    // The title is a scene item, not the chart title; the 28-pixel top margin leaves room for it,
    // and PlaceTexts positions it.
    title_ = new QGraphicsSimpleTextItem("Energy Consume", c);
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(14);
    title_->setFont(titleFont);
    c->setMargins(QMargins(10, 28, 10, 10));

    series_ = new QStackedBarSeries(c);
    // Each bar takes a fifth of its category's width.
    series_->setBarWidth(0.2);
    c->addSeries(series_);
    dates_ = new QBarCategoryAxis(c);
    dates_->setLabelsAngle(-90);  // written vertically
    values_ = new QValueAxis(c);
    values_->setLabelFormat("%g");
    values_->setMin(0);
    c->addAxis(dates_, Qt::AlignBottom);
    c->addAxis(values_, Qt::AlignLeft);
    series_->attachAxis(dates_);
    series_->attachAxis(values_);
    // Value texts are placed in chart coordinates, so they must be moved again whenever the plot
    // area resizes.
    connect(c, &QChart::plotAreaChanged, this, [this] { PlaceTexts(); });
}

void TPlanStatisticChart::Draw(const TStatisticChart& data) {
    shown_ = data;
    series_->clear();
    // The previous draw's value texts are deleted before new ones are made, so repeated draws
    // leave no stale labels in the scene.
    for (const TValueText& t : texts_) delete t.Item;
    texts_.clear();

    // One column per date that has a bar, dates ascending.
    std::set<TDateTime> dates;
    std::map<TDateTime, QString> labelOf;
    for (const auto& kind : data.Series)
        for (const TStatisticBar& bar : kind) {
            dates.insert(bar.Date);
            // A date has one label; when bars on the same date disagree, the last one read wins.
            labelOf[bar.Date] = QString::fromStdString(bar.Label);
        }
    std::map<TDateTime, int> column;
    labels_.clear();
    for (TDateTime d : dates) {
        // std::set iterates in ascending order, so column indices follow date order.
        column[d] = static_cast<int>(labels_.size());
        labels_ << labelOf[d];
    }
    dates_->clear();
    dates_->append(labels_);

    // Each bar keeps its own colour: a bar set per kind and colour, holding
    // that colour's bars and zeros elsewhere, stacked in kind order.
    std::vector<double> tops(labels_.size(), 0.0);
    double highest = 0;
    for (int k = 0; k < 3; ++k) {
        std::map<uint32_t, QBarSet*> sets;
        for (const TStatisticBar& bar : data.Series[k]) {
            // The reference into the map lets a newly made set be stored in place.
            QBarSet*& set = sets[bar.Color];
            if (!set) {
                set = new QBarSet(StatisticSeriesTitles[k]);
                set->setColor(ItemColor(bar.Color));
                set->setBorderColor(SeriesColours[k].darker(180));
                // Padding every set with a zero per column keeps replace(col) in range and shows
                // each colour only in its own columns.
                for (int i = 0; i < labels_.size(); ++i) set->append(0.0);
            }
            const int col = column[bar.Date];
            set->replace(col, bar.Value);
            // bottom is the column's running total before this bar, in the order bars are read,
            // kind 0 first.
            const double bottom = tops[col];
            tops[col] += bar.Value;
            highest = std::max(highest, tops[col]);
            auto* text = new QGraphicsSimpleTextItem(QString::fromStdString(FloatToStr(bar.Value)), chart());
            text->setZValue(10);
            texts_.push_back({col, bottom, tops[col], text});
        }
        for (auto& [colour, set] : sets) series_->append(set);
    }
    // About six bands on a round step (1, 2 or 5 times a power of ten),
    // with room above the highest column for its value.
    const double top = highest > 0 ? highest * 1.12 : 100;
    const double rough = top / 6, power = std::pow(10.0, std::floor(std::log10(rough)));
    const double step = rough <= power ? power : rough <= 2 * power ? 2 * power : rough <= 5 * power ? 5 * power : 10 * power;
    const int intervals = static_cast<int>(std::ceil(top / step));
    values_->setRange(0, intervals * step);
    values_->setTickCount(intervals + 1);
    PlaceTexts();
    viewport()->update();
}

void TPlanStatisticChart::PlaceTexts() {
    const QRectF plot = chart()->plotArea();
    // The title is aligned with the plot's left edge, 6 pixels below the chart top.
    title_->setPos(plot.left(), 6);
    // Each value on the middle of its own bar: in a stacked column, "above
    // it" would be on the bar above.
    for (const TValueText& t : texts_) {
        // The x value is the column index, and y is halfway between the bar's bottom and top.
        const QPointF middle = chart()->mapToPosition(QPointF(t.Column, (t.Bottom + t.Top) / 2), series_);
        const QRectF box = t.Item->boundingRect();
        t.Item->setPos(middle.x() - box.width() / 2, middle.y() - box.height() / 2);
    }
    viewport()->update();
}

void TPlanStatisticChart::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, Qt::white);
    // Bands between the value axis' grid lines, grey and white by turns.
    const QRectF plot = chart()->plotArea();
    const int ticks = values_->tickCount();
    if (ticks < 2 || plot.isEmpty()) return;
    // The step is read back from the axis, so the bands follow whatever range Draw last set.
    const double step = (values_->max() - values_->min()) / (ticks - 1);
    // Even-numbered intervals are shaded, starting from the bottom one.
    for (int i = 0; i < ticks - 1; i += 2) {
        const QPointF low = chart()->mapToPosition(QPointF(0, values_->min() + i * step), series_);
        const QPointF high = chart()->mapToPosition(QPointF(0, values_->min() + (i + 1) * step), series_);
        const QRectF band(plot.left(), high.y(), plot.width(), low.y() - high.y());
        painter->fillRect(mapFromScene(band).boundingRect(), QColor(0xE9, 0xE9, 0xE9));
    }
}

QStringList TPlanStatisticChart::DateLabels() const { return dates_->categories(); }

std::vector<double> TPlanStatisticChart::KindValues(int kind) const {
    std::vector<double> drawn(labels_.size(), 0.0);
    for (QBarSet* set : series_->barSets())
        if (set->label() == StatisticSeriesTitles[kind])
            for (int i = 0; i < set->count(); ++i) drawn[i] += set->at(i);
    return drawn;
}

QColor TPlanStatisticChart::BarColor(int kind, const QString& label) const {
    const int col = static_cast<int>(labels_.indexOf(label));
    if (col < 0) return {};
    for (QBarSet* set : series_->barSets())
        if (set->label() == StatisticSeriesTitles[kind] && set->at(col) != 0) return set->color();
    return {};
}

QStringList TPlanStatisticChart::ValueTexts() const {
    QStringList out;
    for (const TValueText& t : texts_) out << t.Item->text();
    return out;
}

std::vector<std::pair<QString, QPointF>> TPlanStatisticChart::ValueCentres() const {
    std::vector<std::pair<QString, QPointF>> out;
    for (const TValueText& t : texts_) {
        // In the chart's own coordinates, as the texts are placed.
        const QPointF middle = t.Item->pos() + t.Item->boundingRect().center();
        out.emplace_back(t.Item->text(), chart()->mapToValue(middle, series_));
    }
    return out;
}

}  // namespace trelvix::ui
