// The forms other programs and devices write beyond the plain ones: what is
// no track at all, GPX and KML in UTF-16 and UTF-32, NMEA with lines and
// prefixes around its sentences and fixes dated by ZDA, CSV with hemisphere
// letters, units, other separators and gpsbabel's column names, a KML path
// timed by a span, and times outside the log's years.
#include "tests/core/import/ImportFiles.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using test::ImportError;
using test::ImportText;
using test::TTempDir;
using Lines = std::vector<std::string>;

// One import case: Name labels any failure, Text is the whole file, Expected holds the log lines
// the import should give, and Warnings holds the expected warnings without the path, which
// ExpectAll puts before each one.
struct TCase {
    const char* Name;
    std::string Text;
    Lines Expected;
    Lines Warnings;  // each after "<file>: "
};


// Runs every case through ImportText in one temporary folder. N comes from the array itself, so a
// test passes its plain array of cases with no count.
template <size_t N>
void ExpectAll(const TCase (&cases)[N]) {
    TTempDir dir;
    // Every expected warning is checked against this one path, dir/track, whichever case wrote the
    // file.
    const std::string file = (dir / "track").string();
    for (const TCase& c : cases) {
        try {
            const auto read = ImportText(dir, c.Text);
            EXPECT_EQ(read.Lines, c.Expected) << c.Name;
            Lines warnings;
            for (const std::string& w : c.Warnings) warnings.push_back(file + ": " + w);
            EXPECT_EQ(read.Warnings, warnings) << c.Name;
        } catch (const ETrelvixError& e) {
            // ADD_FAILURE does not stop the test, so a case that throws is recorded and the
            // remaining cases still run.
            ADD_FAILURE() << c.Name << ": " << e.FullMessage();
        }
    }
}

// ---- what is a track ---------------------------------------------------------

TEST(TrackFormat, ALogOrATrackIsToldByItsFirstLinesAndAnythingElseIsNone) {
    // The opening bytes of a file and the format TrackFormatOf should give them.
    struct TFormatCase {
        std::string Head;
        TTrackFormat Format;
    };
    // The format is chosen from the head alone. A first line of commas is passed over only when a
    // .nav row follows, while a first line of text makes the file Unknown even with a .nav row
    // under it. A UTF-8 BOM before a .nav row gives Csv, and a semicolon-separated .nav row is
    // Unknown. NMEA is found after five lines of text or behind a time stamp or counter, but a
    // lone $ in prose is not. The wide XML heads are built with an explicit length so their zero
    // bytes stay in the string.
    const TFormatCase cases[] = {
        {"", TTrackFormat::Nav},          // an empty file is an empty log
        {" \r\n\r\n", TTrackFormat::Nav},
        {"2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6,1,1,,,\r\n", TTrackFormat::Nav},
        {"\r\n2008-05-12 14:30:05,120.3,W,22.6,S,,,1,1\r\n", TTrackFormat::Nav},
        {",,,,,,,,,,,\r\ngarbage\r\n2008/05/01 07:00:00,0,E,0,N,,abc,1,1\r\n", TTrackFormat::Nav},  // damaged first
        {",,,,,,,,,,,\r\ngarbage\r\n", TTrackFormat::Unknown},
        {"garbage\r\n2008/05/01 07:00:00,0,E,0,N,,,1,1\r\n", TTrackFormat::Unknown},
        {"garbage", TTrackFormat::Unknown},
        {"time,speed\n", TTrackFormat::Unknown},
        {"Easting,Northing,Zone\n500000,4649776,32T\n", TTrackFormat::Unknown},  // a grid, not degrees
        {"2008-05-12T10:00:00Z,22.5,120.5\n", TTrackFormat::Unknown},          // a CSV without a header
        {"2008/05/12 14:30:05;120.3;E;22.6;N\r\n", TTrackFormat::Unknown},
        {"My ride\ntime,lat,lon\n", TTrackFormat::Csv},  // the header on line 2
        {"sep=;\ntime;lat;lon\n", TTrackFormat::Csv},
        {"time|lat|lon\n", TTrackFormat::Csv},
        {"time lat lon\n", TTrackFormat::Csv},
        {"\xEF\xBB\xBF" "2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6\r\n", TTrackFormat::Csv},
        {"Logged by a phone app\nversion 2\nstart\nsettings\n5 Hz\n$GPRMC,143005,A,", TTrackFormat::Nmea},
        {"12:00:01.123 $GPGGA,143005,2237.1,N", TTrackFormat::Nmea},
        {"1;$GPRMC,143005,A,\n", TTrackFormat::Nmea},
        {"$ 5 dollars,\n", TTrackFormat::Unknown},
        {std::string("\xFF\xFE<\0g\0p\0x\0", 10), TTrackFormat::Xml},
        {std::string("\xFE\xFF\0<\0g\0p\0x", 10), TTrackFormat::Xml},
        {std::string("<\0?\0x\0m\0l\0", 10), TTrackFormat::Xml},
        {std::string("\0\0\0<\0\0\0?", 8), TTrackFormat::Xml},
        {std::string("\xFF\xFE\0\0<\0\0\0", 8), TTrackFormat::Xml},
    };
    for (const TFormatCase& c : cases) EXPECT_EQ(TrackFormatOf(c.Head), c.Format) << c.Head;
}

