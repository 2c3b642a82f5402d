#pragma once
// KML: every gx:Track a journey, its when and gx:coord paired in order;
// Point placemarks with a TimeStamp landmarks (except those at the time and
// place of a track point: writers mark every track point so); a LineString
// holds positions without times, which no log can take, so its points are
// counted and named in the message instead.
#include "core/import/TXmlTrackReader.h"

#include <memory>

namespace trelvix {

std::unique_ptr<TXmlTrackHandler> MakeKmlReader(TTrackBuilder& builder);

}  // namespace trelvix
