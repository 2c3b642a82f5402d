/*
 * Converts between an offset text of hours, minutes and optional seconds and a signed count of
 * seconds. The parser takes two or three colon-separated fields of one or two digits each. The
 * formatter drops the seconds field when it would be zero.
 */
#include "core/photo/CameraOffset.h"

#include "core/app/NumberFormat.h"

#include <cstdio>
#include <cstdlib>

namespace trelvix {

std::optional<int64_t> ParseCameraOffset(std::string_view rest) {
    int sign = 1;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        sign = rest[0] == '-' ? -1 : 1;
        rest.remove_prefix(1);
    }
    int64_t parts[3] = {0, 0, 0};
    size_t count = 0;
    while (count < 3) {
        const size_t colon = rest.find(':');
        const std::string_view field = rest.substr(0, colon);
        if (field.empty() || field.size() > 2 || field.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        parts[count++] = *TryStrToInt(field);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
        // A colon after the third field means a fourth follows, so the text is refused rather than
        // cut short.
        if (count == 3) return std::nullopt;
    }
    if (count < 2 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    // "-1:02:03" gives -(3600 + 120 + 3) = -3723.
    return sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
}

std::string CameraOffsetText(int64_t seconds) {
    const int64_t size = std::llabs(seconds);
    char text[32];
    // 5400 has no seconds left over and gives "+01:30"; -3723 leaves 3 and gives "-01:02:03".
    if (size % 60 == 0)
        std::snprintf(text, sizeof text, "%c%02lld:%02lld", seconds < 0 ? '-' : '+', static_cast<long long>(size / 3600),
                      static_cast<long long>(size / 60 % 60));
    else
        std::snprintf(text, sizeof text, "%c%02lld:%02lld:%02lld", seconds < 0 ? '-' : '+',
                      static_cast<long long>(size / 3600), static_cast<long long>(size / 60 % 60),
                      static_cast<long long>(size % 60));
    return text;
}

}  // namespace trelvix
