#pragma once
// The zones a user picks the program's zone from: fixed offsets in quarter
// hours, then the IANA names the system's tzdata knows, narrowed by what the
// user typed.
#include "core/app/TimeZone.h"

#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

// "-12:00", "-11:45", ... "+14:00": the offsets clocks on land keep.
std::vector<std::string> FixedOffsetNames();

// How a choice reads in a list: "UTC+05:30" for a fixed offset, the IANA
// name as it is.
std::string ZoneChoiceText(std::string_view name);

// The choices (setting names: "+05:30", "Europe/Berlin") whose text holds
// `search`, case ignored, a space standing for tzdata's '_' ("new york");
// every choice for an empty search. A search that reads as an offset
// ("5.5", "+0530", "-3:30") brings that offset first.
std::vector<std::string> ZoneChoices(std::string_view search);

}  // namespace trelvix
