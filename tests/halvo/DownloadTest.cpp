// End to end: the emulator on a pseudo-terminal, the library loaded as the
// program loads it, gpsbabel's mtk download as the reference client.
#include "core/device/TDeviceLibrary.h"
#include "halvo/link/TFdTransport.h"
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkTrackPoints.h"
#include "halvo/log/TMtkDumpWriter.h"
#include "tests/halvo/DownloadFixture.h"
#include "tests/halvo/EmulatorProcess.h"
#include "tests/halvo/HalvoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace trelvix::halvo {
namespace {

using test::ReadText;
using test::TEmulatorProcess;
using test::TScratchDir;

class DownloadTest : public test::TDownloadFixture {};

TEST_F(DownloadTest, ThroughTheProgramsCallOnANamedPortTheLogComesBackByteForByte) {
    TEmulatorProcess emulator({"--nav", source_.string()});
    ASSERT_TRUE(emulator.Started());
    // The emulator's terminal as the first device named in the settings: port 193.
    lib_.SetDevices(("/dev/nonexistent-first;" + emulator.Terminal()).c_str());
    std::vector<int32_t> progress;
    lib_.SetProgress([](void* c, int32_t done, int32_t) { static_cast<std::vector<int32_t>*>(c)->push_back(done); },
                     &progress);
    const std::string folder = LengthPrefixedText(target_.string());
    const int32_t usage = lib_.Download(194, 0, 0, reinterpret_cast<const unsigned char*>(folder.data()));
    EXPECT_STREQ("", lib_.LastMessage());
    // 3000 records of 36 bytes and 2 markers in a 2 MiB memory: 5%.
    EXPECT_EQ(5, usage);
    EXPECT_EQ(ReadText(source_), Log());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(2, progress.back());  // two 64 KiB blocks
}

TEST_F(DownloadTest, UnitAndTimeOffsetApply) {
    TEmulatorProcess emulator({"--nav", source_.string()});
    ASSERT_EQ(5, DownloadFrom(emulator.Terminal(), 1, -3.5));
    const std::string log = Log();
    // First point: 07:00:03 UTC, 380 m, 10.5 km/h.
    EXPECT_EQ("2024/05/01 03:30:03,8.5,E,47.25,N,1247,6.52,1,1,,,\r\n", log.substr(0, log.find('\n') + 1));
}

// A unit number past the three is refused before any logger is asked, by
// every call that takes one; the last known unit is taken.
TEST_F(DownloadTest, AnUnknownUnitIsRefusedBeforeTheLoggerIsAsked) {
    const std::string folder = target_.string();
    for (const int32_t unit : {-1, 3}) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(-6, lib_.DownloadTo(0, "/dev/nonexistent-logger", unit, 0, folder.c_str(), 0, nullptr));
        EXPECT_EQ("The measurement unit " + std::to_string(unit) + " is unknown", std::string(lib_.LastMessage()));
        EXPECT_EQ(-6, lib_.ReadMemoryImage("/nonexistent.bin", unit, 0, folder.c_str()));
        EXPECT_EQ("The measurement unit " + std::to_string(unit) + " is unknown", std::string(lib_.LastMessage()));
    }
    // Nautical, the last unit, passes the check: the missing device is the failure.
    EXPECT_GT(0, lib_.DownloadTo(0, "/dev/nonexistent-logger", 2, 0, folder.c_str(), 0, nullptr));
    EXPECT_EQ(std::string::npos, std::string(lib_.LastMessage()).find("measurement unit"));
    EXPECT_TRUE(test::FolderEntries(target_).empty());
}

