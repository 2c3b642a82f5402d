#include "core/app/ZoneChoices.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trelvix {
namespace {

TEST(ZoneChoices, FixedOffsetsInQuarterHoursThenTheIanaNames) {
    const std::vector<std::string> fixed = FixedOffsetNames();
    ASSERT_EQ(fixed.size(), 26u * 4 + 1);  // -12:00 to +14:00
    EXPECT_EQ(fixed.front(), "-12:00");
    EXPECT_EQ(fixed[1], "-11:45");
    EXPECT_EQ(fixed.back(), "+14:00");
    EXPECT_NE(std::find(fixed.begin(), fixed.end(), "+05:45"), fixed.end());
    const std::vector<std::string> all = ZoneChoices("");
    EXPECT_EQ(all.size(), fixed.size() + TTimeZone::ZoneNames().size());
    EXPECT_EQ(all[fixed.size()], TTimeZone::ZoneNames().front());
    EXPECT_EQ(ZoneChoiceText("+05:30"), "UTC+05:30");
    EXPECT_EQ(ZoneChoiceText("-03:30"), "UTC-03:30");
    EXPECT_EQ(ZoneChoiceText("Europe/Berlin"), "Europe/Berlin");
}

TEST(ZoneChoices, ASearchNarrowsByNameOrOffset) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"berlin", {"Europe/Berlin"}},
        {"  New York ", {"America/New_York"}},          // a space for '_', the ends trimmed
        {"EUROPE/ZURICH", {"Europe/Zurich"}},
        {"utc+05:4", {"+05:45"}},                        // the list's text
        {"5.5", {"+05:30"}},                             // hours as a number
        {"+0530", {"+05:30"}},
        {"-3:30", {"-03:30"}},
        {"xyzzy", {}},
    };
    for (const auto& [search, expected] : cases) EXPECT_EQ(ZoneChoices(search), expected) << search;
    // An offset typed comes first, then what else holds the text.
    const std::vector<std::string> minus = ZoneChoices("-03:");
    EXPECT_EQ(minus, (std::vector<std::string>{"-03:45", "-03:30", "-03:15", "-03:00"}));  // west to east
    // Every choice is a zone the setting takes.
    for (const std::string& name : ZoneChoices("america/"))
        EXPECT_TRUE(TTimeZone::Parse(name).has_value()) << name;
}

}  // namespace
}  // namespace trelvix
