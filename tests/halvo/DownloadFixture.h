#pragma once
// The download tests' common ground: the device library loaded as the
// program loads it (short answer timeout), a source log for the emulator,
// the download's folder, and what a test looks at afterwards.
#include "core/device/TDeviceLibrary.h"
#include "tests/halvo/HalvoTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trelvix::halvo::test {

// A log as our download writes it: journeys numbered from 1, landmarks
// (MODE -1) inside them, gaps within a journey shorter than the journey
// limit, values a float holds exactly, ascending times. Downloading it
// back from the emulator must give the same bytes.
std::string SourceLog(int points);

// Whether the logger on `terminal` says it is logging (asked as a client).
bool LoggerLogging(const std::string& terminal);

// The names in `folder`, sorted (what a download left there).
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

// Cancels the library's calls if they are still running `limit` after it
// was made (and keeps cancelling until it is destroyed), so that a download
// that would never end fails its test instead of holding the run.
class TWatchdog {
public:
    TWatchdog(TDeviceLibrary& lib, std::chrono::seconds limit);
    ~TWatchdog();
    // Whether it had to cancel.
    bool Fired() const { return fired_; }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

class TDownloadFixture : public ::testing::Test {
protected:
    // The answer timeout every test starts with, and the one for the cases
    // whose logger goes silent on purpose.
    static constexpr int32_t LongAnswerMilliseconds = 10000;
    static constexpr int32_t ShortAnswerMilliseconds = 400;
    void SetUp() override;

    int32_t DownloadFrom(const std::string& device, int unit = 0, double tz = 0) {
        return lib_.DownloadDevice(device.c_str(), unit, tz, target_.c_str());
    }
    std::string Log() const { return ReadText(target_ / "gps_log.nav"); }
    // OldLog as the folder's log.
    void PutOldLog() const;

    TScratchDir dir_;
    TDeviceLibrary lib_;
    std::filesystem::path source_, target_;
};

}  // namespace trelvix::halvo::test
