#include "core/map/NearestPoint.h"

#include "core/track/TNavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace trelvix {
namespace {

// Rows from log lines after "2008/05/01 "; a line without a time starts with ",".
std::unique_ptr<TTrackTable> Table(std::initializer_list<const char*> lines) {
    std::vector<TTrackPoint> rows;
    for (const char* line : lines)
        rows.push_back(TNavFile::ParseLine(line[0] == ',' ? std::string(line) : std::string("2008/05/01 ") + line));
    auto table = std::make_unique<TTrackTable>();
    table->Open(std::move(rows));
    return table;
}

TDateTime At(const char* time) { return TNavFile::ParseLine(std::string("2008/05/01 ") + time).GPS_DATETIME; }

constexpr size_t None = TTrackTable::npos;

TEST(NearestPoint, InTimeTheNearerNeighbourTheEarlierOnATie) {
    // View: a point without a time first, then 10:00:00, 10:00:10, 10:00:10 (twice), 10:00:30.
    const auto table = Table({",1,E,1,N,1,1,1,1", "10:00:00,1,E,1,N,1,1,1,1", "10:00:10,1,E,1,N,1,1,1,1",
                               "10:00:10,2,E,2,N,1,1,1,1", "10:00:30,1,E,1,N,1,1,1,1"});
    const struct {
        const char* time;
        size_t row;
    } cases[] = {
        {"09:00:00", 1},  // before every time: the first timed point, never the one without a time
        {"10:00:00", 1},  {"10:00:04", 1}, {"10:00:05", 1},  // a tie goes to the earlier
        {"10:00:06", 2},  {"10:00:10", 2},  // equal times: the first of them
        {"10:00:19", 2},  {"10:00:20", 2}, {"10:00:21", 4}, {"10:00:30", 4},
        {"23:59:59", 4},  // after every time: the last
    };
    for (const auto& c : cases) EXPECT_EQ(NearestInTime(*table, At(c.time)), c.row) << c.time;
}

TEST(NearestPoint, InTimeWithoutTimedPointsIsNone) {
    EXPECT_EQ(NearestInTime(*Table({}), At("10:00:00")), None);
    EXPECT_EQ(NearestInTime(*Table({",1,E,1,N,1,1,1,1"}), At("10:00:00")), None);
    const auto table = Table({"10:00:00,1,E,1,N,1,1,1,1"});
    EXPECT_EQ(NearestInTime(*table, std::nan("")), None);
    table->ApplyFilter([](const TTrackPoint&) { return false; });
    EXPECT_EQ(NearestInTime(*table, At("10:00:00")), None);
}

TEST(NearestPoint, InTimeLooksOnlyAtTheView) {
    const auto table = Table({"10:00:00,1,E,1,N,1,1,1,1", "10:00:10,1,E,1,N,1,1,1,2", "10:00:20,1,E,1,N,1,1,1,1"});
    table->ApplyFilter([](const TTrackPoint& p) { return p.JOURNEY_INDEX == 1; });
    EXPECT_EQ(NearestInTime(*table, At("10:00:11")), 1u);  // 10:00:20, second in the view
}

TEST(NearestPoint, ByPositionSignedAcrossTheDateLineAndScaledByLatitude) {
    const auto table = Table({
        "10:00:00,179.9,W,10,S,1,1,1,1",   // (-10, -179.9)
        "10:00:01,179.5,E,10,S,1,1,1,1",   // (-10, 179.5)
        "10:00:02,120,E,60,N,1,1,1,1",     // (60, 120)
        "10:00:03,120.9,E,60.3,N,1,1,1,1", // (60.3, 120.9): 0.3 north, 0.45 east (scaled) of (60, 120)
        "10:00:04,,,,,1,1,1,1",             // no position
        "10:00:05,120,E,60,N,1,1,1,1",     // the same place again
    });
    const struct {
        double lat, lng;
        size_t row;
    } cases[] = {
        {-10, 179.95, 0},  // the short way over the date line: 0.15 to the west point, 0.45 to the east one
        {-10, 179.6, 1},
        {60, 120, 2},      // the first of two points at the same place
        {60.2, 120, 2},    // 0.2 from row 2; row 3 is 0.1 north but 0.45 east once scaled
        {60.3, 120.8, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(NearestByPosition(*table, c.lat, c.lng), c.row) << c.lat << "," << c.lng;
    EXPECT_EQ(NearestByPosition(*Table({"10:00:00,,,,,1,1,1,1"}), 0, 0), None);
    EXPECT_EQ(NearestByPosition(*Table({}), 0, 0), None);
}

}  // namespace
}  // namespace trelvix
