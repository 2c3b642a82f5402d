#pragma once
// The machine settings held by the track data module, and the store that
// reads them at start-up and writes them back.
#include "core/app/MeasureUnit.h"
#include "core/app/TRegistryStore.h"
#include "core/app/TimeZone.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace trelvix {

struct TSettings {
    int32_t TimeZoneDifferent = 0;
    int32_t RecordInterval = 0;
    double DayLightSavingTime = 0.0;
    TMeasureUnit MesureUnit = TMeasureUnit::Metric;
    std::string GoogleEarthPath;
    // The one time zone ("TimeZone"): downloads, imports and every UTC we
    // write. Where none is stored, an existing installation's download
    // offset (DayLightSavingTime) becomes a fixed offset, and a first run
    // takes the system's zone.
    TTimeZone Zone;
};

class TSettingsStore {
public:
    static constexpr const char* BrowserKey = "\\Software\\Microsoft\\Internet Explorer\\Styles\\";
    static constexpr const char* MaxScriptStatements = "MaxScriptStatements";
    static constexpr int32_t ScriptStatementsFloor = 50000000;
    // Where Google Earth lives on a Linux desktop; the first run records it
    // only when it is installed there.
    static constexpr const char* DefaultGoogleEarthPath = "/opt/google/earth/pro/google-earth-pro";

    using TFileExists = std::function<bool(const std::string&)>;

    // machine: the settings hive; user: the browser hive.
    TSettingsStore(TRegistryStore& machine, TRegistryStore& user, TFileExists fileExists);

    // The create handler's settings work: the browser limit, then the
    // settings themselves (first run writes the defaults). Returns the error
    // of the browser step, which ends the handler with every setting at its
    // initial value; errors of the settings step are swallowed.
    std::optional<std::string> DataModuleCreate(TSettings& settings, const std::string& applicationTitle);

    // Writers after a download, at a KMZ export and when Google Earth is picked.
    // Each swallows nothing: a failure is an ETrelvixError naming the file.
    void WriteDownload(double dayLightSaving, TMeasureUnit mesureUnit);
    void WriteKmz(int32_t recordInterval, int32_t timeZoneDifferent);
    void WriteGoogleEarthPath(const std::string& path);
    void WriteTimeZone(const TTimeZone& zone);
    // The camera offset (seconds added to each capture time) last used on a
    // photo folder, one value per folder under the key CameraOffsets;
    // nullopt for a folder never mapped.
    std::optional<int32_t> ReadCameraOffset(const std::string& folder) const;
    void WriteCameraOffset(const std::string& folder, int32_t seconds);
    // The system's zone for a first run; tests hand in their own.
    std::function<TTimeZone()> SystemZone = [] { return TTimeZone::System(); };

    const std::string& KeyPath() const { return keyPath_; }
    // The settings key of a program: "\Software\" + its title.
    static std::string KeyPathFor(const std::string& applicationTitle);

private:
    void BrowserLimit();
    void ReadSettings(TSettings& settings);
    void ReadTimeZone(TSettings& settings);

    TRegistryStore& machine_;
    TRegistryStore& user_;
    TFileExists fileExists_;
    std::string keyPath_;
};

// The record interval as the exports use it: below 1 counts as 1.
inline int32_t UsableRecordInterval(int32_t interval) { return interval < 1 ? 1 : interval; }

}  // namespace trelvix
