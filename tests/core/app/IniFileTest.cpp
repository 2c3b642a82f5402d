#include "core/app/LanguageId.h"
#include "core/app/TIniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace trelvix;

namespace {

const char* const sample =
    "\xEF\xBB\xBF"
    "key=before any section\r\n"
    "[translations]\r\n"
    "ButtonDownload.Hint = Get log \r\n"
    "buttondownload.hint=second one loses\r\n"
    "LabelFrom.Caption=\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "; comment=ignored\r\n"
    "no equals sign here\r\n"
    "  [ Messages ]  \n"
    "ModeSport=Run\n"
    "Formula=a=b\n"
    "[TRANSLATIONS]\n"
    "Later=only in the second section of that name\n"
    "[Other]\n"
    "ModeSport=Walk";

}  // namespace

TEST(IniFile, ReadsLikeWindowsProfileFunctions) {
    const TIniFile ini = TIniFile::FromText(sample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Translations", "ButtonDownload.Hint", "Get log"},   // case of both names ignored, blanks trimmed
        {"TRANSLATIONS", "BUTTONDOWNLOAD.HINT", "Get log"},   // first key of that name wins
        {"Translations", "LabelFrom.Caption", ""},            // present but empty: empty, not the fallback
        {"Translations", "Quoted", "  spaced  "},             // matching quotes removed, inside kept
        {"Translations", "; comment", "<fallback>"},
        {"Translations", "Later", "<fallback>"},              // only the first section of a name is read
        {"Translations", "key", "<fallback>"},                // lines before any header belong nowhere
        {"messages", "ModeSport", "Run"},                     // blanks around the section name trimmed
        {"Messages", "Formula", "a=b"},                       // the first "=" separates
        {"Other", "ModeSport", "Walk"},                       // last line without line end
        {"Missing", "ModeSport", "<fallback>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<fallback>"), c.expected) << c.section << "/" << c.key;
    EXPECT_TRUE(ini.ValueExists("translations", "labelfrom.caption"));
    EXPECT_FALSE(ini.ValueExists("Translations", "Later"));
}

TEST(IniFile, FileOnDiskAndMissingFile) {
    const auto dir = std::filesystem::temp_directory_path() / "trelvix_ini_test";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "1033.lng", std::ios::binary) << "[Messages]\r\nMessageForCompleted=Fertig \xE9!\r\n";
    }
    EXPECT_EQ(TIniFile(dir / "1033.lng").ReadString("Messages", "MessageForCompleted", ""), "Fertig \xE9!");
    EXPECT_EQ(TIniFile(dir / "missing.lng").ReadString("Messages", "MessageForCompleted", "Completed!"),
              "Completed!");
    std::filesystem::remove_all(dir);
}

TEST(LanguageId, FromLocaleNames) {
    struct Case {
        const char* locale;
        uint16_t id;
    };
    const Case cases[] = {
        {"en_US", 1033}, {"en_US.UTF-8", 1033}, {"zh_CN", 2052}, {"zh_TW", 1028}, {"zh-TW", 1028},
        {"de_DE.UTF-8@euro", 1031}, {"fr_FR", 1036}, {"ja_JP", 1041}, {"en_GB", 2057}, {"pt_PT", 2070},
        {"de_BE", 1031},  // region not in the table: the language's main identifier
        {"es", 3082},     {"C", 1033}, {"POSIX", 1033}, {"", 1033}, {"xx_YY", 1033},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageIdFromLocale(c.locale), c.id) << c.locale;
}
