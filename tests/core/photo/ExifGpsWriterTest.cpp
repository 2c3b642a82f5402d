/*
 * Exercises the GPS tag writer end to end on small JPEGs made in a fresh temporary folder per
 * test. A position is built with PointAt, passed through GpsPositionOf, and written with
 * WriteGPSInfoToPicture, TagPhoto, TPhotoRewrite or TPhotoWriteBatch. The result is read back
 * through Exiv2, exiftool or ReadPhotoExif. Failure cases expect an ETrelvixError whose full
 * message names the file and the reason, with the file's bytes unchanged and no stray file left in
 * the folder. The batch tests check that copies replace their photos only when the batch is full,
 * when free space runs short, or on Flush.
 */
#include "core/photo/ExifGpsWriter.h"
#include "core/photo/TPhotoExif.h"
#include "tests/core/photo/PhotoFixtures.h"
#include "core/app/TrelvixError.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::MakePhoto;
using test::ReadBytes;
using test::ReadExif;

// Builds a track point from text. An empty coordinate string skips both its value and its null
// flag, so that coordinate keeps whatever state a fresh TTrackPoint has. A zero letter marks EW or
// NS as null. std::stod throws on text that is not numeric.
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

// Returns the tag's value text, or "(none)" when the key is absent, so a missing tag shows up in
// the failure message instead of dereferencing end().
std::string Tag(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? "(none)" : it->value().toString();
}

// Collects the names of the GPSInfo entries in Exiv2's iteration order, so a test can check both
// which GPS entries exist and their sequence.
std::vector<std::string> GpsKeys(const Exiv2::ExifData& exif) {
    std::vector<std::string> keys;
    for (const Exiv2::Exifdatum& d : exif)
        if (d.groupName() == "GPSInfo") keys.push_back(d.tagName());
    return keys;
}

// Each test gets its own TTempDir. Photo() overwrites the named file with a fresh fixture that
// carries a DateTimeOriginal unless a spec says otherwise.
class ExifGpsWriter : public ::testing::Test {
protected:
    fs::path Photo(const std::string& name = "a.jpg", const test::TPhotoSpec& spec = test::TakenAt("2009:05:01 08:07:06")) {
        const fs::path file = dir / name;
        MakePhoto(file, spec);
        return file;
    }
    test::TTempDir dir;
};

// Worked example for 22.5: 22 degrees, then 0.5 × 60 = 30 minutes, then 0 seconds. Each part is
// scaled by 1000000 and written over 1000000. GPSVersionID must be stored as unsigned bytes, not
// as text.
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

// Every case writes 'E' as the longitude letter, so only the latitude letter varies with the case.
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

// 5000 × 1000000 would not fit in a 32-bit unsigned numerator, so the expected denominator drops
// tenfold, giving 500000000/100000. Small angles keep 1000000: 0.0000005 is half a millionth and
// rounds to the even 0, while 1.5 millionths rounds up to 2.
TEST_F(ExifGpsWriter, RationalDenominatorShrinksOnlyForLargeValues) {
    EXPECT_EQ(GpsRational(30), std::make_pair(30000000u, 1000000u));
    EXPECT_EQ(GpsRational(180), std::make_pair(180000000u, 1000000u));
    EXPECT_EQ(GpsRational(5000), std::make_pair(500000000u, 100000u));
    EXPECT_EQ(GpsRational(0.0000005), std::make_pair(0u, 1000000u));  // half to even
    EXPECT_EQ(GpsRational(0.0000015), std::make_pair(2u, 1000000u));
}

// The first write's W/S position must be fully replaced rather than kept beside the new one.
// Rewriting the same position must reproduce the file byte for byte.
TEST_F(ExifGpsWriter, WritingTwiceReplacesTheFirstPosition) {
    const fs::path photo = Photo();
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("10", 'W', "10", 'S'))));
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'))));
    const std::string once = ReadBytes(photo);
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'))));
    EXPECT_EQ(ReadBytes(photo), once);
    EXPECT_EQ(Tag(ReadExif(photo), "Exif.GPSInfo.GPSLongitudeRef"), "E");
}

