// trelvix-tool map, run as a program: the map view's files for a selection.
#include "tests/tool/ToolRun.h"

#include "core/map/UrlEncode.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::RunTool;
using test::TTempDir;
namespace fs = std::filesystem;

const std::string Log = test::DataPath("map/walk.nav");

TEST(ToolMap, WritesPageTrackAndPhotoFolder) {
    TTempDir dir;
    const fs::path out = dir / "My Trips";
    const auto r = RunTool({"map", "-o", out.string(), "--size", "800x600", Log});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    std::string expected = test::TestData("map/walk.html");
    for (size_t at; (at = expected.find("@WORK@")) != std::string::npos;)
        expected.replace(at, 6, UrlEncode(out.string(), false));
    EXPECT_EQ(ReadBytes(out / "gmap.html"), expected);
    // The photos of walk.nav do not exist: markers, but no copies.
    EXPECT_TRUE(fs::is_directory(out / "TempPhoto"));
    EXPECT_TRUE(fs::is_empty(out / "TempPhoto"));

    // The line is drawn from the same selection as the export writes it: the
    // view's points with a position, signed.
    ASSERT_EQ(RunTool({"export", "--format", "gpx", "-o", (dir / "view.gpx").string(), Log}).status, 0);
    EXPECT_EQ(ReadBytes(out / "gmap.gpx"), ReadBytes(dir / "view.gpx"));
    EXPECT_EQ(ReadBytes(out / "gmap.bin"),
              test::NativeDoubles({22.5, 22.50001, 22.50003, -22.50004, 120.25, 120.25001, 120.25003, -120.25004}));
}

// TempPhoto as a link to the user's folder: replaced by a folder of our own,
// and nothing in the user's folder deleted. The page as a pipe: refused.
TEST(ToolMap, NeverDeletesOrWritesThroughWhatIsNotOurs) {
    TTempDir dir;
    const fs::path out = dir / "out";
    fs::create_directories(out);
    fs::create_directories(dir / "mine");
    test::WriteBytes(dir / "mine" / "1.jpg", "mine");
    test::WriteBytes(dir / "mine" / "notes.txt", "mine");
    fs::create_symlink(dir / "mine", out / "TempPhoto");
    auto r = RunTool({"map", "-o", out.string(), Log});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::is_symlink(out / "TempPhoto"));
    EXPECT_TRUE(fs::is_directory(out / "TempPhoto"));
    EXPECT_EQ(ReadBytes(dir / "mine" / "1.jpg"), "mine");
    EXPECT_EQ(ReadBytes(dir / "mine" / "notes.txt"), "mine");

    fs::remove(out / "gmap.html");
    ASSERT_TRUE(test::MakeFifo(out / "gmap.html"));
    r = RunTool({"map", "-o", out.string(), Log});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvix-tool: Cannot create file \"" + (out / "gmap.html").string() +
                         "\": it is a FIFO, not a regular file\n");
    EXPECT_EQ(fs::symlink_status(out / "gmap.html").type(), fs::file_type::fifo);
}

TEST(ToolMap, SelectionAndSizeShapeThePage) {
    TTempDir dir;
    ASSERT_EQ(RunTool({"map", "-o", dir.Path().string(), "--size", "21x25", "--mode", "2", Log}).status, 0);
    const std::string page = ReadBytes(dir / "gmap.html");
    EXPECT_NE(page.find("\r\n<div id=\"map\" style=\"width: 1px; height: 5px\"></div>\r\n"), std::string::npos);
    // One point: start and end marker share number 1.
    EXPECT_NE(page.find("\r\nvar marker1 = new GMarker(point, StartIcon);\r\n"), std::string::npos);
    EXPECT_EQ(page.find("marker2"), std::string::npos);
}

TEST(ToolMap, WrongArgumentsAndEmptySelections) {
    TTempDir dir;
    struct TCase {
        std::vector<std::string> args;
        int status;
        const char* message = "";
    };
    const TCase cases[] = {
        {{"map", Log}, 2},                                                  // no -o
        {{"map", "-o", dir.Path().string(), "--size", "800", Log}, 2},       // no height
        {{"map", "-o", dir.Path().string(), "--size", "800xwide", Log}, 2},  // not a number
        // Sizes the page cannot draw: the map is 20 pixels smaller each way.
        {{"map", "-o", dir.Path().string(), "--size", "20x5", Log}, 2, "--size 20x5 leaves the map no room"},
        {{"map", "-o", dir.Path().string(), "--size", "800x20", Log}, 2, "--size 800x20 leaves the map no room"},
        {{"map", "-o", dir.Path().string(), "--size", "-800x600", Log}, 2, "--size -800x600 leaves the map no room"},
        {{"map", "-o", dir.Path().string(), "--mode", "4", Log}, 1},        // no points
        {{"map", "-o", (dir / "missing.nav").string(), (dir / "missing.nav").string()}, 1},
    };
    for (const TCase& c : cases) {
        const auto r = RunTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_FALSE(r.err.empty());
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "gmap.html"));
}

}  // namespace
}  // namespace trelvix