// The refusal quotes the first line that is not blank, without its line end, and appends one fixed
// list of the accepted forms.
TEST(TrackFormat, AFileThatIsNoTrackIsRefusedNamingItsFirstLineAndTheFormsExpected) {
    TTempDir dir;
    const std::string expected = "; expected a .nav log (a date-time, longitude, E/W, latitude, N/S, ... a line), a "
                                 "GPX or KML document, NMEA sentences, or a CSV track whose header names latitude, "
                                 "longitude and time";
    // Two empty lines come first, yet the quote is Easting,Northing,Zone without its carriage
    // return.
    EXPECT_EQ(ImportError(dir, "\n\nEasting,Northing,Zone\r\n500000,4649776,32T\r\n"),
              (dir / "track").string() + ": neither a log nor a track file: its first line is \"Easting,Northing,Zone\"" +
                  expected);
    // The escape and bell bytes are quoted as \x1B and \x07 in upper-case hex, so these control
    // bytes are not written raw into the message.
    EXPECT_EQ(ImportError(dir, "\x1b]0;title\x07 is not a log"),
              (dir / "track").string() + ": neither a log nor a track file: its first line is "
                                         "\"\\x1B]0;title\\x07 is not a log\"" + expected);
}

// ---- GPX and KML in UTF-16 and UTF-32 ------------------------------------------

std::string Wide(std::string_view text, int width, bool bigEndian) {
    // Widens plain ASCII text to UTF-16 (width 2) or UTF-32 (width 4). Each byte becomes one code
    // unit of width bytes, all zero except the byte itself.
    std::string out;
    for (const char c : text) {
        std::string unit(static_cast<size_t>(width), '\0');
        // The byte goes last for big-endian and first for little-endian: '<' at width 2 gives 00
        // 3C big-endian and 3C 00 little-endian.
        unit[bigEndian ? unit.size() - 1 : 0] = c;
        out += unit;
    }
    return out;
}