// The photo already holds a GPS position and other GPS tags. Only the latitude and longitude pairs
// are replaced, and altitude, timestamp and datum survive unchanged.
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

// Exactly these five entries, in this order, make up the GPS directory after a write on a photo
// with no earlier GPS tags.
TEST_F(ExifGpsWriter, AddsNoGpsEntriesBeyondTheFive) {
    const fs::path photo = Photo();
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'))));
    EXPECT_EQ(GpsKeys(ReadExif(photo)), (std::vector<std::string>{"GPSVersionID", "GPSLatitudeRef", "GPSLatitude",
                                                                  "GPSLongitudeRef", "GPSLongitude"}));
}

// A single write must keep the encoded picture, the thumbnail, every earlier non-GPS tag value,
// the JPEG comment and the 0640 mode. It must also leave no temporary file in the folder.
TEST_F(ExifGpsWriter, KeepsOtherTagsThumbnailCommentPictureAndPermissions) {
    test::TPhotoSpec spec = test::TakenAt("2009:05:01 08:07:06");
    spec.Tags = {{"Exif.Photo.ExposureTime", "1/250"}, {"Exif.Image.Artist", "Ann"}};
    spec.Comment = "holiday";
    const fs::path photo = Photo("a.jpg", spec);
    ::chmod(photo.c_str(), 0640);
    const std::string before = ReadBytes(photo);
    const Exiv2::ExifData exifBefore = ReadExif(photo);
    const std::string thumbnail = test::ThumbnailBytes(photo);
    // Without a thumbnail, the later equality check would pass on two empty strings.
    ASSERT_FALSE(thumbnail.empty());

    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'))));

    const std::string after = ReadBytes(photo);
    EXPECT_EQ(test::ScanBytes(after), test::ScanBytes(before));
    // Guards against ScanBytes finding no start-of-scan in either file, which would make the
    // previous equality vacuous.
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

// Both cases return false rather than throw. The missing file must not be created by the attempt.
TEST_F(ExifGpsWriter, MissingFileOrNoExifBlockWritesNothing) {
    const TGpsPosition position = GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'));
    EXPECT_FALSE(WriteGPSInfoToPicture(dir / "missing.jpg", position));
    EXPECT_FALSE(fs::exists(dir / "missing.jpg"));
    const fs::path plain = Photo("plain.jpg", test::WithoutExif());
    const std::string before = ReadBytes(plain);
    EXPECT_FALSE(WriteGPSInfoToPicture(plain, position));
    EXPECT_EQ(ReadBytes(plain), before);
}

// Each photo that cannot take the tags fails naming itself and the reason,
// and stays byte for byte as it was; nothing is left beside it.
TEST_F(ExifGpsWriter, PhotosThatCannotBeTaggedFailNamingTheFileAndTheReasonAndStayAsTheyWere) {
    // A single read-only photo serves the first case. It is set to 0444 before its bytes are
    // captured so the case checks that it stays unchanged.
    const TGpsPosition position = GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'));
    const fs::path readOnly = Photo("locked.jpg");
    ::chmod(readOnly.c_str(), 0444);
    const std::string good = ReadBytes(readOnly);
    struct TCase {
        const char* name;
        std::string bytes;  // empty: the read-only photo above
        const char* reason;
    } cases[] = {
        {"locked.jpg", "", "Cannot write the photo '%': the file is read-only"},
        {"broken.jpg", "this is no picture at all", "Cannot write GPS tags into the photo '%': it is not a JPEG picture"},
        {"picture.png", "\x89PNG\r\n\x1A\n" + std::string(64, '\0'), "it is not a JPEG picture"},
        // The photo's picture would be cut out: its second quantisation table
        // claims 0x0243 bytes, and the segments no longer lead to the scan.
        {"dqt.jpg", test::WithBadSecondDqtLength(good),
         "Cannot write GPS tags into the photo '%': its JPEG segments do not lead to the picture (a damaged photo); "
         "it was left as it was"},
        {"cut.jpg", good.substr(0, 30), "Cannot write GPS tags into the photo '%'"},  // ends inside the EXIF segment
    };
    for (const TCase& c : cases) {
        const fs::path photo = dir / c.name;
        // Cases with bytes overwrite or create their file. The empty-bytes case reuses locked.jpg
        // as it stands.
        if (!c.bytes.empty()) test::WriteBytes(photo, c.bytes);
        const std::string before = ReadBytes(photo);
        std::string expected = c.reason;
        // Only the first '%' is replaced by the full path. The PNG case has none, so only its
        // reason tail is searched for.
        if (const size_t at = expected.find('%'); at != std::string::npos) expected.replace(at, 1, photo.string());
        try {
            WriteGPSInfoToPicture(photo, position);
            // Reaching here means the call returned instead of throwing, whatever it returned.
            ADD_FAILURE() << photo << " was written";
        } catch (const ETrelvixError& e) {
            EXPECT_NE(e.FullMessage().find(photo.string()), std::string::npos) << e.FullMessage();
            EXPECT_NE(e.FullMessage().find(expected), std::string::npos) << e.FullMessage();
        }
        EXPECT_EQ(ReadBytes(photo), before) << photo;
    }
    // Five photos, one per case, and nothing else: no failed attempt leaves a copy behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), std::ssize(cases));
}

// Bytes changed at random in front of the picture: whatever the EXIF
// library makes of them, a photo either stays as it was or keeps the whole
// of its picture, the bytes from its start-of-scan marker to its end.
TEST_F(ExifGpsWriter, NoDamagedHeaderMakesTheWriterCutThePicture) {
    // Fuzzes the header: 300 mutants each get one to three random bytes. The bytes are placed from
    // offset 2, past the start-of-image marker, up to the byte before the scan, so the picture
    // itself is never touched.
    const TGpsPosition position = GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'));
    const std::string good = ReadBytes(Photo("good.jpg"));
    const std::string scan = test::ScanBytes(good);
    ASSERT_FALSE(scan.empty());
    // header is the count of bytes in front of the start-of-scan marker.
    const size_t header = good.size() - scan.size();
    // The library's own complaints about the mutants would only fill the log.
    const Exiv2::LogMsg::Level level = Exiv2::LogMsg::level();
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    // Restores the Exiv2 log level on scope exit, so a failing ASSERT does not leave logging muted
    // for later tests.
    struct TRestore {
        Exiv2::LogMsg::Level level;
        ~TRestore() { Exiv2::LogMsg::setLevel(level); }
    } restore{level};
    // The fixed seed makes the same 300 mutants on every run, so a failure message's mutant number
    // can be reproduced.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<size_t> where(2, header - 1);
    std::uniform_int_distribution<int> byte(0, 255), count(1, 3);
    int written = 0, refused = 0;
    for (int k = 0; k < 300; ++k) {
        std::string mutant = good;
        for (int n = count(random); n > 0; --n) mutant[where(random)] = static_cast<char>(byte(random));
        const fs::path photo = dir / "mutant.jpg";
        test::WriteBytes(photo, mutant);
        try {
            // A false return counts as refused, like a throw. Its file is still checked below for
            // an intact picture at its end.
            WriteGPSInfoToPicture(photo, position) ? ++written : ++refused;
        } catch (const ETrelvixError&) {
            ++refused;
            // A throw must leave the mutant exactly as written.
            EXPECT_EQ(ReadBytes(photo), mutant) << "mutant " << k;
            continue;
        }
        const std::string after = ReadBytes(photo);
        // The file must end with the original scan bytes. Any header change that shortened or
        // shifted the picture's tail fails here.
        EXPECT_TRUE(after.size() >= scan.size() && after.compare(after.size() - scan.size(), scan.size(), scan) == 0)
            << "mutant " << k << " lost its picture: " << after.size() << " bytes";
    }
    // Both counters above zero show that the mutants reached both the writing path and the
    // refusing path.
    EXPECT_GT(written, 0);
    EXPECT_GT(refused, 0);
}

// Opening a FIFO for reading blocks until a writer appears, so a reader that opened pipe.jpg would
// hang this test. The check must reject it by file type first. Reading and writing give the same
// exact message.
TEST_F(ExifGpsWriter, AFolderOrAFifoIsNamedForWhatItIsAndNeverWaitedOn) {
    const TGpsPosition position = GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'));
    fs::create_directory(dir / "folder.jpg");
    ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0644), 0);
    const std::pair<const char*, const char*> cases[] = {
        {"folder.jpg", "it is a folder, not a photo"},
        {"pipe.jpg", "it is a FIFO (named pipe), not a photo"},
    };
    for (const auto& [name, reason] : cases) {
        for (const bool writing : {false, true}) {
            try {
                writing ? (void)WriteGPSInfoToPicture(dir / name, position) : (void)ReadPhotoExif(dir / name);
                ADD_FAILURE() << name << " was taken for a photo";
            } catch (const ETrelvixError& e) {
                EXPECT_EQ(e.FullMessage(), "Cannot read the photo '" + (dir / name).string() + "': " + reason);
            }
        }
    }
}

