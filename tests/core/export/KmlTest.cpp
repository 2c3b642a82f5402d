/*
 * Tests the KML writer: AddPoints copies each tuple's longitude, latitude and altitude into the
 * writer's properties and adds it, and the saved bytes are compared whole with the expected files.
 * The last point of a list is flagged through LastRecord; a second test shows that with the flag
 * never set, only the skeleton is written.
 */
#include "core/export/TKML.h"

#include "tests/core/export/ExportFiles.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace trelvix {
namespace {

using test::Expected;
using test::SavedBytes;

using TTuple = std::tuple<const char*, const char*, const char*>;

void AddPoints(TKML& kml, const std::vector<TTuple>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        kml.Longitude = std::get<0>(points[i]);
        kml.Latitude = std::get<1>(points[i]);
        kml.Altitude = std::get<2>(points[i]);
        kml.GPSDateTime = 39580.6;
        kml.Speed = "12.6";  // stored, never written
        kml.NS = "N";
        kml.WE = "E";
        // True only for the final tuple, so a one-point list is both first and last.
        kml.LastRecord = i + 1 == points.size();
        kml.AddPoint();
    }
}

TEST(KML, WritesOnePathThroughThePointsWithLoneCarriageReturns) {
    struct TCase {
        const char* Name;
        std::vector<TTuple> Points;
        const char* File;
    };
    const TCase cases[] = {
        {"trips/one", {{"120.312342", "22.618843", "35"}}, "one_point.kml"},
        {"Tom & Ann's <trip>",
         {{"120.1", "22.5", "30"}, {"120.2", "22.6", "31"}, {"120.3", "22.7", "32"}},
         "three_points.kml"},
        {"trips/one", {{"120.1", "22.5", ""}}, "empty_altitude.kml"},
    };
    for (const TCase& c : cases) {
        // A fresh writer per case keeps points from carrying over between expected files.
        TKML kml(c.Name);
        AddPoints(kml, c.Points);
        EXPECT_EQ(SavedBytes(kml), Expected(c.File)) << c.File;
    }
}

TEST(KML, WithoutTheLastRecordOnlyTheSkeletonIsWritten) {
    TKML kml("trips/one");
    kml.Longitude = "120.1";
    kml.Latitude = "22.5";
    // LastRecord is never set here, unlike in AddPoints.
    kml.AddPoint();
    EXPECT_EQ(SavedBytes(kml), Expected("no_last_record.kml"));
}

}  // namespace
}  // namespace trelvix
