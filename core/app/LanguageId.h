#pragma once
// The Windows language identifier (the number a language file is named
// after, 1033 for US English) for a system locale name such as "en_US",
// "de_DE.UTF-8" or "zh-TW". A locale whose region is not in the table takes
// its language's main identifier; an unknown language or the C locale
// takes US English.
#include <cstdint>
#include <string_view>

namespace trelvix {

uint16_t LanguageIdFromLocale(std::string_view localeName);

}  // namespace trelvix
