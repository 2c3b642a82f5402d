#include "core/map/MakeGoogleMap.h"
#include "tests/core/TestFiles.h"
#include "core/app/NumberFormat.h"
#include "core/app/TrelvixError.h"
#include "core/map/UrlEncode.h"
#include "core/datamodule/TdmVelmora.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::WriteBytes;
namespace fs = std::filesystem;

// walk.nav: five points in the view and a landmark the all-modes view leaves out.
// Photos: position 2 (a real file), 3 (PATH empty, a four-letter name, so
// "/abcd": a photo whose file is missing), 4 ("/abc" is too short to count),
// 5 (missing file). Position 3 has neither latitude, altitude nor speed;
// position 5 lies west and south.
class MapWalk : public ::testing::Test {
protected:
    static constexpr const char* Picture = "\xFF\xD8\xFF\xE0picture a";  // a JPEG start
    void SetUp() override {
        work = dir / "My Trips";
        fs::create_directories(work);
        fs::create_directories(dir / "photos");
        WriteBytes(dir / "photos" / "a.jpg", Picture);
        std::string log = test::TestData("map/walk.nav");
        for (size_t at; (at = log.find("/nonexistent/photos")) != std::string::npos;)
            log.replace(at, 19, (dir / "photos").string());
        WriteBytes(dir / "gps_log.nav", log);
        dm.LoadNav(dir / "gps_log.nav");
        walk.WorkingFolder = work;
        walk.BrowserWidth = 800;
        walk.BrowserHeight = 600;
    }

    test::TTempDir dir;
    fs::path work;
    TdmVelmora dm;
    TMapWalk walk;
};

