/*
 * Tests how a photo's capture time picks a track point and what that does to the table and the
 * photo file. Each test loads a small log with LoadPhotoTrack, makes photos through the fixture,
 * and calls AddPicturePath, AddPicturePathManually, TakeBackPicturePath or the lookup helpers.
 * Results are checked three ways: the whole view as text through ViewRows, the cursor through
 * RecNo, and the longitude read back from the photo's EXIF. The fixture's temporary folder is the
 * folder every recorded point is expected to name.
 */
#include "core/photo/PhotoMatching.h"
#include "core/app/TrelvixError.h"
#include "core/photo/TPhotoExif.h"
#include "tests/core/photo/PhotoFixtures.h"
#include "tests/core/photo/PhotoTrack.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::On0501;
using test::ViewRows;
using Kind = TPhotoMatch::TKind;

class PhotoMatching : public ::testing::Test {
protected:
    fs::path Photo(const std::string& name) {
        const fs::path file = dir / name;
        // Every photo carries the same EXIF time, yet the tests match at other hours, so the time
        // passed to AddPicturePath is what picks the point here.
        test::MakePhoto(file, "2009:05:01 00:00:00");
        return file;
    }
    std::string Folder() const { return dir.Path().string(); }
    std::string LongitudeIn(const fs::path& photo) {
        const TPhotoExif exif = ReadPhotoExif(photo);
        // The label shows degrees and minutes, so a longitude of 121.5 reads back as "E D: 121  M:
        // 30. S: 0".
        return GpsLabelText(exif.GPSLongitudeRef, exif.GPSLongitude);
    }

    test::TTempDir dir;
    TdmVelmora dm;
};

TEST_F(PhotoMatching, ExactSecondRecordsOnThatPointReplacingAnEarlierPhoto) {
    // Points given only a time get longitude 120.25 and latitude 22.5; the middle point already
    // names /old|x.jpg, which the new photo must displace.
    test::LoadPhotoTrack(dm, dir, {{"09:59:59"}, {"10:00:00", "121.5", "22.5", "/old", "x.jpg"}, {"10:00:01"}});
    const fs::path a = Photo("a.jpg");
    const TPhotoMatch m = AddPicturePath(dm, a, On0501(10, 0, 0));
    EXPECT_EQ(m.Kind, Kind::Exact);
    EXPECT_TRUE(m.Written);
    // Only the matched point changes: it keeps its own position and now names the fixture folder
    // and a.jpg.
    EXPECT_EQ(ViewRows(dm), (std::vector<std::string>{"09:59:59 120.25 22.5 |", "10:00:00 121.5 22.5 " + Folder() + "|a.jpg",
                                                      "10:00:01 120.25 22.5 |"}));
    // The cursor is left on the matched point, index 1.
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 1u);
    EXPECT_EQ(LongitudeIn(a), "E D: 121  M: 30. S: 0");
}

TEST_F(PhotoMatching, TheNextPointMustBeLessThanSixtyWholeMinutesLater) {
    test::LoadPhotoTrack(dm, dir, {{"10:59:59", "121"}});
    // 10:59:59 is 59 minutes 59 seconds after 10:00:00, still inside the hour, so the photo goes
    // onto that point.
    EXPECT_EQ(AddPicturePath(dm, Photo("a.jpg"), On0501(10, 0, 0)).Kind, Kind::Nearest);
    EXPECT_EQ(ViewRows(dm), (std::vector<std::string>{"10:59:59 121 22.5 " + Folder() + "|a.jpg"}));

    TdmVelmora far;
    test::TTempDir other;
    test::LoadPhotoTrack(far, other, {{"11:00:01"}});
    const fs::path b = Photo("b.jpg");
    const std::string before = test::ReadBytes(b);
    const TPhotoMatch m = AddPicturePath(far, b, On0501(10, 0, 0));
    EXPECT_EQ(m.Kind, Kind::TooFar);
    EXPECT_FALSE(m.Written);
    EXPECT_EQ(ViewRows(far), (std::vector<std::string>{"11:00:01 120.25 22.5 |"}));
    // A TooFar result writes nothing into the photo, so its bytes stay as they were.
    EXPECT_EQ(test::ReadBytes(b), before);

    // Sixty whole minutes exactly is already too far.
    TdmVelmora hour;
    test::TTempDir third;
    // This point lies exactly 60:00 after the photo, which already counts as too far.
    test::LoadPhotoTrack(hour, third, {{"11:00:00"}});
    EXPECT_EQ(AddPicturePath(hour, Photo("c.jpg"), On0501(10, 0, 0)).Kind, Kind::TooFar);
    EXPECT_EQ(ViewRows(hour), (std::vector<std::string>{"11:00:00 120.25 22.5 |"}));
}

