// The logger's settings through the tool and the emulator: a round trip, the
// values the program refuses before the logger hears of them, and the ones
// the logger refuses, after which nothing has changed.
#include "tests/halvo/EmulatorProcess.h"
#include "tests/halvo/HalvoTestSupport.h"
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trelvix::halvo {
namespace {

using trelvix::test::RunTool;

// What `logger get` prints for an emulator started with no setting options. Later tests compare
// against it to show that the logger ended where it began.
constexpr const char* Defaults = "Fields: UTC,VALID,LAT,LON,HEIGHT,SPEED,RCR\n"
                                 "Interval: 5.0 s\n"
                                 "Distance: 0.0 m (off)\n"
                                 "Speed: 0.0 km/h (off)\n"
                                 "When full: overwrite\n";

// Each test gets its own scratch folder holding a two-record source log. The emulator's record of
// what it heard goes to `emulator.txt` there, and `SetCommands` reads that file back.
class LoggerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The emulator serves these two records through `--nav`. The download in the round-trip
        // test must return them byte for byte.
        std::ofstream(dir_ / "source.nav", std::ios::binary)
            << "2024/05/01 07:00:00,8.5,E,47.25,N,400,10.5,1,1,,,\r\n"
               "2024/05/01 07:00:05,8.5001,E,47.2501,N,401,11,-1,1,,,\r\n";
    }
    std::vector<std::string> Emulator(std::vector<std::string> extra = {}) const {
        // The folder is the last argument. Each test appends its own fault options after
        // `--verbose`.
        std::vector<std::string> args = {"--nav", (dir_ / "source.nav").string(), "--verbose"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // The settings commands the emulator received.
    std::vector<std::string> SetCommands() const {
        std::vector<std::string> sets;
        std::ifstream in(dir_ / "emulator.txt");
        // Only lines the emulator received that carry a `PMTK182,1,` command count. The text
        // before `PMTK` is cut off, so entries compare to plain commands, in the order they were
        // heard.
        for (std::string line; std::getline(in, line);)
            if (line.find("<- PMTK182,1,") != std::string::npos) sets.push_back(line.substr(line.find("PMTK")));
        return sets;
    }
    // Passed to `TEmulatorProcess` as the file it writes to; it is the same file `SetCommands`
    // reads.
    std::string Errors() const { return (dir_ / "emulator.txt").string(); }
    test::TScratchDir dir_;
};

TEST_F(LoggerSettingsTest, SetThenGetRoundTripsAndTheLogStillDownloads) {
    test::TEmulatorProcess logger(Emulator(), Errors());
    auto r = RunTool({"logger", "get", "--device", logger.Terminal()});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(Defaults, r.out);
    // Sets all five settings in one call. On success the tool prints the settings as the logger
    // now holds them.
    r = RunTool({"logger", "set", "--device", logger.Terminal(), "--interval", "1", "--distance", "2.5", "--speed",
                 "10", "--fields", "utc,lat,lon,height", "--when-full", "stop"});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string changed = "Fields: UTC,LAT,LON,HEIGHT\n"
                                "Interval: 1.0 s\n"
                                "Distance: 2.5 m\n"
                                "Speed: 10.0 km/h\n"
                                "When full: stop\n";
    EXPECT_EQ(changed, r.out);
    // One command per changed setting, always in this order. Interval, distance and speed go in
    // tenths: 1 s becomes 10, 2.5 m becomes 25 and 10 km/h becomes 100.
    EXPECT_EQ(std::vector<std::string>({"PMTK182,1,2,0000001D", "PMTK182,1,3,10", "PMTK182,1,4,25",
                                        "PMTK182,1,5,100", "PMTK182,1,6,2"}),
              SetCommands());
    r = RunTool({"logger", "get", "--device", logger.Terminal()});
    EXPECT_EQ(changed, r.out);
    // Setting what is already set sends nothing.
    r = RunTool({"logger", "set", "--device", logger.Terminal(), "--interval", "1.0"});
    EXPECT_EQ(0, r.status) << r.err;
    // Still five commands: the unchanged interval added none.
    EXPECT_EQ(5u, SetCommands().size());
    // The logger wrote its setting markers after the records: the log reads as before.
    std::filesystem::create_directories(dir_ / "work");
    // This download would show any setting markers read as records, because the log would no
    // longer equal the source.
    r = RunTool({"download", "--device", logger.Terminal(), (dir_ / "work").string()});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(test::ReadText(dir_ / "source.nav"), test::ReadText(dir_ / "work" / "gps_log.nav"));
}

// Each value either passes and sends exactly one command, or fails with status 1 and sends none.
TEST_F(LoggerSettingsTest, OutOfRangeIsRefusedBeforeTheLoggerHearsOfIt) {
    test::TEmulatorProcess logger(Emulator(), Errors());
    const struct {
        std::vector<std::string> Options;
        const char* Message;
    } cases[] = {
        {{"--interval", "0"}, "The interval 0.0 s is out of range (0.1 s to 9999.9 s)"},
        {{"--interval", "0.1"}, nullptr},
        {{"--interval", "9999.9"}, nullptr},
        {{"--interval", "10000"}, "The interval 10000.0 s is out of range (0.1 s to 9999.9 s)"},
        {{"--distance", "9999.9"}, nullptr},
        {{"--distance", "10000"}, "The distance 10000.0 m is out of range (0.0 m to 9999.9 m)"},
        {{"--speed", "999.9"}, nullptr},
        {{"--speed", "1000"}, "The speed 1000.0 km/h is out of range (0.0 km/h to 999.9 km/h)"},
        {{"--fields", "HEIGHT,SPEED"}, "The record format must hold the time, the latitude and the longitude"},
        {{"--fields", "0x10000D"}, "The record format has fields this program does not know: 10000D"},
        // One bad value among good ones: none of them is set.
        {{"--interval", "1", "--speed", "1000"}, "The speed 1000.0 km/h is out of range"},
    };
    // Cases run in order against one emulator, so a passing case must differ from what the logger
    // already holds. Otherwise nothing is sent and `setsBefore + 1` fails. For example, the
    // interval goes 5.0 → 0.1 → 9999.9.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Options));
        std::vector<std::string> args = {"logger", "set", "--device", logger.Terminal()};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const size_t setsBefore = SetCommands().size();
        const auto r = RunTool(args);
        if (!c.Message) {
            EXPECT_EQ(0, r.status) << r.err;
            EXPECT_EQ(setsBefore + 1, SetCommands().size());
            continue;
        }
        EXPECT_EQ(1, r.status);
        // The message must follow this prefix. The last case matches only its start, without the
        // range.
        EXPECT_NE(std::string::npos, r.err.find(std::string("Setting the logger failed: ") + c.Message)) << r.err;
        EXPECT_EQ(setsBefore, SetCommands().size());
    }
}

TEST_F(LoggerSettingsTest, WhatTheLoggerRefusesLeavesEveryThingAsItWas) {
    // The emulator refuses command 4, the distance, after taking command 3, the interval.
    test::TEmulatorProcess logger(Emulator({"--refuse-setting", "4"}), Errors());
    const auto r = RunTool({"logger", "set", "--device", logger.Terminal(), "--interval", "1", "--distance", "5"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("The logger refused the distance 5.0 m (" + logger.Terminal() + ")"))
        << r.err;
    // The interval was set first, then put back.
    EXPECT_EQ(std::vector<std::string>({"PMTK182,1,3,10", "PMTK182,1,4,50", "PMTK182,1,3,50"}), SetCommands());
    EXPECT_EQ(Defaults, RunTool({"logger", "get", "--device", logger.Terminal()}).out);
}

// The logger took the distance, then its confirmation was lost on the line:
// the distance and the interval set before it go back, and the message says so.
TEST_F(LoggerSettingsTest, ALostConfirmationPutsBackWhatWasSet) {
    // Command 4 is applied but its reply never arrives. The tool cannot tell whether the distance
    // took, so it puts that back as well.
    test::TEmulatorProcess logger(Emulator({"--unconfirmed-setting", "4"}), Errors());
    const auto r = RunTool({"logger", "set", "--device", logger.Terminal(), "--interval", "1", "--distance", "5"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("did not confirm the command in time after the distance 5.0 m was sent; "
                                            "every setting was put back as it was"))
        << r.err;
    // Settings go back in the order they were sent: the interval to 50, then the distance to 0.
    EXPECT_EQ(std::vector<std::string>({"PMTK182,1,3,10", "PMTK182,1,4,50", "PMTK182,1,3,50", "PMTK182,1,4,0"}),
              SetCommands());
    EXPECT_EQ(Defaults, RunTool({"logger", "get", "--device", logger.Terminal()}).out);
}

// The logger took the distance and went silent for good: nothing can go
// back, and the message names each change with its new and old value.
TEST_F(LoggerSettingsTest, ALineThatDropsForGoodIsToldExactly) {
    // After command 4 the emulator answers nothing more. The message reports the interval as set
    // and the distance only as "may be", since its confirmation never came.
    test::TEmulatorProcess logger(Emulator({"--mute-after-setting", "4"}), Errors());
    const auto r = RunTool({"logger", "set", "--device", logger.Terminal(), "--interval", "1", "--distance", "5"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos,
              r.err.find("after the distance 5.0 m was sent; not put back: the interval is 1.0 s (it was 5.0 s), "
                         "the distance may be 5.0 m (it was 0.0 m)"))
        << r.err;
}

// Status 2 marks an argument the tool rejects by itself, unlike status 1 for a value refused in
// the settings tests. No emulator runs in this test.
TEST_F(LoggerSettingsTest, ArgumentErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"logger"},
        {"logger", "show"},
        {"logger", "set"},
        {"logger", "get", "--interval", "1"},
        {"logger", "set", "--interval", "abc"},
        {"logger", "set", "--interval", "-1"},
        {"logger", "set", "--interval", "1.25"},
        {"logger", "set", "--fields", "UTC,ALTITUDE"},
        {"logger", "set", "--when-full", "never"},
        {"logger", "set", "--port", "0", "--interval", "1"},
    };
    // `PrintToString` shows which argument list failed.
    for (const auto& c : cases) EXPECT_EQ(2, RunTool(c).status) << ::testing::PrintToString(c);
}

}  // namespace
}  // namespace trelvix::halvo
