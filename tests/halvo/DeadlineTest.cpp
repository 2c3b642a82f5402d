// Loggers that keep talking without ever finishing a block, and one that
// answers a byte at a time: each block has a deadline of its own, so the
// download ends by itself with "the logger stopped answering", leaving the
// previous log, and the logger logging again when it still listens.
#include "halvo/link/TMtkClient.h"
#include "tests/halvo/DownloadFixture.h"
#include "tests/halvo/EmulatorProcess.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trelvix::halvo {
namespace {

using test::TEmulatorProcess;

struct TTalkerCase {
    const char* Name;
    std::vector<std::string> Options;
    bool StillListens;  // answers commands after the failed read
};

class DeadlineTest : public test::TDownloadFixture, public ::testing::WithParamInterface<TTalkerCase> {};

TEST_P(DeadlineTest, ALoggerThatNeverFinishesABlockEndsTheDownload) {
    const std::string previous = "2001/01/01 00:00:00,1,E,2,N,3,4,1,1,,,\r\n";
    std::ofstream(target_ / "gps_log.nav", std::ios::binary) << previous;
    std::vector<std::string> args = {"--nav", source_.string()};
    args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
    TEmulatorProcess emulator(args);
    ASSERT_TRUE(emulator.Started());
    int32_t result = 0;
    {
        // Far beyond the few seconds these take with a 400 ms answer timeout.
        test::TWatchdog watchdog(lib_, std::chrono::seconds(120));
        result = DownloadFrom(emulator.Terminal());
        EXPECT_FALSE(watchdog.Fired()) << "the download did not end by itself";
    }
    EXPECT_EQ(-2, result);
    EXPECT_NE(std::string::npos, std::string(lib_.LastMessage()).find("stopped answering")) << lib_.LastMessage();
    EXPECT_EQ(previous, Log());
    EXPECT_EQ(std::vector<std::string>{"gps_log.nav"}, test::FolderEntries(target_));
    if (GetParam().StillListens) {
        EXPECT_TRUE(test::LoggerLogging(emulator.Terminal()));
    }
}

const TTalkerCase TalkerCases[] = {
    {"PositionSentencesOnly", {"--chatter"}, true},
    {"EmptyDataLines", {"--empty-chunks"}, true},
    {"OneByteEveryOneAndAHalfSeconds", {"--trickle", "1500"}, false},
};
INSTANTIATE_TEST_SUITE_P(Talkers, DeadlineTest, ::testing::ValuesIn(TalkerCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A block's deadline grows with the block and shrinks with the line's rate.
TEST(BlockTimeTest, SizedFromTheBlockAndTheLinesRate) {
    struct TNoLine final : TTransport {
        size_t Read(uint8_t*, size_t, TMilliseconds) override { return 0; }
        void Write(const void*, size_t) override {}
        using TTransport::Write;
        void DiscardInput() override {}
        std::string Name() const override { return "no line"; }
    } line;
    struct TCase {
        int Baud;
        size_t Size;
        long long Milliseconds;
    };
    // 64 KiB: 131072 hex digits, 32 lines of 32 bytes of frame, 32 more:
    // 132128 bytes, 11470 ms at 115200 baud, twice that after the 2 s answer timeout.
    for (const TCase c : {TCase{115200, 0x10000, 2000 + 2 * 11470}, TCase{38400, 0x10000, 2000 + 2 * 34409},
                          TCase{115200, 0x200, 2000 + 2 * 95}}) {
        TLinkTimeouts t;
        t.Baud = c.Baud;
        EXPECT_EQ(c.Milliseconds, TMtkClient(line, t).BlockTime(c.Size).count()) << c.Baud << " " << c.Size;
    }
}

}  // namespace
}  // namespace trelvix::halvo