// Each case holds one point. The declared cases carry no byte order mark, so only the byte pattern
// and the declared encoding can tell the reader how wide the characters are.
TEST(XmlReader, Utf16AndUtf32AreFoundFromTheByteOrderMarkOrTheDeclaration) {
    const std::string gpx = R"(<gpx><trk><trkseg><trkpt lat="-22.5" lon="120.25"><ele>35</ele><time>2008-05-12T14:30:05Z</time><speed>1</speed></trkpt></trkseg></trk></gpx>)";
    const std::string kml = R"(<kml><Placemark><gx:Track><when>2008-05-12T14:30:05Z</when><gx:coord>120.25 -22.5 35</gx:coord></gx:Track></Placemark></kml>)";
    // The log line turns -22.5 into 22.5,S and the GPX speed of 1 metre a second into 3.6 km/h.
    // The KML point has no speed, so its line reads 0.
    const Lines gpxLines = {"2008/05/12 14:30:05,120.25,E,22.5,S,35,3.6,1,1,,,"};
    const Lines kmlLines = {"2008/05/12 14:30:05,120.25,E,22.5,S,35,0,1,1,,,"};
    // The declaration is widened together with the body, so the declaration itself is written in
    // UTF-16 or UTF-32.
    const auto declared = [](const char* encoding, const std::string& body) {
        return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n" + body;
    };
    const TCase cases[] = {
        {"UTF-16LE, BOM", "\xFF\xFE" + Wide(gpx, 2, false), gpxLines, {}},
        {"UTF-16BE, BOM", "\xFE\xFF" + Wide(gpx, 2, true), gpxLines, {}},
        {"UTF-16LE, declared", Wide(declared("UTF-16", gpx), 2, false), gpxLines, {}},
        {"UTF-16BE, declared", Wide(declared("UTF-16", kml), 2, true), kmlLines, {}},
        {"UTF-32LE, BOM", std::string("\xFF\xFE\0\0", 4) + Wide(gpx, 4, false), gpxLines, {}},
        {"UTF-32BE, BOM", std::string("\0\0\xFE\xFF", 4) + Wide(kml, 4, true), kmlLines, {}},
        {"UTF-32LE, declared", Wide(declared("UTF-32", gpx), 4, false), gpxLines, {}},
        {"UTF-32BE, declared", Wide(declared("UTF-32", gpx), 4, true), gpxLines, {}},
    };
    ExpectAll(cases);
}

// ---- NMEA --------------------------------------------------------------------------

TEST(NmeaReader, LinesAroundTheSentencesAndGgaFixesDatedByZdaOrRmc) {
    // One RMC fix shared by several cases. 2237.13058 N is 22 + 37.13058/60 = 22.618843 degrees,
    // 12018.74052 E is 120.312342, and 6.803456 knots times 1.852 is 12.6 km/h. RMC has no
    // altitude, so that column stays empty.
    const char* rmc = "$GPRMC,143005,A,2237.13058,N,12018.74052,E,6.803456,54.7,120508,,*19";
    const TCase cases[] = {
        {"lines before the first sentence",
         std::string("Logged by a phone app\r\nversion 2\r\nstart\r\nsettings\r\n5 Hz\r\n") + rmc + "\r\n",
         {"2008/05/12 14:30:05,120.312342,E,22.618843,N,,12.6,1,1,,,"}, {}},
        {"a time stamp and a counter before each $",
         std::string("12:00:01.123 ") + rmc + "\n1;" + "$GPRMC,143006,A,2237.13058,N,12018.74052,E,0,,120508,,\n",
         {"2008/05/12 14:30:05,120.312342,E,22.618843,N,,12.6,1,1,,,",
          "2008/05/12 14:30:06,120.312342,E,22.618843,N,,0,1,1,,,"}, {}},
        {"GGA dated by ZDA, over midnight",
         "$GPZDA,235958.00,12,05,2008,00,00\n"
         "$GPGGA,235959,2237.13058,N,12018.74052,E,1,08,0.9,35.4,M,17.0,M,,\n"
         "$GPGSA,A,3,01,02,03\n"
         "$GPGGA,000001,2237.13058,N,12018.74052,E,1,08,0.9,36.6,M,17.0,M,,\n"
         "$GPGGA,000002,2237.13058,N,12018.74052,E,0,00,,,M,,M,,\n",
         {"2008/05/12 23:59:59,120.312342,E,22.618843,N,35,0,1,1,,,",
          "2008/05/13 00:00:01,120.312342,E,22.618843,N,37,0,1,1,,,"},
         {"1 skipped: 1 fix marked void by the receiver (line 5)"}},
        {"GGA dated by the RMC before it; the GGA of an RMC's second is its altitude",
         "$GPGGA,143004,2237.13058,N,12018.74052,E,1,08,0.9,1,M,17.0,M,,\n"  // no date yet
         "$GPGGA,143005,2237.13058,N,12018.74052,E,1,08,0.9,35.4,M,17.0,M,,\n" + std::string(rmc) + "\n"
         "$GPGGA,143006,2237.13058,N,12018.74052,E,1,08,0.9,36.6,M,17.0,M,,\n"
         "$GPRMC,143007,V,,,,,,,120508,,\n"
         "$GPGGA,143007,2237.13058,N,12018.74052,E,0,00,,,M,,M,,\n",
         {"2008/05/12 14:30:05,120.312342,E,22.618843,N,35,12.6,1,1,,,",
          "2008/05/12 14:30:06,120.312342,E,22.618843,N,37,0,1,1,,,"},
         {"2 skipped: 1 fix marked void by the receiver (line 5), 1 GGA fix but no date (no RMC or ZDA) (line 1)"}},
    };
    ExpectAll(cases);
}

