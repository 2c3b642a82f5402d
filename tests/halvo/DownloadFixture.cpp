/*
 * Shared helpers for the halvo download tests. They make a generated log for the emulator to
 * serve, check a logger's status over its terminal, and list a folder in sorted order. A watchdog
 * cancels a download that overruns, and the fixture's SetUp loads the library and prepares the
 * source file and the work folder.
 */
#include "tests/halvo/DownloadFixture.h"

#include "core/app/DateTime.h"
#include "halvo/link/TFdTransport.h"
#include "halvo/link/TMtkClient.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace trelvix::halvo::test {

std::string SourceLog(int points) {
    std::string text;
    char line[160];
    long t = 1714546800;  // 2024-05-01 07:00:00 UTC
    for (int i = 0; i < points; ++i) {
        // The first half of the points is journey 1 and the rest journey 2. One hour is added at
        // the midpoint, and each point is 3 s after the one before.
        const int journey = i < points / 2 ? 1 : 2;
        if (i == points / 2) t += 3600;
        t += 3;
        std::snprintf(line, sizeof line, "%s,%.15g,%c,%.15g,%c,%d,%g,%d,%d,,,\r\n",
                      FormatLogDateTime(25569 + t / 86400.0).c_str(), 8.5 + i * 0.0000125, i % 1000 < 800 ? 'E' : 'W',
                      47.25 + i * 0.00001, 'N', 400 + i % 37 - 20, 10.5 + (i % 9) * 0.25, i % 250 == 17 ? -1 : 1,
                      journey);
        text += line;
    }
    return text;
}

bool LoggerLogging(const std::string& terminal) {
    TSerialTransport line(terminal);
    TMtkClient client(line);
    EXPECT_TRUE(client.Identify(std::chrono::milliseconds(2000))) << terminal;
    // Query(7) returns the log status in hex; bit 0x02 set is taken as logging.
    return std::strtoul(client.Query(7).c_str(), nullptr, 16) & 0x02;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TWatchdog::TWatchdog(TDeviceLibrary& lib, std::chrono::seconds limit) {
    thread_ = std::thread([this, &lib, limit] {
        std::unique_lock hold(lock_);
        // Returns at once if the destructor signals done within the limit. Otherwise it marks
        // itself fired and cancels every 100 ms until done, since a cancel made while nothing runs
        // is dropped.
        if (wake_.wait_for(hold, limit, [this] { return done_; })) return;
        fired_ = true;
        while (!wake_.wait_for(hold, std::chrono::milliseconds(100), [this] { return done_; })) lib.Cancel();
    });
}

TWatchdog::~TWatchdog() {
    {
        std::lock_guard hold(lock_);
        // done_ is set under the lock so the waiting thread cannot miss the change between its
        // check and its wait.
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TDownloadFixture::PutOldLog() const { std::ofstream(target_ / "gps_log.nav", std::ios::binary) << OldLog; }

void TDownloadFixture::SetUp() {
    ASSERT_TRUE(lib_.Load({TRELVIX_HALVO_LIBRARY})) << lib_.Error();
    source_ = dir_ / "source.nav";
    std::ofstream(source_, std::ios::binary) << SourceLog(3000);
    target_ = dir_ / "work";
    std::filesystem::create_directories(target_);
    // Generous: a loaded machine under the sanitizers must never make a sound
    // logger look silent. The cases that wait for a timeout set a short one.
    lib_.SetTimeout(LongAnswerMilliseconds);
    // Clears any progress callback and device list, so each test starts with none.
    lib_.SetProgress(nullptr, nullptr);
    lib_.SetDevices("");
}

}  // namespace trelvix::halvo::test
