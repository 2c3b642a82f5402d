#include "core/photo/ExifGpsWriter.h"
#include "core/photo/TPhotoExif.h"
#include "tests/core/photo/PhotoFixtures.h"
#include "core/app/TrelvixError.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::MakePhoto;
using test::ReadBytes;
using test::ReadExif;

TTrackPoint PointAt(const char* longitude, char ew, const char* latitude, char ns) {
    TTrackPoint p;
    if (*longitude) {
        p.LONGITUDE = std::stod(longitude);
        p.SetNull(TField::LONGITUDE, false);
    }
    if (*latitude) {
        p.LATITUDE = std::stod(latitude);
        p.SetNull(TField::LATITUDE, false);
    }
    p.EW = ew;
    p.SetNull(TField::EW, ew == 0);
    p.NS = ns;
    p.SetNull(TField::NS, ns == 0);
    return p;
}

std::string Tag(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? "(none)" : it->value().toString();
}

std::vector<std::string> GpsKeys(const Exiv2::ExifData& exif) {
    std::vector<std::string> keys;
    for (const Exiv2::Exifdatum& d : exif)
        if (d.groupName() == "GPSInfo") keys.push_back(d.tagName());
    return keys;
}

class ExifGpsWriter : public ::testing::Test {
protected:
    fs::path Photo(const std::string& name = "a.jpg", const test::TPhotoSpec& spec = test::TakenAt("2009:05:01 08:07:06")) {
        const fs::path file = dir / name;
        MakePhoto(file, spec);
        return file;
    }
    test::TTempDir dir;
};

TEST_F(ExifGpsWriter, WritesThePositionAsRationalsOverOneMillion) {
    const fs::path photo = Photo();
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'))));
    const Exiv2::ExifData exif = ReadExif(photo);
    EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSLatitude"), "22000000/1000000 30000000/1000000 0/1000000");
    EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSLatitudeRef"), "N");
    EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSLongitude"), "120000000/1000000 15000000/1000000 0/1000000");
    EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSLongitudeRef"), "E");
    const auto version = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSVersionID"));
    ASSERT_NE(version, exif.end());
    EXPECT_EQ(version->typeId(), Exiv2::unsignedByte);
    EXPECT_EQ(version->value().toString(), "2 2 0 0");
}

TEST_F(ExifGpsWriter, EncodesTheConversionAsItComes) {
    struct TCase {
        const char *longitude, *latitude;
        char ns;
        const char *expectedLongitude, *expectedLatitude, *expectedNs;
    } cases[] = {
        // 120.1 lies just below itself in binary: 5 minutes and 60 seconds, no carry.
        {"120.1", "22.5", 'N', "120000000/1000000 5000000/1000000 60000000/1000000",
         "22000000/1000000 30000000/1000000 0/1000000", "N"},
        // An empty latitude is written as zeros beside whatever NS holds.
        {"120.25", "", 'S', "120000000/1000000 15000000/1000000 0/1000000", "0/1000000 0/1000000 0/1000000", "S"},
        // A negative stored value is written as its magnitude beside its letter.
        {"-120.25", "-22.5", 'S', "120000000/1000000 15000000/1000000 0/1000000",
         "22000000/1000000 30000000/1000000 0/1000000", "S"},
    };
    for (const TCase& c : cases) {
        const fs::path photo = Photo();
        ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt(c.longitude, 'E', c.latitude, c.ns))));
        const Exiv2::ExifData exif = ReadExif(photo);
        EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSLongitude"), c.expectedLongitude) << c.longitude;
        EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSLatitude"), c.expectedLatitude) << c.latitude;
        EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSLatitudeRef"), c.expectedNs);
    }
}

TEST_F(ExifGpsWriter, RationalDenominatorShrinksOnlyForLargeValues) {
    EXPECT_EQ(GpsRational(30), std::make_pair(30000000u, 1000000u));
    EXPECT_EQ(GpsRational(180), std::make_pair(180000000u, 1000000u));
    EXPECT_EQ(GpsRational(5000), std::make_pair(500000000u, 100000u));
    EXPECT_EQ(GpsRational(0.0000005), std::make_pair(0u, 1000000u));  // half to even
    EXPECT_EQ(GpsRational(0.0000015), std::make_pair(2u, 1000000u));
}

TEST_F(ExifGpsWriter, WritingTwiceReplacesTheFirstPosition) {
    const fs::path photo = Photo();
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("10", 'W', "10", 'S'))));
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'))));
    const std::string once = ReadBytes(photo);
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'))));
    EXPECT_EQ(ReadBytes(photo), once);
    EXPECT_EQ(Tag(ReadExif(photo), "Exif.GPSInfo.GPSLongitudeRef"), "E");
}