// When no point is read, the error names what was skipped; otherwise it counts the sentences found
// by type, here in the order they first appear.
TEST(NmeaReader, AFileWithoutAPointSaysWhatItFound) {
    TTempDir dir;
    const std::string file = (dir / "track").string();
    std::string gga;
    for (int i = 0; i < 500; ++i) gga += "$GPGGA,143005,2237.13058,N,12018.74052,E,1,08,0.9,35.4,M,17.0,M,,\r\n";
    EXPECT_EQ(ImportError(dir, gga), file + ": no track points with a time and a position: 500 skipped: 500 GGA fixes "
                                            "but no date (no RMC or ZDA) (first at line 1)");
    EXPECT_EQ(ImportError(dir, "$GPGSV,1,1,00*79\r\n$GPGSV,1,1,00*79\r\n"),
              file + ": no track points with a time and a position: the file holds 2 GSV sentences but no RMC or GGA fix");
    EXPECT_EQ(ImportError(dir, "$GPGSV,1,1,00*79\r\n$GPGSA,A,1\r\n$GPTXT,01,01,02,ANTSTATUS=OK\r\n"),
              file + ": no track points with a time and a position: the file holds 3 sentences (1 GSV, 1 GSA, "
                     "1 TXT) but no RMC or GGA fix");
}

// ---- CSV ------------------------------------------------------------------------

TEST(CsvReader, HemispheresUnitsSeparatorsAndGpsbabelsColumns) {
    // 70000 bytes of x push this row past 64 KiB (65536 bytes), so the row is skipped with its
    // line number and the next row is read. The long field sits in the note column, before lon2.
    const std::string longRow = "2008-05-12T10:00:00Z,22.5,120.5," + std::string(70000, 'x') + ",8.987654\n";
    // 51.3 S and 12.4 W as the log writes them: longitude, its letter, latitude, its letter.
    const Lines south = {"2008/05/12 10:00:00,12.4,W,51.3,S,,0,1,1,,,"};
    const Lines one = {"2008/05/12 10:00:00,120.5,E,22.5,N,,0,1,1,,,"};
    const TCase cases[] = {
        {"hemisphere columns", "lat,N/S,lon,E/W,time\n51.3,S,12.4,W,2008-05-12T10:00:00Z\n", south, {}},
        {"hemisphere columns by other names", "Time;Latitude;lat_ref;Longitude;lon_ref\n2008-05-12T10:00:00Z;51.3;s;12.4;w\n",
         south, {}},
        {"ns and ew", "time,lat,ns,lon,ew\n2008-05-12T10:00:00Z,51.3,S,12.4,W\n", south, {}},
        {"letters after and before the number", "time,latitude,longitude\n2008-05-12T10:00:00Z,51.3S,W 12.4\n", south, {}},
        {"a letter beside a sign", "time,lat,lon\n2008-05-12T10:00:00Z,-51.3S,12.4E\n",
         {"2008/05/12 10:00:00,12.4,E,51.3,S,,0,1,1,,,"}, {}},
        {"units after the numbers",
         "time,lat,lon,alt,speed\n"
         "2008-05-12T10:00:00Z,22.5,120.5,374.812 m,0.865 km/h\n"
         "2008-05-12T10:00:01Z,22.5,120.5,1000 ft,3 mph\n"
         "2008-05-12T10:00:02Z,22.5,120.5,-2m,1 kn\n"
         "2008-05-12T10:00:03Z,22.5,120.5,12,2 m/s\n"
         "2008-05-12T10:00:04Z,22.5,120.5,12 parsecs,2 furlongs\n",
         {"2008/05/12 10:00:00,120.5,E,22.5,N,375,0.86,1,1,,,", "2008/05/12 10:00:01,120.5,E,22.5,N,305,4.83,1,1,,,",
          "2008/05/12 10:00:02,120.5,E,22.5,N,-2,1.85,1,1,,,", "2008/05/12 10:00:03,120.5,E,22.5,N,12,7.2,1,1,,,",
          "2008/05/12 10:00:04,120.5,E,22.5,N,,0,1,1,,,"},
         {}},
        {"a unit after the number beats the header's", "time,lat,lon,alt (ft),speed (km/h)\n2008-05-12T10:00:00Z,22.5,120.5,10 m,1 m/s\n",
         {"2008/05/12 10:00:00,120.5,E,22.5,N,10,3.6,1,1,,,"}, {}},
        {"gpsbabel's utc_d and utc_t", "no,lat,lon,utc_d,utc_t\n1,22.5,120.5,2008/05/12,10:00:00\n", one, {}},
        {"|", "time|lat|lon\n2008-05-12T10:00:00Z|22.5|120.5\n", one, {}},
        {"spaces", "time lat  lon\n  2008-05-12T10:00:00Z   22.5 120.5 \n", one, {}},
        {"sep= first", "sep=;\r\ntime;lat;lon\r\n2008-05-12T10:00:00Z;22.5;120.5\r\n", one, {}},
        {"sep= naming a separator the header does not favour",
         "sep=|\ntime|lat|lon|a,b,c,d\n2008-05-12T10:00:00Z|22.5|120.5|a,b,c,d\n", one, {}},
        {"a UTF-8 BOM before our own export", "\xEF\xBB\xBF" "2008/05/12 10:00:00,120.5,E,22.5,N,35,12.6\r\n",
         {"2008/05/12 10:00:00,120.5,E,22.5,N,35,12.6,1,1,,,"}, {}},
        {"a title above the header", "My ride\ntime,lat,lon\n2008-05-12T10:00:00Z,22.5,120.5\n", one,
         {"1 skipped: 1 unreadable line (line 1)"}},
        {"a row over 64 KiB", "time,lat,lon,note,lon2\n" + longRow + "2008-05-12T10:00:00Z,22.5,120.5,x,1\n", one,
         {"1 skipped: 1 line too long to read (over 64 KiB) (line 2)"}},
    };
    ExpectAll(cases);
}

