#include "core/export/TGPX.h"

#include "tests/core/export/ExportFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trelvix {
namespace {

using test::Expected;
using test::SavedBytes;

// The speed in metres a second under the extensions, as GPX 1.1 allows.
TEST(GPX, OnePointIsSixteenLines) {
    TGPX gpx("Track0512_1430");
    gpx.trkTime = "2008-05-12T14:30:05Z";
    gpx.trkLatitude = "22.618843";
    gpx.trkLongitude = "120.312342";
    gpx.trkAltitude = "35";
    gpx.trkSpeed = "3.5";
    gpx.trkDesc = "lat.=22.618843, lon.=120.312342, Alt.=35m. Speed=12.6km/h.";
    gpx.AddTrackPoint();
    const std::string bytes = SavedBytes(gpx);
    EXPECT_EQ(bytes, Expected("one_point.gpx"));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 16);
}

TEST(GPX, NoPointLeavesAnEmptySegment) {
    TGPX gpx("Track0512_1430");
    EXPECT_EQ(SavedBytes(gpx), Expected("no_point.gpx"));
}

// GPX 1.1 has no empty height, time or speed: they are left out.
TEST(GPX, EmptyTextsAreLeftOutAndPointsAreNotMerged) {
    TGPX gpx("Track&<1>");
    gpx.trkTime = "2008-05-12T14:30:05Z";
    gpx.trkLatitude = "22.5";
    gpx.trkLongitude = "120.1";
    gpx.trkDesc = "d";
    gpx.AddTrackPoint();
    gpx.AddTrackPoint();  // the properties stay set
    EXPECT_EQ(SavedBytes(gpx), Expected("empty_elevation.gpx"));
}

TEST(GPX, PropertiesKeepTheirFirst255Characters) {
    const std::string longText(300, '7');
    const std::string kept(255, '7');
    TGPX gpx(longText);
    gpx.trkDesc = longText;
    gpx.AddTrackPoint();
    const std::string bytes = SavedBytes(gpx);
    EXPECT_NE(bytes.find("<name>" + kept + "</name>"), std::string::npos);
    EXPECT_NE(bytes.find("<desc>" + kept + "</desc>"), std::string::npos);
    EXPECT_EQ(bytes.find(kept + "7"), std::string::npos);
}

}  // namespace
}  // namespace trelvix