TEST_F(MapWalk, WritesThePageWithPhotoMarkersNumberedByPosition) {
    MakeGoogleMap(dm, walk);
    std::string expected = test::TestData("map/walk.html");
    const std::string folder = UrlEncode(work.string(), false);
    for (size_t at; (at = expected.find("@WORK@")) != std::string::npos;) expected.replace(at, 6, folder);
    EXPECT_EQ(ReadBytes(work / "gmap.html"), expected);
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Only the copies an earlier walk made go (named by position), a link among
// them as a link: the user's own files stay, and so does what a link names.
TEST_F(MapWalk, CopiesPhotosByPositionAfterRemovingTheOldCopies) {
    fs::create_directories(work / "TempPhoto" / "keep");
    WriteBytes(work / "TempPhoto" / "1.jpg", "from an older walk");
    WriteBytes(work / "TempPhoto" / "notes.txt", "the user's");
    WriteBytes(work / "TempPhoto" / "01.jpg", "the user's");
    WriteBytes(work / "TempPhoto" / "4.JPG", "the user's");
    WriteBytes(dir / "outside.jpg", "the user's");
    fs::create_symlink(dir / "outside.jpg", work / "TempPhoto" / "2.jpg");
    MakeGoogleMap(dm, walk);
    EXPECT_EQ(Entries(work / "TempPhoto"), (std::vector<std::string>{"01.jpg", "2.jpg", "4.JPG", "keep", "notes.txt"}));
    EXPECT_FALSE(fs::is_symlink(work / "TempPhoto" / "2.jpg"));
    EXPECT_EQ(ReadBytes(work / "TempPhoto" / "2.jpg"), Picture);
    EXPECT_EQ(ReadBytes(dir / "outside.jpg"), "the user's");
}

// The walk never deletes or writes through a link in place of its folder,
// nor keeps a file there: either becomes a folder of its own.
TEST_F(MapWalk, ALinkOrAFileInPlaceOfTempPhotoBecomesAFolder) {
    fs::create_directories(dir / "pictures");
    const std::vector<std::string> mine = {"1.jpg", "2.jpg", "notes.txt"};
    for (const std::string& name : mine) WriteBytes(dir / "pictures" / name, "mine");
    const struct {
        const char* Case;
        fs::path LinkTo;  // empty: a plain file
    } cases[] = {
        {"a link to a folder", dir / "pictures"},
        {"a dangling link", dir / "nowhere"},
        {"a file", ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(work / "TempPhoto");
        if (c.LinkTo.empty()) WriteBytes(work / "TempPhoto", "a file");
        else fs::create_symlink(c.LinkTo, work / "TempPhoto");
        MakeGoogleMap(dm, walk);
        EXPECT_FALSE(fs::is_symlink(work / "TempPhoto")) << c.Case;
        ASSERT_TRUE(fs::is_directory(work / "TempPhoto")) << c.Case;
        EXPECT_EQ(Entries(work / "TempPhoto"), std::vector<std::string>{"2.jpg"}) << c.Case;
        EXPECT_EQ(ReadBytes(work / "TempPhoto" / "2.jpg"), Picture) << c.Case;
        EXPECT_EQ(Entries(dir / "pictures"), mine) << c.Case;
        for (const std::string& name : mine) EXPECT_EQ(ReadBytes(dir / "pictures" / name), "mine") << c.Case;
        EXPECT_FALSE(fs::exists(dir / "nowhere")) << c.Case;
    }
}

// A log may name any file: only a regular file that starts as a JPEG picture
// is copied, from where its links lead; the marker stays either way.
TEST_F(MapWalk, CopiesOnlyJpegPicturesThroughTheirLinks) {
    const fs::path photo = dir / "photos" / "a.jpg";
    WriteBytes(dir / "elsewhere.jpg", "\xFF\xD8\xFF\xE1linked");
    WriteBytes(dir / "notes.txt", "no picture");
    const struct {
        std::string Case;
        fs::path Target;     // a.jpg becomes a link to it; empty: a.jpg holds Bytes
        std::string Bytes;
        std::string Copied;  // empty: no copy
    } cases[] = {
        {"a text file", "", "plain text, named .jpg", ""},
        {"too short", "", "\xFF\xD8", ""},
        {"a link to a picture", dir / "elsewhere.jpg", "", "\xFF\xD8\xFF\xE1linked"},
        {"a link to a text", dir / "notes.txt", "", ""},
        {"a link to a system file", "/etc/os-release", "", ""},
        {"a link to a folder", dir / "photos", "", ""},
    };
    for (const auto& c : cases) {
        fs::remove(photo);
        if (c.Target.empty()) WriteBytes(photo, c.Bytes);
        else fs::create_symlink(c.Target, photo);
        MakeGoogleMap(dm, walk);
        const fs::path copy = work / "TempPhoto" / "2.jpg";
        if (c.Copied.empty()) EXPECT_FALSE(fs::exists(copy)) << c.Case;
        else EXPECT_EQ(ReadBytes(copy), c.Copied) << c.Case;
        EXPECT_FALSE(fs::is_symlink(copy)) << c.Case;
        EXPECT_NE(ReadBytes(work / "gmap.html").find("PhotoIcon2"), std::string::npos) << c.Case;
    }
}

TEST_F(MapWalk, CreatesTempPhotoWhenMissing) {
    MakeGoogleMap(dm, walk);
    EXPECT_TRUE(fs::is_directory(work / "TempPhoto"));
}

TEST_F(MapWalk, TellsItsProgressAndLeavesTheTableWhereItWas) {
    dm.CDSVelmora.MoveTo(2);
    std::vector<std::pair<size_t, size_t>> progress;
    MakeGoogleMap(dm, walk, [&](size_t at, size_t total) { progress.emplace_back(at, total); });
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), (std::pair<size_t, size_t>{0, 5}));
    EXPECT_EQ(progress.back(), (std::pair<size_t, size_t>{5, 5}));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 2u);
    EXPECT_FALSE(dm.CDSVelmora.ControlsDisabled());
}

TEST_F(MapWalk, OnePointIsStartAndEndMarkerNumberOne) {
    dm.Filter.Level = LevelJourney;
    dm.Filter.Mode = 2;
    dm.Filter.Journey = 2;
    dm.LogFiltering();
    MakeGoogleMap(dm, walk);
    const std::string page = ReadBytes(work / "gmap.html");
    EXPECT_NE(page.find("\r\nvar marker1 = new GMarker(point, StartIcon);\r\n"
                        "var html1='End <br>DateTime: 2009/05/01 08:07:11<br>Longitude: -120.25004<br>Latitude:  -22.50004';\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("\r\nvar marker1 = new GMarker(point,PhotoIcon1);\r\n"), std::string::npos);
}

TEST_F(MapWalk, AFailedPageLeavesTheTableWhereItWas) {
    dm.CDSVelmora.MoveTo(2);
    WriteBytes(dir / "file", "");
    walk.WorkingFolder = dir / "file";
    EXPECT_THROW(MakeGoogleMap(dm, walk), ETrelvixError);
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 2u);
    EXPECT_FALSE(dm.CDSVelmora.ControlsDisabled());
}

TEST_F(MapWalk, AnEmptyViewWritesNothing) {
    dm.Filter.Level = LevelMode;
    dm.Filter.Mode = 4;
    dm.LogFiltering();
    MakeGoogleMap(dm, walk);
    EXPECT_FALSE(fs::exists(work / "gmap.html"));
}

}  // namespace
}  // namespace trelvix