// TagPhoto fails with the same exact message with and without a batch. The missing file's reason
// is the system's error text for a nonexistent path.
TEST_F(ExifGpsWriter, TagPhotoRefusesWhatHasNothingToTagNamingWhy) {
    const TGpsPosition position = GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'));
    const fs::path plain = Photo("plain.jpg", test::WithoutExif());
    const std::pair<fs::path, std::string> cases[] = {
        {dir / "missing.jpg", "Cannot read the photo '" + (dir / "missing.jpg").string() + "': No such file or directory"},
        {plain, "Cannot write GPS tags into the photo '" + plain.string() + "': it has no EXIF block"},
    };
    for (const auto& [photo, message] : cases) {
        for (const bool batched : {false, true}) {
            // A fresh batch per iteration, so a failure recorded by one attempt cannot carry into
            // the next.
            TPhotoWriteBatch batch;
            try {
                TagPhoto(photo, position, batched ? &batch : nullptr);
                ADD_FAILURE() << photo << " was tagged";
            } catch (const ETrelvixError& e) {
                EXPECT_EQ(e.FullMessage(), message);
            }
        }
    }
    // Only plain.jpg remains: neither the missing photo nor any copy was created.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// Killed after the copy was written and before its rename: the photo is as
// it was, and the copy, which had no name yet, is gone with the process.
TEST_F(ExifGpsWriter, AProcessKilledBetweenCopyAndRenameLeavesThePhotoWholeAndNoCopy) {
    // The child process builds the rewrite, which writes the tagged copy. It records the copy's
    // size in a marker file and then kills itself before any rename.
    const fs::path photo = Photo();
    const std::string before = ReadBytes(photo);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TPhotoRewrite rewrite(photo, GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N')));
        test::WriteBytes(dir / "copy-written", std::to_string(rewrite.Size()));
        ::raise(SIGKILL);  // the copy is written, the rename not yet made
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadBytes(photo), before);
    // The copy has GPS tags added, so it must be larger than the photo. A smaller or missing
    // number means the kill came too early.
    EXPECT_GT(std::stoul(ReadBytes(dir / "copy-written")), before.size());  // the kill came after the copy
    fs::remove(dir / "copy-written");
    // After removing the marker, the photo alone remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// MaxPhotos + 3 photos are added. The free-space probe answers "unknown", so only a full batch
// triggers renaming: the first MaxPhotos go over their photos and the last three wait. The last
// photo lives in "sub", which is renamed away before Flush. Its copy alone fails, with a message
// naming it and DiskFull false.
TEST_F(ExifGpsWriter, ABatchRenamesItsCopiesWhenFullOrFlushedAndNamesACopyThatCouldNotBeRenamed) {
    const TGpsPosition position = GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'));
    std::vector<fs::path> photos;
    std::vector<std::string> before;
    // One folder, "sub", plus count - 1 photos in dir gives count entries there, which the checks
    // below rely on.
    const size_t count = TPhotoWriteBatch::MaxPhotos + 3;
    fs::create_directory(dir / "sub");
    for (size_t i = 0; i < count; ++i) {
        // The last one in a folder of its own, moved away before the flush.
        photos.push_back(Photo((i + 1 == count ? "sub/p" : "p") + std::to_string(100 + i) + ".jpg"));
        before.push_back(ReadBytes(photos.back()));
    }
    const auto tagged = [](const fs::path& p) { return !ReadPhotoExif(p).GPSLongitudeRef.empty(); };
    const auto names = [](const fs::path& folder) {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    };
    {
        TPhotoWriteBatch batch([](const fs::path&) { return std::optional<uint64_t>(); });
        for (const fs::path& p : photos) batch.Add(p, position);
        // The first MaxPhotos went over their photos when the batch was full; the rest wait, unseen.
        EXPECT_TRUE(tagged(photos.front()));
        EXPECT_TRUE(tagged(photos[TPhotoWriteBatch::MaxPhotos - 1]));
        // photos[count - 2] is one of the three copies still waiting.
        EXPECT_FALSE(tagged(photos[count - 2]));
        EXPECT_EQ(names(dir.Path()), count);  // the photos and "sub": no copy has a name yet
        EXPECT_EQ(names(dir / "sub"), 1u);
        // A copy whose photo's folder has gone fails its photo alone.
        fs::rename(dir / "sub", dir / "moved");
        batch.Flush();
        ASSERT_EQ(batch.Failures().size(), 1u);
        EXPECT_EQ(batch.Failures()[0].Photo, photos.back());
        EXPECT_NE(batch.Failures()[0].Message.find(photos.back().string()), std::string::npos);
        EXPECT_FALSE(batch.Failures()[0].DiskFull);
    }
    // The batch is gone here; its earlier Flush already put the second-to-last copy over its
    // photo.
    EXPECT_TRUE(tagged(photos[count - 2]));
    // The photo whose folder moved keeps its original bytes in the new folder.
    EXPECT_EQ(ReadBytes(dir / "moved" / photos.back().filename()), before.back());
    EXPECT_EQ(names(dir.Path()), count);
    EXPECT_EQ(names(dir / "moved"), 1u);
}

// The copies waiting take room: when the free space would not hold the next
// copy beside them, they go over their photos first.
TEST_F(ExifGpsWriter, ABatchFlushesBeforeACopyTheFreeSpaceWouldNotHold) {
    // Two photos of equal size are added. Before the second copy, the batch asks for the folder's
    // free space. If the answer is below the copy's size plus FreeSpaceMargin, the first copy is
    // renamed first. An unknown answer or exactly enough room leaves it waiting until Flush.
    const TGpsPosition position = GpsPositionOf(PointAt("120.25", 'E', "22.5", 'N'));
    const fs::path first = Photo("first.jpg"), second = Photo("second.jpg");
    const uint64_t size = fs::file_size(second);
    const auto tagged = [](const fs::path& p) { return !ReadPhotoExif(p).GPSLongitudeRef.empty(); };
    struct TCase {
        std::optional<uint64_t> free;
        bool firstTaggedBeforeTheFlush;
    } cases[] = {
        {std::nullopt, false},                                         // unknown: the batch waits
        {size + TPhotoWriteBatch::FreeSpaceMargin, false},             // just enough room
        {size + TPhotoWriteBatch::FreeSpaceMargin - 1, true},          // a byte short
        {0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.free ? std::to_string(*c.free) : "unknown");
        // Both photos are recreated untagged so each case starts from the same state.
        for (const fs::path& p : {first, second}) MakePhoto(p, test::TakenAt("2009:05:01 08:07:06"));
        std::vector<fs::path> asked;
        TPhotoWriteBatch batch([&](const fs::path& folder) {
            asked.push_back(folder);
            return c.free;
        });
        batch.Add(first, position);
        batch.Add(second, position);
        EXPECT_EQ(tagged(first), c.firstTaggedBeforeTheFlush);
        EXPECT_FALSE(tagged(second));
        // The first Add triggers no free-space query. The second asks once, for the photos'
        // folder.
        EXPECT_EQ(asked, std::vector<fs::path>{dir.Path()});  // asked before the second copy only
        batch.Flush();
        EXPECT_TRUE(tagged(first));
        EXPECT_TRUE(tagged(second));
    }
}

// Runs exiftool through the shell with stdout and stderr captured in a temporary file. A nonzero
// exit status returns the output prefixed with "exiftool failed", so the comparison that uses it
// shows why.
std::string RunExiftool(const std::string& arguments) {
    test::TTempDir out;
    const std::string command = "exiftool " + arguments + " > " + (out / "out").string() + " 2>&1";
    if (std::system(command.c_str()) != 0) return "exiftool failed: " + ReadBytes(out / "out");
    return ReadBytes(out / "out");
}

TEST_F(ExifGpsWriter, ExiftoolReadsOurTagsBack) {
    // The test cannot run without exiftool on the PATH, so it stops here with a hint rather than
    // failing every comparison.
    ASSERT_EQ(std::system("command -v exiftool >/dev/null"), 0) << "exiftool is missing: run scripts/install-deps.sh";
    const fs::path photo = Photo();
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("151.2153", 'W', "33.8568", 'S'))));
    // With -n, exiftool prints the written rationals as decimal degrees, so both coordinates must
    // come back to four decimals. The Composite tags apply the S and W letters as minus signs.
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
    // Only warnings mentioning GPS count against the writer.
    EXPECT_EQ(validation.find("GPS"), std::string::npos) << validation;
}

