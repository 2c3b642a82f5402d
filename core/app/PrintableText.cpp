/*
 * Utf8CharLength checks one character by its lead byte and the range its second byte must fall in.
 * PrintableText walks the bytes through that check, copying good characters and escaping the rest.
 * PrintablePath applies it to the folder and the name separately.
 */
#include "core/app/PrintableText.h"

namespace trelvix {

size_t Utf8CharLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    size_t n = 0;
    // The lead byte narrows this range: after 0xE0 the second byte must be 0xA0..0xBF, which turns
    // away overlong three-byte forms.
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) n = 3;
    else if (c == 0xED) n = 3, hi = 0x9F;  // no surrogates
    else if (c >= 0xEE && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) n = 4, hi = 0x8F;  // nothing beyond U+10FFFF
    else return 0;
    if (text.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

std::string PrintableText(std::string_view bytes, size_t limit) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    auto escape = [&out](unsigned char c) {
        out.append("\\x");
        out.push_back(Hex[c >> 4]);
        out.push_back(Hex[c & 15]);
    };
    size_t shown = 0, i = 0;
    // The limit counts characters, not bytes: an escaped byte and a four-byte character each use
    // one.
    while (i < bytes.size() && shown < limit) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const size_t n = Utf8CharLength(bytes.substr(i));
        // C1 controls (U+0080..U+009F) act on terminals as ESC sequences do.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0;
        // A bad byte is escaped alone and the walk goes on at the next byte, so in "\xC3(" the '('
        // still shows as itself.
        if (n == 0 || c < 0x20 || c == 0x7F || c == '\\') {
            escape(c);
            ++i;
        } else if (c1) {
            escape(c);
            escape(static_cast<unsigned char>(bytes[i + 1]));
            i += 2;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
        ++shown;
    }
    if (i < bytes.size()) out.append("...");
    return out;
}

std::string PrintablePath(std::string_view path, size_t limit) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return PrintableText(path, limit);
    // The folder is given its own length as the limit, so it is never cut.
    return PrintableText(path.substr(0, slash + 1), path.size()) + PrintableText(path.substr(slash + 1), limit);
}

}  // namespace trelvix
