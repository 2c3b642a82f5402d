/*
 * Converts between the logger's 32-bit record format mask and the comma-separated field names
 * users type, and between tenths and one-decimal text. LoggerFieldNames fixes the bit order:
 * LoggerFieldsText walks the mask's bits from low to high, and ParseLoggerFields maps names back
 * to bits or takes a whole hex mask. Both parsers trim blanks and return nullopt rather than a
 * partial value.
 */
#include "core/device/LoggerFields.h"

#include <cctype>
#include <cstdio>

namespace trelvix {
namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Only a is upper-cased, so b must already be upper case, as every entry of LoggerFieldNames is;
// this makes user input match in any case.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

}  // namespace

const std::vector<std::string_view>& LoggerFieldNames() {
    static const std::vector<std::string_view> names = {
        "UTC",  "VALID", "LAT", "LON", "HEIGHT",    "SPEED",   "HEADING", "DSTA", "DAGE",        "PDOP",
        "HDOP", "VDOP",  "NSAT", "SID", "ELEVATION", "AZIMUTH", "SNR",     "RCR",  "MILLISECOND", "DISTANCE"};
    return names;
}

std::string LoggerFieldsText(uint32_t mask) {
    std::string text;
    const auto& names = LoggerFieldNames();
    // Bits are visited low to high, so mask 0x100003 gives "UTC,VALID,0x100000": bit 20 and above
    // have no name and are written as their hex value.
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (!(mask & (1u << bit))) continue;
        if (!text.empty()) text += ",";
        if (bit < names.size()) {
            text += names[bit];
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%X", 1u << bit);
            text += hex;
        }
    }
    return text;
}

std::optional<uint32_t> ParseLoggerFields(std::string_view text) {
    text = Trimmed(text);
    // At least one character must follow the prefix; "0x" alone falls through to the name parser,
    // where it matches no name and fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint64_t mask = 0;
        for (char c : text.substr(2)) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            mask = mask * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c))
                                                         ? c - '0'
                                                         : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
            // This is checked after every digit so that a long hex string stops before the 64-bit
            // sum can overflow; leading zeros are accepted.
            if (mask > 0xFFFFFFFFu) return std::nullopt;
        }
        return static_cast<uint32_t>(mask);
    }
    uint32_t mask = 0;
    const auto& names = LoggerFieldNames();
    while (true) {
        const size_t comma = text.find(',');
        // An empty item, from an empty text, a doubled comma or a trailing comma, matches no name
        // and fails the whole parse; a repeated name just sets the same bit again.
        const std::string_view name = Trimmed(text.substr(0, comma));
        size_t bit = 0;
        while (bit < names.size() && !SameName(name, names[bit])) ++bit;
        if (bit == names.size()) return std::nullopt;
        mask |= 1u << bit;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return mask;
}

std::string TenthsText(uint32_t tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

std::optional<uint32_t> ParseTenths(std::string_view text) {
    text = Trimmed(text);
    uint64_t whole = 0;
    size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        whole = whole * 10 + static_cast<uint64_t>(text[i] - '0');
        // This stops long digit runs before the 64-bit sum can overflow.
        if (whole > 0xFFFFFFFFu) return std::nullopt;
    }
    // With no leading digit the parse fails, so ".5", "-1" and "" are rejected.
    if (i == 0) return std::nullopt;
    uint64_t tenth = 0;
    if (i < text.size()) {
        // Exactly one digit may follow the point: "5." and "5.25" fail, and so does any trailing
        // text.
        if (text[i] != '.' || i + 2 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 1])))
            return std::nullopt;
        tenth = static_cast<uint64_t>(text[i + 1] - '0');
    }
    // For "12.3", whole is 12 and tenth is 3, giving 123. A whole part near the 32-bit limit still
    // overflows once multiplied, hence the second check.
    const uint64_t tenths = whole * 10 + tenth;
    if (tenths > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<uint32_t>(tenths);
}

}  // namespace trelvix
