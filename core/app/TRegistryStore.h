#pragma once
// A registry of our own: one text file per hive, sections named by key path,
// typed values. Key paths and value names compare without case, as the
// Windows registry does, and keep the spelling they were created with.
// Every change is written through at once, atomically.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

struct TRegValue {
    enum class TType { DWord, Binary, String };
    TType type = TType::DWord;
    uint32_t dword = 0;
    std::vector<uint8_t> binary;
    std::string text;

    static TRegValue FromDWord(uint32_t v) { return {TType::DWord, v, {}, {}}; }
    static TRegValue FromBinary(std::vector<uint8_t> v) { return {TType::Binary, 0, std::move(v), {}}; }
    static TRegValue FromString(std::string v) { return {TType::String, 0, {}, std::move(v)}; }
};

class TRegistryStore {
public:
    // file: the hive's file, e.g. ~/.config/trelvix/HKEY_LOCAL_MACHINE.reg.
    explicit TRegistryStore(std::filesystem::path file);

    // The folder for the hives: $XDG_CONFIG_HOME/trelvix or ~/.config/trelvix.
    static std::filesystem::path DefaultFolder();
    // The hives' files in that folder: the program's settings, and the browser's.
    static constexpr const char* MachineHive = "HKEY_LOCAL_MACHINE.reg";
    static constexpr const char* UserHive = "HKEY_CURRENT_USER.reg";

    bool KeyExists(const std::string& keyPath) const;
    void CreateKey(const std::string& keyPath);
    bool ValueExists(const std::string& keyPath, const std::string& name) const;
    std::optional<TRegValue> ReadValue(const std::string& keyPath, const std::string& name) const;
    void WriteValue(const std::string& keyPath, const std::string& name, TRegValue value);

    // Typed reads as the settings use them: throw ETrelvixError(Settings) when
    // the value is missing or of another type ("Invalid data type for '...'").
    int32_t ReadInteger(const std::string& keyPath, const std::string& name) const;
    std::string ReadString(const std::string& keyPath, const std::string& name) const;
    std::vector<uint8_t> ReadBinary(const std::string& keyPath, const std::string& name) const;

    const std::filesystem::path& File() const { return file_; }

private:
    struct TKey {
        std::string path;
        std::vector<std::pair<std::string, TRegValue>> values;
    };
    void Load() const;
    void Save() const;
    TKey* FindKey(const std::string& keyPath) const;

    std::filesystem::path file_;
    mutable bool loaded_ = false;
    mutable std::vector<TKey> keys_;
};

}  // namespace trelvix