// ---- KML ------------------------------------------------------------------------

TEST(KmlReader, ALineStringWithATimeSpanHasItsTimesSpreadEvenlyAndSaysSo) {
    // The span is split into equal steps, one fewer than the points, so 3 points over 10 seconds
    // get 0, 5 and 10 seconds. In the second case, the span may follow the LineString, and its
    // begin of 11:00+01:00 is 10:00Z. The x,y tuple is skipped, leaving 2 points at 0 and 3
    // seconds, and the second placemark's points take journey 2. Points of both paths are listed
    // in time order.
    const TCase cases[] = {
        {"a flight: begin to end over three points",
         R"(<kml><Document><Placemark><name>Flight</name>
<TimeSpan><begin>2008-05-12T10:00:00Z</begin><end>2008-05-12T10:00:10Z</end></TimeSpan>
<LineString><altitudeMode>absolute</altitudeMode><coordinates>
 120.1,22.1,10 120.1,22.1,20
 120.1,22.1,30
</coordinates></LineString></Placemark></Document></kml>)",
         {"2008/05/12 10:00:00,120.1,E,22.1,N,10,0,1,1,,,", "2008/05/12 10:00:05,120.1,E,22.1,N,20,0,1,1,,,",
          "2008/05/12 10:00:10,120.1,E,22.1,N,30,0,1,1,,,"},
         {"the times of 3 LineString points are spread evenly from their TimeSpan's begin to its end (the file "
          "gives no time for each point)"}},
        {"two paths, the span first or last, one bad tuple",
         R"(<kml><Document><Placemark>
<TimeSpan><begin>2008-05-12T10:00:00Z</begin><end>2008-05-12T10:00:01Z</end></TimeSpan>
<LineString><coordinates>1,2 1,2 1,2</coordinates></LineString></Placemark>
<Placemark><LineString><coordinates>3,4 x,y 3,4</coordinates></LineString>
<TimeSpan><begin>2008-05-12T11:00:00+01:00</begin><end>2008-05-12T10:00:03Z</end></TimeSpan></Placemark></Document></kml>)",
         {"2008/05/12 10:00:00,1,E,2,N,,0,1,1,,,", "2008/05/12 10:00:00,3,E,4,N,,0,1,2,,,",
          "2008/05/12 10:00:01,1,E,2,N,,0,1,1,,,",  // half a second on rounds up
          "2008/05/12 10:00:01,1,E,2,N,,0,1,1,,,", "2008/05/12 10:00:03,3,E,4,N,,0,1,2,,,"},
         {"the times of 5 LineString points are spread evenly from their TimeSpan's begin to its end (the file "
          "gives no time for each point)",
          "1 skipped: 1 point without a readable position (line 4)"}},
    };
    ExpectAll(cases);
}

