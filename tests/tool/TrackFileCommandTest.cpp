// Every command that takes LOG takes a GPX, KML, NMEA or CSV track too, run
// as a program: the same points in the four formats give the same tree,
// summary and export, the file stays as it was, and what was skipped or
// refused is said on stderr.
#include "tests/tool/ToolRun.h"
#include "tests/core/photo/PhotoFixtures.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::RunTool;
using test::TTempDir;
using test::WriteBytes;

// The same four points, two journeys an hour apart, in each format (UTC).
struct TTrackFile {
    // File name in the temporary folder, and also the key that TreeOf and NavOf compare against.
    const char* Name;
    const char* Text;
};
const TTrackFile TrackFiles[] = {
    {"walk.gpx", R"(<?xml version="1.0"?><gpx version="1.1" creator="phone" xmlns="http://www.topografix.com/GPX/1/1">
<trk><trkseg>
<trkpt lat="22.6" lon="120.3"><ele>10</ele><time>2009-05-01T02:00:00Z</time><speed>1.5</speed></trkpt>
<trkpt lat="22.601" lon="120.3"><ele>11</ele><time>2009-05-01T02:01:00Z</time><speed>2</speed></trkpt>
</trkseg><trkseg>
<trkpt lat="22.7" lon="120.4"><ele>12</ele><time>2009-05-01T03:30:00Z</time><speed>2.5</speed></trkpt>
<trkpt lat="22.701" lon="120.4"><ele>13</ele><time>2009-05-01T03:31:00Z</time><speed>3</speed></trkpt>
</trkseg></trk></gpx>
)"},
    {"walk.kml", R"(<kml xmlns:gx="http://www.google.com/kml/ext/2.2"><Document><Placemark><gx:MultiTrack>
<gx:Track><when>2009-05-01T02:00:00Z</when><when>2009-05-01T02:01:00Z</when>
<gx:coord>120.3 22.6 10</gx:coord><gx:coord>120.3 22.601 11</gx:coord></gx:Track>
<gx:Track><when>2009-05-01T03:30:00Z</when><when>2009-05-01T03:31:00Z</when>
<gx:coord>120.4 22.7 12</gx:coord><gx:coord>120.4 22.701 13</gx:coord></gx:Track>
</gx:MultiTrack></Placemark></Document></kml>
)"},
    {"walk.nmea", "$GPRMC,020000,A,2236,N,12018,E,2.915767,,010509,,*0A\r\n"
                  "$GPGGA,020000,2236,N,12018,E,1,08,1.0,10,M,,M,,*77\r\n"
                  "$GPRMC,020100,A,2236.06,N,12018,E,3.887689,,010509,,*29\r\n"
                  "$GPGGA,020100,2236.06,N,12018,E,1,08,1.0,11,M,,M,,*5F\r\n"
                  "$GPRMC,033000,A,2242,N,12024,E,4.859611,,010509,,*0B\r\n"
                  "$GPGGA,033000,2242,N,12024,E,1,08,1.0,12,M,,M,,*7B\r\n"
                  "$GPRMC,033100,A,2242.06,N,12024,E,5.831533,,010509,,*2E\r\n"
                  "$GPGGA,033100,2242.06,N,12024,E,1,08,1.0,13,M,,M,,*53\r\n"},
    {"walk.csv", "time,lat,lon,ele,speed\n"
                 "2009-05-01T02:00:00Z,22.6,120.3,10,1.5\n"
                 "2009-05-01T02:01:00Z,22.601,120.3,11,2\n"
                 "2009-05-01T03:30:00Z,22.7,120.4,12,2.5\n"
                 "2009-05-01T03:31:00Z,22.701,120.4,13,3\n"},
};

// The CSV is one journey, the others two.
std::string TreeOf(const std::string& name) {
    // Journey names are a sequence number and the first point's time, shown in UTC here because
    // tree runs without --tz.
    if (name == "walk.csv") return "All\n  General\n    001.2009/05/01 02:00:00\n";
    // GPX segments, KML tracks and the NMEA stream each yield a second journey starting at
    // 03:30:00.
    return "All\n  General\n    001.2009/05/01 02:00:00\n    002.2009/05/01 03:30:00\n";
}

