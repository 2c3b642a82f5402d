// trelvix-tool export --format kmz, run as a program: the package the KMZ
// export writes, into exactly the file named, read back with libzip.
#include "tests/core/export/ZipEntries.h"
#include "tests/tool/ToolRun.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using test::RunTool;
using test::TTempDir;

// Interval 5 over 5 points, names of 3 and 4 characters, 03:00 local in UTC+8.
std::string WriteLog(const TTempDir& dir) {
    std::string log;
    const char* names[] = {"", "abc", "abcd", " ab ", ""};
    for (int n = 1; n <= 5; ++n)
        log += "2008/05/13 03:00:0" + std::to_string(n) + ",121.5,E,25.0" + std::to_string(n) + ",N,,7,1,1,," +
               names[n - 1] + ",\r\n";
    test::WriteBytes(dir / "trip.nav", log);
    return (dir / "trip.nav").string();
}

TEST(ToolExportKmz, WritesThePackageIntoExactlyTheFileNamed) {
    TTempDir dir;
    const std::string log = WriteLog(dir);
    test::WriteBytes(dir / "trip", "an older file of that name");
    const auto r = RunTool({"export", "--format", "kmz", "--interval", "5", "--tz", "8", "-o", (dir / "trip").string(), log});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto entries = test::ReadZip(dir / "trip");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "Trelvix.kml");
    EXPECT_FALSE(entries[0].Stored);
    EXPECT_EQ(entries[0].Data, test::TestData("export/kmz/filename-rule.kml"));
}

TEST(ToolExportKmz, WrongTimeZoneAndFailedPack) {
    TTempDir dir;
    const std::string log = WriteLog(dir);
    // Beyond the offsets in use (-12:00 to +14:00, with room at the west), no quarter hour, no zone.
    for (const char* tz : {"15", "-14.5", "2.1", "x"}) {
        const auto r = RunTool({"export", "--format", "kmz", "--tz", tz, "-o", (dir / "a.kmz").string(), log});
        EXPECT_EQ(r.status, 2) << tz;
        EXPECT_FALSE(r.err.empty()) << tz;
    }
    const auto archive = dir / "no folder" / "a.kmz";
    const auto r = RunTool({"export", "--format", "kmz", "-o", archive.string(), log});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("trelvix-tool: Cannot create file \"" + archive.string() + "\": ")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.kmz"));
}

// A crafted log: photographs named by a system file, a climbing name and
// terminal escapes. The package holds only the real picture, its document is
// well-formed XML, and the points left out are named, printable, on stderr.
TEST(ToolExportKmz, ACraftedLogPacksOnlyPicturesAndSaysWhichPointsWereLeftOut) {
    TTempDir dir;
    const std::string photos = (dir / "photos").string();
    std::filesystem::create_directories(photos);
    test::WriteBytes(dir / "photos" / "ok.jpg", "\xFF\xD8\xFF\xE0ok");
    test::WriteBytes(dir / "photos" / "..\\\x1B[2J.jpg", "\xFF\xD8\xFF\xE0" "esc");
    const std::string log = "2008/05/13 03:00:01,121.5,E,25.01,N,,7,1,1," + photos + ",ok.jpg,\r\n"
                            "2008/05/13 03:00:02,121.5,E,25.02,N,,7,1,1,/etc,os-release,\r\n"
                            "2008/05/13 03:00:03,121.5,E,25.03,N,,7,1,1," + photos + ",..\\\x1B[2J.jpg,\r\n"
                            "2008/05/13 03:00:04,121.5,E,25.04,N,,7,1,1,\x01\xFF,\x02\xFE<&]]>,\r\n";
    test::WriteBytes(dir / "crafted.nav", log);
    const auto r = RunTool({"export", "--format", "kmz", "-o", (dir / "c.kmz").string(), (dir / "crafted.nav").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "trelvix-tool: warning: 2 points left out of the KMZ, their photographs not packed: "
              "\"os-release\" (not a JPEG picture); \"..\\x5C\\x1B[2J.jpg\" (not a plain file name)\n");
    const auto entries = test::ReadZip(dir / "c.kmz");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].Name, "ok.jpg");
    test::WriteBytes(dir / "doc.kml", entries[0].Data);
    EXPECT_EQ(std::system(("xmllint --noout '" + (dir / "doc.kml").string() + "' 2>&1").c_str()), 0);
}

}  // namespace
}  // namespace trelvix
