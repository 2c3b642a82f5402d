// HalvoCancel through the library as the program loads it, against the
// emulator: what a cancelled download leaves (the logger logging again, the
// previous log, no temporary) and which cancels count.
#include "tests/halvo/DownloadFixture.h"
#include "tests/halvo/EmulatorProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

namespace trelvix::halvo {
namespace {

using test::TEmulatorProcess;

class CancelTest : public test::TDownloadFixture {
protected:
    void SetUp() override {
        TDownloadFixture::SetUp();
        PutOldLog();
    }
};

TEST_F(CancelTest, ACancelDuringTheTransferStopsAfterTheBlockInHand) {
    TEmulatorProcess emulator({"--nav", source_.string()});
    ASSERT_TRUE(emulator.Started());
    ASSERT_TRUE(test::LoggerLogging(emulator.Terminal()));
    struct TSeen {
        TDeviceLibrary* Lib;
        std::vector<int32_t> Done;
    } seen{&lib_, {}};
    // The cancel comes from the progress call after the first of two blocks.
    lib_.SetProgress(
        [](void* c, int32_t done, int32_t) {
            auto* s = static_cast<TSeen*>(c);
            s->Done.push_back(done);
            if (done == 1) s->Lib->Cancel();
        },
        &seen);
    EXPECT_EQ(HalvoCancelledResult, DownloadFrom(emulator.Terminal()));
    EXPECT_STREQ("The download was cancelled; nothing was replaced", lib_.LastMessage());
    EXPECT_EQ(std::vector<int32_t>{1}, seen.Done);
    EXPECT_EQ(test::OldLog, Log());
    EXPECT_EQ(std::vector<std::string>{"gps_log.nav"}, test::FolderEntries(target_));
    EXPECT_STREQ("", lib_.LastKept());
    EXPECT_EQ(0, lib_.LastPoints());
    EXPECT_TRUE(test::LoggerLogging(emulator.Terminal()));
}

TEST_F(CancelTest, ACancelWhileNothingRunsIsDropped) {
    TEmulatorProcess emulator({"--nav", source_.string()});
    lib_.Cancel();
    EXPECT_EQ(5, DownloadFrom(emulator.Terminal())) << lib_.LastMessage();
    EXPECT_EQ(3000, lib_.LastPoints());
    EXPECT_EQ(0, lib_.LastSkipped());
    lib_.Cancel();
    EXPECT_EQ(0, lib_.PurgeDevice(0, emulator.Terminal().c_str())) << lib_.LastMessage();
}

// A logger that answers memory reads with position sentences only, and an
// answer timeout far longer than the test: only a cancel seen while
// waiting ends the call with -7. The cancel is repeated until the call
// returns, since one made before the call starts is dropped. Should the
// cancel be broken, the logger goes away after two minutes (far beyond
// the test's seconds), so the call fails instead of waiting ten minutes.
TEST_F(CancelTest, ACancelEndsAWaitForTheLogger) {
    TEmulatorProcess emulator({"--nav", source_.string(), "--chatter"});
    ASSERT_TRUE(emulator.Started());
    lib_.SetTimeout(600000);
    std::atomic<bool> returned{false};
    std::thread canceller([&] {
        while (!returned) {
            lib_.Cancel();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::mutex lock;
    std::condition_variable wake;
    std::thread bound([&] {
        std::unique_lock<std::mutex> held(lock);
        if (!wake.wait_for(held, std::chrono::minutes(2), [&] { return returned.load(); })) emulator.Kill();
    });
    const int32_t result = DownloadFrom(emulator.Terminal());
    {
        std::lock_guard<std::mutex> held(lock);
        returned = true;
    }
    wake.notify_all();
    canceller.join();
    bound.join();
    EXPECT_EQ(HalvoCancelledResult, result) << lib_.LastMessage();
    EXPECT_EQ(test::OldLog, Log());
    EXPECT_EQ(std::vector<std::string>{"gps_log.nav"}, test::FolderEntries(target_));
    EXPECT_TRUE(test::LoggerLogging(emulator.Terminal()));
}

// A logger that answered the check of the sector after its data and the
// first block, then went silent: the second block is asked for twice, each time waited for and its rest let pass. A
// cancel made while the second wait's rest passes, the last moment before
// the silence would end the call, is the user's cancel, not a failure.
TEST_F(CancelTest, ACancelWhileTheLoggerIsSilentIsACancel) {
    const std::string commands = (dir_ / "emulator.txt").string();
    TEmulatorProcess emulator({"--nav", source_.string(), "--stall", "2", "--verbose"}, commands);
    ASSERT_TRUE(emulator.Started());
    lib_.SetTimeout(ShortAnswerMilliseconds);
    const auto secondBlockAsked = [&] {
        std::ifstream in(commands);
        int asked = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("<- PMTK182,7,00010000,") != std::string::npos) ++asked;
        return asked;
    };
    std::atomic<bool> returned{false};
    std::thread canceller([&] {
        // The second request starts a wait of the answer timeout, then the
        // rest of the block is let pass for as long again: the cancel comes
        // half-way through that.
        while (!returned && secondBlockAsked() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(ShortAnswerMilliseconds * 3 / 2));
        lib_.Cancel();
    });
    const int32_t result = DownloadFrom(emulator.Terminal());
    returned = true;
    canceller.join();
    EXPECT_EQ(HalvoCancelledResult, result) << lib_.LastMessage();
    EXPECT_TRUE(std::string(lib_.LastMessage()).starts_with("The download was cancelled; nothing was replaced"))
        << lib_.LastMessage();
    EXPECT_EQ(test::OldLog, Log());
    EXPECT_EQ(std::vector<std::string>{"gps_log.nav"}, test::FolderEntries(target_));
}

}  // namespace
}  // namespace trelvix::halvo
