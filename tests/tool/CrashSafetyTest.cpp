// Processes killed at random moments while they replace a user's file: the
// log rewrite, an export, a geotag and a KMZ export. Whatever the moment,
// each file is either byte-identical to what it was or the complete new
// one, and the next run leaves no temporary behind.
#include "tests/tool/ToolRun.h"
#include "tests/core/photo/PhotoFixtures.h"
#include "tests/core/export/ZipEntries.h"

#include "core/track/TNavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <random>
#include <thread>
#include <unistd.h>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;
using Clock = std::chrono::steady_clock;

constexpr int Kills = 6;

// A log of `points` one-second points; the first two are swapped so that
// loading it sorts it and the window's file layer rewrites it. A point every
// `photoEvery` names photo<k>.jpg in `photoFolder`.
std::string MakeLog(size_t points, const fs::path& photoFolder = {}, size_t photoEvery = 0, size_t photos = 0) {
    std::string log;
    log.reserve(points * 64);
    char line[256];
    for (size_t n = 0; n < points; ++n) {
        const size_t i = n == 0 ? 1 : n == 1 ? 0 : n;
        const size_t day = 1 + i / 86400, s = i % 86400;
        std::string photo = ",";
        if (photoEvery && i % photoEvery == 0 && i / photoEvery < photos)
            photo = photoFolder.string() + ",photo" + std::to_string(i / photoEvery) + ".jpg";
        std::snprintf(line, sizeof line, "2024/05/%02zu %02zu:%02zu:%02zu,%.6f,E,%.6f,N,%zu,%.1f,1,%zu,%s,\r\n", day,
                      s / 3600, s / 60 % 60, s % 60, 8.5 + static_cast<double>(i) * 1e-5,
                      47.25 + static_cast<double>(i % 1000) * 1e-5, 400 + i % 300, 5.0 + static_cast<double>(i % 40),
                      1 + i / 5000, photo.c_str());
        log += line;
    }
    return log;
}

