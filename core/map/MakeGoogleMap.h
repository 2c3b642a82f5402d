#pragma once
// The map walk over the data module's current view.
#include "core/map/TMapWalk.h"

namespace trelvix {

class TdmVelmora;

// One walk over the current view writes gmap.html into the working folder,
// copies each point's photo (a JPEG picture, through its links; see
// CheckPhotoSource) to TempPhoto/<position>.jpg and returns the
// pairs for the speed and altitude charts. The table ends on its last point
// (on a failure it goes back to where it was). An empty view writes nothing.
// A page that cannot be written throws ETrelvixError.
TMapSeries MakeGoogleMap(TdmVelmora& dm, const TMapWalk& walk, const TWalkProgress& progress = {});

}  // namespace trelvix
