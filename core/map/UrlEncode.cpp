/*
 * Percent-encodes text byte by byte: letters, digits and a few separators pass through, the blank
 * takes one of two forms, and every other byte becomes a hex escape. FileUrl puts the file scheme
 * in front of an absolute path encoded this way.
 */
#include "core/map/UrlEncode.h"

namespace trelvix {

namespace {

bool Kept(unsigned char c) {
    return c == ' ' || c == '.' || c == ':' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

}  // namespace

std::string UrlEncode(std::string_view text, bool blankAsPlus) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // The cast keeps bytes above 0x7F from turning negative, so c >> 4 indexes Hex within
        // 0..15.
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out += blankAsPlus ? "+" : "%20";
        } else if (Kept(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // '#' (0x23) gives Hex[2] and Hex[3], so "%23".
            out.push_back(Hex[c >> 4]);
            out.push_back(Hex[c & 0x0F]);
        }
    }
    return out;
}

std::string FileUrl(const std::filesystem::path& absolutePath) {
    return "file://" + UrlEncode(absolutePath.string(), false);
}

}  // namespace trelvix
