#include "core/app/TSettings.h"

#include "core/app/TrelvixError.h"

#include <cmath>
#include <cstring>

namespace trelvix {

namespace {

std::vector<uint8_t> DoubleBytes(double value) {
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &value, 8);  // little-endian on every target we build for
    return bytes;
}

}  // namespace

TSettingsStore::TSettingsStore(TRegistryStore& machine, TRegistryStore& user, TFileExists fileExists)
    : machine_(machine), user_(user), fileExists_(std::move(fileExists)) {}

std::string TSettingsStore::KeyPathFor(const std::string& applicationTitle) {
    return "\\Software\\" + applicationTitle.substr(0, 255);
}

std::optional<std::string> TSettingsStore::DataModuleCreate(TSettings& settings,
                                                            const std::string& applicationTitle) {
    // Writers need the key even when the browser step fails.
    keyPath_ = KeyPathFor(applicationTitle);
    std::optional<std::string> error;
    try {
        BrowserLimit();
        try {
            ReadSettings(settings);
        } catch (const ETrelvixError&) {
            // Settings that could not be read keep their initial values.
        }
    } catch (const ETrelvixError& e) {
        error = e.FullMessage();
    }
    // The exports divide by the interval: a stored 0 or a missing value reads as 1.
    settings.RecordInterval = UsableRecordInterval(settings.RecordInterval);
    return error;
}

void TSettingsStore::BrowserLimit() {
    // Raises the browser's script limit so the map page's long loops run.
    if (user_.KeyExists(BrowserKey) && user_.ValueExists(BrowserKey, MaxScriptStatements)) {
        if (user_.ReadInteger(BrowserKey, MaxScriptStatements) < ScriptStatementsFloor)
            user_.WriteValue(BrowserKey, MaxScriptStatements, TRegValue::FromDWord(ScriptStatementsFloor));
        return;
    }
    user_.CreateKey(BrowserKey);
    user_.WriteValue(BrowserKey, MaxScriptStatements, TRegValue::FromDWord(ScriptStatementsFloor));
}

void TSettingsStore::ReadSettings(TSettings& settings) {
    if (machine_.KeyExists(keyPath_)) {
        if (machine_.ValueExists(keyPath_, "TimeZoneDifferent"))
            settings.TimeZoneDifferent = machine_.ReadInteger(keyPath_, "TimeZoneDifferent");
        if (machine_.ValueExists(keyPath_, "RecordInterval"))
            settings.RecordInterval = machine_.ReadInteger(keyPath_, "RecordInterval");
        if (machine_.ValueExists(keyPath_, "DayLightSavingTime")) {
            const std::vector<uint8_t> bytes = machine_.ReadBinary(keyPath_, "DayLightSavingTime");
            if (bytes.size() != 8)
                throw ETrelvixError(TErrorKind::Settings, "Invalid data type for 'DayLightSavingTime'");
            std::memcpy(&settings.DayLightSavingTime, bytes.data(), 8);
        }
        // A number that names no unit (written by hand, or by a later
        // version) reads as metric, the first run's unit; the value stays.
        if (machine_.ValueExists(keyPath_, "MesureUnit"))
            settings.MesureUnit =
                MeasureUnitOf(machine_.ReadInteger(keyPath_, "MesureUnit")).value_or(TMeasureUnit::Metric);
        if (machine_.ValueExists(keyPath_, "GoogleEarthPath"))
            settings.GoogleEarthPath = machine_.ReadString(keyPath_, "GoogleEarthPath");
        ReadTimeZone(settings);
        return;
    }
    settings.TimeZoneDifferent = 0;
    settings.RecordInterval = 1;
    settings.MesureUnit = TMeasureUnit::Metric;
    settings.DayLightSavingTime = 0.0;
    machine_.CreateKey(keyPath_);
    machine_.WriteValue(keyPath_, "TimeZoneDifferent", TRegValue::FromDWord(0));
    machine_.WriteValue(keyPath_, "RecordInterval", TRegValue::FromDWord(1));
    machine_.WriteValue(keyPath_, "MesureUnit", TRegValue::FromDWord(0));
    machine_.WriteValue(keyPath_, "DayLightSavingTime", TRegValue::FromBinary(DoubleBytes(0.0)));
    settings.Zone = SystemZone();
    WriteTimeZone(settings.Zone);
    settings.GoogleEarthPath = DefaultGoogleEarthPath;
    if (fileExists_ && fileExists_(settings.GoogleEarthPath))
        machine_.WriteValue(keyPath_, "GoogleEarthPath", TRegValue::FromString(settings.GoogleEarthPath));
}

void TSettingsStore::ReadTimeZone(TSettings& settings) {
    // An installation from before the zone setting: its download offset,
    // to the minute, so its downloads keep their times.
    const double hours = std::isfinite(settings.DayLightSavingTime) && std::fabs(settings.DayLightSavingTime) <= 24
                             ? settings.DayLightSavingTime : 0.0;
    const TTimeZone downloadOffset = TTimeZone::Fixed(static_cast<int32_t>(std::lround(hours * 60)) * 60);
    if (machine_.ValueExists(keyPath_, "TimeZone")) {
        // A name this system's tzdata does not know is left stored for a
        // later start; this one runs with the download offset.
        settings.Zone = TTimeZone::Parse(machine_.ReadString(keyPath_, "TimeZone")).value_or(downloadOffset);
        return;
    }
    settings.Zone = downloadOffset;
    WriteTimeZone(settings.Zone);
}

void TSettingsStore::WriteTimeZone(const TTimeZone& zone) {
    machine_.WriteValue(keyPath_, "TimeZone", TRegValue::FromString(zone.Name()));
}

std::optional<int32_t> TSettingsStore::ReadCameraOffset(const std::string& folder) const {
    const std::optional<TRegValue> value = machine_.ReadValue(keyPath_ + "\\CameraOffsets", folder);
    if (!value || value->type != TRegValue::TType::DWord) return std::nullopt;
    return static_cast<int32_t>(value->dword);
}

void TSettingsStore::WriteCameraOffset(const std::string& folder, int32_t seconds) {
    machine_.WriteValue(keyPath_ + "\\CameraOffsets", folder, TRegValue::FromDWord(static_cast<uint32_t>(seconds)));
}

void TSettingsStore::WriteDownload(double dayLightSaving, TMeasureUnit mesureUnit) {
    machine_.WriteValue(keyPath_, "DaylightSavingtime", TRegValue::FromBinary(DoubleBytes(dayLightSaving)));
    machine_.WriteValue(keyPath_, "MesureUnit",
                        TRegValue::FromDWord(static_cast<uint32_t>(MeasureUnitNumber(mesureUnit))));
}

void TSettingsStore::WriteKmz(int32_t recordInterval, int32_t timeZoneDifferent) {
    machine_.WriteValue(keyPath_, "RecordInterval", TRegValue::FromDWord(static_cast<uint32_t>(recordInterval)));
    machine_.WriteValue(keyPath_, "TimeZoneDifferent",
                        TRegValue::FromDWord(static_cast<uint32_t>(timeZoneDifferent)));
}

void TSettingsStore::WriteGoogleEarthPath(const std::string& path) {
    machine_.WriteValue(keyPath_, "GoogleEarthPath", TRegValue::FromString(path));
}

}  // namespace trelvix
