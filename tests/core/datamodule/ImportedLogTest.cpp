// A GPX, KML, NMEA or CSV track opened where a .nav log is: the same table,
// tree and summary, never a byte of its file rewritten, "changed" by a sort
// or a photo mapping, and kept as a .nav log when the window asks.
#include "core/datamodule/TdmVelmora.h"
#include "core/export/ExportToFile.h"
#include "core/photo/PhotoMatching.h"

#include "tests/core/TestFiles.h"
#include "tests/core/datamodule/TWindowLog.h"
#include "tests/core/import/ImportFiles.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// Two segments out of time order, a waypoint, and a point without a time.
const std::string OutOfOrderGpx = R"(<gpx><wpt lat="22.5" lon="120.2"><time>2008-05-12T10:30:00Z</time></wpt>
<trk><trkseg><trkpt lat="22.5" lon="120.2"><ele>5</ele><time>2008-05-12T12:00:00Z</time><speed>1</speed></trkpt>
<trkpt lat="22.6" lon="120.2"><ele>6</ele><time>2008-05-12T12:00:10Z</time><speed>2</speed></trkpt></trkseg>
<trkseg><trkpt lat="22.5" lon="120.1"><time>2008-05-12T10:00:00Z</time><speed>0</speed></trkpt>
<trkpt lat="22.5" lon="120.1"/>
<trkpt lat="22.5" lon="120.3"><time>2008-05-12T11:00:00Z</time><speed>0</speed></trkpt></trkseg></trk></gpx>
)";

// Two sentences ten seconds apart and already in time order, so loading needs no sort and leaves
// the log unchanged.
const std::string InOrderNmea =
    "$GPRMC,100000,A,2230,N,12006,E,0,,120508,,*24\r\n"
    "$GPRMC,100010,A,2230.6,N,12006,E,1,,120508,,*3C\r\n";

// Rows are read through OrderedRow up to RowCount, which covers the whole table in its order. A
// narrowed view, such as the landmark view, does not shorten the list.
std::vector<std::string> TableLines(const TdmVelmora& dm) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < dm.CDSVelmora.RowCount(); ++i) lines.push_back(test::NavLine(dm.CDSVelmora.OrderedRow(i)));
    return lines;
}

// The file's time is read before opening so that the test can prove the import never even touches
// the GPX file, not just that its bytes survive.
TEST(ImportedLog, OpensLikeANavLogAndItsFileIsNeverRewritten) {
    TTempDir dir;
    const auto file = dir / "phone.gpx";
    WriteBytes(file, OutOfOrderGpx);
    const auto written = std::filesystem::last_write_time(file);
    {
        TdmVelmora dm;
        dm.Settings.TimeZoneDifferent = 8;
        TJourneyTree tree;
        dm.OpenLogFile(file, tree);
        // TimeZoneDifferent 8 shifts each UTC time by eight hours, so 10:00Z reads 18:00. Rows
        // come sorted by time, not in file order. GPX speeds of 1 and 2 become 3.6 and 7.2, so
        // they are read as m/s and shown as km/h. The timeless point is gone. The waypoint at
        // 18:30 carries -1 where track points carry 1.
        EXPECT_EQ(TableLines(dm), (std::vector<std::string>{
                                      "2008/05/12 18:00:00,120.1,E,22.5,N,,0,1,2,,,",
                                      "2008/05/12 18:30:00,120.2,E,22.5,N,,,-1,2,,,",
                                      "2008/05/12 19:00:00,120.3,E,22.5,N,,0,1,2,,,",
                                      "2008/05/12 20:00:00,120.2,E,22.5,N,5,3.6,1,1,,,",
                                      "2008/05/12 20:00:10,120.2,E,22.6,N,6,7.2,1,1,,,",
                                  }));
        // Journeys are numbered by segment in file order, so 001 starts at 20:00 and 002 at 18:00.
        // The waypoint has no node.
        EXPECT_EQ(tree.Outline(), "All\n  General\n    001.2008/05/12 20:00:00\n    002.2008/05/12 18:00:00\n");
        EXPECT_EQ(dm.ShowParameters().TotalDistance, "41.94 KMs");
        EXPECT_EQ(dm.LogFileName(), file);
        EXPECT_TRUE(dm.Imported);
        // The second segment starts earlier than the first, so loading reorders the points. That
        // alone makes the imported log count as changed.
        EXPECT_TRUE(dm.ImportedLogChanged());  // sorted on loading
        EXPECT_EQ(dm.LoadWarnings(),
                  (std::vector<std::string>{file.string() + ": 1 skipped: 1 point without a time (line 5)"}));
        // Closing clears the imported flag, the changed flag and the file name. The reload below
        // is then closed by the destructor, so both ways of closing are checked against the file.
        dm.CloseLog();
        EXPECT_FALSE(dm.Imported);
        EXPECT_FALSE(dm.ImportedLogChanged());
        EXPECT_EQ(dm.LogFileName(), std::filesystem::path());
        dm.LoadNav(file);
    }  // the data module's end closes the log too
    // Neither close writes the GPX back, nor creates a .nav file beside it.
    EXPECT_EQ(ReadBytes(file), OutOfOrderGpx);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    EXPECT_FALSE(std::filesystem::exists(dir / "phone.gpx.nav"));
}