// The gx:Track gives the one timed point; the LineString beside it and the TimeSpan add no point
// and no warning.
TEST(KmlReader, ALineStringBesideATrackIsItsDrawingAndAddsNothing) {
    TTempDir dir;
    const auto read = ImportText(dir, R"(<kml><Placemark>
<TimeSpan><begin>2008-05-12T10:00:00Z</begin><end>2008-05-12T10:00:10Z</end></TimeSpan>
<gx:Track><when>2008-05-12T10:00:00Z</when><gx:coord>1 2</gx:coord></gx:Track>
<LineString><coordinates>1,2 1,2.1</coordinates></LineString></Placemark></kml>)");
    EXPECT_EQ(read.Lines, (Lines{"2008/05/12 10:00:00,1,E,2,N,,0,1,1,,,"}));
    EXPECT_TRUE(read.Warnings.empty());
}

// ---- times outside the log's years ---------------------------------------------------

TEST(ImportTrack, TimesOutsideTheLogsYearsNameTheRangeAndTheKindOfPoint) {
    // Latitude 1 and longitude 2 are written 2,E,1,N.
    const Lines one = {"2008/05/12 10:00:00,2,E,1,N,,0,1,1,,,"};
    // Accepted years run from 1900 to 3999, checked in UTC, so 3999-12-31T23:59:59-01:00 is
    // already in 4000 and is refused. Waypoints are counted apart from track points, and a KML
    // TimeStamp on a Point counts as a waypoint. The two waypoints before 1900 are reported
    // together, at their first line.
    const TCase cases[] = {
        {"GPX waypoints and track points",
         R"(<gpx><wpt lat="1" lon="2"><time>1234-01-01T00:00:00Z</time></wpt>
<wpt lat="1" lon="2"><time>1899-12-31T23:59:59Z</time></wpt>
<wpt lat="1" lon="2"><time>4096-01-01T00:00:00Z</time></wpt>
<trk><trkseg><trkpt lat="1" lon="2"><time>2008-05-12T10:00:00Z</time></trkpt>
<trkpt lat="1" lon="2"><time>0999-05-12T10:00:00Z</time></trkpt>
<trkpt lat="1" lon="2"><time>3999-12-31T23:59:59-01:00</time></trkpt></trkseg></trk></gpx>)",
         one,
         {"5 skipped: 1 point dated before 1900 (line 5), 1 point dated after 3999 (line 6), 2 waypoints dated "
          "before 1900 (first at line 1), 1 waypoint dated after 3999 (line 3)"}},
        {"KML placemarks", R"(<kml><Placemark><TimeStamp><when>1234-05-06T00:00:00Z</when></TimeStamp><Point><coordinates>2,1</coordinates></Point></Placemark>
<Placemark><gx:Track><when>2008-05-12T10:00:00Z</when><gx:coord>2 1</gx:coord></gx:Track></Placemark></kml>)",
         one, {"1 skipped: 1 waypoint dated before 1900 (line 1)"}},
        {"CSV", "time,lat,lon\n1850-05-12T10:00:00Z,1,2\n2008-05-12T10:00:00Z,1,2\n", one,
         {"1 skipped: 1 point dated before 1900 (line 2)"}},
        {"CSV, date and time apart", "date,time,lat,lon\n4001/05/12,10:00:00,1,2\n2008/05/12,10:00:00,1,2\n", one,
         {"1 skipped: 1 point dated after 3999 (line 2)"}},
    };
    ExpectAll(cases);
}

}  // namespace
}  // namespace trelvix
