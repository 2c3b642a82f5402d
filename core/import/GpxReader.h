#pragma once
// GPX 1.0 and 1.1: every trkseg a journey of its trkpt (ele, time, speed,
// the last also inside extensions, as phones and watches write it), every
// wpt with a time a landmark, and the routes (rte of rtept) as journeys when
// the file holds no track. Our own GPX export is read like any other: UTC
// times, speeds in metres a second.
#include "core/import/TXmlTrackReader.h"

#include <memory>

namespace trelvix {

std::unique_ptr<TXmlTrackHandler> MakeGpxReader(TTrackBuilder& builder);

}  // namespace trelvix
