// The client against the emulator over the in-memory line: framing,
// retries, and what a silent or vanished logger costs.
#include "halvo/link/HalvoJobs.h"
#include "halvo/link/Nmea.h"
#include "halvo/link/TFdTransport.h"
#include "halvo/link/TMemoryTransport.h"
#include "halvo/link/TMtkClient.h"
#include "halvo/logger/TLoggerEmulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace trelvix::halvo {
namespace {

// Fixed bytes of any length, so a read-back image can be compared with Pattern(size) directly.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>((i * 131) ^ (i >> 9));
    return v;
}

struct TLine {
    explicit TLine(TEmulatorFaults faults, size_t size = 0x30000)
        : emulator(Pattern(size), size / 2, 0x2003F, faults) {
        // Two joined in-memory ends: the client end goes to TMtkClient, the logger end is served
        // by the emulator thread.
        auto ends = TMemoryTransport::Pair();
        client = std::move(ends.first);
        logger = std::move(ends.second);
        // Serve runs until stop is set; a transport error just ends the thread. If the emulator
        // hung up, the logger end is closed so the client sees the line go.
        thread = std::thread([this] {
            try {
                emulator.Serve(*logger, stop);
            } catch (const ETransportError&) {
            }
            if (emulator.HungUp()) logger->Close();
        });
    }
    // stop must be set before the join, or the serving thread would never leave Serve.
    ~TLine() {
        stop = true;
        thread.join();
    }
    TLoggerEmulator emulator;
    std::unique_ptr<TMemoryTransport> client, logger;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// A 300 ms answer timeout keeps the stall and failure cases short.
TLinkTimeouts Quick() {
    TLinkTimeouts t;
    t.Answer = std::chrono::milliseconds(300);
    return t;
}

TEST(ClientTest, NmeaFraming) {
    EXPECT_EQ("$PMTK182,2,8*33\r\n", NmeaSentence("PMTK182,2,8"));
    auto [a, b] = TMemoryTransport::Pair();
    // One good sentence sits between noise, a sentence with a wrong checksum and a start cut off
    // by a new $. Only the good ones come out of Next.
    a->Write(std::string("noise$GPGGA,1*00\r\n$PMT$PMTK001,182,4,3*23\r\n$PMTK705,X*44\r\n"));
    TNmeaReader reader(*b);
    EXPECT_EQ("PMTK001,182,4,3", reader.Next(std::chrono::milliseconds(10)).value_or("none"));
    EXPECT_EQ(2u, reader.BadSentences());  // the bad checksum and the cut-off start
    EXPECT_EQ("PMTK705,X", reader.Next(std::chrono::milliseconds(10)).value_or("none"));
    std::string bytes;
    // Both letter cases are accepted; a non-hex digit makes HexBytes return false.
    EXPECT_TRUE(HexBytes("00FFa5", bytes));
    EXPECT_EQ(std::string("\x00\xFF\xA5", 3), bytes);
    EXPECT_FALSE(HexBytes("0G", bytes));
}

TEST(ClientTest, ReadsMemoryAndRetriesDamagedBlocks) {
    // Corruption is rare enough that each block gets through on a retry; Retries() above zero
    // shows at least one happened.
    TLine line({.DropEvery = 0, .CorruptEvery = 300000});
    TMtkClient client(*line.client, Quick());
    ASSERT_TRUE(client.Identify(std::chrono::milliseconds(300)));
    EXPECT_EQ("00018000", client.Query(8));
    std::vector<uint8_t> image;
    std::vector<size_t> progress;
    // Progress counts blocks, not bytes: 0x30000 bytes give three calls with done 1, 2 and 3.
    client.ReadMemory(0, 0x30000, image, [&](size_t done, size_t total) {
        EXPECT_EQ(3u, total);
        progress.push_back(done);
    });
    EXPECT_EQ(Pattern(0x30000), image);
    EXPECT_GT(client.Retries(), 0u);
    EXPECT_EQ((std::vector<size_t>{1, 2, 3}), progress);
}

TEST(ClientTest, SilentAndVanishedLoggers) {
    {
        // The logger goes silent after one read, so the timeout comes on the second block and
        // image keeps exactly the first.
        TLine line({.StallAfterReads = 1});
        TMtkClient client(*line.client, Quick());
        std::vector<uint8_t> image;
        try {
            client.ReadMemory(0, 0x20000, image);
            FAIL() << "no error";
        } catch (const ELinkError& e) {
            EXPECT_EQ(TLinkFailure::Timeout, e.Kind());
        }
        EXPECT_EQ(TMtkClient::BlockSize, image.size());
    }
    {
        // A hang-up on the first read closes the line, which reaches the caller as ETransportError
        // rather than ELinkError.
        TLine line({.DisconnectAtRead = 0});
        TMtkClient client(*line.client, Quick());
        std::vector<uint8_t> image;
        EXPECT_THROW(client.ReadMemory(0, 0x20000, image), ETransportError);
    }
}

// A block's deadline grows with the block and shrinks with the line's rate.
TEST(ClientTest, BlockDeadlinesAreSizedFromTheBlockAndTheLinesRate) {
    // A line that never answers, enough to build a client whose BlockTime is worked out without
    // any traffic.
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

TEST(ClientTest, EraseEmptiesTheMemory) {
    TLine line({});
    TMtkClient client(*line.client, Quick());
    // Logging is switched off before the erase; afterwards the next-write value reads zero and
    // memory reads as all 0xFF.
    client.SetLogging(false);
    client.Erase();
    EXPECT_EQ("00000000", client.Query(8));
    std::vector<uint8_t> image;
    client.ReadMemory(0, 0x1000, image);
    EXPECT_EQ(std::vector<uint8_t>(0x1000, 0xFF), image);
}

}  // namespace
}  // namespace trelvix::halvo

namespace trelvix::halvo {
namespace {

// A download that fails half-way switches the logger's logging back on.
TEST(ClientTest, AFailedDownloadLeavesTheLoggerLogging) {
    // A pseudo-terminal instead of the memory pair, because DownloadLog opens the line by device
    // path.
    TPtyTransport pty;
    // Corruption this frequent makes the download give up with HalvoBadData part-way through.
    TLoggerEmulator emulator(Pattern(0x30000), 0x28000, 0x2003F, {.CorruptEvery = 5000});
    std::atomic<bool> stop{false};
    std::thread serve([&] {
        try {
            emulator.Serve(pty, stop);
        } catch (const ETransportError&) {
        }
    });
    TLinkRequest request;
    request.Device = pty.TerminalPath();
    request.Timeouts.Answer = std::chrono::milliseconds(300);
    const TJobOutcome outcome = DownloadLog(request, TMeasureUnit::Metric, TTimeZone(), std::filesystem::temp_directory_path());
    stop = true;
    serve.join();
    EXPECT_EQ(HalvoBadData, outcome.Result);
    const std::vector<std::string>& commands = emulator.Commands();
    ASSERT_FALSE(commands.empty());
    // The emulator's command log must show PMTK182,5 during the download and PMTK182,4 as the very
    // last command.
    EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(), "PMTK182,5"));
    EXPECT_EQ("PMTK182,4", commands.back());
}

}  // namespace
}  // namespace trelvix::halvo
