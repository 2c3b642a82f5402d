#pragma once
// A profile (INI) file read the way Windows reads one: "[Section]" headers
// and "key=value" lines, section and key names compared without case, the
// first matching section and the first matching key in it win; names and
// values are trimmed of blanks and a value in matching quotes loses them.
// Bytes are kept as they are (8-bit text); lines may end in CR LF or LF.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trelvix {

class TIniFile {
public:
    TIniFile() = default;
    // Reads the file; a missing or unreadable file reads as empty.
    explicit TIniFile(const std::filesystem::path& file);
    static TIniFile FromText(std::string_view text);

    // The value of key in section, or `fallback` when the section or the key
    // is missing. A key present with an empty value yields the empty text.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

private:
    struct TSection {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    void Parse(std::string_view text);
    const std::string* Find(std::string_view section, std::string_view key) const;

    std::vector<TSection> sections_;
};

}  // namespace trelvix