TEST_F(PhotoMatching, ASecondPhotoBeforeAnOccupiedPointGetsAPointOfItsOwn) {
    // 10:01:00 is the nearest point after 10:00:00; the 09:00:00 point lies before the photo and
    // is not chosen.
    test::LoadPhotoTrack(dm, dir, {{"09:00:00"}, {"10:01:00", "121.75", "23"}, {"10:02:00"}});
    const fs::path a = Photo("a.jpg"), b = Photo("b.jpg");
    EXPECT_EQ(AddPicturePath(dm, a, On0501(10, 0, 0)).Kind, Kind::Nearest);
    const TPhotoMatch m = AddPicturePath(dm, b, On0501(10, 0, 30));
    // The photo at 10:00:30 would also land on 10:01:00, but a.jpg already holds it, so a point is
    // inserted at 10:00:30 with that point's position, 121.75 and 23.
    EXPECT_EQ(m.Kind, Kind::NewPoint);
    EXPECT_EQ(ViewRows(dm), (std::vector<std::string>{"09:00:00 120.25 22.5 |", "10:00:30 121.75 23 " + Folder() + "|b.jpg",
                                                      "10:01:00 121.75 23 " + Folder() + "|a.jpg",
                                                      "10:02:00 120.25 22.5 |"}));
    // The cursor sits on the inserted point, index 1, and that point carries MODE 1.
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 1u);
    EXPECT_EQ(dm.CDSVelmora.Current().MODE, 1);
    // 121.75 degrees is 121 degrees and 45 minutes.
    EXPECT_EQ(LongitudeIn(b), "E D: 121  M: 45. S: 0");
}

TEST_F(PhotoMatching, BeforeTheFirstPointTheHourRuleDecidesAndAfterTheLastNothingIsRecorded) {
    test::LoadPhotoTrack(dm, dir, {{"10:00:00"}, {"11:00:00"}});
    // 09:30 lies 30 minutes before the first point, so the photo is placed on it.
    EXPECT_EQ(AddPicturePath(dm, Photo("a.jpg"), On0501(9, 30, 0)).Kind, Kind::Nearest);
    // 08:00 lies two hours before the first point, and that point is already taken; the photo
    // still gets an inserted point of its own.
    EXPECT_EQ(AddPicturePath(dm, Photo("b.jpg"), On0501(8, 0, 0)).Kind, Kind::NewPoint);  // the first point is taken
    const fs::path late = Photo("late.jpg");
    const std::string before = test::ReadBytes(late);
    // 11:00:01 is one second past the last point, so nothing is recorded and the photo's bytes
    // stay the same.
    EXPECT_EQ(AddPicturePath(dm, late, On0501(11, 0, 1)).Kind, Kind::AfterTrack);
    EXPECT_EQ(test::ReadBytes(late), before);
    // The two loaded points plus the one inserted for b.jpg.
    EXPECT_EQ(dm.CDSVelmora.ViewCount(), 3u);
}

// A photo the tags cannot go into is recorded nowhere: no point may name a
// photo that holds no position.
TEST_F(PhotoMatching, APhotoThatCannotBeTaggedIsRecordedNowhere) {
    const fs::path locked = Photo("locked.jpg");
    ::chmod(locked.c_str(), 0444);
    const fs::path plain = dir / "plain.jpg";
    test::MakePhoto(plain, test::WithoutExif());
    const fs::path text = dir / "text.jpg";
    test::WriteBytes(text, "no picture");
    fs::create_directory(dir / "folder.jpg");
    // Five photos that cannot take tags: one that does not exist, the read-only one, one without
    // EXIF, one holding text, and a folder.
    for (const fs::path& photo : {dir / "gone.jpg", locked, plain, text, dir / "folder.jpg"}) {
        SCOPED_TRACE(photo.filename());
        test::TTempDir other;
        // The exact point, a free point within the hour, and an occupied one.
        test::LoadPhotoTrack(dm, other, {{"10:00:00"}, {"10:30:00"}, {"11:00:00", "121", "22.5", "/old", "x.jpg"}});
        const std::vector<std::string> before = ViewRows(dm);
        // Exact at 10:00, nearest to the free 10:30 point from 10:20, and nearest to the occupied
        // 11:00 point from 10:50, which would otherwise insert a point; each one must throw.
        for (const TDateTime time : {On0501(10, 0, 0), On0501(10, 20, 0), On0501(10, 50, 0)})
            EXPECT_THROW(AddPicturePath(dm, photo, time), ETrelvixError);
        dm.CDSVelmora.MoveTo(1);
        // Manual mapping onto point 1 fails the same way.
        EXPECT_THROW(AddPicturePathManually(dm, photo), ETrelvixError);
        // None of the failed attempts left a trace in the table.
        EXPECT_EQ(ViewRows(dm), before);
    }
    // A dry run records without writing.
    test::LoadPhotoTrack(dm, dir, {{"10:00:00"}});
    // With false as the last argument the locked photo is still matched Exact and recorded on the
    // point, although its file is never written.
    EXPECT_EQ(AddPicturePath(dm, locked, On0501(10, 0, 0), false).Kind, Kind::Exact);
    EXPECT_EQ(dm.CDSVelmora.Current().FILENAME().Str(), "locked.jpg");
}

