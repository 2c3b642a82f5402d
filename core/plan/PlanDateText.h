#pragma once
// Date-times in the plan file are ISO-8601 text: "2011-07-17T08:30:00" (a
// blank in place of the "T", fractions of a second and a date alone are read
// too, as other SQLite tools write them); moving times are "HH:MM:SS".
#include "core/app/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

std::string IsoDateTime(TDateTime value);
std::optional<TDateTime> ParseIsoDateTime(std::string_view text);
std::string IsoTime(TDateTime value);
// "HH:MM:SS" as the fraction of a day, or a whole date-time's time of day.
std::optional<TDateTime> ParseIsoTime(std::string_view text);

// "HH:mm:ss" of a duration; hours go past 23 rather than losing whole days.
std::string DurationText(TDateTime value);

}  // namespace trelvix
