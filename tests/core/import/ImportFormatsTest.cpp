// The four readers on small files of the forms other programs write, each
// compared whole as the log's lines: journeys, landmarks, times made local,
// units, speeds from the file or from the distance, and what is skipped.
#include "tests/core/import/ImportFiles.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using test::ImportText;
using test::Options;
using test::TTempDir;
using Lines = std::vector<std::string>;

// The format comes from the head of the text alone. A line of seven comma fields counts as CSV,
// while five or twelve such fields count as NAV. A header naming a time counts as CSV even without
// a longitude, but "time,speed", with no position at all, is Unknown.
TEST(TrackFormat, ToldByTheContentNotTheName) {
    struct TCase {
        const char* Head;
        TTrackFormat Format;
    };
    const TCase cases[] = {
        {"<?xml version=\"1.0\"?>\n<gpx>", TTrackFormat::Xml},
        {"\xEF\xBB\xBF<gpx version=\"1.1\">", TTrackFormat::Xml},
        {" \r\n\t<kml>", TTrackFormat::Xml},
        {"$GPRMC,143005,A,2237.13058,N,12018.74052,E,6.8,0,120508,,*05\r\n", TTrackFormat::Nmea},
        {"PGSV,3,1,11*7A\r\n$GPRMC,143005,A,", TTrackFormat::Nmea},  // switched on inside a sentence
        {"Date,Time,Latitude,Longitude\n", TTrackFormat::Csv},
        {"\"time\";\"lat\";\"lon\"\r\n", TTrackFormat::Csv},
        {"time,speed,lat\n", TTrackFormat::Csv},  // the reader then says what the header lacks
        {"2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6\r\n", TTrackFormat::Csv},
        {"2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6,1,1,,,\r\n", TTrackFormat::Nav},
        {"2008/05/12 14:30:05,120.312342,E,22.618843,N\r\n", TTrackFormat::Nav},
        {"", TTrackFormat::Nav},
        {"garbage", TTrackFormat::Unknown},
        {"time,speed\n", TTrackFormat::Unknown},
    };
    // The head serves as the failure message, so a failing case names itself.
    for (const TCase& c : cases) EXPECT_EQ(TrackFormatOf(c.Head), c.Format) << c.Head;
}

TEST(TrackFormat, AMissingFileIsALogForTheNavReader) {
    TTempDir dir;
    // A path that does not exist is classed as NAV, the same as the empty head in the list above,
    // rather than Unknown.
    EXPECT_EQ(TrackFormatOfFile(dir / "missing.gpx"), TTrackFormat::Nav);
}

// ---- GPX ------------------------------------------------------------------

