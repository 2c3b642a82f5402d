#include "core/map/TTileCache.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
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

// A tile as a server sends it: the PNG signature, then `rest`.
std::string Png(std::string_view rest) { return std::string("\x89PNG\r\n\x1a\n", 8) + std::string(rest); }

TEST(TileCache, KeepsTilesThatLieOnTheMap) {
    test::TTempDir dir;
    TTileCache cache(dir / "server", 1000);
    EXPECT_FALSE(cache.Read({3, 2, 5}));
    cache.Store({3, 2, 5}, Png("tile 325"));
    EXPECT_EQ(ReadBytes(dir / "server" / "3" / "2" / "5.png"), Png("tile 325"));
    EXPECT_EQ(cache.Read({3, 2, 5}), Png("tile 325"));
    EXPECT_EQ(cache.SizeBytes(), 16u);
    cache.Store({3, 2, 5}, Png("new 325"));  // replaced, counted once
    EXPECT_EQ(cache.Read({3, 2, 5}), Png("new 325"));
    EXPECT_EQ(cache.SizeBytes(), 15u);
    // Off the map, or empty: neither kept nor looked for.
    for (const TTileKey key : {TTileKey{3, 8, 0}, TTileKey{3, 0, 8}, TTileKey{-1, 0, 0}, TTileKey{25, 0, 0}, TTileKey{0, -1, 0}}) {
        cache.Store(key, Png("x"));
        EXPECT_FALSE(cache.Read(key)) << key.Z << "/" << key.X << "/" << key.Y;
    }
    cache.Store({0, 0, 0}, "");
    EXPECT_FALSE(cache.Read({0, 0, 0}));
    EXPECT_EQ(cache.SizeBytes(), 15u);
}

TEST(TileCache, WithoutALimitNothingIsKept) {
    test::TTempDir dir;
    TTileCache cache(dir / "server", 0);
    cache.Store({1, 1, 1}, Png("tile"));
    EXPECT_FALSE(fs::exists(dir / "server" / "1" / "1" / "1.png"));
    WriteBytes(dir / "server" / "1" / "1" / "1.png", Png("old"));  // nor served
    EXPECT_FALSE(cache.Read({1, 1, 1}));
}

// Only a picture is a tile: a captive portal's page or an error page that
// came with status 200 is neither kept nor, when found on disk, served.
TEST(TileCache, OnlyPicturesWithinTheBoundAreTiles) {
    test::TTempDir dir;
    TTileCache cache(dir / "server", 10 * 1024 * 1024);
    const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + "jfif";
    const std::string atTheBound = Png(std::string(TTileCache::MaxTileBytes - 8, 'p'));
    const struct {
        std::string bytes;
        bool kept;
    } cases[] = {
        {Png("a"), true},
        {jpeg, true},
        {atTheBound, true},
        {atTheBound + "p", false},
        {"<html><body>Log in to the hotel network</body></html>", false},
        {"\x89PNG", false},  // cut inside the signature
        {std::string("\xff\xd8", 2), false},
    };
    const fs::path place = dir / "server" / "4" / "1" / "1.png";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        fs::remove(place);
        cache.Store({4, 1, 1}, c.bytes);
        EXPECT_EQ(fs::exists(place), c.kept) << "case " << i;
        fs::create_directories(place.parent_path());
        WriteBytes(place, c.bytes);  // found on disk, as an older program kept it
        EXPECT_EQ(cache.Read({4, 1, 1}).has_value(), c.kept) << "case " << i;
    }
}

