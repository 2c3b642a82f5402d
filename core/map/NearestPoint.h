#pragma once
// The point of the track table's current view nearest to a moment or to a
// place: what the linked cursor of the charts, the grid and the map selects
// when the user clicks on a chart or on the map's track.
#include "core/track/TTrackTable.h"

#include <cstddef>

namespace trelvix {

// The view position whose time is nearest to `time`, the earlier of two
// equally near; points without a time are never chosen. A binary search on
// the view's time order, so a chart may ask on every mouse move. npos when
// no point of the view has a time.
size_t NearestInTime(const TTrackTable& table, TDateTime time);

// The view position nearest to the place (signed degrees, W and S
// negative), the first of equally near ones, measured on a plane scaled by
// the latitude's cosine, across the date line the short way; points without
// a position are never chosen. One pass over the view: asked once per click.
// npos when no point of the view has a position.
size_t NearestByPosition(const TTrackTable& table, double latitude, double longitude);

}  // namespace trelvix
