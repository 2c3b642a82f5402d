#include "core/map/TTileCache.h"

#include "core/app/OwnedFile.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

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

bool IsTileImage(std::string_view bytes) {
    static constexpr std::string_view Png("\x89PNG\r\n\x1a\n", 8);
    static constexpr std::string_view Jpeg("\xff\xd8\xff", 3);
    return bytes.size() <= TTileCache::MaxTileBytes && (bytes.starts_with(Png) || bytes.starts_with(Jpeg));
}

bool TTileCache::NoLinkOnTheWay(const TTileKey& key) const {
    const fs::path folders[] = {folder_.parent_path(), folder_, folder_ / std::to_string(key.Z),
                                folder_ / std::to_string(key.Z) / std::to_string(key.X)};
    for (const fs::path& folder : folders) {
        struct stat st {};
        if (::lstat(folder.c_str(), &st) != 0) return errno == ENOENT;
        if (!S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

std::optional<std::string> TTileCache::Read(const TTileKey& key, bool* expired) {
    if (!key.Valid() || limit_ == 0 || !NoLinkOnTheWay(key)) return std::nullopt;
    // Not a link, and no waiting on a FIFO: only a regular file of a tile's
    // size is read at all.
    TOwnedFile file(PathOf(key));
    std::optional<std::string> tile = file.Read(MaxTileBytes);
    if (!tile || !IsTileImage(*tile)) return std::nullopt;
    const struct stat& st = file.Status();
    const auto fetched = std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                               std::chrono::nanoseconds(st.st_mtim.tv_nsec));
    if (expired) *expired = std::chrono::system_clock::now() - fetched > maxAge_;
    // Used now; the time it was fetched stays.
    const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    ::futimens(file.Descriptor(), times);
    return tile;
}

void TTileCache::Store(const TTileKey& key, std::string_view bytes) {
    if (!key.Valid() || !IsTileImage(bytes) || bytes.size() > limit_ || !NoLinkOnTheWay(key)) return;
    Count();
    const fs::path file = PathOf(key);
    struct stat st {};
    uint64_t before = 0;
    if (::lstat(file.c_str(), &st) == 0) {
        // A link under a tile's name is replaced, never written through.
        if (S_ISLNK(st.st_mode) && ::unlink(file.c_str()) != 0) return;
        if (S_ISREG(st.st_mode)) before = static_cast<uint64_t>(st.st_size);
    }
    std::error_code ec;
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

struct TTileCache::TTileFile {
    fs::path path;
    timespec used;
    uint64_t size;
};

namespace {

// "0", "17", "4095": a tile coordinate as the cache names it.
bool Numeric(std::string_view name) {
    return !name.empty() && name.size() <= 8 && name.find_first_not_of("0123456789") == std::string_view::npos;
}

// The real folders (no links) among `folder`'s entries with numeric names.
std::vector<fs::path> NumericFolders(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code walk;
    for (fs::directory_iterator it(folder, walk), end; !walk && it != end; it.increment(walk)) {
        std::error_code look;  // one entry that cannot be looked at ends nothing but itself
        if (Numeric(it->path().filename().string()) && it->symlink_status(look).type() == fs::file_type::directory)
            found.push_back(it->path());
    }
    return found;
}

}  // namespace

std::vector<TTileCache::TTileFile> TTileCache::Tiles() const {
    std::vector<TTileFile> tiles;
    struct stat st {};
    for (const fs::path& folder : {folder_.parent_path(), folder_})
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return tiles;
    for (const fs::path& z : NumericFolders(folder_))
        for (const fs::path& x : NumericFolders(z)) {
            std::error_code walk;
            for (fs::directory_iterator it(x, walk), end; !walk && it != end; it.increment(walk)) {
                const std::string name = it->path().filename().string();
                if (!name.ends_with(TileSuffix) || !Numeric(std::string_view(name).substr(0, name.size() - 4))) continue;
                if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
                tiles.push_back({it->path(), st.st_atim, static_cast<uint64_t>(st.st_size)});
            }
        }
    return tiles;
}

void TTileCache::Count() {
    if (size_) return;
    uint64_t total = 0;
    for (const TTileFile& f : Tiles()) total += f.size;
    size_ = total;
}

void TTileCache::Trim() {
    if (*size_ <= limit_) return;
    std::vector<TTileFile> files = Tiles();
    uint64_t total = 0;
    for (const TTileFile& f : files) total += f.size;
    // Longest unused first; the same time in path order, so a trim is the same every time.
    std::sort(files.begin(), files.end(), [](const TTileFile& a, const TTileFile& b) {
        if (a.used.tv_sec != b.used.tv_sec) return a.used.tv_sec < b.used.tv_sec;
        if (a.used.tv_nsec != b.used.tv_nsec) return a.used.tv_nsec < b.used.tv_nsec;
        return a.path < b.path;
    });
    // Down to nine tenths of the limit, so that a full cache is not looked
    // through again for every new tile.
    const uint64_t goal = limit_ - limit_ / 10;
    std::error_code ec;
    for (const TTileFile& f : files) {
        if (total <= goal) break;
        if (fs::remove(f.path, ec)) total -= f.size;
    }
    size_ = total;
}

}  // namespace trelvix