TEST(GpxReader, SegmentsAreJourneysWaypointsLandmarksTimesAndSpeedsInTheirForms) {
    TTempDir dir;
    const auto read = ImportText(dir, R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="phone" xmlns="http://www.topografix.com/GPX/1/1"
     xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v2">
  <metadata><time>2001-01-01T00:00:00Z</time></metadata>
  <wpt lat="22.7" lon="120.4"><ele>3</ele><time>2008-05-12T14:30:06Z</time><name>Gate</name></wpt>
  <wpt lat="22.8" lon="120.5"><name>No time</name></wpt>
  <trk><name>Walk</name>
    <trkseg>
      <trkpt lat="22.618843" lon="120.312342"><ele>35.4</ele><time>2008-05-12T14:30:05Z</time><speed>3.5</speed></trkpt>
      <trkpt lat="-22.5" lon="-0.000001"><ele>-2.5</ele><time>2008-05-12T22:30:07+08:00</time>
        <extensions><gpxtpx:TrackPointExtension><gpxtpx:speed>10</gpxtpx:speed></gpxtpx:TrackPointExtension></extensions>
      </trkpt>
      <trkpt lat="22.6" lon="120.3"><time>2008-05-12T14:30:08.900Z</time><extensions><speed>0.5</speed></extensions></trkpt>
      <trkpt lat="22.6" lon="120.3"><ele>1</ele></trkpt>
    </trkseg>
    <trkseg/>
    <trkseg>
      <trkpt lat="0.5" lon="120.1"><ele>-3</ele><time>2008-05-12T15:00:00Z</time><speed>0</speed></trkpt>
      <trkpt lat="95" lon="120.1"><time>2008-05-12T15:00:01Z</time></trkpt>
      <trkpt lat="0.5" lon="120.1"><time>yesterday</time></trkpt>
    </trkseg>
  </trk>
</gpx>
)");
    // Speed 3.5 m/s shows as 12.6 km/h and the extension speed 10 as 36. The +08:00 time 22:30:07
    // becomes 14:30:07 UTC. The time 14:30:08.900 shows as 14:30:08, with the fraction dropped.
    // Longitude -0.000001 prints as 1E-6,W. Waypoints carry -1 where track points carry 1, and the
    // field after that is the journey number. The metadata time gives no row.
    EXPECT_EQ(read.Lines, (Lines{
                              "2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6,1,1,,,",
                              "2008/05/12 14:30:06,120.4,E,22.7,N,3,,-1,1,,,",
                              "2008/05/12 14:30:07,1E-6,W,22.5,S,-2,36,1,1,,,",  // -2.5 to the even -2
                              "2008/05/12 14:30:08,120.3,E,22.6,N,,1.8,1,1,,,",
                              "2008/05/12 15:00:00,120.1,E,0.5,N,-3,0,1,2,,,",
                          }));
    EXPECT_EQ(read.Journeys, 2);  // the empty segment takes no number
    // Skips are grouped by reason in a fixed order, not by line, and each group names its line.
    EXPECT_EQ(read.Warnings, (Lines{(dir / "track").string() +
                                    ": 4 skipped: 1 point without a time (line 14), 1 point whose time cannot be "
                                    "read (line 20), 1 point without a readable position (line 19), 1 waypoint "
                                    "without a time (line 6)"}));
}

TEST(GpxReader, Gpx10WithRoutesOnlyGivesTheRoutesAsJourneys) {
    TTempDir dir;
    const auto read = ImportText(dir, R"(<gpx version="1.0" creator="planner" xmlns="http://www.topografix.com/GPX/1/0">
<rte><rtept lat="1" lon="2"><time>2008-05-12T10:00:00Z</time><speed>1</speed></rtept>
     <rtept lat="1.5" lon="2"><time>2008-05-12T10:00:10Z</time><speed>2</speed></rtept></rte>
<rte><rtept lat="3" lon="4"><time>2008-05-12T11:00:00Z</time><speed>3</speed></rtept>
     <rtept lat="3" lon="4"/></rte>
</gpx>)");
    EXPECT_EQ(read.Lines, (Lines{
                              "2008/05/12 10:00:00,2,E,1,N,,3.6,1,1,,,",
                              "2008/05/12 10:00:10,2,E,1.5,N,,7.2,1,1,,,",
                              "2008/05/12 11:00:00,4,E,3,N,,10.8,1,2,,,",
                          }));
    EXPECT_EQ(read.Warnings, (Lines{(dir / "track").string() + ": 1 skipped: 1 point without a time (line 5)"}));
}

TEST(GpxReader, RoutesBesideATrackAreLeftOut) {
    TTempDir dir;
    const auto read = ImportText(dir, R"(<gpx><rte><rtept lat="1" lon="2"><time>2008-05-12T10:00:00Z</time></rtept></rte>
<trk><trkseg><trkpt lat="5" lon="6"><time>2008-05-12T12:00:00Z</time><speed>0</speed></trkpt></trkseg></trk></gpx>)");
    EXPECT_EQ(read.Lines, (Lines{"2008/05/12 12:00:00,6,E,5,N,,0,1,1,,,"}));
    // Once a track is present, the route is dropped without a warning, unlike the skips counted
    // elsewhere.
    EXPECT_TRUE(read.Warnings.empty());
}

