// A language file read as the program reads one: the profile reader over the
// file, the eight message texts (each falling back to the built-in one), the
// mode names they carry, and a few control keys of the translations section.
// Also the locale name that picks the file, from the input's first line.
#include "tests/fuzz/FuzzSupport.h"
#include "core/app/LanguageId.h"
#include "core/app/TIniFile.h"
#include "core/app/TInterfaceTexts.h"

#include <array>
#include <optional>
#include <string>

using namespace trelvix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    (void)LanguageIdFromLocale(text.substr(0, text.find('\n')));

    const std::filesystem::path file = fuzz::FreshTempDir() / "1033.lng";
    fuzz::WriteBytes(file, text);
    const TIniFile ini(file);

    // Fresh objects, not the process-wide texts, so no run sees another's.
    std::array<std::string, MessageCount> texts;
    const auto& keys = TInterfaceTexts::Keys();
    for (size_t i = 0; i < MessageCount; ++i)
        texts[i] = ini.ReadString("Messages", keys[i], TInterfaceTexts::BuiltIn(static_cast<TMessage>(i)));
    TInterfaceTexts interfaceTexts;
    TModeNames modes;
    interfaceTexts.SetAll(texts, modes);
    for (int mode = 1; mode <= 4; ++mode) {
        const std::optional<int> found = modes.ModeOf(*modes.Name(mode));
        FUZZ_CHECK(found && *found <= mode);
    }

    for (const char* key : {"ButtonOpen.Caption", "ButtonOpen.Hint", "LabelTotalDistance.Caption", ""})
        (void)ini.ReadString("Translations", key, {});
    (void)ini.ValueExists("translations", "buttonopen.caption");

    // The same text read from memory reads the same.
    const TIniFile fromText = TIniFile::FromText(text);
    for (size_t i = 0; i < MessageCount; ++i)
        FUZZ_CHECK(fromText.ReadString("Messages", keys[i], "\x01") == ini.ReadString("Messages", keys[i], "\x01"));
    return 0;
}