TEST(ImportedLog, APhotoMappingMakesItChangedAndSavingItAsNavKeepsEveryPoint) {
    TTempDir dir;
    WriteBytes(dir / "receiver.nmea", InOrderNmea);
    TdmVelmora dm;
    dm.LoadNav(dir / "receiver.nmea");
    EXPECT_FALSE(dm.ImportedLogChanged());  // in order, untouched

    // The photo time 10:00:05 lies five seconds from each point. The saved log below shows it
    // attached to the 10:00:10 point.
    const TPhotoMatch match = AddPicturePath(dm, dir / "IMG_1.JPG", *ParseLogDateTime("2008/05/12 10:00:05"), false);
    EXPECT_EQ(match.Kind, TPhotoMatch::TKind::Nearest);
    EXPECT_TRUE(dm.ImportedLogChanged());

    // ButtonPOIClick leaves only landmarks in view, and these points have none. Both rows still
    // reach the file.
    dm.ButtonPOIClick();  // a view without the track: the save takes the whole log all the same
    SaveLogAsNav(dm, dir / "kept.nav");
    // NMEA 2230.6 N is 22 degrees 30.6 minutes, which is 22.51. A speed of 1 becomes 1.85, so
    // knots are shown as km/h. The photo's folder and file name fill the two fields after the
    // journey, and each line ends in CRLF.
    EXPECT_EQ(ReadBytes(dir / "kept.nav"), "2008/05/12 10:00:00,120.1,E,22.5,N,,0,1,1,,,\r\n"
                                           "2008/05/12 10:00:10,120.1,E,22.51,N,,1.85,1,1," +
                                               dir.Path().string() + ",IMG_1.JPG,\r\n");
    // Saving as .nav clears the changed flag, while the NMEA source keeps its bytes.
    EXPECT_FALSE(dm.ImportedLogChanged());  // kept
    EXPECT_EQ(ReadBytes(dir / "receiver.nmea"), InOrderNmea);

    // The kept log opens as the same points.
    const std::vector<std::string> before = TableLines(dm);
    // kept.nav is a native log, so it opens without the imported flag and gives the same rows.
    dm.LoadNav(dir / "kept.nav");
    EXPECT_FALSE(dm.Imported);
    EXPECT_EQ(TableLines(dm), before);
}