// A speed missing from the file: the step's distance over its time, the
// first point of a segment as fast as its first step, a point in the same
// second as the one before as fast as that one.
TEST(GpxReader, ASpeedTheFileLacksComesFromDistanceAndTime) {
    // The first step covers 1105.74 m in 60 s, which is 18.43 m/s: 66.34 km/h, 41.22 mph or 35.8
    // knots. The first point takes that speed, and the third, in the same second as the second
    // point, takes the second point's speed. The fourth moved 0 m in 60 s, so it shows 0. The lone
    // point of the last segment has no step, so it also shows 0.
    TTempDir dir;
    // 0.01 degrees of latitude on the meridian of Greenwich at the equator: 1105.74 m.
    const std::string gpx = R"(<gpx><trk><trkseg>
<trkpt lat="0" lon="0"><time>2008-05-12T10:00:00Z</time></trkpt>
<trkpt lat="0.01" lon="0"><time>2008-05-12T10:01:00Z</time></trkpt>
<trkpt lat="0.02" lon="0"><time>2008-05-12T10:01:00Z</time></trkpt>
<trkpt lat="0.02" lon="0"><time>2008-05-12T10:02:00Z</time></trkpt>
</trkseg><trkseg><trkpt lat="1" lon="1"><time>2008-05-12T11:00:00Z</time></trkpt></trkseg></trk></gpx>)";
    // The same file is read under each of the three units, with the speed expected for each.
    for (const auto& [unit, speed] : {std::pair{0, "66.34"}, {1, "41.22"}, {2, "35.8"}}) {
        const auto read = ImportText(dir, gpx, Options(0, unit));
        EXPECT_EQ(read.Lines, (Lines{
                                  "2008/05/12 10:00:00,0,E,0,N,," + std::string(speed) + ",1,1,,,",
                                  "2008/05/12 10:01:00,0,E,0.01,N,," + std::string(speed) + ",1,1,,,",
                                  "2008/05/12 10:01:00,0,E,0.02,N,," + std::string(speed) + ",1,1,,,",
                                  "2008/05/12 10:02:00,0,E,0.02,N,,0,1,1,,,",
                                  "2008/05/12 11:00:00,1,E,1,N,,0,1,2,,,",
                              }))
            << "unit " << unit;
    }
}

TEST(GpxReader, UtcBecomesLocalByTheTimeZoneAndUnitsAreTheDisplayUnit) {
    TTempDir dir;
    const std::string gpx = R"(<gpx><wpt lat="1" lon="1"><time>2008-05-12T23:30:00Z</time></wpt>
<trk><trkseg><trkpt lat="1" lon="2"><ele>100</ele><time>2008-05-12T23:00:00Z</time><speed>10</speed></trkpt></trkseg></trk>
<trk><trkseg><trkpt lat="1" lon="3"><ele>-10</ele><time>2008-05-13T01:00:00Z</time><speed>1</speed></trkpt></trkseg></trk></gpx>)";
    // Under zone +8 and unit 1, 23:00Z becomes 07:00 the next day, 100 m becomes 328 ft, 10 m/s
    // becomes 22.37 mph and -10 m becomes -33 ft. Each trk element is a journey, and the waypoint
    // at 23:30 joins journey 1.
    EXPECT_EQ(ImportText(dir, gpx, Options(8, 1)).Lines,
              (Lines{"2008/05/13 07:00:00,2,E,1,N,328,22.37,1,1,,,", "2008/05/13 07:30:00,1,E,1,N,,,-1,1,,,",
                     "2008/05/13 09:00:00,3,E,1,N,-33,2.24,1,2,,,"}));
    // Under zone -5 and unit 2 the rows stay on 12 May. Altitudes are still in feet, while speeds
    // are in knots: 10 m/s becomes 19.44 and 1 m/s becomes 1.94.
    EXPECT_EQ(ImportText(dir, gpx, Options(-5, 2)).Lines,
              (Lines{"2008/05/12 18:00:00,2,E,1,N,328,19.44,1,1,,,", "2008/05/12 18:30:00,1,E,1,N,,,-1,1,,,",
                     "2008/05/12 20:00:00,3,E,1,N,-33,1.94,1,2,,,"}));
}