TEST_F(ExifGpsWriter, EarlierGpsTagsOtherThanThePositionStay) {
    test::TPhotoSpec spec = test::TakenAt("2009:05:01 08:07:06");
    spec.Tags = {{"Exif.GPSInfo.GPSVersionID", "2 3 0 0"},   {"Exif.GPSInfo.GPSLatitudeRef", "S"},
                 {"Exif.GPSInfo.GPSLatitude", "1/1 2/1 3/1"}, {"Exif.GPSInfo.GPSAltitudeRef", "0"},
                 {"Exif.GPSInfo.GPSAltitude", "1234/10"},     {"Exif.GPSInfo.GPSTimeStamp", "8/1 7/1 6/1"},
                 {"Exif.GPSInfo.GPSMapDatum", "WGS-84"}};
    const fs::path photo = Photo("a.jpg", spec);
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'))));
    const Exiv2::ExifData exif = ReadExif(photo);
    EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSLatitude"), "22000000/1000000 30000000/1000000 0/1000000");
    EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSLatitudeRef"), "N");
    EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSAltitude"), "1234/10");
    EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSAltitudeRef"), "0");
    EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSTimeStamp"), "8/1 7/1 6/1");
    EXPECT_EQ(Tag(exif, "Exif.GPSInfo.GPSMapDatum"), "WGS-84");
}

TEST_F(ExifGpsWriter, AddsNoGpsEntriesBeyondTheFive) {
    const fs::path photo = Photo();
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'))));
    EXPECT_EQ(GpsKeys(ReadExif(photo)), (std::vector<std::string>{"GPSVersionID", "GPSLatitudeRef", "GPSLatitude",
                                                                  "GPSLongitudeRef", "GPSLongitude"}));
}

