#include "core/map/TTileCache.h"

#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace trelvix {

namespace fs = std::filesystem;

namespace {

constexpr const char* TileSuffix = ".png";

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

bool TTileKey::Valid() const {
    if (Z < 0 || Z > 24) return false;
    const int64_t side = int64_t(1) << Z;
    return X >= 0 && Y >= 0 && X < side && Y < side;
}

fs::path TTileCache::DefaultRoot() {
    std::string base = EnvironmentValue("XDG_CACHE_HOME");
    // A relative XDG path is to be ignored, as the base directory rules say.
    if (base.empty() || base.front() != '/') {
        const std::string home = EnvironmentValue("HOME");
        if (home.empty()) return {};
        base = home + "/.cache";
    }
    return fs::path(base) / "trelvix" / "tiles";
}

fs::path TTileCache::FolderFor(const fs::path& root, std::string_view tileServer) {
    // "https://a.tile.example.org:8080/{z}/..." -> "a.tile.example.org_8080";
    // anything but letters, digits, '.' and '-' becomes '_'.
    std::string_view rest = tileServer;
    if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    std::string name;
    for (const char c : rest) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        name += plain ? c : '_';
    }
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "_";
    return root / name;
}

TTileCache::TTileCache(fs::path folder, uint64_t limitBytes) : folder_(std::move(folder)), limit_(limitBytes) {}

fs::path TTileCache::PathOf(const TTileKey& key) const {
    return folder_ / std::to_string(key.Z) / std::to_string(key.X) / (std::to_string(key.Y) + TileSuffix);
}

std::optional<std::string> TTileCache::Read(const TTileKey& key) {
    if (!key.Valid() || limit_ == 0) return std::nullopt;
    const fs::path file = PathOf(key);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.good() && !in.eof()) return std::nullopt;
    std::error_code ec;
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);  // used now
    return std::move(bytes).str();
}

void TTileCache::Store(const TTileKey& key, std::string_view bytes) {
    if (!key.Valid() || bytes.empty() || bytes.size() > limit_) return;
    Count();
    const fs::path file = PathOf(key);
    std::error_code ec;
    const uintmax_t before = fs::is_regular_file(file, ec) ? fs::file_size(file, ec) : 0;
    fs::create_directories(file.parent_path(), ec);
    try {
        WriteFileAtomically(file, bytes, "Cannot keep the map tile \"" + file.string() + "\"");
    } catch (const ETrelvixError&) {
        return;  // a tile not kept is fetched again next time
    }
    *size_ = *size_ - std::min<uint64_t>(*size_, before) + bytes.size();
    Trim();
}

uint64_t TTileCache::SizeBytes() {
    Count();
    return *size_;
}

void TTileCache::Count() {
    if (size_) return;
    uint64_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == TileSuffix) total += it->file_size(ec);
    size_ = total;
}

void TTileCache::Trim() {
    if (*size_ <= limit_) return;
    struct TFile {
        fs::path path;
        fs::file_time_type used;
        uintmax_t size;
    };
    std::vector<TFile> files;
    std::error_code ec;
    uint64_t total = 0;
    for (fs::recursive_directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != TileSuffix) continue;
        TFile f{it->path(), it->last_write_time(ec), it->file_size(ec)};
        total += f.size;
        files.push_back(std::move(f));
    }
    // Longest unused first; the same time in path order, so a trim is the same every time.
    std::sort(files.begin(), files.end(), [](const TFile& a, const TFile& b) {
        return a.used != b.used ? a.used < b.used : a.path < b.path;
    });
    // Down to nine tenths of the limit, so that a full cache is not looked
    // through again for every new tile.
    const uint64_t goal = limit_ - limit_ / 10;
    for (const TFile& f : files) {
        if (total <= goal) break;
        if (fs::remove(f.path, ec)) total -= f.size;
    }
    size_ = total;
}

}  // namespace trelvix
