#include "core/map/TTileCache.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

TEST(TileCache, OneFolderPerTileServer) {
    const struct {
        const char* server;
        const char* folder;
    } cases[] = {
        {"https://tile.openstreetmap.org/{z}/{x}/{y}.png", "tile.openstreetmap.org"},
        {"http://127.0.0.1:8080/{z}/{x}/{y}.png", "127.0.0.1_8080"},
        {"http://user:secret@tiles.example.org/t?z={z}", "tiles.example.org"},
        {"http://[::1]:81/{z}/{x}/{y}.png", "___1__81"},
        {"http://../{z}", "_"},  // never a way out of the root
        {"{z}/{x}/{y}", "_z_"},
    };
    for (const auto& c : cases) EXPECT_EQ(TTileCache::FolderFor("/cache", c.server), fs::path("/cache") / c.folder) << c.server;
}

TEST(TileCache, RootIsTheXdgCacheFolder) {
    const std::string savedXdg = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/ann", 1);
    ::setenv("XDG_CACHE_HOME", "/var/cache/ann", 1);
    EXPECT_EQ(TTileCache::DefaultRoot(), fs::path("/var/cache/ann/trelvix/tiles"));
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);  // not absolute: ignored
    EXPECT_EQ(TTileCache::DefaultRoot(), fs::path("/home/ann/.cache/trelvix/tiles"));
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(TTileCache::DefaultRoot(), fs::path("/home/ann/.cache/trelvix/tiles"));
    ::unsetenv("HOME");
    EXPECT_EQ(TTileCache::DefaultRoot(), fs::path());
    if (!savedHome.empty()) ::setenv("HOME", savedHome.c_str(), 1);
    if (!savedXdg.empty()) ::setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
}

TEST(TileCache, KeepsTilesThatLieOnTheMap) {
    test::TTempDir dir;
    TTileCache cache(dir / "server", 1000);
    EXPECT_FALSE(cache.Read({3, 2, 5}));
    cache.Store({3, 2, 5}, "tile 325");
    EXPECT_EQ(ReadBytes(dir / "server" / "3" / "2" / "5.png"), "tile 325");
    EXPECT_EQ(cache.Read({3, 2, 5}), "tile 325");
    EXPECT_EQ(cache.SizeBytes(), 8u);
    cache.Store({3, 2, 5}, "new 325");  // replaced, counted once
    EXPECT_EQ(cache.Read({3, 2, 5}), "new 325");
    EXPECT_EQ(cache.SizeBytes(), 7u);
    // Off the map, or empty: neither kept nor looked for.
    for (const TTileKey key : {TTileKey{3, 8, 0}, TTileKey{3, 0, 8}, TTileKey{-1, 0, 0}, TTileKey{25, 0, 0}, TTileKey{0, -1, 0}}) {
        cache.Store(key, "x");
        EXPECT_FALSE(cache.Read(key)) << key.Z << "/" << key.X << "/" << key.Y;
    }
    cache.Store({0, 0, 0}, "");
    EXPECT_FALSE(cache.Read({0, 0, 0}));
    EXPECT_EQ(cache.SizeBytes(), 7u);
}

TEST(TileCache, WithoutALimitNothingIsKept) {
    test::TTempDir dir;
    TTileCache cache(dir / "server", 0);
    cache.Store({1, 1, 1}, "tile");
    EXPECT_FALSE(fs::exists(dir / "server" / "1" / "1" / "1.png"));
    WriteBytes(dir / "server" / "1" / "1" / "1.png", "old");  // nor served
    EXPECT_FALSE(cache.Read({1, 1, 1}));
}

// 400-byte tiles under a 1000-byte limit: the third goes over it, and the
// cache drops the tiles used longest ago until it holds at most 900 bytes.
TEST(TileCache, OverTheLimitTheLeastRecentlyUsedGoFirst) {
    test::TTempDir dir;
    const std::string tile(400, 't');
    {
        // Tiles of an earlier run are counted.
        TTileCache earlier(dir / "server", 1000);
        earlier.Store({5, 1, 1}, tile);
        earlier.Store({5, 1, 2}, tile);
    }
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(dir / "server" / "5" / "1" / "1.png", now - std::chrono::hours(3));
    fs::last_write_time(dir / "server" / "5" / "1" / "2.png", now - std::chrono::hours(2));
    TTileCache cache(dir / "server", 1000);
    EXPECT_EQ(cache.SizeBytes(), 800u);
    ASSERT_TRUE(cache.Read({5, 1, 1}));  // used now: 1/2 is the oldest
    cache.Store({5, 1, 3}, tile);
    EXPECT_TRUE(fs::exists(dir / "server" / "5" / "1" / "1.png"));
    EXPECT_FALSE(fs::exists(dir / "server" / "5" / "1" / "2.png"));
    EXPECT_TRUE(fs::exists(dir / "server" / "5" / "1" / "3.png"));
    EXPECT_EQ(cache.SizeBytes(), 800u);
    // A tile larger than the whole limit is not kept and pushes nothing out.
    cache.Store({5, 1, 4}, std::string(1001, 'x'));
    EXPECT_FALSE(fs::exists(dir / "server" / "5" / "1" / "4.png"));
    EXPECT_EQ(cache.SizeBytes(), 800u);
}

}  // namespace
}  // namespace trelvix
