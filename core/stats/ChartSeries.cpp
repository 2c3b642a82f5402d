/*
 * Builds the chart series for the current view and thins them for a plot a given number of columns
 * wide. ChartSeries collects speed and altitude pairs in one pass, then hands each series to
 * ThinnedSeries. Only when thinning dropped pairs does it also compute ColumnTops, whose area
 * outline uses the same column spans through TColumns.
 */
#include "core/stats/ChartSeries.h"

#include "core/track/TTrackTable.h"

#include <algorithm>

namespace trelvix {

namespace {

// Which of `columns` equal spans of the pairs' time each pair falls in.
class TColumns {
public:
    // Needs at least one pair, since front and back are read. It also needs the pairs in time
    // order, so the span runs from the earliest to the latest time.
    TColumns(const std::vector<TSeriesPoint>& ordered, size_t columns)
        : columns_(columns), first_(ordered.front().X), span_(ordered.back().X - first_) {}
    size_t operator()(const TSeriesPoint& p) const {
        if (span_ <= 0) return 0;
        // With 4 columns, first 0 and span 1, a pair at 0.5 maps to column 2. The last pair maps
        // to 4 and is clamped to column 3.
        return std::min(columns_ - 1, static_cast<size_t>((p.X - first_) / span_ * static_cast<double>(columns_)));
    }

private:
    size_t columns_;
    double first_, span_;
};

}  // namespace

TChartSeries ChartSeries(const TTrackTable& table, size_t columns) {
    TChartSeries series;
    if (!table.HasPoints()) return series;
    const size_t total = table.ViewCount();
    series.Speed.reserve(total);
    series.Altitude.reserve(total);
    for (size_t i = 0; i < total; ++i) {
        const TTrackPoint& p = table.Row(i);
        if (p.IsNull(TField::GPS_DATETIME)) continue;
        if (const auto speed = RoundedSpeed(p)) series.Speed.push_back({p.GPS_DATETIME, *speed});
        if (!p.IsNull(TField::ALTITUDE)) series.Altitude.push_back({p.GPS_DATETIME, double(p.ALTITUDE)});
    }
    // The tops stay empty when thinning kept the series whole.
    const auto thin = [columns](std::vector<TSeriesPoint>& pairs, std::vector<TSeriesPoint>& tops) {
        const size_t whole = pairs.size();
        pairs = ThinnedSeries(std::move(pairs), columns);
        if (pairs.size() < whole) tops = ColumnTops(pairs, columns);
    };
    thin(series.Speed, series.SpeedTops);
    thin(series.Altitude, series.AltitudeTops);
    return series;
}

std::vector<TSeriesPoint> ThinnedSeries(std::vector<TSeriesPoint> pairs, size_t columns) {
    // For example, 100 columns leave 400 pairs or fewer untouched.
    if (columns == 0 || pairs.size() <= columns * PairsPerColumn) return pairs;
    const auto earlier = [](const TSeriesPoint& a, const TSeriesPoint& b) { return a.X < b.X; };
    // Runs of one column are found below only if the column index never goes back. The stable sort
    // keeps pairs of equal time in their given order.
    if (!std::is_sorted(pairs.begin(), pairs.end(), earlier)) std::stable_sort(pairs.begin(), pairs.end(), earlier);
    const TColumns column(pairs, columns);
    std::vector<TSeriesPoint> kept;
    kept.reserve(columns * PairsPerColumn);
    for (size_t i = 0; i < pairs.size();) {
        const size_t begin = i, at = column(pairs[i]);
        size_t lowest = i, highest = i;
        for (; i < pairs.size() && column(pairs[i]) == at; ++i) {
            if (pairs[i].Y < pairs[lowest].Y) lowest = i;
            if (pairs[i].Y > pairs[highest].Y) highest = i;
        }
        // Sorting puts the four picks in time order, and skipping repeats removes duplicates. A
        // one-pair column gives {i,i,i,i} and keeps one pair.
        size_t chosen[PairsPerColumn] = {begin, lowest, highest, i - 1};
        std::sort(std::begin(chosen), std::end(chosen));
        for (size_t k = 0; k < PairsPerColumn; ++k)
            if (k == 0 || chosen[k] != chosen[k - 1]) kept.push_back(pairs[chosen[k]]);
    }
    return kept;
}

std::vector<TSeriesPoint> ColumnTops(const std::vector<TSeriesPoint>& pairs, size_t columns) {
    if (columns == 0 || pairs.empty()) return pairs;
    const TColumns column(pairs, columns);
    std::vector<TSeriesPoint> tops;
    for (size_t i = 0; i < pairs.size();) {
        const size_t at = column(pairs[i]);
        size_t highest = i;
        for (; i < pairs.size() && column(pairs[i]) == at; ++i)
            if (pairs[i].Y > pairs[highest].Y) highest = i;
        tops.push_back(pairs[highest]);
    }
    // The area spans the whole series, as the line does.
    if (!(tops.front() == pairs.front())) tops.insert(tops.begin(), pairs.front());
    if (!(tops.back() == pairs.back())) tops.push_back(pairs.back());
    return tops;
}

}  // namespace trelvix
