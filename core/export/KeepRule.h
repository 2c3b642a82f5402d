#pragma once
// The keep rule that thins a view for the exports and the KMZ package: the
// first point, every point at a multiple of the record interval, every point
// with a photograph (by the rule of the format), and, where the format draws
// its path at the end, the last point.
#include "core/track/TTrackTable.h"

#include <cstddef>

namespace trelvix {

struct TKeepRule {
    size_t Interval = 1;  // at least 1 (see UsableRecordInterval)
    bool KeepLast = false;
    bool (*Photograph)(const TTrackPoint&) = nullptr;
};

// Whether the rule keeps `p`, the view's point at 1-based position n of
// count; a point is judged alone, so stretches of a view can be judged apart.
inline bool Keeps(const TKeepRule& rule, size_t n, size_t count, const TTrackPoint& p) {
    return n == 1 || n % rule.Interval == 0 || (rule.KeepLast && n == count) ||
           (rule.Photograph && rule.Photograph(p));
}

// Walks the view positions [from, to) of the table's current view in order.
// For each kept point calls kept(point, last), `last` true for the view's
// last point when the rule keeps it; after every point, kept or not, calls
// step().
template <class Kept, class Step>
void ForEachKeptPointIn(const TTrackTable& table, const TKeepRule& rule, size_t from, size_t to, Kept&& kept,
                        Step&& step) {
    const size_t count = table.Active() ? table.ViewCount() : 0;
    for (size_t i = from; i < to && i < count; ++i) {
        const TTrackPoint& p = table.Row(i);
        if (Keeps(rule, i + 1, count, p)) kept(p, rule.KeepLast && i + 1 == count);
        step();
    }
}

// The same over the whole view.
template <class Kept, class Step>
void ForEachKeptPoint(const TTrackTable& table, const TKeepRule& rule, Kept&& kept, Step&& step) {
    ForEachKeptPointIn(table, rule, 0, table.Active() ? table.ViewCount() : 0, kept, step);
}

template <class Kept>
void ForEachKeptPoint(const TTrackTable& table, const TKeepRule& rule, Kept&& kept) {
    ForEachKeptPoint(table, rule, kept, [] {});
}

}  // namespace trelvix