// The log each gives, its times made local by 8 hours; KML carries no speed,
// so its speeds are the distance over the time.
std::string NavOf(const std::string& name) {
    // KML's one speed for every row, 6.64, is about 111 m (0.001° of latitude) over 60 s, in km/h.
    const bool kml = name == "walk.kml";
    // This is the journey field of the last two rows: 1 for the single-journey CSV and 2
    // elsewhere.
    const std::string second = name == "walk.csv" ? "1" : "2";
    // Speeds are the file's m/s times 3.6, so 1.5 gives 5.4 and 3 gives 10.8. Adding 8 hours turns
    // 02:00 UTC into 10:00, and every row ends in CR LF.
    return "2009/05/01 10:00:00,120.3,E,22.6,N,10," + std::string(kml ? "6.64" : "5.4") + ",1,1,,,\r\n" +
           "2009/05/01 10:01:00,120.3,E,22.601,N,11," + (kml ? "6.64" : "7.2") + ",1,1,,,\r\n" +
           "2009/05/01 11:30:00,120.4,E,22.7,N,12," + (kml ? "6.64" : "9") + ",1," + second + ",,,\r\n" +
           "2009/05/01 11:31:00,120.4,E,22.701,N,13," + (kml ? "6.64" : "10.8") + ",1," + second + ",,,\r\n";
}

// Runs tree, stats, export and map on each format in turn, in one shared temporary folder whose
// out.nav and map outputs are reused by each pass.
TEST(ToolTrackFiles, EveryLogCommandTakesEachFormatAndLeavesItAsItIs) {
    TTempDir dir;
    std::string firstStats;
    for (const TTrackFile& f : TrackFiles) {
        const std::string file = (dir / f.Name).string();
        WriteBytes(file, f.Text);

        auto r = RunTool({"tree", file});
        EXPECT_EQ(r.status, 0) << f.Name << r.err;
        EXPECT_EQ(r.out, TreeOf(f.Name)) << f.Name;
        EXPECT_EQ(r.err, "") << f.Name;

        // The first two points alike in every format: the same summary.
        r = RunTool({"stats", "--from", "2009/05/01 02:00:00", "--to", "2009/05/01 02:01:00", file});
        EXPECT_EQ(r.status, 0) << f.Name << r.err;
        // The two points are 0.001° of latitude apart, about 111 m, which gives 0.11 km.
        EXPECT_NE(r.out.find("Total Distance: 0.11 KMs\n"), std::string::npos) << f.Name << r.out;
        // The first format's output becomes the reference that the later three must match byte for
        // byte.
        if (firstStats.empty()) firstStats = r.out;
        EXPECT_EQ(r.out, firstStats) << f.Name;

        // --tz makes the UTC times local, as it moves a KMZ's local times to UTC.
        r = RunTool({"export", "--format", "nav", "--tz", "8", "-o", (dir / "out.nav").string(), file});
        EXPECT_EQ(r.status, 0) << f.Name << r.err;
        // The file is compared whole, so a change in field order, rounding or line ending fails
        // here.
        EXPECT_EQ(ReadBytes(dir / "out.nav"), NavOf(f.Name)) << f.Name;

        // map writes into a folder. The checks look at the page and at a GPX copy of the track,
        // finding the copy's last point by its tag.
        r = RunTool({"map", "-o", (dir / "map").string(), file});
        EXPECT_EQ(r.status, 0) << f.Name << r.err;
        EXPECT_TRUE(std::filesystem::exists(dir / "map" / "gmap.html")) << f.Name;
        EXPECT_NE(ReadBytes(dir / "map" / "gmap.gpx").find("<trkpt lat=\"22.701\" lon=\"120.4\">"), std::string::npos)
            << f.Name;

        // None of the four commands may change its input: the file's bytes must still match the
        // written text.
        EXPECT_EQ(ReadBytes(file), f.Text) << f.Name;
    }
}

// A phone's GPX in UTC, photos on local time (UTC+8): the offset brings them together.
TEST(ToolTrackFiles, GeotagsPhotosFromAPhonesGpx) {
    TTempDir dir;
    const std::string gpx = (dir / "walk.gpx").string();
    WriteBytes(gpx, TrackFiles[0].Text);
    // The photo's clock reads 10:00:50 local time. With --offset -08:00 that is 02:00:50 UTC, 50 s
    // after the first point and 10 s before the second, and the expected line names the nearer
    // 02:01:00 fix.
    test::MakePhoto(dir / "a.jpg", "2009:05:01 10:00:50");
    const auto r = RunTool({"geotag", "--offset", "-08:00", gpx, (dir / "a.jpg").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "a.jpg").string() + ": 2009/05/01 02:01:00 120.3 E 22.601 N\n1 photo: 1 tagged, 0 skipped, 0 failed\n");
    // Geotagging writes to the photo, never to the GPX it reads.
    EXPECT_EQ(ReadBytes(gpx), TrackFiles[0].Text);
}

