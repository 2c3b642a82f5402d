// The seam a user crosses with a time zone: fixes served by the emulator in
// UTC, downloaded by trelvix-tool in a zone, exported as GPX and NMEA, and
// read back by gpsbabel and the GPX 1.1 schema: every fix's UTC comes back.
#include "tests/halvo/EmulatorProcess.h"
#include "tests/halvo/HalvoTestSupport.h"
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

#include "core/app/TimeZone.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace trelvix::halvo {
namespace {

using trelvix::test::RunTool;

struct TFix {
    const char* Utc;  // as the log writes it
    const char* Rest;
    int Journey;
};

// 15 January and 1 July at 06:00:05 UTC, then every 5 minutes across the
// autumn change of 27 October 2024 (01:00 UTC in Berlin).
std::vector<TFix> Fixes() {
    std::vector<TFix> fixes = {
        {"2024/01/15 06:00:05", "13.375,E,52.5,N,40,36,1", 1},
        {"2024/07/01 06:00:05", "13.5,E,52.5,N,41,18,1", 2},
    };
    static const char* october[] = {"00:30", "00:35", "00:40", "00:45", "00:50", "00:55", "01:00",
                                    "01:05", "01:10", "01:15", "01:20", "01:25", "01:30"};
    static std::vector<std::string> times;
    times.clear();
    for (const char* t : october) times.push_back(std::string("2024/10/27 ") + t + ":00");
    for (const std::string& t : times) fixes.push_back({t.c_str(), "13.25,E,52.5,N,42,10.5,1", 3});
    return fixes;
}

std::string SourceNav(const std::vector<TFix>& fixes) {
    std::string text;
    for (const TFix& f : fixes)
        text += std::string(f.Utc) + "," + f.Rest + "," + std::to_string(f.Journey) + ",,,\r\n";
    return text;
}

TUnixSeconds UtcOf(const char* logText) { return WallSeconds(*ParseLogDateTime(logText)); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    return fields;
}

// The UTC of each RMC sentence: hhmmss and ddmmyy.
std::vector<TUnixSeconds> RmcTimes(const std::string& nmea) {
    std::vector<TUnixSeconds> times;
    for (const std::string& line : Lines(nmea)) {
        if (line.rfind("$GPRMC,", 0) != 0) continue;
        const std::vector<std::string> f = Fields(line);
        const std::string& t = f.at(1);
        const std::string& d = f.at(9);
        const std::string text = "20" + d.substr(4, 2) + "/" + d.substr(2, 2) + "/" + d.substr(0, 2) + " " +
                                 t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 2);
        times.push_back(UtcOf(text.c_str()));
    }
    return times;
}

class TimeZoneSeam : public ::testing::TestWithParam<const char*> {};

TEST_P(TimeZoneSeam, EveryFixKeepsItsUtcThroughDownloadAndExports) {
    if (!test::GpsbabelAvailable()) GTEST_SKIP() << "gpsbabel is not installed";
    const std::string zoneText = GetParam();
    const TTimeZone zone = *TTimeZone::Parse(zoneText);
    test::TScratchDir dir;
    const std::vector<TFix> fixes = Fixes();
    std::ofstream(dir / "source.nav", std::ios::binary) << SourceNav(fixes);
    std::filesystem::create_directories(dir / "work");
    test::TEmulatorProcess emulator({"--nav", (dir / "source.nav").string()});
    ASSERT_TRUE(emulator.Started());
    auto r = RunTool({"download", "--device", emulator.Terminal(), "--tz", zoneText, (dir / "work").string()});
    ASSERT_EQ(0, r.status) << r.err;

    // The log: local times, each journey at its first fix's offset.
    const std::string log = (dir / "work" / "gps_log.nav").string();
    const std::vector<std::string> lines = Lines(test::ReadText(log));
    ASSERT_EQ(lines.size(), fixes.size());
    std::vector<TUnixSeconds> utc;
    int32_t journeyOffset = 0;
    for (size_t i = 0; i < fixes.size(); ++i) {
        utc.push_back(UtcOf(fixes[i].Utc));
        if (i == 0 || fixes[i].Journey != fixes[i - 1].Journey) journeyOffset = zone.OffsetAt(utc.back());
        EXPECT_EQ(lines[i].substr(0, 19), FormatLogDateTime(LocalDateTime(utc.back(), journeyOffset))) << i;
        if (i) EXPECT_LT(lines[i - 1].substr(0, 19), lines[i].substr(0, 19)) << "time went back at line " << i + 1;
    }
    if (zoneText == "Europe/Berlin") {
        EXPECT_EQ(lines[0].substr(0, 19), "2024/01/15 07:00:05");
        EXPECT_EQ(lines[1].substr(0, 19), "2024/07/01 08:00:05");
        // The October journey keeps summer time across the change: no hour repeats.
        EXPECT_EQ(lines.back().substr(0, 19), "2024/10/27 03:30:00");
    }

    // The GPX, read back by gpsbabel in UTC; exported in another zone too,
    // since the log's zone file, not today's zone, gives its UTC.
    for (const char* exportZone : {zoneText.c_str(), "Asia/Tokyo"}) {
        const std::string gpx = (dir / "out.gpx").string();
        r = RunTool({"export", "--format", "gpx", "-o", gpx, "--tz", exportZone, log});
        ASSERT_EQ(0, r.status) << r.err;
        std::vector<TUnixSeconds> back;
        for (const test::TRefPoint& p : test::GpsbabelTrack("-i gpx -f '" + gpx + "'")) back.push_back(p.Utc);
        EXPECT_EQ(back, utc) << "exported with --tz " << exportZone;
        const std::string schema = trelvix::test::DataPath("schemas/gpx11.xsd");
        const std::string lint = "xmllint --noout --schema '" + schema + "' '" + gpx + "' 2>'" + (dir / "lint").string() + "'";
        EXPECT_EQ(std::system(lint.c_str()), 0) << test::ReadText(dir / "lint");
        const std::string text = test::ReadText(gpx);
        EXPECT_NE(text.find("<trelvix:speed>10</trelvix:speed>"), std::string::npos) << "36 km/h is 10 m/s";
        EXPECT_NE(text.find("Speed=36km/h."), std::string::npos);

        const std::string nmea = (dir / "out.nmea").string();
        r = RunTool({"export", "--format", "nmea", "-o", nmea, "--tz", exportZone, log});
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_EQ(RmcTimes(test::ReadText(nmea)), utc) << "exported with --tz " << exportZone;
    }

    // Without its zone file the log is read in the zone given: the same UTC.
    std::filesystem::remove(log + ".zone");
    const std::string gpx = (dir / "bare.gpx").string();
    r = RunTool({"export", "--format", "gpx", "-o", gpx, "--tz", zoneText, log});
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<TUnixSeconds> back;
    for (const test::TRefPoint& p : test::GpsbabelTrack("-i gpx -f '" + gpx + "'")) back.push_back(p.Utc);
    EXPECT_EQ(back, utc);
}

INSTANTIATE_TEST_SUITE_P(Zones, TimeZoneSeam, ::testing::Values("Europe/Berlin", "+05:30", "-03:30"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace trelvix::halvo
