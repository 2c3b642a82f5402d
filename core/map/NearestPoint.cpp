/*
 * Finds the view position nearest to a moment with a binary search over the view's time order, and
 * the one nearest to a place with a single scan of the whole view. Both return TTrackTable::npos
 * for an empty view or when no point carries the needed field.
 */
#include "core/map/NearestPoint.h"

#include "core/stats/TJourneyStatistics.h"

#include <cmath>

namespace trelvix {

size_t NearestInTime(const TTrackTable& table, TDateTime time) {
    const size_t count = table.ViewCount();
    if (count == 0 || std::isnan(time)) return TTrackTable::npos;
    // The earlier neighbour is after - 1 and the later one is after; either may lack a time or lie
    // outside the view.
    const size_t after = table.LowerBound(time);  // null times sort first, so all before it have none or are earlier
    const bool hasAfter = after < count && !table.Row(after).IsNull(TField::GPS_DATETIME);
    const bool hasBefore = after > 0 && !table.Row(after - 1).IsNull(TField::GPS_DATETIME);
    if (!hasBefore) return hasAfter ? after : TTrackTable::npos;
    if (!hasAfter) return after - 1;
    const double before = time - table.Row(after - 1).GPS_DATETIME;
    const double later = table.Row(after).GPS_DATETIME - time;
    // A tie falls through to the earlier side, and LowerBound on that time returns the first of a
    // run of equal times. For example, with times 5, 5, 8 and a query of 6.5, LowerBound gives 2,
    // both gaps are 1.5, and the result is LowerBound(5) = 0.
    if (later < before) return after;
    // Equal times: the first of them, as the view orders them.
    return table.LowerBound(table.Row(after - 1).GPS_DATETIME);
}

size_t NearestByPosition(const TTrackTable& table, double latitude, double longitude) {
    constexpr double Pi = 3.14159265358979323846;
    // A degree of longitude shrinks with the cosine of the latitude, so at 60° a degree east
    // counts half as much as a degree north.
    const double scale = std::cos(latitude * Pi / 180);
    size_t best = TTrackTable::npos;
    double bestDistance = INFINITY;
    for (size_t i = 0, count = table.ViewCount(); i < count; ++i) {
        const TTrackPoint& p = table.Row(i);
        if (p.IsNull(TField::LATITUDE) || p.IsNull(TField::LONGITUDE)) continue;
        const double dy = TJourneyStatistics::SignedLatitude(p) - latitude;
        double dx = std::fabs(TJourneyStatistics::SignedLongitude(p) - longitude);
        // Going the short way round the date line, longitudes 179 and -179 give 358, which becomes
        // 2.
        if (dx > 180) dx = 360 - dx;
        dx *= scale;
        // Squared distances compare in the same order as the distances themselves, so no square
        // root is taken. The strict < keeps the first of equally near points.
        const double distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace trelvix
