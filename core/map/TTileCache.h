#pragma once
// The map tiles the user has looked at, kept on disk so that places seen
// online show again offline: one folder per tile server under the user's
// cache folder ($XDG_CACHE_HOME/trelvix/tiles, else ~/.cache/trelvix/tiles),
// one file per tile (<z>/<x>/<y>.png). Only tiles the page asked for to show
// are stored; nothing is fetched ahead. Over the size limit the tiles used
// longest ago go first (a tile read counts as used), down to nine tenths of
// the limit.
//
// Owned by the map service on the window's thread; not shared between threads.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

struct TTileKey {
    int Z = 0, X = 0, Y = 0;
    // Zoom 0 to 24 and x, y inside the zoom level's 2^z by 2^z tiles.
    bool Valid() const;
};

class TTileCache {
public:
    // The cache folder for tiles of `tileServer` (its "{z}/{x}/{y}" template):
    // below `root`, a folder named after the server's host and port.
    static std::filesystem::path FolderFor(const std::filesystem::path& root, std::string_view tileServer);
    // $XDG_CACHE_HOME/trelvix/tiles, or $HOME/.cache/trelvix/tiles; empty
    // when neither is set.
    static std::filesystem::path DefaultRoot();

    // limitBytes 0: nothing is stored.
    TTileCache(std::filesystem::path folder, uint64_t limitBytes);

    // The tile's bytes if kept (and marked used now); nullopt otherwise, also
    // when the file cannot be read.
    std::optional<std::string> Read(const TTileKey& key);
    // Keeps the tile (through a temporary beside it, so a crash leaves no
    // half tile), then trims the cache to its limit. A failure to write only
    // leaves the tile out. A tile larger than the whole limit is not kept.
    void Store(const TTileKey& key, std::string_view bytes);

    // The bytes of the tiles kept, as counted since the folder was first looked at.
    uint64_t SizeBytes();
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path PathOf(const TTileKey& key) const;

private:
    void Count();
    void Trim();

    std::filesystem::path folder_;
    uint64_t limit_;
    std::optional<uint64_t> size_;  // counted on first need
};

}  // namespace trelvix