TEST_F(DownloadTest, GpsbabelDownloadsTheSamePointsFromTheEmulator) {
    if (!test::GpsbabelAvailable()) GTEST_SKIP() << "gpsbabel is not installed";
    TEmulatorProcess emulator({"--nav", source_.string()});
    ASSERT_TRUE(emulator.Started());
    const std::vector<test::TRefPoint> theirs = test::GpsbabelTrack("-i mtk -f '" + emulator.Terminal() + "'");
    ASSERT_EQ(5, DownloadFrom(emulator.Terminal()));
    // Our download of the same emulator, read back as reference points.
    std::vector<test::TRefPoint> ours;
    std::istringstream in(Log());
    std::string line;
    while (std::getline(in, line)) {
        test::TRefPoint p;
        int y, mo, d, h, mi, s, alt;
        double lon, lat, speed;
        char ew, ns;
        ASSERT_EQ(12, std::sscanf(line.c_str(), "%d/%d/%d %d:%d:%d,%lf,%c,%lf,%c,%d,%lf", &y, &mo, &d, &h, &mi, &s,
                                  &lon, &ew, &lat, &ns, &alt, &speed));
        p.Utc = 1714521600 + (d - 1) * 86400 + h * 3600 + mi * 60 + s;  // May 2024
        p.Latitude = ns == 'S' ? -lat : lat;
        p.Longitude = ew == 'W' ? -lon : lon;
        p.HasHeight = p.HasSpeed = true;
        p.Height = alt;
        p.Speed = speed;
        ours.push_back(p);
    }
    EXPECT_EQ(3000u, ours.size());
    test::ExpectSamePoints(ours, theirs);
}

struct TFaultCase {
    const char* Name;
    std::vector<std::string> Options;
    int32_t Expected;
    const char* Said;   // a part of the message
    bool StillListens;  // the emulator answers after the fault: it must be logging again
};

class FaultTest : public DownloadTest, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(FaultTest, FailsBelowZeroWithAMessageAndLeavesThePreviousLogAlone) {
    PutOldLog();
    std::vector<std::string> args = {"--nav", source_.string()};
    args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
    TEmulatorProcess emulator(args);
    ASSERT_TRUE(emulator.Started());
    lib_.SetTimeout(ShortAnswerMilliseconds);  // the silences here are the faults themselves
    int32_t result = 0;
    {
        // Far beyond the few seconds each takes with a 400 ms answer timeout.
        test::TWatchdog watchdog(lib_, std::chrono::seconds(120));
        result = DownloadFrom(emulator.Terminal());
        EXPECT_FALSE(watchdog.Fired()) << "the download did not end by itself";
    }
    EXPECT_EQ(GetParam().Expected, result);
    EXPECT_NE(std::string::npos, std::string(lib_.LastMessage()).find(GetParam().Said)) << lib_.LastMessage();
    EXPECT_EQ(test::OldLog, Log());
    EXPECT_EQ(std::vector<std::string>{"gps_log.nav"}, test::FolderEntries(target_));  // no temporary left behind
    if (GetParam().StillListens) {
        EXPECT_TRUE(test::LoggerLogging(emulator.Terminal()));
    }
}

const TFaultCase FaultCases[] = {
    {"DroppedBytes", {"--drop", "3000"}, -4, "address 0x", true},
    {"CorruptedBytes", {"--corrupt", "2500"}, -4, "address 0x", true},
    {"Stall", {"--stall", "2"}, -2, "stopped answering", false},
    {"DisconnectMidTransfer", {"--disconnect", "2"}, -3, "connection was lost", false},
    // Loggers that keep talking without finishing a block: each block's
    // deadline ends the download, where the answer timeout once started
    // again with every sentence.
    {"PositionSentencesOnly", {"--chatter"}, -2, "stopped answering", true},
    {"EmptyDataLines", {"--empty-chunks"}, -2, "stopped answering", true},
    {"OneByteEveryOneAndAHalfSeconds", {"--trickle", "1500"}, -2, "stopped answering", false},
};
INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DownloadTest, ARareDamagedLineIsReadAgain) {
    TEmulatorProcess emulator({"--nav", source_.string(), "--corrupt", "200000"});
    ASSERT_EQ(5, DownloadFrom(emulator.Terminal()));
    EXPECT_EQ(ReadText(source_), Log());
}

TEST_F(DownloadTest, AFullMemoryReportsAHundredPercent) {
    TEmulatorProcess emulator({"--nav", source_.string(), "--full"});
    ASSERT_EQ(100, DownloadFrom(emulator.Terminal()));
    EXPECT_EQ(ReadText(source_), Log());
}