TEST_F(ExifGpsWriter, KeepsOtherTagsThumbnailCommentPictureAndPermissions) {
    test::TPhotoSpec spec = test::TakenAt("2009:05:01 08:07:06");
    spec.Tags = {{"Exif.Photo.ExposureTime", "1/250"}, {"Exif.Image.Artist", "Ann"}};
    spec.Comment = "holiday";
    const fs::path photo = Photo("a.jpg", spec);
    ::chmod(photo.c_str(), 0640);
    const std::string before = ReadBytes(photo);
    const Exiv2::ExifData exifBefore = ReadExif(photo);
    const std::string thumbnail = test::ThumbnailBytes(photo);
    ASSERT_FALSE(thumbnail.empty());

    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'))));

    const std::string after = ReadBytes(photo);
    EXPECT_EQ(test::ScanBytes(after), test::ScanBytes(before));
    EXPECT_FALSE(test::ScanBytes(after).empty());
    EXPECT_EQ(test::ThumbnailBytes(photo), thumbnail);
    const Exiv2::ExifData exifAfter = ReadExif(photo);
    for (const Exiv2::Exifdatum& d : exifBefore) {
        // The GPS entries change, and the offsets pointing at moved blocks.
        if (d.groupName() == "GPSInfo" || d.key() == "Exif.Image.GPSTag" || d.key() == "Exif.Image.ExifTag" ||
            d.key() == "Exif.Thumbnail.JPEGInterchangeFormat")
            continue;
        EXPECT_EQ(Tag(exifAfter, d.key().c_str()), d.value().toString()) << d.key();
    }
    EXPECT_NE(after.find("holiday"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(photo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Nothing is left beside the photo.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST_F(ExifGpsWriter, MissingFileOrNoExifBlockWritesNothing) {
    const TGpsPosition position = GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'));
    EXPECT_FALSE(WriteGPSInfoToPicture(dir / "missing.jpg", position));
    EXPECT_FALSE(fs::exists(dir / "missing.jpg"));
    const fs::path plain = Photo("plain.jpg", test::WithoutExif());
    const std::string before = ReadBytes(plain);
    EXPECT_FALSE(WriteGPSInfoToPicture(plain, position));
    EXPECT_EQ(ReadBytes(plain), before);
}

TEST_F(ExifGpsWriter, ReadOnlyAndDamagedPhotosFailNamingTheFileAndStayAsTheyWere) {
    const TGpsPosition position = GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'));
    const fs::path readOnly = Photo("locked.jpg");
    ::chmod(readOnly.c_str(), 0444);
    const std::string good = ReadBytes(readOnly);

    const fs::path notJpeg = dir / "broken.jpg";
    test::WriteBytes(notJpeg, "this is no picture at all");
    const fs::path cut = dir / "cut.jpg";
    test::WriteBytes(cut, good.substr(0, 30));  // ends inside the EXIF segment

    for (const fs::path& photo : {readOnly, notJpeg, cut}) {
        const std::string before = ReadBytes(photo);
        try {
            WriteGPSInfoToPicture(photo, position);
            ADD_FAILURE() << photo << " was written";
        } catch (const ETrelvixError& e) {
            EXPECT_NE(e.FullMessage().find(photo.string()), std::string::npos) << e.FullMessage();
        }
        EXPECT_EQ(ReadBytes(photo), before) << photo;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

TEST_F(ExifGpsWriter, AProcessKilledBetweenCopyAndRenameLeavesThePhotoWhole) {
    const fs::path photo = Photo();
    const std::string before = ReadBytes(photo);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TPhotoRewrite rewrite(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N')));
        ::raise(SIGKILL);  // the copy is written, the rename not yet made
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadBytes(photo), before);
    // The finished copy is there beside it, proof that the kill came between the two.
    bool copyFound = false;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        if (entry.path() != photo && ReadExif(entry.path()).findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")) !=
                                         ReadExif(entry.path()).end())
            copyFound = true;
    EXPECT_TRUE(copyFound);
}

TEST_F(ExifGpsWriter, ABatchRenamesItsCopiesWhenFullOrFlushedAndNamesACopyThatWentMissing) {
    const TGpsPosition position = GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'));
    std::vector<fs::path> photos;
    std::vector<std::string> before;
    const size_t count = TPhotoWriteBatch::MaxPhotos + 3;
    for (size_t i = 0; i < count; ++i) {
        photos.push_back(Photo("p" + std::to_string(100 + i) + ".jpg"));
        before.push_back(ReadBytes(photos.back()));
    }
    const auto tagged = [](const fs::path& p) { return !ReadPhotoExif(p).GPSLongitudeRef.empty(); };
    {
        TPhotoWriteBatch batch;
        for (const fs::path& p : photos) EXPECT_TRUE(batch.Add(p, position));
        EXPECT_FALSE(batch.Add(dir / "missing.jpg", position));
        // The first MaxPhotos went over their photos when the batch was full; the rest wait.
        EXPECT_TRUE(tagged(photos.front()));
        EXPECT_TRUE(tagged(photos[TPhotoWriteBatch::MaxPhotos - 1]));
        EXPECT_EQ(ReadBytes(photos.back()), before.back());
        // A waiting copy that disappears fails its photo alone.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().filename().string().starts_with(".p" + std::to_string(100 + count - 1))) fs::remove(entry);
        batch.Flush();
        ASSERT_EQ(batch.Failures().size(), 1u);
        EXPECT_EQ(batch.Failures()[0].Photo, photos.back());
        EXPECT_NE(batch.Failures()[0].Message.find(photos.back().string()), std::string::npos);
    }
    EXPECT_TRUE(tagged(photos[count - 2]));
    EXPECT_EQ(ReadBytes(photos.back()), before.back());
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator())), count);
}

std::string RunExiftool(const std::string& arguments) {
    test::TTempDir out;
    const std::string command = "exiftool " + arguments + " > " + (out / "out").string() + " 2>&1";
    if (std::system(command.c_str()) != 0) return "exiftool failed: " + ReadBytes(out / "out");
    return ReadBytes(out / "out");
}

TEST_F(ExifGpsWriter, ExiftoolReadsOurTagsBack) {
    ASSERT_EQ(std::system("command -v exiftool >/dev/null"), 0) << "exiftool is missing: run scripts/install-deps.sh";
    const fs::path photo = Photo();
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("151.2153", 'W', "33.8568", 'S'))));
    EXPECT_EQ(RunExiftool("-a -n -s -GPS:all '" + photo.string() + "'"),
              "GPSVersionID                    : 2 2 0 0\n"
              "GPSLatitudeRef                  : S\n"
              "GPSLatitude                     : 33.8568\n"
              "GPSLongitudeRef                 : W\n"
              "GPSLongitude                    : 151.2153\n");
    EXPECT_EQ(RunExiftool("-n -s -s -s -Composite:GPSLatitude -Composite:GPSLongitude '" + photo.string() + "'"),
              "-33.8568\n-151.2153\n");
    // exiftool's check finds nothing amiss in the GPS directory (the fixture
    // itself lacks tags a camera writes, which it reports too).
    const std::string validation = RunExiftool("-validate -warning -a -s -s -s '" + photo.string() + "'");
    EXPECT_EQ(validation.find("GPS"), std::string::npos) << validation;
}

TEST_F(ExifGpsWriter, ReadsThePhotosTimeAndPosition) {
    const fs::path photo = Photo();
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.618843", 'N'))));
    const TPhotoExif exif = ReadPhotoExif(photo);
    EXPECT_TRUE(exif.HasExif);
    EXPECT_EQ(exif.DateTimeOriginal, "2009:05:01 08:07:06");
    EXPECT_EQ(GpsLabelText(exif.GPSLongitudeRef, exif.GPSLongitude), "E D: 120  M: 15. S: 0");
    EXPECT_EQ(GpsLabelText(exif.GPSLatitudeRef, exif.GPSLatitude), "N D: 22  M: 37. S: 7.83");
    EXPECT_EQ(test::ThumbnailBytes(photo), ReadExifThumbnail(photo));
    EXPECT_FALSE(ReadPhotoExif(Photo("plain.jpg", test::WithoutExif())).HasExif);
    EXPECT_EQ(GpsLabelText("", {}), " D: 0  M: 0. S: 0");
}

}  // namespace
}  // namespace trelvix
