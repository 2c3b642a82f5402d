#pragma once
// One row of the plan file's LOG_PLANS table and the one profile row of its
// BASE_PHYSICAL table, as the plan windows and the tool read them.
#include "core/app/DateTime.h"

#include <cstdint>
#include <string>

namespace trelvix {

// Kinds of training a plan entry's MODE names; 0 and 1 are icons only.
enum TPlanMode : int { PlanJogging = 2, PlanBiking = 3, PlanSwimming = 4 };

struct TPlanEntry {
    int64_t OID = 0;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    std::string Subject;
    std::string Notes;
    int Mode = 0;
    double Distance = 0;
    int MUnit = 0;             // 0 kilometres, 1 miles, 2 nautical
    TDateTime MoveTime = 0;    // a time of day: the fraction of a day
    double Consume = 0;
    uint32_t Color = 0;        // 0x00BBGGRR
};

struct TPhysicalProfile {
    double BodyWeight = 0;
    int Gender = 0;            // 0 female, 1 male
    int Age = 0;
    double BikeWeight = 0;
};

// The profile values a person can have. The program names no unit for the
// two weights, so their bounds hold in kilograms and in pounds alike: no
// person on record has weighed more than about 1,400 pounds (635 kg), and a
// loaded cargo bicycle stays under 200 pounds. Ages are whole years.
struct TPhysicalLimits {
    static constexpr double MinBodyWeight = 1, MaxBodyWeight = 1400;
    static constexpr int MinAge = 1, MaxAge = 150;
    static constexpr double MinBikeWeight = 1, MaxBikeWeight = 200;
};

// "#RRGGBB" <-> the stored 0x00BBGGRR value.
bool ParseHtmlColor(const std::string& text, uint32_t& color);
std::string HtmlColor(uint32_t color);

}  // namespace trelvix