TEST_F(DownloadTest, AWrappedMemoryImageIsReadWhole) {
    TMtkDumpWriter writer(FieldUtc | FieldLatitude | FieldLongitude | FieldHeight | FieldSpeed, 2, true);
    for (int i = 0; i < 6000; ++i) {
        TMtkRecord r;
        r.Utc = 1714546800 + 2 * i;
        r.Latitude = 47.25 + i * 0.00001;
        r.Longitude = 8.5;
        r.Height = 400;
        r.Speed = 10;
        writer.AddRecord(r);
    }
    ASSERT_TRUE(writer.Wrapped());
    test::WriteBytes(dir_ / "wrapped.bin", writer.Image());
    const TMtkParseResult parsed = ParseMtkMemory(writer.Image().data(), writer.Image().size());
    TEmulatorProcess emulator({"--memory", (dir_ / "wrapped.bin").string()});
    ASSERT_EQ(100, DownloadFrom(emulator.Terminal()));
    const std::string log = Log();
    EXPECT_EQ(NavText(MtkTrackPoints(parsed.Records, {})), log);
    // What survived the wrap: the last sector and the open one's records.
    EXPECT_LT(parsed.Records.size(), 6000u);
    EXPECT_EQ(parsed.Records.size(), static_cast<size_t>(std::count(log.begin(), log.end(), '\n')));
}

TEST_F(DownloadTest, PurgeEmptiesTheLogger) {
    TEmulatorProcess emulator({"--nav", source_.string()});
    EXPECT_EQ(0, lib_.PurgeDevice(0, emulator.Terminal().c_str()));
    EXPECT_EQ(0, DownloadFrom(emulator.Terminal()));
    EXPECT_EQ("", Log());
    EXPECT_TRUE(std::filesystem::exists(target_ / "gps_log.nav"));
}

TEST_F(DownloadTest, NoLoggerAndBadArguments) {
    EXPECT_EQ(-1, DownloadFrom("/dev/does-not-exist"));
    EXPECT_NE(std::string::npos, std::string(lib_.LastMessage()).find("/dev/does-not-exist"));
    EXPECT_EQ(-1, lib_.PurgeDevice(0, "/dev/does-not-exist"));
    // A file named as the device is a bad argument, and is not written.
    std::ofstream(dir_ / "x.nav", std::ios::binary) << test::OldLog;
    EXPECT_EQ(-6, DownloadFrom((dir_ / "x.nav").string()));
    EXPECT_EQ((dir_ / "x.nav").string() + " is not a serial device: it is a regular file",
              std::string(lib_.LastMessage()));
    EXPECT_EQ(-6, lib_.PurgeDevice(0, (dir_ / "x.nav").c_str()));
    // The same file named in the settings, as port 193: no logger there.
    lib_.SetDevices((dir_ / "x.nav").c_str());
    EXPECT_EQ(-1, lib_.PurgeDevice(193, nullptr));
    EXPECT_NE(std::string::npos, std::string(lib_.LastMessage()).find("is not a serial device")) << lib_.LastMessage();
    lib_.SetDevices("");
    EXPECT_EQ(test::OldLog, ReadText(dir_ / "x.nav"));
    // A terminal with nothing behind it.
    TPtyTransport silent;
    EXPECT_EQ(-1, DownloadFrom(silent.TerminalPath()));
    EXPECT_EQ("No logger answers on " + silent.TerminalPath() +
                  ": check the cable and that the logger is on; on Linux you must be in the group dialout "
                  "(sudo adduser $USER dialout)",
              std::string(lib_.LastMessage()));
    TEmulatorProcess emulator({"--nav", source_.string()});
    EXPECT_EQ(-6, lib_.DownloadDevice(emulator.Terminal().c_str(), 3, 0, target_.c_str()));
    EXPECT_EQ(-6, lib_.DownloadDevice(emulator.Terminal().c_str(), 0, 0, (dir_ / "no-such-folder").c_str()));
    EXPECT_FALSE(std::filesystem::exists(target_ / "gps_log.nav"));
}

}  // namespace
}  // namespace trelvix::halvo