// Starts the tool with `args`, its output thrown away.
pid_t SpawnTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string tool = TRELVIX_TOOL;
    argv.push_back(tool.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Opens, sorts and closes a log as the window does on opening another one.
pid_t SpawnRewrite(const fs::path& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            TNavFile file;
            file.Open(log);
            file.SortByDateTime();
            file.Close();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The names in `folder`, sorted.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

class CrashSafety : public ::testing::Test {
protected:
    // Runs `spawn` to the end once (timed), then `Kills` times killed after a
    // random part of that time, each time after `reset`; `check` looks at the
    // files after every kill. A last full run must leave no temporary.
    void KillAtRandom(const std::function<pid_t()>& spawn, const std::function<void()>& reset,
                      const std::function<void()>& check) {
        const auto start = Clock::now();
        ASSERT_EQ(Wait(spawn()), 0);
        const std::vector<std::string> names = Names(dir.Path());
        const auto full = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        std::mt19937 random(20261213);
        std::uniform_int_distribution<long> at(0, full.count());
        for (int k = 0; k < Kills; ++k) {
            reset();
            const long delay = at(random);
            SCOPED_TRACE("killed after " + std::to_string(delay) + " of " + std::to_string(full.count()) + " µs");
            const pid_t pid = spawn();
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            ::kill(pid, SIGKILL);
            Wait(pid);
            check();
        }
        reset();
        ASSERT_EQ(Wait(spawn()), 0);
        check();
        EXPECT_EQ(Names(dir.Path()), names);  // no temporary left
    }

    // `file` holds `before` or `after`, nothing else.
    static void ExpectOneOf(const fs::path& file, const std::string& before, const std::string& after) {
        const std::string now = ReadBytes(file);
        EXPECT_TRUE(now == before || now == after)
            << file << " is broken: " << now.size() << " bytes (before " << before.size() << ", after "
            << after.size() << ")";
    }

    test::TTempDir dir;
};

TEST_F(CrashSafety, LogRewriteKeepsTheOldLogOrWritesTheSortedOne) {
    const fs::path log = dir / "gps_log.nav";
    const std::string unsorted = MakeLog(200000);
    WriteBytes(log, unsorted);
    ASSERT_EQ(Wait(SpawnRewrite(log)), 0);
    const std::string sorted = ReadBytes(log);
    ASSERT_NE(sorted, unsorted);
    KillAtRandom([&] { return SpawnRewrite(log); }, [&] { WriteBytes(log, unsorted); },
                 [&] { ExpectOneOf(log, unsorted, sorted); });
}

TEST_F(CrashSafety, ExportKeepsTheEarlierFileOrWritesTheWholeNewOne) {
    const fs::path log = dir / "trip.nav";
    WriteBytes(log, MakeLog(200000));
    for (const char* format : {"gpx", "kml"}) {
        SCOPED_TRACE(format);
        const fs::path out = dir / (std::string("out.") + format);
        const std::string earlier = std::string("an earlier ") + format + " file\n";
        const std::vector<std::string> args = {"export", "--format", format, "-o", out.string(), log.string()};
        WriteBytes(out, "");
        ASSERT_EQ(Wait(SpawnTool(args)), 0);
        const std::string whole = ReadBytes(out);
        KillAtRandom([&] { return SpawnTool(args); }, [&] { WriteBytes(out, earlier); },
                     [&] { ExpectOneOf(out, earlier, whole); });
    }
}

TEST_F(CrashSafety, GeotagLeavesEachPhotoAsItWasOrFullyTagged) {
    constexpr int Photos = 24;
    const fs::path log = dir / "trip.nav";
    WriteBytes(log, MakeLog(4000));
    std::vector<std::string> args = {"geotag", log.string()};
    std::vector<std::string> untagged, tagged;
    for (int i = 0; i < Photos; ++i) {
        const fs::path photo = dir / ("p" + std::to_string(i) + ".jpg");
        char taken[32];
        std::snprintf(taken, sizeof taken, "2024:05:01 00:%02d:%02d", i * 2, i);
        test::MakePhoto(photo, taken);
        untagged.push_back(ReadBytes(photo));
        args.push_back(photo.string());
    }
    const auto restore = [&] {
        for (int i = 0; i < Photos; ++i) WriteBytes(dir / ("p" + std::to_string(i) + ".jpg"), untagged[i]);
    };
    ASSERT_EQ(Wait(SpawnTool(args)), 0);
    for (int i = 0; i < Photos; ++i) tagged.push_back(ReadBytes(dir / ("p" + std::to_string(i) + ".jpg")));
    ASSERT_NE(tagged[0], untagged[0]);
    KillAtRandom([&] { return SpawnTool(args); }, restore, [&] {
        for (int i = 0; i < Photos; ++i) ExpectOneOf(dir / ("p" + std::to_string(i) + ".jpg"), untagged[i], tagged[i]);
        // The copies waiting for their sync have no name: at most the one
        // being renamed is left, for the next run to remove.
        size_t copies = 0;
        for (const std::string& name : Names(dir.Path())) copies += name.find(".trelvix-") != std::string::npos;
        EXPECT_LE(copies, 1u);
    });
}

TEST_F(CrashSafety, KmzExportKeepsTheEarlierArchiveOrWritesTheWholeNewOne) {
    constexpr size_t Photos = 12;
    for (size_t i = 0; i < Photos; ++i) test::MakePhoto(dir / ("photo" + std::to_string(i) + ".jpg"), test::WithoutExif());
    const fs::path log = dir / "trip.nav";
    WriteBytes(log, MakeLog(24000, dir.Path(), 2000, Photos));
    const fs::path out = dir / "out.kmz";
    const std::vector<std::string> args = {"export", "--format", "kmz", "-o", out.string(), log.string()};
    ASSERT_EQ(Wait(SpawnTool(args)), 0);
    // The entries' times are the time of packing: the archive is compared by
    // its entries, each read back through its CRC.
    const auto entries = [](const fs::path& archive) {
        std::vector<std::pair<std::string, std::string>> named;
        for (auto& e : test::ReadZip(archive)) named.emplace_back(e.Name, std::move(e.Data));
        return named;
    };
    const auto whole = entries(out);
    ASSERT_EQ(whole.size(), Photos + 1);
    const std::string earlier = "an earlier archive\n";
    KillAtRandom([&] { return SpawnTool(args); }, [&] { WriteBytes(out, earlier); }, [&] {
        if (ReadBytes(out) == earlier) return;
        try {
            EXPECT_EQ(entries(out), whole);
        } catch (const std::exception& e) {
            ADD_FAILURE() << out << " is broken: " << e.what();
        }
    });
}

}  // namespace
}  // namespace trelvix
