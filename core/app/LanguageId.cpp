/*
 * Maps a locale name to a Windows language identifier. It normalises the name, looks it up whole,
 * then looks up its language part alone, and falls back to US English. The lookup is a linear scan
 * of a fixed table of locale strings and their identifiers.
 */
#include "core/app/LanguageId.h"

#include <array>
#include <string>

namespace trelvix {

namespace {

struct TLanguageEntry {
    std::string_view locale;  // "ll" alone gives the language's main identifier
    uint16_t id;
};

// Windows identifiers (primary language | sublanguage << 10).
constexpr std::array<TLanguageEntry, 114> table = {{
    {"ar", 1025}, {"ar_SA", 1025}, {"ar_IQ", 2049}, {"ar_EG", 3073}, {"ar_MA", 6145}, {"ar_AE", 14337},
    {"bg", 1026}, {"bg_BG", 1026},
    {"ca", 1027}, {"ca_ES", 1027},
    {"zh", 2052}, {"zh_TW", 1028}, {"zh_CN", 2052}, {"zh_HK", 3076}, {"zh_SG", 4100}, {"zh_MO", 5124},
    {"cs", 1029}, {"cs_CZ", 1029},
    {"da", 1030}, {"da_DK", 1030},
    {"de", 1031}, {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079}, {"de_LU", 4103}, {"de_LI", 5127},
    {"el", 1032}, {"el_GR", 1032},
    {"en", 1033}, {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
    {"en_IE", 6153}, {"en_ZA", 7177}, {"en_IN", 16393}, {"en_SG", 18441},
    {"es", 3082}, {"es_ES", 3082}, {"es_MX", 2058}, {"es_CO", 9226}, {"es_AR", 11274}, {"es_CL", 13322},
    {"es_US", 21514},
    {"fi", 1035}, {"fi_FI", 1035},
    {"fr", 1036}, {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108}, {"fr_LU", 5132},
    {"he", 1037}, {"he_IL", 1037},
    {"hu", 1038}, {"hu_HU", 1038},
    {"is", 1039}, {"is_IS", 1039},
    {"it", 1040}, {"it_IT", 1040}, {"it_CH", 2064},
    {"ja", 1041}, {"ja_JP", 1041},
    {"ko", 1042}, {"ko_KR", 1042},
    {"nl", 1043}, {"nl_NL", 1043}, {"nl_BE", 2067},
    {"nb", 1044}, {"nb_NO", 1044}, {"nn", 2068}, {"nn_NO", 2068}, {"no", 1044},
    {"pl", 1045}, {"pl_PL", 1045},
    {"pt", 1046}, {"pt_BR", 1046}, {"pt_PT", 2070},
    {"ro", 1048}, {"ro_RO", 1048},
    {"ru", 1049}, {"ru_RU", 1049},
    {"hr", 1050}, {"hr_HR", 1050},
    {"sk", 1051}, {"sk_SK", 1051},
    {"sv", 1053}, {"sv_SE", 1053}, {"sv_FI", 2077},
    {"th", 1054}, {"th_TH", 1054},
    {"tr", 1055}, {"tr_TR", 1055},
    {"id", 1057}, {"id_ID", 1057},
    {"uk", 1058}, {"uk_UA", 1058},
    {"sl", 1060}, {"sl_SI", 1060},
    {"et", 1061}, {"et_EE", 1061},
    {"lv", 1062}, {"lv_LV", 1062},
    {"lt", 1063}, {"lt_LT", 1063},
    {"fa", 1065}, {"fa_IR", 1065},
    {"vi", 1066}, {"vi_VN", 1066},
    {"hi", 1081}, {"hi_IN", 1081},
    {"ms", 1086}, {"ms_MY", 1086},
}};

constexpr uint16_t UsEnglish = 1033;

// The first match wins. 0 stands for no entry, and no table identifier is 0.
uint16_t Find(std::string_view locale) {
    for (const TLanguageEntry& e : table)
        if (e.locale == locale) return e.id;
    return 0;
}

}  // namespace

uint16_t LanguageIdFromLocale(std::string_view localeName) {
    // "de_DE.UTF-8@euro" -> "de_DE"; "zh-TW" -> "zh_TW".
    std::string name(localeName.substr(0, localeName.find_first_of(".@")));
    for (char& c : name)
        if (c == '-') c = '_';
    if (uint16_t id = Find(name)) return id;
    // Retries with the language alone, so "de_BR" becomes "de" and gives 1031. A name without '_'
    // is looked up whole again, so "C" and an empty name both end in US English.
    if (uint16_t id = Find(std::string_view(name).substr(0, name.find('_')))) return id;
    return UsEnglish;
}

}  // namespace trelvix