// A landmark goes to the journey its time falls in; one in a gap between
// journeys to the one before; one before all of them to the first.
TEST(GpxReader, LandmarksJoinTheJourneyTheirTimeFallsIn) {
    TTempDir dir;
    const auto read = ImportText(dir, R"(<gpx>
<wpt lat="1" lon="1"><time>2008-05-12T08:00:00Z</time></wpt>
<wpt lat="2" lon="2"><time>2008-05-12T10:30:00Z</time></wpt>
<wpt lat="3" lon="3"><time>2008-05-12T12:00:00Z</time></wpt>
<wpt lat="4" lon="4"><time>2008-05-12T20:00:00Z</time></wpt>
<trk><trkseg><trkpt lat="0" lon="0"><time>2008-05-12T10:00:00Z</time><speed>0</speed></trkpt>
<trkpt lat="0" lon="0"><time>2008-05-12T11:00:00Z</time><speed>0</speed></trkpt></trkseg>
<trkseg><trkpt lat="0" lon="0"><time>2008-05-12T13:00:00Z</time><speed>0</speed></trkpt></trkseg></trk></gpx>)");
    // Journey 1 spans 10:00 to 11:00 and journey 2 starts at 13:00. So 08:00 goes to 1 (before
    // all), 10:30 to 1 (inside), 12:00 to 1 (in the gap) and 20:00 to 2 (after the last).
    // Landmarks are interleaved with the points by time.
    EXPECT_EQ(read.Lines, (Lines{
                              "2008/05/12 08:00:00,1,E,1,N,,,-1,1,,,",
                              "2008/05/12 10:00:00,0,E,0,N,,0,1,1,,,",
                              "2008/05/12 10:30:00,2,E,2,N,,,-1,1,,,",
                              "2008/05/12 11:00:00,0,E,0,N,,0,1,1,,,",
                              "2008/05/12 12:00:00,3,E,3,N,,,-1,1,,,",
                              "2008/05/12 13:00:00,0,E,0,N,,0,1,2,,,",
                              "2008/05/12 20:00:00,4,E,4,N,,,-1,2,,,",
                          }));
}

TEST(GpxReader, SegmentsOutOfTimeOrderAreSortedAndSaySo) {
    TTempDir dir;
    const auto read = ImportText(dir, R"(<gpx><trk>
<trkseg><trkpt lat="0" lon="0"><time>2008-05-12T12:00:00Z</time><speed>0</speed></trkpt></trkseg>
<trkseg><trkpt lat="1" lon="1"><time>2008-05-12T10:00:00Z</time><speed>0</speed></trkpt></trkseg></trk></gpx>)");
    EXPECT_TRUE(read.Sorted);
    // The rows are put in time order, but each segment keeps the number its file position gave it,
    // so the earlier row carries journey 2.
    EXPECT_EQ(read.Lines, (Lines{"2008/05/12 10:00:00,1,E,1,N,,0,1,2,,,", "2008/05/12 12:00:00,0,E,0,N,,0,1,1,,,"}));
}

// ---- KML ------------------------------------------------------------------

