/*
 * Parses profile text into sections kept in file order, each holding its key/value pairs in file
 * order, and answers lookups by scanning that list. The constructor and FromText both go through
 * Parse, and ReadString and ValueExists share Find, so the first section and the first key whose
 * names match without ASCII case win.
 */
#include "core/app/TIniFile.h"

#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <algorithm>

namespace trelvix {

namespace {

// Strips blanks at both ends, CR included, so CR LF lines parse like LF lines; an all-blank text
// yields the empty view.
std::string_view Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Folds ASCII only: bytes outside A-Z, such as 8-bit letters, must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Lower(x) == Lower(y);
           });
}

}  // namespace

TIniFile::TIniFile(const std::filesystem::path& file) {
    std::string text;
    // A missing file and a failed read both leave no sections: ReadWholeFile returns false with
    // text empty for a missing file, and its errors are caught here.
    try {
        ReadWholeFile(file, text, file.string());
    } catch (const ETrelvixError&) {
        return;  // read as far as possible: here, nothing
    }
    Parse(text);
}

TIniFile TIniFile::FromText(std::string_view text) {
    TIniFile ini;
    ini.Parse(text);
    return ini;
}

void TIniFile::Parse(std::string_view text) {
    // A leading UTF-8 byte order mark is dropped so that a first header is still seen to start
    // with '['.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    TSection* current = nullptr;  // lines before the first header belong to no section
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // The name runs to the first ']' or, without one, to the line's end: "[ Main ]" and
            // "[Main" both give "Main".
            std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
            sections_.push_back({std::string(name), {}});
            // current points into sections_, which push_back may move, but it is reset to the new
            // last element right after each push, and only that last section is ever appended to.
            current = &sections_.back();
            continue;
        }
        const size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos) continue;
        std::string_view key = Trim(line.substr(0, eq));
        std::string_view value = Trim(line.substr(eq + 1));
        // Only a matching pair is removed: 'abc' gives abc, while "abc' and a lone quote stay as
        // written.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        current->values.emplace_back(std::string(key), std::string(value));
    }
}

const std::string* TIniFile::Find(std::string_view section, std::string_view key) const {
    auto s = std::find_if(sections_.begin(), sections_.end(),
                          [&](const TSection& x) { return SameName(x.name, section); });
    if (s == sections_.end()) return nullptr;
    for (const auto& [name, value] : s->values)
        if (SameName(name, key)) return &value;
    return nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    const std::string* value = Find(section, key);
    return value ? *value : std::string(fallback);
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return Find(section, key) != nullptr;
}

}  // namespace trelvix
