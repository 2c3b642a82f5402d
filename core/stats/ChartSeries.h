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
    // Of a thinned series, each column's highest pair (ColumnTops): the
    // area is filled up to these, the line still drawn through every pair.
    // Empty when the series was kept whole.
    std::vector<TSeriesPoint> SpeedTops;
    std::vector<TSeriesPoint> AltitudeTops;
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

// The highest pair of each of `columns` equal spans of time (the first of
// equals), in time order, of time-ordered pairs, between the first and the
// last pair; columns 0 keeps them all.
// A thinned series keeps its first and last pair, so its spans are those it
// was thinned by. Filling the area up to these instead of up to a line that
// swings from bottom to top inside every column draws the same picture under
// the line at a fraction of the cost: the raster fill's work grows with the
// edges crossing each row of pixels.
std::vector<TSeriesPoint> ColumnTops(const std::vector<TSeriesPoint>& pairs, size_t columns);

}  // namespace trelvix
