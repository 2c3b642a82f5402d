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

// Walks the table's current view in order. For each kept point calls
// kept(point, last), `last` true for the view's last point when the rule
// keeps it; after every point of the view, kept or not, calls step().
template <class Kept, class Step>
void ForEachKeptPoint(const TTrackTable& table, const TKeepRule& rule, Kept&& kept, Step&& step) {
    const size_t count = table.Active() ? table.ViewCount() : 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t n = i + 1;
        const TTrackPoint& p = table.Row(i);
        const bool last = rule.KeepLast && n == count;
        if (n == 1 || n % rule.Interval == 0 || last || (rule.Photograph && rule.Photograph(p))) kept(p, last);
        step();
    }
}

template <class Kept>
void ForEachKeptPoint(const TTrackTable& table, const TKeepRule& rule, Kept&& kept) {
    ForEachKeptPoint(table, rule, kept, [] {});
}

}  // namespace trelvix
