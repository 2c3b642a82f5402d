#include "core/stats/ChartSeries.h"

#include "core/track/TTrackTable.h"

#include <algorithm>

namespace trelvix {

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
    series.Speed = ThinnedSeries(std::move(series.Speed), columns);
    series.Altitude = ThinnedSeries(std::move(series.Altitude), columns);
    return series;
}

std::vector<TSeriesPoint> ThinnedSeries(std::vector<TSeriesPoint> pairs, size_t columns) {
    if (columns == 0 || pairs.size() <= columns * PairsPerColumn) return pairs;
    const auto earlier = [](const TSeriesPoint& a, const TSeriesPoint& b) { return a.X < b.X; };
    if (!std::is_sorted(pairs.begin(), pairs.end(), earlier)) std::stable_sort(pairs.begin(), pairs.end(), earlier);
    const double first = pairs.front().X;
    const double span = pairs.back().X - first;
    const auto column = [&](const TSeriesPoint& p) {
        if (span <= 0) return size_t{0};
        return std::min(columns - 1, static_cast<size_t>((p.X - first) / span * static_cast<double>(columns)));
    };
    std::vector<TSeriesPoint> kept;
    kept.reserve(columns * PairsPerColumn);
    for (size_t i = 0; i < pairs.size();) {
        const size_t begin = i, at = column(pairs[i]);
        size_t lowest = i, highest = i;
        for (; i < pairs.size() && column(pairs[i]) == at; ++i) {
            if (pairs[i].Y < pairs[lowest].Y) lowest = i;
            if (pairs[i].Y > pairs[highest].Y) highest = i;
        }
        size_t chosen[PairsPerColumn] = {begin, lowest, highest, i - 1};
        std::sort(std::begin(chosen), std::end(chosen));
        for (size_t k = 0; k < PairsPerColumn; ++k)
            if (k == 0 || chosen[k] != chosen[k - 1]) kept.push_back(pairs[chosen[k]]);
    }
    return kept;
}

}  // namespace trelvix
