/*
 * Keeps a hive as an in-memory list of keys, each with its named typed values, loaded from a text
 * file the first time FindKey runs and rewritten whole by Save after each CreateKey or WriteValue.
 * The file has "[\path]" headers followed by lines such as "name"=dword:0000002a, "name"=hex:0a,ff
 * or "name"="text", plus ';' comment lines. loaded_ and keys_ are mutable so const readers can
 * load; Save writes only keys_, so both writers call FindKey first, or an unloaded store would
 * replace the file with an empty one.
 */
#include "core/app/TRegistryStore.h"
#include "core/app/FileNameText.h"

#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <cstdlib>
#include <strings.h>

namespace trelvix {

namespace {

// strcasecmp folds case; names of different length are rejected before it is called.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Key paths are compared without their leading and trailing backslashes.
std::string NormalKey(const std::string& path) {
    // "\Software\Trelvix\" becomes "Software\Trelvix"; Save writes one leading backslash back,
    // which Load strips again.
    size_t b = 0, e = path.size();
    while (b < e && path[b] == '\\') ++b;
    while (e > b && path[e - 1] == '\\') --e;
    return path.substr(b, e - b);
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Backslash and quote get a backslash before them and a newline becomes \n, so every value
        // stays on one line and Unquote restores it exactly.
        if (c == '\\' || c == '"') out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Reads a quoted text at s[pos]; returns false when it is not one.
bool Unquote(const std::string& s, size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        // Any escaped character stands for itself except n, which is a newline; a text with no
        // closing quote returns false.
        if (c == '\\' && pos + 1 < s.size()) {
            c = s[++pos];
            if (c == 'n') c = '\n';
        }
        out.push_back(c);
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

TRegistryStore::TRegistryStore(std::filesystem::path file) : file_(std::move(file)) {}

// Empty variables count as unset; with neither set, a relative folder in the current directory is
// used.
std::filesystem::path TRegistryStore::DefaultFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "trelvix";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "trelvix";
    return std::filesystem::path(".trelvix");
}

void TRegistryStore::Load() const {
    // The file is parsed once; loaded_ is set only after the whole file parsed, so a throw leaves
    // keys_ untouched and the next call tries again. A missing file reads as no keys.
    if (loaded_) return;
    const std::string error = "Unable to read the settings file " + FileNameText(file_);
    std::string content;
    ReadWholeFile(file_, content, error);
    std::vector<TKey> keys;
    size_t lineNo = 0;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // CR LF files parse like LF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        auto bad = [&] {
            return ETrelvixError(TErrorKind::Settings, error,
                                 "unreadable line " + std::to_string(lineNo));
        };
        if (line[0] == '[') {
            if (line.back() != ']') throw bad();
            keys.push_back({NormalKey(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        // A value line before any header, or a name not quoted or not followed at once by '=', is
        // unreadable; no blanks are allowed around '='.
        if (keys.empty()) throw bad();
        size_t p = 0;
        std::string name;
        if (!Unquote(line, p, name) || p >= line.size() || line[p] != '=') throw bad();
        ++p;
        const std::string rest = line.substr(p);
        TRegValue value;
        if (rest.rfind("dword:", 0) == 0) {
            const std::string hex = rest.substr(6);
            // Exactly eight hex digits: "dword:0000002a" gives 42.
            if (hex.size() != 8) throw bad();
            uint32_t v = 0;
            for (char c : hex) {
                const int d = HexDigit(c);
                if (d < 0) throw bad();
                v = v * 16 + static_cast<uint32_t>(d);
            }
            value = TRegValue::FromDWord(v);
        } else if (rest.rfind("hex:", 0) == 0) {
            std::vector<uint8_t> bytes;
            const std::string hex = rest.substr(4);
            for (size_t i = 0; i < hex.size();) {
                // Two digits per byte, commas between: "hex:0a,ff" gives {10, 255}; an odd digit
                // count throws, and "hex:" alone gives no bytes.
                if (i + 1 >= hex.size()) throw bad();
                const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
                if (hi < 0 || lo < 0) throw bad();
                bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
                i += 2;
                if (i < hex.size() && hex[i++] != ',') throw bad();
            }
            value = TRegValue::FromBinary(std::move(bytes));
        } else {
            size_t q = p;
            std::string text;
            // The quoted text must end the line.
            if (!Unquote(line, q, text) || q != line.size()) throw bad();
            value = TRegValue::FromString(std::move(text));
        }
        // Duplicate keys and names are all kept; lookups find the first.
        keys.back().values.emplace_back(std::move(name), std::move(value));
    }
    keys_ = std::move(keys);
    loaded_ = true;
}

void TRegistryStore::Save() const {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "; Trelvix settings hive\n";
    for (const TKey& key : keys_) {
        out += "\n[\\" + key.path + "]\n";
        for (const auto& [name, value] : key.values) {
            out += Quote(name) + "=";
            switch (value.type) {
            case TRegValue::TType::DWord:
                out += "dword:";
                // Always eight lowercase digits, most significant first, which is what Load
                // requires.
                for (int shift = 28; shift >= 0; shift -= 4) out.push_back(hex[(value.dword >> shift) & 15]);
                break;
            case TRegValue::TType::Binary:
                out += "hex:";
                for (size_t i = 0; i < value.binary.size(); ++i) {
                    if (i) out.push_back(',');
                    out.push_back(hex[value.binary[i] >> 4]);
                    out.push_back(hex[value.binary[i] & 15]);
                }
                break;
            case TRegValue::TType::String:
                out += Quote(value.text);
                break;
            }
            out.push_back('\n');
        }
    }
    std::error_code ec;
    // A failure here is ignored; WriteFileAtomically then fails with its own error if the folder
    // is missing.
    std::filesystem::create_directories(file_.parent_path(), ec);
    WriteFileAtomically(file_, out, "Unable to write the settings file " + FileNameText(file_));
}

TRegistryStore::TKey* TRegistryStore::FindKey(const std::string& keyPath) const {
    Load();
    const std::string wanted = NormalKey(keyPath);
    for (TKey& key : keys_)
        if (SameName(key.path, wanted)) return &key;
    return nullptr;
}

bool TRegistryStore::KeyExists(const std::string& keyPath) const { return FindKey(keyPath) != nullptr; }

void TRegistryStore::CreateKey(const std::string& keyPath) {
    // An existing key, in any spelling, is left as it is and nothing is written.
    if (FindKey(keyPath)) return;
    keys_.push_back({NormalKey(keyPath), {}});
    Save();
}

bool TRegistryStore::ValueExists(const std::string& keyPath, const std::string& name) const {
    return ReadValue(keyPath, name).has_value();
}

std::optional<TRegValue> TRegistryStore::ReadValue(const std::string& keyPath,
                                                   const std::string& name) const {
    const TKey* key = FindKey(keyPath);
    if (!key) return std::nullopt;
    for (const auto& [n, v] : key->values)
        if (SameName(n, name)) return v;
    return std::nullopt;
}

void TRegistryStore::WriteValue(const std::string& keyPath, const std::string& name, TRegValue value) {
    TKey* key = FindKey(keyPath);
    if (!key) {
        // FindKey has loaded the file, so the new key joins the loaded keys and Save keeps them;
        // key is taken after push_back, which may move the vector.
        keys_.push_back({NormalKey(keyPath), {}});
        key = &keys_.back();
    }
    bool replaced = false;
    for (auto& [n, v] : key->values)
        if (SameName(n, name)) {
            v = value;  // the stored name keeps its first spelling
            replaced = true;
            break;
        }
    if (!replaced) key->values.emplace_back(name, std::move(value));
    // If Save throws, the change stays in memory and is written by the next Save.
    Save();
}

namespace {
// Missing values and values of another type give the same message.
ETrelvixError InvalidType(const std::string& name) {
    return ETrelvixError(TErrorKind::Settings, "Invalid data type for '" + name + "'");
}
}  // namespace

int32_t TRegistryStore::ReadInteger(const std::string& keyPath, const std::string& name) const {
    const auto v = ReadValue(keyPath, name);
    if (!v || v->type != TRegValue::TType::DWord) throw InvalidType(name);
    // The 32 bits read as signed: dword ffffffff gives -1.
    return static_cast<int32_t>(v->dword);
}

std::string TRegistryStore::ReadString(const std::string& keyPath, const std::string& name) const {
    const auto v = ReadValue(keyPath, name);
    if (!v || v->type != TRegValue::TType::String) throw InvalidType(name);
    return v->text;
}

std::vector<uint8_t> TRegistryStore::ReadBinary(const std::string& keyPath, const std::string& name) const {
    const auto v = ReadValue(keyPath, name);
    if (!v || v->type != TRegValue::TType::Binary) throw InvalidType(name);
    return v->binary;
}

}  // namespace trelvix