TEST_F(ExifGpsWriter, ReadsThePhotosTimeAndPosition) {
    const fs::path photo = Photo();
    // Worked example for 22.618843: 22 degrees, 0.618843 × 60 = 37.13058 minutes, and 0.13058 × 60
    // ≈ 7.83 seconds, as the label shows.
    ASSERT_TRUE(WriteGPSInfoToPicture(photo, GpsPositionOf(PointAt("120.25", 'E', "22.618843", 'N'))));
    const TPhotoExif exif = ReadPhotoExif(photo);
    EXPECT_TRUE(exif.HasExif);
    EXPECT_EQ(exif.DateTimeOriginal, "2009:05:01 08:07:06");
    EXPECT_EQ(GpsLabelText(exif.GPSLongitudeRef, exif.GPSLongitude), "E D: 120  M: 15. S: 0");
    EXPECT_EQ(GpsLabelText(exif.GPSLatitudeRef, exif.GPSLatitude), "N D: 22  M: 37. S: 7.83");
    EXPECT_EQ(test::ThumbnailBytes(photo), ReadExifThumbnail(photo));
    EXPECT_FALSE(ReadPhotoExif(Photo("plain.jpg", test::WithoutExif())).HasExif);
    // An empty reference and an empty rational list still give a label, with zeros and no letter.
    EXPECT_EQ(GpsLabelText("", {}), " D: 0  M: 0. S: 0");
}

}  // namespace
}  // namespace trelvix
