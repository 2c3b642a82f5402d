#include "core/export/TPropertyText.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

TEST(PropertyText, CutsAfter255CharactersNotInsideOne) {
    const std::string ascii = std::string(254, 'a') + "bc";
    EXPECT_EQ(TPropertyText(ascii).View(), ascii.substr(0, 255));
    EXPECT_EQ(TPropertyText("short").View(), "short");
    // 200 two-byte characters are 400 bytes but fewer than 255 characters.
    std::string umlauts;
    for (int i = 0; i < 200; ++i) umlauts += "\xC3\xA4";
    EXPECT_EQ(TPropertyText(umlauts).View(), umlauts);
    // 254 ASCII characters then two of three bytes: the first stays whole.
    const std::string mixed = std::string(254, 'a') + "\xE2\x82\xAC\xE2\x82\xAC";
    EXPECT_EQ(TPropertyText(mixed).View(), std::string(254, 'a') + "\xE2\x82\xAC");
}

}  // namespace
}  // namespace trelvix
