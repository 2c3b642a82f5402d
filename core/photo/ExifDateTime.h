#pragma once
// The capture time a camera writes into a photo (EXIF DateTimeOriginal,
// "YYYY:MM:DD HH:MM:SS") as a date-time.
#include "core/app/DateTime.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace trelvix {

// The text is cut at 255 characters, as the tag is read. Fields are taken by
// position (year 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16, second
// 18-19); the separators between them are not looked at. A text that is not
// 19 characters long, a field that is no whole number, or fields that make
// no calendar date and time (the all-zero text cameras write when their clock
// was never set) give nullopt: such a photo has no usable time, and must not
// be matched as if it were taken in 1899.
std::optional<TDateTime> ConvertEXIFDateTimeToDateTime(std::string_view text);

// An EXIF time offset (OffsetTimeOriginal, OffsetTime: "+09:00", "-03:30")
// in seconds; nullopt for an empty or malformed text (cameras write
// "   :  " when they know none).
std::optional<int32_t> ParseExifOffset(std::string_view text);

}  // namespace trelvix