TEST(KmlReader, TracksAreJourneysAndTimedPointPlacemarksLandmarks) {
    TTempDir dir;
    const auto read = ImportText(dir, R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">
<Document>
  <Placemark><name>Summit</name><TimeStamp><when>2008-05-12T14:30:30Z</when></TimeStamp>
    <Point><extrude>1</extrude><coordinates>120.5,22.7,310</coordinates></Point></Placemark>
  <Placemark><name>Untimed</name><Point><coordinates>120.5,22.7</coordinates></Point></Placemark>
  <Placemark><name>Marker of a track point</name><TimeStamp><when>2008-05-12T14:30:05Z</when></TimeStamp>
    <Point><coordinates>120.312342,22.618843,35</coordinates></Point></Placemark>
  <Placemark><gx:MultiTrack>
    <gx:Track>
      <when>2008-05-12T14:30:05Z</when><when>2008-05-12T14:31:05Z</when>
      <gx:coord>120.312342 22.618843 35</gx:coord><gx:coord>-0.5 -22.5</gx:coord>
    </gx:Track>
    <gx:Track>
      <when>2008-05-12T16:00:00Z</when><gx:coord>120.1 0.5 -3.4</gx:coord>
      <when>2008-05-12T16:00:10Z</when><gx:coord>120.1 0.5001 -3.6</gx:coord>
      <when>2008-05-12T16:00:20Z</when>
    </gx:Track>
  </gx:MultiTrack></Placemark>
  <Placemark><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>
</Document></kml>
)");
    // Each gx:Track is a journey, whether its when and coord elements are grouped or interleaved.
    // The timed placemark at the same time and place as the first point gives no row and no
    // warning. The second track's step of 0.0001 degrees of latitude in 10 s is about 11.06 m, or
    // 1.106 m/s, which shows as 3.98 km/h; its first point takes that speed too. Altitudes -3.4
    // and -3.6 round to -3 and -4, and a coordinate without altitude leaves it empty.
    EXPECT_EQ(read.Lines, (Lines{
                              "2008/05/12 14:30:05,120.312342,E,22.618843,N,35,839243.6,1,1,,,",
                              "2008/05/12 14:30:30,120.5,E,22.7,N,310,,-1,1,,,",
                              "2008/05/12 14:31:05,0.5,W,22.5,S,,839243.6,1,1,,,",
                              "2008/05/12 16:00:00,120.1,E,0.5,N,-3,3.98,1,2,,,",
                              "2008/05/12 16:00:10,120.1,E,0.5001,N,-4,3.98,1,2,,,",
                          }));
    // The LineString beside the tracks is their drawing, not worth a word.
    EXPECT_EQ(read.Warnings, (Lines{(dir / "track").string() +
                                    ": 2 skipped: 1 waypoint without a time (line 6), 1 track time without a "
                                    "position (line 17)"}));
}

TEST(KmlReader, APathWithoutTimesIsRefusedWithTheReason) {
    TTempDir dir;
    // A LineString gives positions but no times, so a file holding nothing else is refused, with
    // the skip count and the remedy. Its coordinates are separated by CR alone.
    EXPECT_EQ(test::ImportError(dir, "<kml><Document><Placemark><MultiGeometry><LineString>\n<coordinates>"
                                     "120.1,22.5,30\r120.2,22.6,31\r120.3,22.7,32\r</coordinates>\n"
                                     "</LineString></MultiGeometry></Placemark></Document></kml>"),
              (dir / "track").string() +
                  ": no track points with a time and a position: 3 skipped: 3 LineString points without a time "
                  "(first at line 2); a log needs times (a KML gx:Track carries them)");
}

// ---- NMEA -----------------------------------------------------------------

