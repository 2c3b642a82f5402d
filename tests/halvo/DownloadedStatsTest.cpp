// A log downloaded from the emulator in each unit, then its journey summary
// from trelvix-tool stats: the library writes fractional speeds (31.7 km/h,
// 19.6977... miles per hour), which the statistics must read as speeds.
#include "tests/halvo/EmulatorProcess.h"
#include "tests/halvo/HalvoTestSupport.h"
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace trelvix::halvo {
namespace {

using trelvix::test::RunTool;

constexpr int StepSeconds = 5;
constexpr int Points = 1200;  // 1 h 39 min 55 s

// A ride north, one point every five seconds, at speeds between 20 and 36
// km/h in tenths; its positions follow the speeds. From `stopAt` on it stands
// for `stopPoints` points, the logger reading 0.3 km/h of jitter there.
std::string Ride(int stopAt, int stopPoints) {
    std::string log;
    double latitude = 47.25;
    for (int i = 0; i < Points; ++i) {
        const bool standing = i >= stopAt && i < stopAt + stopPoints;
        const double speed = standing ? 0.3 : std::round((28 + 8 * std::sin(i / 25.0)) * 10) / 10;
        if (i > 0 && !standing) latitude += speed * StepSeconds / 3600 / 111.2;  // km to degrees, roughly
        const int t = i * StepSeconds;
        char line[128];
        std::snprintf(line, sizeof line, "2024/05/01 %02d:%02d:%02d,8.5,E,%.7f,N,400,%.1f,1,1,,,\r\n", 7 + t / 3600,
                      t / 60 % 60, t % 60, latitude, speed);
        log += line;
    }
    return log;
}

// The tool's summary lines by caption ("Max Speed" -> "36 KMs/h").
std::map<std::string, std::string> Summary(const std::string& out) {
    std::map<std::string, std::string> values;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) values[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return values;
}

// "01:39:55" in seconds; "0:0:0" (never set) is 0.
int Seconds(const std::string& time) {
    int h = 0, m = 0, s = 0;
    if (std::sscanf(time.c_str(), "%d:%d:%d", &h, &m, &s) != 3) ADD_FAILURE() << "no time: " << time;
    return h * 3600 + m * 60 + s;
}

TEST(DownloadedStats, AverageNoHigherThanMaximumAndMovingTimeInEachUnit) {
    const struct {
        const char* name;
        int stopAt, stopPoints;
        int standingSeconds;  // the trip time that is not moving time
    } rides[] = {
        {"a ride that never stops", 0, 0, 0},
        {"a ride with a ten-minute stop", 600, 120, 120 * StepSeconds},
    };
    for (const auto& ride : rides) {
        test::TScratchDir dir;
        std::ofstream(dir / "source.nav", std::ios::binary) << Ride(ride.stopAt, ride.stopPoints);
        test::TEmulatorProcess emulator({"--nav", (dir / "source.nav").string()});
        ASSERT_TRUE(emulator.Started());
        for (const char* unit : {"0", "1", "2"}) {
            SCOPED_TRACE(std::string(ride.name) + ", unit " + unit);
            const std::filesystem::path work = dir / (std::string("work") + unit);
            std::filesystem::create_directories(work);
            auto r = RunTool({"download", "--device", emulator.Terminal(), "--unit", unit, work.string()});
            ASSERT_EQ(0, r.status) << r.err;
            r = RunTool({"stats", "--unit", unit, (work / "gps_log.nav").string()});
            ASSERT_EQ(0, r.status) << r.err;
            auto summary = Summary(r.out);
            const int maxSpeed = std::stoi(summary["Max Speed"]);
            const int avgSpeed = std::stoi(summary["Avg. Spd."]);
            EXPECT_GT(avgSpeed, 0) << r.out;
            EXPECT_LE(avgSpeed, maxSpeed) << r.out;
            const int trip = Seconds(summary["Total trip Time"]);
            EXPECT_EQ(trip, (Points - 1) * StepSeconds) << r.out;
            EXPECT_NEAR(Seconds(summary["Total Moved Time"]), trip - ride.standingSeconds, 1) << r.out;
        }
    }
}

}  // namespace
}  // namespace trelvix::halvo