// Anything but a regular, non-empty picture file at a tile's place is a
// miss: an empty file (fetched again and replaced), a FIFO (whose plain
// open would hang the window), a folder, a link to a picture.
TEST(TileCache, WhatIsNoTileFileIsAMiss) {
    test::TTempDir dir;
    TTileCache cache(dir / "server", 1000);
    const fs::path place = dir / "server" / "6" / "2" / "3.png";
    fs::create_directories(place.parent_path());
    WriteBytes(dir / "picture.png", Png("user's"));

    WriteBytes(place, "");
    EXPECT_FALSE(cache.Read({6, 2, 3}));
    cache.Store({6, 2, 3}, Png("fetched"));
    EXPECT_EQ(cache.Read({6, 2, 3}), Png("fetched"));
    fs::remove(place);

    ASSERT_EQ(0, ::mkfifo(place.c_str(), 0600));
    EXPECT_FALSE(cache.Read({6, 2, 3}));
    fs::remove(place);

    fs::create_directory(place);
    EXPECT_FALSE(cache.Read({6, 2, 3}));
    fs::remove(place);

    fs::create_symlink(dir / "picture.png", place);
    EXPECT_FALSE(cache.Read({6, 2, 3}));
    cache.Store({6, 2, 3}, Png("fetched"));  // the link is replaced, its file left alone
    EXPECT_FALSE(fs::is_symlink(place));
    EXPECT_EQ(ReadBytes(place), Png("fetched"));
    EXPECT_EQ(ReadBytes(dir / "picture.png"), Png("user's"));
}

// A tile's modification time is when it was fetched: past the age limit it
// is still served, but as expired, to be fetched again when online. Reading
// marks it used and leaves that time alone.
TEST(TileCache, TilesExpireAfterTheirAge) {
    test::TTempDir dir;
    TTileCache cache(dir / "server", 1000);
    cache.Store({2, 1, 1}, Png("old"));
    cache.Store({2, 1, 2}, Png("young"));
    const auto now = fs::file_time_type::clock::now();
    const fs::path old = dir / "server" / "2" / "1" / "1.png";
    fs::last_write_time(old, now - TTileCache::DefaultMaxAge - std::chrono::hours(1));
    fs::last_write_time(dir / "server" / "2" / "1" / "2.png", now - TTileCache::DefaultMaxAge + std::chrono::hours(1));
    bool expired = false;
    EXPECT_EQ(cache.Read({2, 1, 1}, &expired), Png("old"));
    EXPECT_TRUE(expired);
    EXPECT_EQ(cache.Read({2, 1, 2}, &expired), Png("young"));
    EXPECT_FALSE(expired);
    EXPECT_EQ(cache.Read({2, 1, 1}, &expired), Png("old"));  // still expired after a read
    EXPECT_TRUE(expired);
    cache.SetMaxAge(std::chrono::hours(24 * 365));
    EXPECT_TRUE(cache.Read({2, 1, 1}, &expired));
    EXPECT_FALSE(expired);
}

// A tile's access time is when it was last used.
void UsedHoursAgo(const fs::path& file, int hours) {
    const timespec times[2] = {{::time(nullptr) - hours * 3600, 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, file.c_str(), times, 0));
}

// 400-byte tiles under a 1000-byte limit: the third goes over it, and the
// cache drops the tiles used longest ago until it holds at most 900 bytes.
TEST(TileCache, OverTheLimitTheLeastRecentlyUsedGoFirst) {
    test::TTempDir dir;
    const std::string tile = Png(std::string(392, 't'));
    {
        // Tiles of an earlier run are counted.
        TTileCache earlier(dir / "server", 1000);
        earlier.Store({5, 1, 1}, tile);
        earlier.Store({5, 1, 2}, tile);
    }
    UsedHoursAgo(dir / "server" / "5" / "1" / "1.png", 3);
    UsedHoursAgo(dir / "server" / "5" / "1" / "2.png", 2);
    TTileCache cache(dir / "server", 1000);
    EXPECT_EQ(cache.SizeBytes(), 800u);
    ASSERT_TRUE(cache.Read({5, 1, 1}));  // used now: 1/2 is the oldest
    cache.Store({5, 1, 3}, tile);
    EXPECT_TRUE(fs::exists(dir / "server" / "5" / "1" / "1.png"));
    EXPECT_FALSE(fs::exists(dir / "server" / "5" / "1" / "2.png"));
    EXPECT_TRUE(fs::exists(dir / "server" / "5" / "1" / "3.png"));
    EXPECT_EQ(cache.SizeBytes(), 800u);
    // A tile larger than the whole limit is not kept and pushes nothing out.
    cache.Store({5, 1, 4}, Png(std::string(993, 'x')));
    EXPECT_FALSE(fs::exists(dir / "server" / "5" / "1" / "4.png"));
    EXPECT_EQ(cache.SizeBytes(), 800u);
}

