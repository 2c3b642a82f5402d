/*
 * Converts colours between "#RRGGBB" text and the stored 0x00BBGGRR value by swapping the red and
 * blue bytes.
 */
#include "core/plan/TPlanEntry.h"

#include <cstdio>

namespace trelvix {

bool ParseHtmlColor(const std::string& text, uint32_t& color) {
    // The text must be exactly seven characters, with hex digits of either case. On failure color
    // is left unchanged.
    if (text.size() != 7 || text[0] != '#') return false;
    uint32_t rgb = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        const int d = c >= '0' && c <= '9' ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) return false;
        rgb = rgb << 4 | static_cast<uint32_t>(d);
    }
    // Example: "#112233" accumulates rgb = 0x112233 and stores 0x332211. HtmlColor turns that back
    // into "#112233".
    color = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    return true;
}

std::string HtmlColor(uint32_t color) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
    return buf;
}

}  // namespace trelvix