// A file is read before the log open now closes: what gives no point, or
// is no track at all, leaves that log open as it was.
TEST(ImportedLog, ABadTrackOrAFileThatIsNoTrackLeavesTheOpenLogWithTheReason) {
    // The KML has coordinates but no times, so it yields no usable point. The CSV header names
    // none of latitude, longitude and time. The .nav file holds plain text.
    TTempDir dir;
    WriteBytes(dir / "broken.kml", "<kml><Placemark><LineString><coordinates>1,2 3,4</coordinates></LineString>"
                                   "</Placemark></kml>");
    WriteBytes(dir / "grid.csv", "Easting,Northing,Zone\r\n500000,4649776,32T\r\n");
    WriteBytes(dir / "notes.nav", "shopping list\n");
    const std::string expected = "; expected a .nav log (a date-time, longitude, E/W, latitude, N/S, ... a line), a "
                                 "GPX or KML document, NMEA sentences, or a CSV track whose header names latitude, "
                                 "longitude and time";
    const std::pair<std::string, std::string> cases[] = {
        {"broken.kml", (dir / "broken.kml").string() +
                           ": no track points with a time and a position: 2 skipped: 2 LineString points without a "
                           "time (first at line 1); a log needs times (a KML gx:Track carries them)"},
        {"grid.csv", (dir / "grid.csv").string() +
                         ": neither a log nor a track file: its first line is \"Easting,Northing,Zone\"" + expected},
        {"notes.nav",
         (dir / "notes.nav").string() + ": neither a log nor a track file: its first line is \"shopping list\"" +
             expected},
    };
    TdmVelmora dm;
    // A good log is opened first. Each failed load must leave this log active, with the same row
    // and the same file name.
    WriteBytes(dir / "good.nav", "2008/05/12 10:00:00,120.1,E,22.5,N,,0,1,1,,,\r\n");
    dm.LoadNav(dir / "good.nav");
    for (const auto& [name, message] : cases) {
        try {
            dm.LoadNav(dir / name);
            ADD_FAILURE() << name << " opened";
        } catch (const ETrelvixError& e) {
            EXPECT_EQ(e.FullMessage(), message);
        }
        EXPECT_TRUE(dm.CDSVelmora.Active()) << name;
        EXPECT_EQ(TableLines(dm), (std::vector<std::string>{"2008/05/12 10:00:00,120.1,E,22.5,N,,0,1,1,,,"})) << name;
        EXPECT_EQ(dm.LogFileName(), dir / "good.nav") << name;
    }
    // A failed load never rewrites the file, even one named .nav.
    EXPECT_EQ(ReadBytes(dir / "notes.nav"), "shopping list\n");
}

TEST(ImportedLog, AnEmptyFileIsAnEmptyLog) {
    TTempDir dir;
    // An empty file and one of blank lines both open as an active table with no rows, not as an
    // import.
    for (const char* text : {"", "\r\n\r\n"}) {
        WriteBytes(dir / "empty.nav", text);
        TdmVelmora dm;
        dm.LoadNav(dir / "empty.nav");
        EXPECT_TRUE(dm.CDSVelmora.Active());
        EXPECT_EQ(dm.CDSVelmora.RowCount(), 0u);
        EXPECT_FALSE(dm.Imported);
    }
}

TEST(ImportedLog, ANavLogStaysTheFileLayersWithItsRewrite) {
    TTempDir dir;
    // The log is out of order and uses LF line ends.
    WriteBytes(dir / "log.nav", "2008/05/12 10:00:10,120.1,E,22.5,N,,0,1,1,,,\n2008/05/12 10:00:00,120.1,E,22.5,N,,0,1,1,,,\n");
    {
        TdmVelmora dm;
        dm.LoadNav(dir / "log.nav");
        EXPECT_FALSE(dm.Imported);
        EXPECT_FALSE(dm.ImportedLogChanged());
        EXPECT_EQ(dm.LogFileName(), dir / "log.nav");
    }
    // Unlike an import, a native log is written back on close, sorted and with CRLF line ends.
    EXPECT_EQ(ReadBytes(dir / "log.nav"),
              "2008/05/12 10:00:00,120.1,E,22.5,N,,0,1,1,,,\r\n2008/05/12 10:00:10,120.1,E,22.5,N,,0,1,1,,,\r\n");
}

}  // namespace
}  // namespace trelvix
