/*
 * Turns journey statistics into the seven texts of the summary panel, each number followed by the
 * suffix of the chosen measurement unit. SummaryTexts takes the suffixes from UnitSuffixes,
 * formats each value and stores it in a TSummaryTexts. Lines then pairs each stored text with its
 * caption without copying, so the object must outlive the views it returns.
 */
#include "core/stats/TSummaryTexts.h"

#include "core/app/NumberFormat.h"

namespace trelvix {

TUnitSuffixes UnitSuffixes(TMeasureUnit mesureUnit) {
    switch (mesureUnit) {
        case TMeasureUnit::Imperial: return {" Miles", " Feet", " Miles/h"};
        case TMeasureUnit::Nautical: return {" nM", " Feet", " knot"};
        // Metric leaves the switch and reaches the final return, which also serves any value
        // outside the three named enumerators.
        case TMeasureUnit::Metric: break;
    }
    return {" KMs", " Meters", " KMs/h"};
}

TSummaryTexts SummaryTexts(const TJourneyStatistics& statistics, TMeasureUnit mesureUnit) {
    const TUnitSuffixes unit = UnitSuffixes(mesureUnit);
    // The text is taken by value, so the suffix is appended to that copy and returned: "12" with "
    // KMs" gives "12 KMs".
    auto with = [](std::string text, std::string_view suffix) { return text.append(suffix); };
    TSummaryTexts t;
    t.TotalDistance = with(FloatToStr(static_cast<double>(statistics.TotalDistance)), unit.Distance);
    t.MaxHeight = with(IntToStr(statistics.HighestAltitude), unit.Altitude);
    t.MaxSpeed = with(IntToStr(statistics.HighestSpeed), unit.Speed);
    // With no altitude recorded, the minimum shows as "0" plus the suffix rather than as the
    // digits of the NoAltitude sentinel.
    t.MinHeight = with(statistics.LowestAltitude == TJourneyStatistics::NoAltitude
                           ? std::string("0")
                           : IntToStr(statistics.LowestAltitude),
                       unit.Altitude);
    // Both time texts come from the statistics ready-made and get no unit suffix.
    t.TotalTime = statistics.TripTimeText();
    t.TotalMoveTime = statistics.MovingTimeText();
    t.AvgSpeed = with(IntToStr(statistics.AverageSpeed()), unit.Speed);
    return t;
}

std::array<std::pair<std::string_view, std::string_view>, TSummaryTexts::LineCount> TSummaryTexts::Lines() const& {
    return {{
        {"Total Distance:", TotalDistance},
        {"Total trip Time:", TotalTime},
        {"Total Moved Time:", TotalMoveTime},
        {"Max elevation (per trip ):", MaxHeight},
        {"Min elevation (per trip ):", MinHeight},
        {"Max Speed:", MaxSpeed},
        {"Avg. Spd.:", AvgSpeed},
    }};
}

}  // namespace trelvix
