#pragma once
// The speed and altitude charts' series of the current view: one pass over
// the view's rows, apart from the map page and without files, thinned to
// what a plot of the width shown can draw.
#include "core/app/DateTime.h"

#include <cstddef>
#include <vector>

namespace trelvix {

class TTrackTable;

struct TSeriesPoint {
    TDateTime X = 0;
    double Y = 0;
    bool operator==(const TSeriesPoint&) const = default;
};

struct TChartSeries {
    std::vector<TSeriesPoint> Speed;  // speeds rounded to whole units (RoundedSpeed)
    std::vector<TSeriesPoint> Altitude;
};

// A thinned series keeps at most this many pairs a column.
inline constexpr size_t PairsPerColumn = 4;

// One pair per point of the view that has a time and the value, in the
// view's order: the charts show no point for an unknown value rather than a
// false zero. Each series is then thinned to `columns` (ThinnedSeries).
TChartSeries ChartSeries(const TTrackTable& table, size_t columns);

// A series of more pairs than `columns` columns hold (PairsPerColumn each)
// is cut into `columns` equal spans of time; each keeps its first, lowest,
// highest and last pair, in time order, so the line drawn over a column
// reaches the same values and the chart the same range. A shorter series,
// or columns 0, is kept whole. Pairs out of time order are ordered first.
std::vector<TSeriesPoint> ThinnedSeries(std::vector<TSeriesPoint> pairs, size_t columns);

}  // namespace trelvix
