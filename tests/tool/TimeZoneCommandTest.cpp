// --tz on the commands that turn times, run as a program: a phone's GPX
// keeps its UTC through an export in a zone with rules, our own GPX reads
// back like any other, and a zone the tool does not know is a usage error
// that names close ones.
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include <regex>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::RunTool;
using test::TTempDir;
using test::WriteBytes;

// A phone's track across both Berlin offsets: winter, then summer.
constexpr const char* PhoneGpx = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="a phone" xmlns="http://www.topografix.com/GPX/1/1">
<trk><trkseg>
<trkpt lat="52.5" lon="13.4"><ele>34</ele><time>2024-01-15T06:00:05Z</time></trkpt>
<trkpt lat="52.501" lon="13.4"><ele>35</ele><time>2024-01-15T06:00:15Z</time></trkpt>
</trkseg><trkseg>
<trkpt lat="52.6" lon="13.5"><ele>36</ele><time>2024-07-01T06:00:05Z</time><extensions><speed>10</speed></extensions></trkpt>
<trkpt lat="52.601" lon="13.5"><ele>37</ele><time>2024-07-01T06:00:15Z</time><extensions><speed>10</speed></extensions></trkpt>
</trkseg></trk></gpx>
)";

std::vector<std::string> Times(const std::string& gpx) {
    std::vector<std::string> times;
    const std::regex time("<time>([^<]*)</time>");
    for (auto it = std::sregex_iterator(gpx.begin(), gpx.end(), time); it != std::sregex_iterator(); ++it)
        times.push_back((*it)[1]);
    return times;
}

TEST(TimeZoneCommand, APhonesGpxKeepsItsUtcThroughAnExportInAZone) {
    TTempDir dir;
    WriteBytes(dir / "phone.gpx", PhoneGpx);
    const std::vector<std::string> utc = {"2024-01-15T06:00:05Z", "2024-01-15T06:00:15Z", "2024-07-01T06:00:05Z",
                                          "2024-07-01T06:00:15Z"};
    // The log shows Berlin's time of each instant.
    auto r = RunTool({"export", "--format", "csv", "-o", (dir / "out.csv").string(), "--tz", "Europe/Berlin",
                      (dir / "phone.gpx").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string csv = ReadBytes(dir / "out.csv");
    EXPECT_EQ(csv.substr(0, 19), "2024/01/15 07:00:05");
    EXPECT_NE(csv.find("2024/07/01 08:00:05"), std::string::npos) << csv;
    // Exported as GPX, and that GPX read again: the same UTC each time.
    r = RunTool({"export", "--format", "gpx", "-o", (dir / "out.gpx").string(), "--tz", "Europe/Berlin",
                 (dir / "phone.gpx").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Times(ReadBytes(dir / "out.gpx")), utc);
    r = RunTool({"export", "--format", "gpx", "-o", (dir / "again.gpx").string(), "--tz", "+05:30",
                 (dir / "out.gpx").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string again = ReadBytes(dir / "again.gpx");
    EXPECT_EQ(Times(again), utc);
    // Its speeds, read in metres a second, are written in metres a second.
    EXPECT_NE(again.find("<trelvix:speed>10</trelvix:speed>"), std::string::npos) << again;
    EXPECT_NE(again.find("Speed=36km/h."), std::string::npos) << again;
}

TEST(TimeZoneCommand, TzTakesNamesOffsetsAndHoursOnEveryCommandThatTurnsTimes) {
    TTempDir dir;
    WriteBytes(dir / "phone.gpx", PhoneGpx);
    const std::string log = (dir / "phone.gpx").string();
    struct TCase {
        const char* Tz;
        const char* FirstLocal;
    };
    for (const TCase& c : {TCase{"Asia/Kolkata", "2024/01/15 11:30:05"}, TCase{"-03:30", "2024/01/15 02:30:05"},
                           TCase{"2", "2024/01/15 08:00:05"}, TCase{"-3.5", "2024/01/15 02:30:05"}}) {
        auto r = RunTool({"tree", "--tz", c.Tz, log});
        ASSERT_EQ(r.status, 0) << c.Tz << ": " << r.err;
        EXPECT_NE(r.out.find(c.FirstLocal), std::string::npos) << c.Tz << "\n" << r.out;
    }
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"stats"}, {"tree"}, {"export", "--format", "nav", "-o", (dir / "x").string()},
          {"map", "-o", (dir / "map").string()}}) {
        std::vector<std::string> args = command;
        args.insert(args.end(), {"--tz", "Europe/Berln", log});
        const auto r = RunTool(args);
        EXPECT_EQ(r.status, 2) << command[0];
        EXPECT_NE(r.err.find("unknown time zone 'Europe/Berln'"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Europe/Berlin"), std::string::npos) << r.err;
    }
    const auto quarter = RunTool({"stats", "--tz", "+05:10", log});
    EXPECT_EQ(quarter.status, 2);
    EXPECT_NE(quarter.err.find("quarter hours"), std::string::npos) << quarter.err;
}

}  // namespace
}  // namespace trelvix
