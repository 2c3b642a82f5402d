#pragma once
// The camera offset: what is added to each photo's capture time to correct
// a camera clock that runs fast or slow, written [+|-]HH:MM[:SS].
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

// "+01:30", "-00:00:45", "2:05" (the sign may be left out) as seconds;
// nullopt for anything else (minutes or seconds past 59, one field, four).
std::optional<int64_t> ParseCameraOffset(std::string_view text);

// "+01:30", "-00:00:45", "+00:00": the seconds only when there are some.
std::string CameraOffsetText(int64_t seconds);

}  // namespace trelvix
