#pragma once
// The unit of distances, heights and speeds. The settings, the download
// parameters dialog, trelvix-tool's --unit and the logger call know it by a
// number (0 metric, 1 imperial, 2 nautical); a number becomes a unit once,
// where it enters (MeasureUnitOf), and past that point is one of the three.
#include <cstdint>
#include <optional>

namespace trelvix {

enum class TMeasureUnit : int32_t { Metric = 0, Imperial = 1, Nautical = 2 };

inline constexpr TMeasureUnit MeasureUnits[] = {TMeasureUnit::Metric, TMeasureUnit::Imperial, TMeasureUnit::Nautical};

// The unit a stored or typed number names; nullopt for any other number.
constexpr std::optional<TMeasureUnit> MeasureUnitOf(int64_t number) {
    if (number < 0 || number > 2) return std::nullopt;
    return static_cast<TMeasureUnit>(number);
}

// The number the settings, the dialog and the logger call know the unit by.
constexpr int32_t MeasureUnitNumber(TMeasureUnit unit) { return static_cast<int32_t>(unit); }

}  // namespace trelvix
