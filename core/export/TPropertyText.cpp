#include "core/export/TPropertyText.h"

namespace trelvix {

size_t TPropertyText::CutLength(std::string_view text) {
    if (text.size() <= MaxLength) return text.size();
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A UTF-8 continuation byte belongs to the character before it.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters == MaxLength) return i;
        ++characters;
    }
    return text.size();
}

}  // namespace trelvix
