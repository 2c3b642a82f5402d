#pragma once
// The journey summary as the summary labels show it, with the unit suffixes
// of the measurement unit.
#include "core/stats/TJourneyStatistics.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace trelvix {

struct TUnitSuffixes {
    std::string_view Distance, Altitude, Speed;  // each begins with a blank
};
TUnitSuffixes UnitSuffixes(TMeasureUnit mesureUnit);

struct TSummaryTexts {
    std::string TotalDistance;  // slblTotalDistance
    std::string TotalTime;      // slblTotalTime
    std::string TotalMoveTime;  // slblTotalMoveTime
    std::string MaxHeight;      // slblMaxHeight
    std::string MinHeight;      // slblMinHeight
    std::string MaxSpeed;       // slblMaxSpeed
    std::string AvgSpeed;       // slblAvgSpeed

    static constexpr size_t LineCount = 7;
    // Caption and value, in the panel's order from "Total Distance:" to
    // "Avg. Spd.:". The values view this object, so not of a temporary.
    std::array<std::pair<std::string_view, std::string_view>, LineCount> Lines() const&;
    void Lines() const&& = delete;
};

TSummaryTexts SummaryTexts(const TJourneyStatistics& statistics, TMeasureUnit mesureUnit);

}  // namespace trelvix