TEST(NmeaReader, RmcFixesWithTheirGgaAltitudeAndJourneysSplitByGaps) {
    TTempDir dir;
    // The value 2237.13058 means 22 degrees 37.13058 minutes, which is 22.618843; 12018.74052
    // gives 120.312342 and 00000.06 W gives 0.001 W. Speed 6.803456 knots shows as 12.6 km/h and 1
    // knot as 1.85. A GGA altitude joins the RMC of the same time whether the GGA comes before or
    // after it: 35.4 becomes 35 and -2.5 becomes -2. The time 143006.50 shows as 14:30:06. A
    // sentence with no checksum is accepted.
    const auto read = ImportText(dir,
                                 "$GPGGA,143005,2237.13058,N,12018.74052,E,1,08,0.9,35.4,M,17.0,M,,*71\r\n"
                                 "$GPRMC,143005,A,2237.13058,N,12018.74052,E,6.803456,54.7,120508,,*19\r\n"
                                 "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n"
                                 "$GNRMC,143006.50,A,2230,S,00000.06,W,0,,120508,,,A*5F\r\n"
                                 "$GNGGA,143006.50,2230,S,00000.06,W,1,08,0.9,-2.5,M,17.0,M,,*7E\r\n"
                                 "$GPRMC,150006,A,2230,S,00000.06,W,1,,120508,,\r\n"        // 30 minutes on: the same journey
                                 "$GPRMC,153007,A,0030,N,12006,E,1.5,,120508,,*3F\r\n"      // over 30 minutes on: a new one
                                 "$GPRMC,235959,A,0030,N,12006,E,1.5,,120508,,*3E\r\n"
                                 "$GPRMC,000001,A,0030,N,12006,E,1.5,,130508,,*3F\r\n");    // past midnight: the date says so
    EXPECT_EQ(read.Lines, (Lines{
                              "2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6,1,1,,,",
                              "2008/05/12 14:30:06,0.001,W,22.5,S,-2,0,1,1,,,",
                              "2008/05/12 15:00:06,0.001,W,22.5,S,,1.85,1,1,,,",
                              "2008/05/12 15:30:07,120.1,E,0.5,N,,2.78,1,2,,,",
                              "2008/05/12 23:59:59,120.1,E,0.5,N,,2.78,1,3,,,",
                              "2008/05/13 00:00:01,120.1,E,0.5,N,,2.78,1,3,,,",
                          }));
    // Neither the GSV sentence nor the GGA sentences that lend their altitude produce a warning.
    EXPECT_TRUE(read.Warnings.empty());
}

TEST(NmeaReader, BadChecksumsVoidFixesAndOtherLinesAreSkippedAndCounted) {
    TTempDir dir;
    const auto read = ImportText(dir,
                                 "$GPRMC,143005,A,2237.13058,N,12018.74052,E,6.803456,0,120508,,*31\r\n"
                                 "$GPRMC,143006,A,2237.13058,N,12018.74052,E,6.803456,0,120508,,*00\r\n"
                                 "$GPRMC,143007,V,,,,,,,120508,,*3E\r\n"
                                 "\r\n"
                                 "garbage\r\n"
                                 "$GPRMC,143008,A,2237.13058,N,12018.74052,E,6.803456,0,120508,,*XY\r\n"
                                 "$GPRMC,143009,A,2237.13058,X,12018.74052,E,6.803456,0,120508,,*2B\r\n"
                                 "$GPRMC,143010,A,2237.13058,N,12018.74052,E,6.803456,0,320508,,*37\r\n"
                                 "$GPRMC,143011,A,2237.13058,N,12018.74052,E\r\n"
                                 "$GPRMC,143012,A,2237.13058,N,12018.74052,E,6.803456,0,120508,,*37\r\n");
    EXPECT_EQ(read.Lines, (Lines{"2008/05/12 14:30:05,120.312342,E,22.618843,N,,12.6,1,1,,,",
                                 "2008/05/12 14:30:12,120.312342,E,22.618843,N,,12.6,1,1,,,"}));
    EXPECT_EQ(read.Warnings,
              (Lines{(dir / "track").string() +
                     ": 7 skipped: 1 point whose time cannot be read (line 8), 1 point without a readable position "
                     "(line 7), 1 line with a bad checksum (line 2), 1 fix marked void by the receiver (line 3), "
                     "3 unreadable lines (first at line 5)"}));
}

TEST(NmeaReader, AFileOfNothingButBadLinesIsRefusedNamingThem) {
    TTempDir dir;
    // With every line skipped, the refusal lists the skip counts instead of opening an empty log.
    EXPECT_EQ(test::ImportError(dir, "$GPRMC,143006,A,2237.13058,N,12018.74052,E,6.803456,0,120508,,*00\r\n"
                                     "$GPRMC,143007,V,,,,,,,120508,,*3E\r\n"),
              (dir / "track").string() +
                  ": no track points with a time and a position: 2 skipped: 1 line with a bad checksum (line 1), "
                  "1 fix marked void by the receiver (line 2)");
}

