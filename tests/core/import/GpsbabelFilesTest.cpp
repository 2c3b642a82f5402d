// Files another program writes: gpsbabel (run as a program) turns a log's
// points into GPX, a KML track, NMEA and unicsv CSV, and reading each gives
// the log's points back, to the precision gpsbabel writes, in the journeys
// and with the landmarks the format carries.
#include "core/track/TNavFile.h"

#include "tests/core/import/ImportFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::TTempDir;

// A log's points, time ordered: journeys an hour apart and minutes apart,
// all four hemispheres, a landmark, a negative altitude, a day's turn. (No
// journey of one point: gpsbabel's KML writes such a track as a placemark
// only, no gx:Track.)
std::vector<TTrackPoint> LogPoints() {
    std::vector<TTrackPoint> points;
    for (const char* line : {
             "2008/05/01 07:00:00,120.1,E,22.1,N,10,5,1,1,,,",
             "2008/05/01 07:00:10,120.1,E,22.101,N,-3,6.25,1,1,,,",
             "2008/05/01 07:00:20,120.1,E,22.102,N,12,12.5,1,1,,,",
             "2008/05/01 07:30:00,120.2,E,22.2,N,20,30,-1,1,,,",
             "2008/05/01 08:00:00,0.127758,W,51.507351,N,13,8,1,2,,,",
             "2008/05/01 08:00:30,58.381631,W,34.603684,S,14,9.75,1,2,,,",
             "2008/05/01 08:20:00,151.209295,E,33.86882,S,15,10,1,3,,,",
             "2008/05/01 08:20:05,151.209,E,33.869,S,16,10.5,1,3,,,",
             "2008/05/01 23:59:59,120.3,E,22.32,N,17,0,1,4,,,",
             "2008/05/02 00:00:01,120.3,E,22.321,N,18,1,1,4,,,",
         })
        points.push_back(TNavFile::ParseLine(line));
    return points;
}

double Signed(double magnitude, char letter, char negative) { return letter == negative ? -magnitude : magnitude; }

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The log as gpsbabel reads it best: GPX 1.0, a track a journey (its KML
// writer joins the segments of one track into one gx:Track), speeds in
// metres a second, a 3D fix on every point (or its NMEA says "void"), the
// landmark a waypoint.
std::string GpxOfLog(const std::vector<TTrackPoint>& points) {
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\">\n";
    auto body = [](const TTrackPoint& p) {
        std::string time = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss\"Z\"", p.GPS_DATETIME);
        return "<ele>" + std::to_string(p.ALTITUDE) + "</ele><time>" + time + "</time><speed>" +
               Fixed(p.SPEED / 3.6, 6) + "</speed><fix>3d</fix>";
    };
    auto position = [](const TTrackPoint& p) {
        return "lat=\"" + Fixed(Signed(p.LATITUDE, p.NS, 'S'), 9) + "\" lon=\"" + Fixed(Signed(p.LONGITUDE, p.EW, 'W'), 9) + "\"";
    };
    for (const TTrackPoint& p : points)
        if (p.MODE == -1) gpx += "<wpt " + position(p) + ">" + body(p) + "<name>mark</name></wpt>\n";
    int32_t journey = 0;
    for (const TTrackPoint& p : points) {
        if (p.MODE == -1) continue;
        if (p.JOURNEY_INDEX != journey)
            gpx += std::string(journey ? "</trkseg></trk>\n" : "") + "<trk><name>" + std::to_string(p.JOURNEY_INDEX) +
                   "</name><trkseg>\n";
        journey = p.JOURNEY_INDEX;
        gpx += "<trkpt " + position(p) + ">" + body(p) + "</trkpt>\n";
    }
    return gpx + "</trkseg></trk></gpx>\n";
}

struct TFormat {
    const char* Name;
    const char* Output;    // gpsbabel's -o
    bool Waypoints;        // the landmark reaches the file
    double Degrees;        // gpsbabel's precision of a position
    double Speed;          // of a speed in km/h; negative: the file has none
    enum { Segments, Gaps, One } Journeys;
};