// A record whose tags did not reach the photo after all is taken back: the
// point gets back its earlier photo unless that one holds no tags either.
TEST_F(PhotoMatching, TakingBackARecordRestoresWhatThePointHeldBefore) {
    const fs::path a = Photo("a.jpg"), b = Photo("b.jpg");
    const auto none = [](const fs::path&) { return false; };
    const auto failedA = [&](const fs::path& p) { return p == a; };
    struct TCase {
        std::function<bool(const fs::path&)> failed;
        std::string expected;
    } cases[] = {{none, Folder() + "|a.jpg"}, {failedA, "|"}};
    for (const TCase& c : cases) {
        test::LoadPhotoTrack(dm, dir, {{"10:00:00"}, {"10:01:00"}});
        const TPhotoMatch first = AddPicturePath(dm, a, On0501(10, 0, 0));
        const TPhotoMatch second = AddPicturePath(dm, b, On0501(10, 0, 0));
        // The second match remembers the photo it displaced.
        EXPECT_EQ(second.PreviousFileName, "a.jpg");
        // The first taken back while the point names the second: left alone.
        TakeBackPicturePath(dm, a, first, c.failed);
        EXPECT_EQ(ViewRows(dm)[0], "10:00:00 120.25 22.5 " + Folder() + "|b.jpg");
        TakeBackPicturePath(dm, b, second, c.failed);
        EXPECT_EQ(ViewRows(dm)[0], "10:00:00 120.25 22.5 " + c.expected);
    }
    // A point added for the photo stays, without it.
    test::LoadPhotoTrack(dm, dir, {{"10:00:00", "120.25", "22.5", "/old", "x.jpg"}});
    // 09:59 lies before a first point that is already occupied, so a new point is inserted.
    const TPhotoMatch added = AddPicturePath(dm, a, On0501(9, 59, 0));
    ASSERT_EQ(added.Kind, Kind::NewPoint);
    TakeBackPicturePath(dm, a, added, none);
    // The inserted point stays, empty, and the original point keeps /old|x.jpg.
    EXPECT_EQ(ViewRows(dm), (std::vector<std::string>{"09:59:00 120.25 22.5 |", "10:00:00 120.25 22.5 /old|x.jpg"}));
}

TEST_F(PhotoMatching, RangeExistenceAndFindLookAtTheView) {
    test::LoadPhotoTrack(dm, dir, {{"10:00:00"}, {"10:30:00", "120.25", "22.5", Folder(), "a.jpg"}, {"11:00:00"}});
    // The range is inclusive at both ends, 10:00:00 to 11:00:00; one second outside either end is
    // out of range.
    EXPECT_TRUE(ISEXIFDateTimeInDataRange(dm, On0501(10, 0, 0)));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 2u);  // left on the last point
    EXPECT_TRUE(ISEXIFDateTimeInDataRange(dm, On0501(11, 0, 0)));
    EXPECT_FALSE(ISEXIFDateTimeInDataRange(dm, On0501(11, 0, 1)));
    EXPECT_FALSE(ISEXIFDateTimeInDataRange(dm, On0501(9, 59, 59)));

    // The match needs the full folder and name, and case matters, so "A.jpg" and a bare "a.jpg"
    // are not found; a hit moves the cursor to that row.
    EXPECT_TRUE(IsFileExistInDB(dm, dir / "a.jpg"));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 1u);
    EXPECT_FALSE(IsFileExistInDB(dm, dir / "A.jpg"));
    EXPECT_FALSE(IsFileExistInDB(dm, "a.jpg"));

    // A photo's point: the one at its second, else the next one less than
    // 60 whole minutes later; otherwise the cursor stays.
    const struct {
        TDateTime Taken;
        std::optional<size_t> Point;
    } finds[] = {
        {On0501(11, 0, 0), 2u},  {On0501(10, 59, 0), 2u}, {On0501(10, 0, 1), 1u},
        {On0501(9, 0, 1), 0u},   {On0501(9, 0, 0), std::nullopt}, {On0501(11, 0, 1), std::nullopt},
    };
    for (const auto& f : finds) {
        SCOPED_TRACE(FormatDateTime("hh:nn:ss", f.Taken));
        dm.CDSVelmora.MoveTo(1);
        EXPECT_EQ(FindPictureInDB(dm, f.Taken), f.Point.has_value());
        // On a miss the cursor stays on row 1, where each pass puts it.
        EXPECT_EQ(dm.CDSVelmora.RecNo(), f.Point.value_or(1u));
    }
}

TEST_F(PhotoMatching, ManualMappingRecordsOnTheCurrentPointWhateverItsTime) {
    test::LoadPhotoTrack(dm, dir, {{"10:00:00"}, {"12:00:00", "100.5", "10", "/old", "x.jpg"}});
    dm.CDSVelmora.MoveTo(1);
    const fs::path a = Photo("a.jpg");
    // The cursor point lies two hours from the photo's time, yet it takes the photo, replacing
    // x.jpg, and its longitude 100.5 goes into the photo.
    EXPECT_TRUE(AddPicturePathManually(dm, a));
    EXPECT_EQ(ViewRows(dm)[1], "12:00:00 100.5 10 " + Folder() + "|a.jpg");
    EXPECT_EQ(LongitudeIn(a), "E D: 100  M: 30. S: 0");
}

}  // namespace
}  // namespace trelvix
