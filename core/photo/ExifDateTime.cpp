/*
 * Turns two EXIF time texts into values. The capture date-time is read from fixed positions in a
 * 19-character text and checked against the calendar and the clock. The zone offset is read from a
 * signed hours:minutes text and returned as seconds.
 */
#include "core/photo/ExifDateTime.h"

#include "core/app/NumberFormat.h"

namespace trelvix {

std::optional<TDateTime> ConvertEXIFDateTimeToDateTime(std::string_view text) {
    text = text.substr(0, 255);
    if (text.size() != 19) return std::nullopt;
    struct TFieldAt {
        size_t at, length;
    };
    // Each pair is a start index and a length within the 19 characters, skipping one separator
    // between fields.
    constexpr TFieldAt Fields[6] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    int value[6];
    for (int i = 0; i < 6; ++i) {
        const std::optional<int32_t> v = TryStrToInt(text.substr(Fields[i].at, Fields[i].length));
        if (!v) return std::nullopt;
        value[i] = *v;
    }
    if (!IsValidDate(value[0], value[1], value[2])) return std::nullopt;
    // Hour 0..23 and minute and second 0..59; a leap second of 60 is refused.
    if (value[3] < 0 || value[3] > 23 || value[4] < 0 || value[4] > 59 || value[5] < 0 || value[5] > 59)
        return std::nullopt;
    return EncodeDateTime({value[0], value[1], value[2], value[3], value[4], value[5], 0});
}

std::optional<int32_t> ParseExifOffset(std::string_view text) {
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return std::nullopt;
    // Index 0 holds the sign and index 3 the colon, so only these four positions must be digits.
    for (size_t i : {1, 2, 4, 5})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int hours = (text[1] - '0') * 10 + (text[2] - '0');
    const int minutes = (text[4] - '0') * 10 + (text[5] - '0');
    // "+14:00" is the largest offset accepted. "-03:30" gives -(3 × 3600 + 30 × 60) = -12600.
    if (hours > 14 || minutes > 59) return std::nullopt;
    const int32_t seconds = hours * 3600 + minutes * 60;
    return text[0] == '-' ? -seconds : seconds;
}

}  // namespace trelvix