// ---- CSV ------------------------------------------------------------------

TEST(CsvReader, HeadersInTheFormsPeopleUse) {
    struct TCase {
        const char* Name;
        const char* Text;
        Lines Expected;
    };
    // The unicsv speed 3.50 is read as m/s, giving 12.6, and its No column is ignored. Its
    // separate Date and Time columns are joined. "Altitude (ft)" 100 becomes 30 m and "Speed
    // (km/h)" 12.6 is kept. The Unix time 1210602605 is 2008-05-12 14:30:05 UTC. Speed_knots 1
    // becomes 1.85. The headerless export is recognised by its fields, and its empty altitude
    // stays empty.
    const TCase cases[] = {
        {"gpsbabel unicsv", "No,Latitude,Longitude,Altitude,Speed,Date,Time\n"
                            "1,22.618843,120.312342,35.0,3.50,2008/05/12,14:30:05\n"
                            "2,-22.500000,-0.000001,,0.00,2008/05/12,14:30:06\n",
         {"2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6,1,1,,,",
          "2008/05/12 14:30:06,1E-6,W,22.5,S,,0,1,1,,,"}},
        {"phone logger, ISO times", "time,lat,lon,elevation,accuracy,bearing,speed\n"
                                    "2008-05-12T14:30:05.000Z,22.618843,120.312342,35.4,4,0,3.5\n",
         {"2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6,1,1,,,"}},
        {"semicolons, quotes, units", "\"Timestamp\";\"Lat\";\"Lng\";\"Altitude (ft)\";\"Speed (km/h)\"\r\n"
                                      "\"2008-05-12 14:30:05\";\"22.618843\";\"120.312342\";\"100\";\"12.6\"\r\n",
         {"2008/05/12 14:30:05,120.312342,E,22.618843,N,30,12.6,1,1,,,"}},
        {"tabs, Unix time, knots", "utc\tlatitude\tlongitude\tspeed_knots\n1210602605\t22.618843\t120.312342\t1\n",
         {"2008/05/12 14:30:05,120.312342,E,22.618843,N,,1.85,1,1,,,"}},
        {"our own CSV export", "2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6\r\n"
                               "2008/05/12 14:30:06,1E-6,W,22.5,S,,0\r\n",
         {"2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6,1,1,,,",
          "2008/05/12 14:30:06,1E-6,W,22.5,S,,0,1,1,,,"}},
    };
    TTempDir dir;
    // Default options apply here, so the expected rows are in UTC and metric units.
    for (const TCase& c : cases) EXPECT_EQ(ImportText(dir, c.Text).Lines, c.Expected) << c.Name;
}

TEST(CsvReader, OurOwnCsvKeepsTheLogsTimesAndUnits) {
    TTempDir dir;
    // Zone +8 and unit 1 would shift and convert other files, yet this file's time stays 14:30:05.
    // The speed 12.625 keeps its three decimals, unconverted.
    const auto read = ImportText(dir, "2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.625\r\n", Options(8, 1));
    EXPECT_EQ(read.Lines, (Lines{"2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.625,1,1,,,"}));
}

TEST(CsvReader, BadRowsAreSkippedAndCountedAndAHeaderWithoutTimesRefused) {
    TTempDir dir;
    const auto read = ImportText(dir, "lat,lon,time\n"
                                      "1,2,2008-05-12T10:00:00Z\n"
                                      "x,2,2008-05-12T10:00:01Z\n"
                                      "1,2,\n"
                                      "1,2,tomorrow\n"
                                      "\n"
                                      "1,2,2008-05-12T10:00:05Z\n");
    EXPECT_EQ(read.Lines.size(), 2u);
    EXPECT_EQ(read.Warnings, (Lines{(dir / "track").string() +
                                    ": 3 skipped: 1 point without a time (line 4), 1 point whose time cannot be "
                                    "read (line 5), 1 point without a readable position (line 3)"}));
    EXPECT_EQ(test::ImportError(dir, "lat,lon,speed\n1,2,3\n"),
              (dir / "track").string() +
                  ", line 1: the CSV header names no time column (a log needs times): the header is "
                  "\"lat,lon,speed\"");
    EXPECT_EQ(test::ImportError(dir, "time,lat\n2008-05-12T10:00:00Z,1\n"),
              (dir / "track").string() +
                  ", line 1: the CSV header names no latitude and longitude columns: the header is \"time,lat\"");
}

