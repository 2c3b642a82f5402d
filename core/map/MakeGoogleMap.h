#pragma once
// The map walk over the data module's current view.
#include "core/map/TMapWalk.h"

namespace trelvix {

class TdmVelmora;

// One walk over the current view writes gmap.html into the working folder,
// copies each point's photo (a JPEG picture, through its links; see
// CheckPhotoSource) to TempPhoto/<position>.jpg. The table's cursor stays
// where it was (also on a failure). An empty view writes nothing.
// A page that cannot be written throws ETrelvixError.
void MakeGoogleMap(TdmVelmora& dm, const TMapWalk& walk, const TWalkProgress& progress = {});

}  // namespace trelvix
