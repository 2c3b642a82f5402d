#pragma once
// The map tiles the user has looked at, kept on disk so that places seen
// online show again offline: one folder per tile server under the user's
// cache folder ($XDG_CACHE_HOME/trelvix/tiles, else ~/.cache/trelvix/tiles),
// one file per tile (<z>/<x>/<y>.png). Only tiles the page asked for to show
// are stored, and only bodies that are pictures (a PNG or JPEG signature, at
// most MaxTileBytes); nothing is fetched ahead. A tile's modification time
// is when it was fetched, its access time when it was last used (a read sets
// it). Over the size limit the tiles used longest ago go first, down to nine
// tenths of the limit.
//
// The cache trusts nothing else on disk: it reads, counts and deletes only
// regular files at <z>/<x>/<y>.png with numeric names, and follows no link,
// neither the root, the server's folder nor any level below; whatever else
// lies there (a user's picture, a link, a FIFO, an empty file) is a miss
// and is left alone.
//
// Owned by the map service on the window's thread; not shared between threads.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

struct TTileKey {
    int Z = 0, X = 0, Y = 0;
    // Zoom 0 to 24 and x, y inside the zoom level's 2^z by 2^z tiles.
    bool Valid() const;
};

// Whether `bytes` can be a tile: a PNG or JPEG signature, at most MaxTileBytes.
bool IsTileImage(std::string_view bytes);

class TTileCache {
public:
    static constexpr size_t MaxTileBytes = 1024 * 1024;
    static constexpr std::chrono::hours DefaultMaxAge{24 * 30};

    // The cache folder for tiles of `tileServer` (its "{z}/{x}/{y}" template):
    // below `root`, a folder named after the server's host and port.
    static std::filesystem::path FolderFor(const std::filesystem::path& root, std::string_view tileServer);
    // $XDG_CACHE_HOME/trelvix/tiles, or $HOME/.cache/trelvix/tiles; empty
    // when neither is set.
    static std::filesystem::path DefaultRoot();

    // limitBytes 0: nothing is stored.
    TTileCache(std::filesystem::path folder, uint64_t limitBytes);

    // The tile's bytes if kept (and marked used now); nullopt otherwise, also
    // when the file cannot be read or holds no picture. `expired`, when
    // given, tells whether the tile was fetched longer ago than the age
    // limit (then it is to be fetched again when online).
    std::optional<std::string> Read(const TTileKey& key, bool* expired = nullptr);
    // Keeps the tile (through a temporary beside it, so a crash leaves no
    // half tile), then trims the cache to its limit. A failure to write only
    // leaves the tile out. A tile larger than the whole limit, or what is no
    // picture, is not kept.
    void Store(const TTileKey& key, std::string_view bytes);

    // The bytes of the tiles kept, as counted since the folder was first looked at.
    uint64_t SizeBytes();
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path PathOf(const TTileKey& key) const;
    // Tiles fetched longer ago than this are expired (DefaultMaxAge unless set).
    void SetMaxAge(std::chrono::seconds age) { maxAge_ = age; }

private:
    struct TTileFile;
    // The tiles kept, each regular file at <z>/<x>/<y>.png below the folder,
    // reached through no link. Empty when the folder itself is a link.
    std::vector<TTileFile> Tiles() const;
    // Whether the folders from the root down to the tile's are real folders
    // (or not there yet), none a link.
    bool NoLinkOnTheWay(const TTileKey& key) const;
    void Count();
    void Trim();

    std::filesystem::path folder_;
    uint64_t limit_;
    std::optional<uint64_t> size_;  // counted on first need
    std::chrono::seconds maxAge_ = DefaultMaxAge;
};

}  // namespace trelvix