// ---- bad and half-good files ------------------------------------------------

TEST(ImportTrack, BadFilesNameTheFileTheLineAndTheReason) {
    TTempDir dir;
    const std::string file = (dir / "track").string();
    struct TCase {
        const char* Text;
        std::string Message;
    };
    const TCase cases[] = {
        {"<gpx>\n<trk><trkseg><trkpt lat=\"1\" lon=\"2\">\n<time>2008</trkpt>",
         file + ", line 3, column 13: not readable as XML (mismatched tag)"},
        {"<", file + ", line 1, column 1: not readable as XML (unclosed token)"},
        {"<?xml version=\"1.0\"?>\n<svg width=\"1\"/>",
         file + ", line 2: an XML document, but neither GPX nor KML: its root element is <svg>"},
        {"<gpx></gpx>", file + ": no track points with a time and a position: the file holds none"},
        {"<kml><Document/></kml>", file + ": no track points with a time and a position: the file holds none"},
        {"$GPGSV,1,1,00*79\r\n",
         file + ": no track points with a time and a position: the file holds 1 GSV sentence but no RMC or GGA fix"},
        {"<!DOCTYPE gpx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
         "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
         "<gpx><wpt lat=\"1\" lon=\"1\"><name>&h;</name></wpt></gpx>",
         ""},  // filled in below: expat's own amplification guard
    };
    for (const TCase& c : cases) {
        // The billion-laughs case is the only one with an empty message, and it is checked by its
        // index below, so reordering the cases must keep it at 6.
        if (c.Message.empty()) continue;
        EXPECT_EQ(test::ImportError(dir, c.Text), c.Message) << c.Text;
    }
    // A billion laughs is stopped by the parser, not by the memory.
    EXPECT_NE(test::ImportError(dir, cases[6].Text).find(file + ", line 1, column "), std::string::npos);
}

TEST(ImportTrack, AHalfGoodFileOpensItsGoodPartAndSaysWhere) {
    TTempDir dir;
    // The first two points are kept and the unclosed third is dropped. The XML error becomes a
    // warning naming its place, not a failure.
    const auto read = ImportText(dir, "<gpx><trk><trkseg>\n"
                                      "<trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:00:00Z</time><speed>0</speed></trkpt>\n"
                                      "<trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:00:01Z</time><speed>0</speed></trkpt>\n"
                                      "<trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:00:02Z<");
    EXPECT_EQ(read.Lines, (Lines{"2008/05/12 10:00:00,2,E,1,N,,0,1,1,,,", "2008/05/12 10:00:01,2,E,1,N,,0,1,1,,,"}));
    EXPECT_EQ(read.Warnings, (Lines{(dir / "track").string() +
                                    ", line 4, column 50: not readable as XML (unclosed token); the points before it "
                                    "are opened"}));
}

TEST(ImportTrack, AFileThatCannotBeReadSaysWhy) {
    TTempDir dir;
    std::filesystem::create_directory(dir / "folder.gpx");
    try {
        // The format is given directly rather than taken from the file, so the read itself fails
        // on the folder. The message joins the path with the system's reason.
        ImportTrackFile(dir / "folder.gpx", TTrackFormat::Xml, Options());
        FAIL() << "a folder read";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(e.FullMessage(), "Can't read " + (dir / "folder.gpx").string() + ": Is a directory");
    }
}

}  // namespace
}  // namespace trelvix