// Eviction deletes only what the cache stored: numeric <z>/<x>/<y>.png
// files, reached through no link. A user's pictures in the cache folder, in
// a folder linked in as the server's folder, a zoom folder or the root, stay.
TEST(TileCache, EvictionTakesOnlyItsOwnTilesAndFollowsNoLink) {
    const std::string tile = Png(std::string(30 * 1024, 't'));
    const char* pictures[] = {"holiday.png", "1/2/beach.png", "1/2/3.png.png", "7/x/1.png", "a/1/1.png"};
    const struct {
        const char* name;
        const char* linked;  // below the temporary folder: linked to the pictures' folder
    } cases[] = {{"PicturesInTheServersFolder", nullptr},
                 {"TheServersFolderALink", "tiles/server"},
                 {"TheRootALink", "tiles"},
                 {"AZoomFolderALink", "tiles/server/1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TTempDir dir;
        const fs::path root = dir / "tiles";
        const fs::path photos = c.linked ? dir / "photos" : root / "server";
        for (const char* name : pictures) {
            fs::create_directories((photos / name).parent_path());
            WriteBytes(photos / name, Png(std::string(30 * 1024, 'u')));
        }
        // A user's picture at a tile's own name, linked into the cache.
        WriteBytes(dir / "kept.png", Png(std::string(30 * 1024, 'k')));
        if (c.linked) {
            fs::create_directories(fs::path(dir / c.linked).parent_path());
            fs::create_symlink(photos, dir / c.linked);
        } else {
            fs::create_directories(root / "server" / "9" / "9");
            fs::create_symlink(dir / "kept.png", root / "server" / "9" / "9" / "9.png");
        }
        TTileCache cache(root / "server", 100 * 1024);
        EXPECT_EQ(cache.SizeBytes(), 0u);
        for (int y = 0; y < 6; ++y) cache.Store({8, 4, y}, tile);
        for (const char* name : pictures) EXPECT_TRUE(fs::exists(photos / name)) << name;
        EXPECT_TRUE(fs::exists(dir / "kept.png"));
        EXPECT_LE(cache.SizeBytes(), 100u * 1024);
    }
}

// An entry that cannot be looked at (a link to nothing at a tile's name) ends
// neither the count nor the trim: the tiles beside it are counted, and the
// cache keeps to its limit.
TEST(TileCache, ABadEntryEndsNeitherTheCountNorTheTrim) {
    test::TTempDir dir;
    const std::string tile = Png(std::string(392, 't'));
    {
        TTileCache earlier(dir / "server", 100 * 1024);
        for (int y = 0; y < 20; ++y) earlier.Store({5, 1, y}, tile);
    }
    for (int y = 20; y < 40; ++y) fs::create_symlink(dir / "nothing", dir / "server" / "5" / "1" / (std::to_string(y) + ".png"));
    for (int x = 2; x < 4; ++x) fs::create_symlink(dir / "nothing", dir / "server" / "5" / std::to_string(x));
    TTileCache cache(dir / "server", 25 * 400);
    EXPECT_EQ(cache.SizeBytes(), 20u * 400);
    for (int y = 0; y < 6; ++y) cache.Store({5, 0, y}, tile);  // 26 tiles: over the limit
    uint64_t onDisk = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir / "server"))
        if (e.symlink_status().type() == fs::file_type::regular) onDisk += e.file_size();
    EXPECT_LE(onDisk, 25u * 400);
    EXPECT_EQ(cache.SizeBytes(), onDisk);
}

}  // namespace
}  // namespace trelvix