TEST(ToolTrackFiles, SkippedPointsAreWarningsAndABadFileFailsWithItsReason) {
    TTempDir dir;
    const std::string half = (dir / "half.csv").string();
    WriteBytes(half, "time,lat,lon\n2009-05-01T02:00:00Z,22.6,120.3\nnot a time,22.6,120.3\n");
    auto r = RunTool({"tree", half});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "All\n  General\n    001.2009/05/01 02:00:00\n");
    EXPECT_EQ(r.err, "trelvix-tool: warning: " + half + ": 1 skipped: 1 point whose time cannot be read (line 3)\n");

    const std::string bad = (dir / "bad.gpx").string();
    // This point has a position but no time, so nothing usable is left: stats exits with 1 and
    // writes nothing to stdout.
    WriteBytes(bad, "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"></trkpt></trkseg></trk></gpx>");
    r = RunTool({"stats", bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "trelvix-tool: " + bad +
                         ": no track points with a time and a position: 1 skipped: 1 point without a time (line 1)\n");
}

TEST(ToolTrackFiles, AFileThatIsNoTrackIsRefusedWithItsFirstLine) {
    TTempDir dir;
    const std::string grid = (dir / "grid.csv").string();
    // The header names none of latitude, longitude and time, so no format accepts it, and the
    // message quotes that first line without its CR LF.
    WriteBytes(grid, "Easting,Northing,Zone\r\n500000,4649776,32T\r\n");
    // Both stats and tree must refuse the file in the same words.
    for (const char* command : {"stats", "tree"}) {
        const auto r = RunTool({command, grid});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_EQ(r.err, "trelvix-tool: " + grid +
                             ": neither a log nor a track file: its first line is \"Easting,Northing,Zone\"; expected a "
                             ".nav log (a date-time, longitude, E/W, latitude, N/S, ... a line), a GPX or KML "
                             "document, NMEA sentences, or a CSV track whose header names latitude, longitude and "
                             "time\n")
            << command;
    }
    // An empty file is still an empty log.
    const std::string empty = (dir / "empty.nav").string();
    // Unlike the grid, an empty .nav is accepted: the status is 0 and no tree is printed, not even
    // the All node.
    WriteBytes(empty, "");
    const auto r = RunTool({"tree", empty});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(ToolTrackFiles, SpreadTimesAndOverlappingJourneysAreSaidAndShownOnce) {
    TTempDir dir;
    const std::string kml = (dir / "flight.kml").string();
    // There are two placemarks of three points each, with TimeSpans overlapping by 50 s. No point
    // has its own time, so six times are made from the spans.
    WriteBytes(kml, R"(<kml><Document>
<Placemark><TimeSpan><begin>2009-05-01T02:00:00Z</begin><end>2009-05-01T02:01:00Z</end></TimeSpan>
<LineString><coordinates>120.1,22.1 120.1,22.2 120.1,22.3</coordinates></LineString></Placemark>
<Placemark><TimeSpan><begin>2009-05-01T02:00:10Z</begin><end>2009-05-01T02:01:10Z</end></TimeSpan>
<LineString><coordinates>121.1,22.1 121.1,22.2 121.1,22.3</coordinates></LineString></Placemark>
</Document></kml>)");
    const auto r = RunTool({"tree", kml});
    EXPECT_EQ(r.status, 0) << r.err;
    // The overlap still yields two journeys, each named by its span's begin.
    EXPECT_EQ(r.out, "All\n  General\n    001.2009/05/01 02:00:00\n    002.2009/05/01 02:00:10\n");
    // One warning covers all six points rather than one per placemark.
    EXPECT_EQ(r.err, "trelvix-tool: warning: " + kml +
                         ": the times of 6 LineString points are spread evenly from their TimeSpan's begin to its end "
                         "(the file gives no time for each point)\n");
}

}  // namespace
}  // namespace trelvix
