#pragma once
// The Field text: the text form of a Track point field wherever one is
// written or passed on as text (log lines, exports, the map page).
#include "core/track/TTrackPoint.h"

#include <string>

namespace trelvix {

void AppendFieldText(std::string& out, const TTrackPoint& p, TField f);
std::string FieldText(const TTrackPoint& p, TField f);

}  // namespace trelvix
