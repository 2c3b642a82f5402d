// The two hive files read as the data module's start-up reads them (the
// browser hive, then the settings hive, the first run writing defaults),
// then the writers a download and a KMZ export use. The input holds both
// hives, cut at the first NUL byte: settings hive before it, browser hive after.
// Whatever the store wrote must read back.
#include "tests/fuzz/FuzzSupport.h"
#include "core/app/SafeFile.h"
#include "core/app/TRegistryStore.h"
#include "core/app/TSettings.h"
#include "core/app/TrelvixError.h"

#include <string>

using namespace trelvix;

namespace {

// A hive the store wrote (the file is no longer the input's) read back
// through a fresh store.
void MustReadBack(const std::filesystem::path& file, std::string_view input, const std::string& keyPath) {
    std::string now;
    try {
        if (!ReadWholeFile(file, now, file.string()) || now == input) return;
    } catch (const ETrelvixError&) {
        return;
    }
    TRegistryStore again(file);
    try {
        (void)again.KeyExists(keyPath);
    } catch (const ETrelvixError& e) {
        std::fprintf(stderr, "a hive the store wrote does not read back: %s\n", e.what());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const size_t cut = input.find('\0');
    const std::filesystem::path folder = fuzz::FreshTempDir();
    const std::filesystem::path machineFile = folder / "HKEY_LOCAL_MACHINE.reg";
    const std::filesystem::path userFile = folder / "HKEY_CURRENT_USER.reg";
    fuzz::WriteBytes(machineFile, input.substr(0, cut));
    if (cut != std::string_view::npos) fuzz::WriteBytes(userFile, input.substr(cut + 1));
    const bool machineRead = [&] {
        try {
            TRegistryStore probe(machineFile);
            (void)probe.KeyExists("");
            return true;
        } catch (const ETrelvixError&) {
            return false;
        }
    }();

    TRegistryStore machine(machineFile), user(userFile);
    TSettingsStore store(machine, user, [](const std::string&) { return false; });
    TSettings settings;
    (void)store.DataModuleCreate(settings, "Trelvix");
    FUZZ_CHECK(settings.RecordInterval >= 1);
    try {
        store.WriteDownload(settings.DayLightSavingTime, settings.MesureUnit);
        store.WriteKmz(settings.RecordInterval, settings.TimeZoneDifferent);
        store.WriteGoogleEarthPath(settings.GoogleEarthPath + "\n\"\\");
        FUZZ_CHECK(machine.ReadString(store.KeyPath(), "GoogleEarthPath") == settings.GoogleEarthPath + "\n\"\\");
    } catch (const ETrelvixError&) {
        // A hive that did not read is never written over: the writers say so.
        FUZZ_CHECK(!machineRead);
    }
    MustReadBack(machineFile, input.substr(0, cut), store.KeyPath());
    MustReadBack(userFile, cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1),
                 TSettingsStore::BrowserKey);
    return 0;
}