TEST(GpsbabelFiles, ReadBackAsTheLogsPoints) {
    const TFormat formats[] = {
        {"gpx", "gpx", true, 0.5e-9, 0.5e-6 * 3.6 + 0.005, TFormat::Segments},
        {"kml", "kml,track=1", true, 0.5e-6, -1, TFormat::Segments},  // its points marked by placemarks too
        {"nmea", "nmea", false, 0.0005 / 60 + 1e-12, 0.005 * 1.852 + 0.005, TFormat::Gaps},
        {"csv", "unicsv,utc=0", false, 0.5e-6, 0.005 * 3.6 + 0.005, TFormat::One},
    };
    const std::vector<TTrackPoint> log = LogPoints();
    TTempDir dir;
    test::WriteBytes(dir / "log.gpx", GpxOfLog(log));
    for (const TFormat& f : formats) {
        const auto file = dir / (std::string("babel.") + f.Name);
        const int status = test::RunProgram("gpsbabel " + std::string(f.Waypoints ? "-w " : "") + "-t -i gpx -f '" +
                                            (dir / "log.gpx").string() + "' -o " + f.Output + " -F '" + file.string() +
                                            "' 2>'" + (dir / "gpsbabel.err").string() + "'");
        ASSERT_NE(status, 127) << "gpsbabel is not installed: run scripts/install-deps.sh";
        ASSERT_EQ(status, 0) << ReadBytes(dir / "gpsbabel.err");

        TImportedTrack track = test::ImportFile(file);
        EXPECT_TRUE(track.Warnings.empty()) << f.Name << ": " << track.Warnings.front();
        TTrackTable read;
        read.Open(std::move(track.Rows));
        std::vector<const TTrackPoint*> expected;
        for (const TTrackPoint& p : log)
            if (p.MODE != -1 || f.Waypoints) expected.push_back(&p);
        ASSERT_EQ(read.RowCount(), expected.size()) << f.Name;
        int32_t journey = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const TTrackPoint& a = *expected[i];
            const TTrackPoint& b = read.OrderedRow(i);
            const std::string at = std::string(f.Name) + ", point " + std::to_string(i);
            EXPECT_EQ(b.GPS_DATETIME, a.GPS_DATETIME) << at;
            EXPECT_NEAR(Signed(b.LATITUDE, b.NS, 'S'), Signed(a.LATITUDE, a.NS, 'S'), f.Degrees) << at;
            EXPECT_NEAR(Signed(b.LONGITUDE, b.EW, 'W'), Signed(a.LONGITUDE, a.EW, 'W'), f.Degrees) << at;
            EXPECT_EQ(b.ALTITUDE, a.ALTITUDE) << at;
            EXPECT_EQ(b.MODE, a.MODE == -1 ? -1 : 1) << at;
            if (f.Speed >= 0 && a.MODE != -1) {
                EXPECT_NEAR(b.SPEED, a.SPEED, f.Speed) << at;
            }
            if (a.MODE == -1) {
                EXPECT_EQ(b.JOURNEY_INDEX, 1) << at;  // its time falls in the first journey
                continue;
            }
            // The file's journeys: its segments (numbered anew), its gaps of over half an hour, or one.
            const TTrackPoint* before = nullptr;
            for (size_t k = i; k-- > 0;)
                if (expected[k]->MODE != -1) {
                    before = expected[k];
                    break;
                }
            const bool next = !before ||
                              (f.Journeys == TFormat::Segments && before->JOURNEY_INDEX != a.JOURNEY_INDEX) ||
                              (f.Journeys == TFormat::Gaps &&
                               std::llround((a.GPS_DATETIME - before->GPS_DATETIME) * 86400) > 1800);
            if (next) ++journey;
            EXPECT_EQ(b.JOURNEY_INDEX, journey) << at;
        }
    }
}

}  // namespace
}  // namespace trelvix
