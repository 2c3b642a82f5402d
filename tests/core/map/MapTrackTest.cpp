// The track beside the map page: gmap.bin holds, as numbers, the positions
// of the points gmap.gpx holds, which the page draws its line from.
#include "core/map/MapTrack.h"
#include "tests/core/TestFiles.h"
#include "core/app/TrelvixError.h"
#include "core/datamodule/TdmVelmora.h"

#include <gtest/gtest.h>

#include <regex>

namespace trelvix {
namespace {

using test::NativeDoubles;
using test::ReadBytes;
namespace fs = std::filesystem;

// The positions of a GPX's track points: its latitudes, then its longitudes,
// read back from their texts.
std::string PositionsOfGpx(const std::string& gpx) {
    std::vector<double> latitudes, longitudes;
    const std::regex point("<trkpt lat=\"([^\"]*)\" lon=\"([^\"]*)\">");
    for (std::sregex_iterator it(gpx.begin(), gpx.end(), point), end; it != end; ++it) {
        latitudes.push_back(std::stod((*it)[1]));
        longitudes.push_back(std::stod((*it)[2]));
    }
    latitudes.insert(latitudes.end(), longitudes.begin(), longitudes.end());
    return NativeDoubles(latitudes);
}

class MapTrack : public ::testing::Test {
protected:
    void Load(const std::string& log) {
        test::WriteBytes(dir / "gps_log.nav", log);
        dm.LoadNav(dir / "gps_log.nav");
        fs::create_directories(work);
    }
    test::TTempDir dir;
    fs::path work = dir / "My Trips";
    TdmVelmora dm;
};

// walk.nav's view: five points, the third without a latitude (left out, as
// the GPX leaves it out), the last west and south.
TEST_F(MapTrack, PositionsAreThoseOfTheGpxSignedAndWithoutUnknownOnes) {
    Load(test::TestData("map/walk.nav"));
    WriteMapTrack(dm, work);
    EXPECT_EQ(ReadBytes(work / "gmap.bin"),
              NativeDoubles({22.5, 22.50001, 22.50003, -22.50004, 120.25, 120.25001, 120.25003, -120.25004}));
    EXPECT_EQ(ReadBytes(work / "gmap.bin"), PositionsOfGpx(ReadBytes(work / "gmap.gpx")));
}

// Thinned by the record interval as the GPX is (the first point, every
// interval-th, every photographed one), and empty when no point has a
// position; the table's cursor stays where it was.
TEST_F(MapTrack, SamePointsAsTheGpxForEveryInterval) {
    std::string log;
    for (int i = 0; i < 12; ++i) {
        char line[120];
        std::snprintf(line, sizeof line, "2009/05/01 08:07:%02d,120.%02d,E,22.%02d,N,10,1,1,1,%s,%s,\r\n", i, i, i,
                      i == 7 ? "/photos" : "", i == 7 ? "a.jpg" : "");
        log += line;
    }
    Load(log);
    dm.CDSVelmora.MoveTo(4);
    for (int interval : {1, 2, 5, 12, 13}) {
        SCOPED_TRACE(interval);
        dm.Settings.RecordInterval = interval;
        WriteMapTrack(dm, work);
        EXPECT_EQ(ReadBytes(work / "gmap.bin"), PositionsOfGpx(ReadBytes(work / "gmap.gpx")));
        EXPECT_EQ(dm.CDSVelmora.RecNo(), 4u);
    }
    EXPECT_EQ(ReadBytes(work / "gmap.bin").size(), 2 * 2 * sizeof(double));  // the first point and the photo

    Load("2009/05/01 08:07:06,,E,22.5,N,10,1,1,1,,,\r\n2009/05/01 08:07:07,120.3,E,,N,10,1,1,1,,,\r\n");
    dm.Settings.RecordInterval = 1;
    EXPECT_EQ(WriteMapPositions(dm, work), 0u);
    EXPECT_TRUE(fs::exists(work / "gmap.bin"));
    EXPECT_EQ(ReadBytes(work / "gmap.bin"), "");
}

// A file that cannot be written is named; the one before it stays.
TEST_F(MapTrack, AFileThatCannotBeWrittenIsNamed) {
    Load(test::TestData("map/walk.nav"));
    fs::create_directories(work / "gmap.bin");
    try {
        WriteMapTrack(dm, work);
        ADD_FAILURE() << "no error";
    } catch (const ETrelvixError& e) {
        EXPECT_NE(e.FullMessage().find((work / "gmap.bin").string()), std::string::npos) << e.FullMessage();
    }
    EXPECT_TRUE(fs::is_directory(work / "gmap.bin"));
}

}  // namespace
}  // namespace trelvix
