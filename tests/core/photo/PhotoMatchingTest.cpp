#include "core/photo/PhotoMatching.h"
#include "core/photo/TPhotoExif.h"
#include "tests/core/photo/PhotoFixtures.h"
#include "tests/core/photo/PhotoTrack.h"

#include <gtest/gtest.h>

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
        test::MakePhoto(file, "2009:05:01 00:00:00");
        return file;
    }
    std::string Folder() const { return dir.Path().string(); }
    std::string LongitudeIn(const fs::path& photo) {
        const TPhotoExif exif = ReadPhotoExif(photo);
        return GpsLabelText(exif.GPSLongitudeRef, exif.GPSLongitude);
    }

    test::TTempDir dir;
    TdmVelmora dm;
};

TEST_F(PhotoMatching, ExactSecondRecordsOnThatPointReplacingAnEarlierPhoto) {
    test::LoadPhotoTrack(dm, dir, {{"09:59:59"}, {"10:00:00", "121.5", "22.5", "/old", "x.jpg"}, {"10:00:01"}});
    const fs::path a = Photo("a.jpg");
    const TPhotoMatch m = AddPicturePath(dm, a, On0501(10, 0, 0));
    EXPECT_EQ(m.Kind, Kind::Exact);
    EXPECT_TRUE(m.Written);
    EXPECT_EQ(ViewRows(dm), (std::vector<std::string>{"09:59:59 120.25 22.5 |", "10:00:00 121.5 22.5 " + Folder() + "|a.jpg",
                                                      "10:00:01 120.25 22.5 |"}));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 1u);
    EXPECT_EQ(LongitudeIn(a), "E D: 121  M: 30. S: 0");
}

TEST_F(PhotoMatching, TheNextPointMustBeLessThanSixtyWholeMinutesLater) {
    test::LoadPhotoTrack(dm, dir, {{"10:59:59", "121"}});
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
    EXPECT_EQ(test::ReadBytes(b), before);

    // Sixty whole minutes exactly is already too far.
    TdmVelmora hour;
    test::TTempDir third;
    test::LoadPhotoTrack(hour, third, {{"11:00:00"}});
    EXPECT_EQ(AddPicturePath(hour, Photo("c.jpg"), On0501(10, 0, 0)).Kind, Kind::TooFar);
    EXPECT_EQ(ViewRows(hour), (std::vector<std::string>{"11:00:00 120.25 22.5 |"}));
}

TEST_F(PhotoMatching, ASecondPhotoBeforeAnOccupiedPointGetsAPointOfItsOwn) {
    test::LoadPhotoTrack(dm, dir, {{"09:00:00"}, {"10:01:00", "121.75", "23"}, {"10:02:00"}});
    const fs::path a = Photo("a.jpg"), b = Photo("b.jpg");
    EXPECT_EQ(AddPicturePath(dm, a, On0501(10, 0, 0)).Kind, Kind::Nearest);
    const TPhotoMatch m = AddPicturePath(dm, b, On0501(10, 0, 30));
    EXPECT_EQ(m.Kind, Kind::NewPoint);
    EXPECT_EQ(ViewRows(dm), (std::vector<std::string>{"09:00:00 120.25 22.5 |", "10:00:30 121.75 23 " + Folder() + "|b.jpg",
                                                      "10:01:00 121.75 23 " + Folder() + "|a.jpg",
                                                      "10:02:00 120.25 22.5 |"}));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 1u);
    EXPECT_EQ(dm.CDSVelmora.Current().MODE, 1);
    EXPECT_EQ(LongitudeIn(b), "E D: 121  M: 45. S: 0");
}

TEST_F(PhotoMatching, BeforeTheFirstPointTheHourRuleDecidesAndAfterTheLastNothingIsRecorded) {
    test::LoadPhotoTrack(dm, dir, {{"10:00:00"}, {"11:00:00"}});
    EXPECT_EQ(AddPicturePath(dm, Photo("a.jpg"), On0501(9, 30, 0)).Kind, Kind::Nearest);
    EXPECT_EQ(AddPicturePath(dm, Photo("b.jpg"), On0501(8, 0, 0)).Kind, Kind::NewPoint);  // the first point is taken
    const fs::path late = Photo("late.jpg");
    const std::string before = test::ReadBytes(late);
    EXPECT_EQ(AddPicturePath(dm, late, On0501(11, 0, 1)).Kind, Kind::AfterTrack);
    EXPECT_EQ(test::ReadBytes(late), before);
    EXPECT_EQ(dm.CDSVelmora.ViewCount(), 3u);
}

TEST_F(PhotoMatching, MissingPhotoIsRecordedWithoutWriting) {
    test::LoadPhotoTrack(dm, dir, {{"10:00:00"}});
    const TPhotoMatch m = AddPicturePath(dm, dir / "gone.jpg", On0501(10, 0, 0));
    EXPECT_EQ(m.Kind, Kind::Exact);
    EXPECT_FALSE(m.Written);
    EXPECT_EQ(dm.CDSVelmora.Current().FILENAME().Str(), "gone.jpg");
}

TEST_F(PhotoMatching, RangeExistenceAndFindLookAtTheView) {
    test::LoadPhotoTrack(dm, dir, {{"10:00:00"}, {"10:30:00", "120.25", "22.5", Folder(), "a.jpg"}, {"11:00:00"}});
    EXPECT_TRUE(ISEXIFDateTimeInDataRange(dm, On0501(10, 0, 0)));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 2u);  // left on the last point
    EXPECT_TRUE(ISEXIFDateTimeInDataRange(dm, On0501(11, 0, 0)));
    EXPECT_FALSE(ISEXIFDateTimeInDataRange(dm, On0501(11, 0, 1)));
    EXPECT_FALSE(ISEXIFDateTimeInDataRange(dm, On0501(9, 59, 59)));

    EXPECT_TRUE(IsFileExistInDB(dm, dir / "a.jpg"));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 1u);
    EXPECT_FALSE(IsFileExistInDB(dm, dir / "A.jpg"));
    EXPECT_FALSE(IsFileExistInDB(dm, "a.jpg"));

    EXPECT_TRUE(FindPictureInDB(dm, On0501(11, 0, 0)));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 2u);
    EXPECT_FALSE(FindPictureInDB(dm, On0501(10, 59, 0)));
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 2u);
}

TEST_F(PhotoMatching, ManualMappingRecordsOnTheCurrentPointWhateverItsTime) {
    test::LoadPhotoTrack(dm, dir, {{"10:00:00"}, {"12:00:00", "100.5", "10", "/old", "x.jpg"}});
    dm.CDSVelmora.MoveTo(1);
    const fs::path a = Photo("a.jpg");
    EXPECT_TRUE(AddPicturePathManually(dm, a));
    EXPECT_EQ(ViewRows(dm)[1], "12:00:00 100.5 10 " + Folder() + "|a.jpg");
    EXPECT_EQ(LongitudeIn(a), "E D: 100  M: 30. S: 0");
}

}  // namespace
}  // namespace trelvix
