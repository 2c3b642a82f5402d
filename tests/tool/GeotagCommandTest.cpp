// trelvix-tool geotag, run as a program: photos matched to a log's points,
// tagged, and the updated log written.
#include "tests/tool/ToolRun.h"
#include "tests/core/photo/PhotoFixtures.h"

#include "core/photo/TPhotoExif.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::RunTool;
namespace fs = std::filesystem;

// Two modes; the photos: a at 10:00:00 (exact), b at 10:00:30 (the 10:01:00
// point), c at 10:00:40 (a new point before the occupied 10:01:00), n without
// EXIF, z with the all-zero time, late after the last point.
class ToolGeotag : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteBytes(log, "2009/05/01 10:00:00,121,E,22.5,N,10,12.5,1,1,,,\r\n"
                              "2009/05/01 10:01:00,122,E,23.5,S,11,13.5,1,1,,,\r\n"
                              "2009/05/01 10:30:00,123,W,24.5,N,12,14.5,2,2,,,\r\n");
        test::MakePhoto(dir / "a.jpg", "2009:05:01 10:00:00");
        test::MakePhoto(dir / "b.jpg", "2009:05:01 10:00:30");
        test::MakePhoto(dir / "c.jpg", "2009:05:01 10:00:40");
        test::MakePhoto(dir / "n.jpg", test::WithoutExif());
        test::MakePhoto(dir / "z.jpg", "0000:00:00 00:00:00");
        test::MakePhoto(dir / "late.jpg", "2009:05:01 10:30:01");
    }
    std::string Photo(const char* name) const { return (dir / name).string(); }
    std::string Longitude(const char* name) const {
        const TPhotoExif exif = ReadPhotoExif(dir / name);
        return GpsLabelText(exif.GPSLongitudeRef, exif.GPSLongitude);
    }

    test::TTempDir dir;
    const fs::path log = dir / "trip.nav";
};

TEST_F(ToolGeotag, TagsThePhotosAndWritesTheUpdatedLog) {
    const std::string before = ReadBytes(log);
    const auto r = RunTool({"geotag", "-o", (dir / "new.nav").string(), log.string(), Photo("a.jpg"), Photo("b.jpg"),
                            Photo("c.jpg"), Photo("n.jpg"), Photo("z.jpg"), Photo("late.jpg")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Photo("a.jpg") + ": 2009/05/01 10:00:00 121 E 22.5 N\n" +
                         Photo("b.jpg") + ": 2009/05/01 10:01:00 122 E 23.5 S\n" +
                         Photo("c.jpg") + ": 2009/05/01 10:00:40 122 E 23.5 S (new point)\n" +
                         Photo("n.jpg") + ": skipped: no EXIF block\n" +
                         Photo("z.jpg") + ": skipped: no usable capture time\n" +
                         Photo("late.jpg") + ": skipped: taken 2009/05/01 10:30:01, after the last point\n"
                         "6 photos: 3 tagged, 3 skipped, 0 failed\n");
    const std::string folder = dir.Path().string();
    EXPECT_EQ(ReadBytes(dir / "new.nav"), "2009/05/01 10:00:00,121,E,22.5,N,10,12.5,1,1," + folder + ",a.jpg,\r\n"
                                          "2009/05/01 10:00:40,122,E,23.5,S,11,13.5,1,1," + folder + ",c.jpg,\r\n"
                                          "2009/05/01 10:01:00,122,E,23.5,S,11,13.5,1,1," + folder + ",b.jpg,\r\n"
                                          "2009/05/01 10:30:00,123,W,24.5,N,12,14.5,2,2,,,\r\n");
    EXPECT_EQ(ReadBytes(log), before);  // the input log stays as it was
    EXPECT_EQ(Longitude("a.jpg"), "E D: 121  M: 0. S: 0");
    EXPECT_EQ(Longitude("c.jpg"), "E D: 122  M: 0. S: 0");
    EXPECT_FALSE(ReadPhotoExif(dir / "late.jpg").GPSLongitudeRef.size());
}

TEST_F(ToolGeotag, DryRunPrintsTheMatchesAndWritesNothing) {
    const std::string a = ReadBytes(dir / "a.jpg");
    const auto r = RunTool({"geotag", "--dry-run", log.string(), Photo("a.jpg")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Photo("a.jpg") + ": 2009/05/01 10:00:00 121 E 22.5 N\n1 photo: 1 matched, 0 skipped, 0 failed\n");
    EXPECT_EQ(ReadBytes(dir / "a.jpg"), a);
}

TEST_F(ToolGeotag, OffsetCorrectsTheCameraClockAndSelectionLimitsThePoints) {
    // The camera ran 29 minutes 59 seconds slow: 10:00:01 becomes 10:30:00.
    const auto r = RunTool({"geotag", "--offset", "+00:29:59", "--mode", "2", log.string(), Photo("late.jpg"),
                            Photo("a.jpg")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Photo("late.jpg") + ": skipped: taken 2009/05/01 11:00:00, after the last point\n" +
                         Photo("a.jpg") + ": 2009/05/01 10:30:00 123 W 24.5 N\n"
                         "2 photos: 1 tagged, 1 skipped, 0 failed\n");
    EXPECT_EQ(Longitude("a.jpg"), "W D: 123  M: 0. S: 0");
    const auto back = RunTool({"geotag", "--dry-run", "--offset=-01:00", log.string(), Photo("late.jpg")});
    EXPECT_EQ(back.out, Photo("late.jpg") + ": 2009/05/01 10:00:00 121 E 22.5 N\n1 photo: 1 matched, 0 skipped, 0 failed\n");
}

TEST_F(ToolGeotag, APhotoThatCannotBeWrittenFailsAloneWithExitOne) {
    test::WriteBytes(dir / "broken.jpg", "no picture");
    const auto r = RunTool({"geotag", "-o", (dir / "new.nav").string(), log.string(), Photo("broken.jpg"),
                            Photo("a.jpg")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(Photo("broken.jpg") + ": failed: Cannot read the photo '" + Photo("broken.jpg") + "'"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 photos: 1 tagged, 0 skipped, 1 failed\n"), std::string::npos);
    EXPECT_EQ(r.err, "trelvix-tool: 1 of 2 photos could not be tagged\n");
    EXPECT_EQ(Longitude("a.jpg"), "E D: 121  M: 0. S: 0");
    EXPECT_TRUE(fs::exists(dir / "new.nav"));
}

TEST_F(ToolGeotag, WrongArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {"geotag", log.string()},                                                   // no photo
        {"geotag", "--offset", "1:2:3:4", log.string(), Photo("a.jpg")},
        {"geotag", "--offset", "10", log.string(), Photo("a.jpg")},
        {"geotag", "--offset", "00:60", log.string(), Photo("a.jpg")},
        {"geotag", "--dry-run", "-o", (dir / "x.nav").string(), log.string(), Photo("a.jpg")},
    };
    for (const auto& args : cases) {
        const auto r = RunTool(args);
        EXPECT_EQ(r.status, 2) << args[2];
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    EXPECT_EQ(RunTool({"geotag", (dir / "missing.nav").string(), Photo("a.jpg")}).status, 1);
}

}  // namespace
}  // namespace trelvix
