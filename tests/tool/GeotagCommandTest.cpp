// trelvix-tool geotag, run as a program: photos matched to a log's points,
// tagged, and the updated log written.
#include "tests/tool/ToolRun.h"
#include "tests/core/photo/PhotoFixtures.h"

#include "core/photo/TPhotoExif.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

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
    // Three points, all on 2009/05/01: 10:00:00 and 10:01:00 share one value in the two fields
    // before the trailing empties, and 10:30:00 has 2 there. That is why "--mode 2" later leaves
    // only the last point to match.
    void SetUp() override {
        // The two empty fields after "1,1," are where geotag records a tagged photo's folder and
        // file name, as the expected new.nav lines show.
        test::WriteBytes(log, "2009/05/01 10:00:00,121,E,22.5,N,10,12.5,1,1,,,\r\n"
                              "2009/05/01 10:01:00,122,E,23.5,S,11,13.5,1,1,,,\r\n"
                              "2009/05/01 10:30:00,123,W,24.5,N,12,14.5,2,2,,,\r\n");
        // The photos are matched in the order they are given on the command line. So a takes the
        // 10:00:00 point, b then takes 10:01:00, and c, nearest the already taken 10:01:00, gets a
        // new point at its own time.
        test::MakePhoto(dir / "a.jpg", "2009:05:01 10:00:00");
        test::MakePhoto(dir / "b.jpg", "2009:05:01 10:00:30");
        test::MakePhoto(dir / "c.jpg", "2009:05:01 10:00:40");
        test::MakePhoto(dir / "n.jpg", test::WithoutExif());
        // An all-zero EXIF time is reported as "no usable capture time" and matched to no point.
        test::MakePhoto(dir / "z.jpg", "0000:00:00 00:00:00");
        // One second past the last point (10:30:00), so it is skipped as taken after the last
        // point, not tagged with it.
        test::MakePhoto(dir / "late.jpg", "2009:05:01 10:30:01");
    }
    // The full path as a string, the form the tool prints at the start of each result line.
    std::string Photo(const char* name) const { return (dir / name).string(); }
    // Reads the written GPS longitude back from the photo and shows it as label text. For example,
    // 121 E reads "E D: 121  M: 0. S: 0", so a test can tell both whether and where a photo was
    // tagged.
    std::string Longitude(const char* name) const {
        const TPhotoExif exif = ReadPhotoExif(dir / name);
        return GpsLabelText(exif.GPSLongitudeRef, exif.GPSLongitude);
    }

    // dir must be declared before log: members are built in declaration order, and log's
    // initializer uses dir.
    test::TTempDir dir;
    const fs::path log = dir / "trip.nav";
};

// Skipped photos are not failures, so a run with three tagged and three skipped still exits 0.
TEST_F(ToolGeotag, TagsThePhotosAndWritesTheUpdatedLog) {
    const std::string before = ReadBytes(log);
    const auto r = RunTool({"geotag", "-o", (dir / "new.nav").string(), log.string(), Photo("a.jpg"), Photo("b.jpg"),
                            Photo("c.jpg"), Photo("n.jpg"), Photo("z.jpg"), Photo("late.jpg")});
    ASSERT_EQ(r.status, 0) << r.err;
    // c's line shows its own time, 10:00:40, with the position of the 10:01:00 point it could not
    // take, marked "(new point)".
    EXPECT_EQ(r.out, Photo("a.jpg") + ": 2009/05/01 10:00:00 121 E 22.5 N\n" +
                         Photo("b.jpg") + ": 2009/05/01 10:01:00 122 E 23.5 S\n" +
                         Photo("c.jpg") + ": 2009/05/01 10:00:40 122 E 23.5 S (new point)\n" +
                         Photo("n.jpg") + ": skipped: no EXIF block\n" +
                         Photo("z.jpg") + ": skipped: no usable capture time\n" +
                         Photo("late.jpg") + ": skipped: taken 2009/05/01 10:30:01, after the last point\n"
                         "6 photos: 3 tagged, 3 skipped, 0 failed\n");
    const std::string folder = dir.Path().string();
    // The new log is in time order. c's new point sits between 10:00:00 and 10:01:00 and carries
    // the 10:01:00 point's other fields. The folder and file name fill the two empty fields; the
    // untouched last point keeps them empty.
    EXPECT_EQ(ReadBytes(dir / "new.nav"), "2009/05/01 10:00:00,121,E,22.5,N,10,12.5,1,1," + folder + ",a.jpg,\r\n"
                                          "2009/05/01 10:00:40,122,E,23.5,S,11,13.5,1,1," + folder + ",c.jpg,\r\n"
                                          "2009/05/01 10:01:00,122,E,23.5,S,11,13.5,1,1," + folder + ",b.jpg,\r\n"
                                          "2009/05/01 10:30:00,123,W,24.5,N,12,14.5,2,2,,,\r\n");
    // With -o the updated log goes only to the named file.
    EXPECT_EQ(ReadBytes(log), before);  // the input log stays as it was
    EXPECT_EQ(Longitude("a.jpg"), "E D: 121  M: 0. S: 0");
    EXPECT_EQ(Longitude("c.jpg"), "E D: 122  M: 0. S: 0");
    // late.jpg was skipped, so no longitude reference was written into it.
    EXPECT_FALSE(ReadPhotoExif(dir / "late.jpg").GPSLongitudeRef.size());
}

// A dry run counts "matched" rather than "tagged" and says "1 photo" in the singular; the photo's
// bytes are compared with those read before the run.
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
    // a at 10:00:00 plus 29:59 is 10:29:59, and the only point mode 2 leaves is 10:30:00. late at
    // 10:30:01 plus 29:59 is 11:00:00, past that point, so it is skipped.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Photo("late.jpg") + ": skipped: taken 2009/05/01 11:00:00, after the last point\n" +
                         Photo("a.jpg") + ": 2009/05/01 10:30:00 123 W 24.5 N\n"
                         "2 photos: 1 tagged, 1 skipped, 0 failed\n");
    EXPECT_EQ(Longitude("a.jpg"), "W D: 123  M: 0. S: 0");
    // The "--offset=VALUE" form and a negative offset are both accepted: moved back, late.jpg now
    // lands on the first point.
    const auto back = RunTool({"geotag", "--dry-run", "--offset=-01:00", log.string(), Photo("late.jpg")});
    EXPECT_EQ(back.out, Photo("late.jpg") + ": 2009/05/01 10:00:00 121 E 22.5 N\n1 photo: 1 matched, 0 skipped, 0 failed\n");
}

// broken.jpg is not a JPEG at all. Its failure is reported on its own line, a.jpg is still tagged,
// and the failure alone turns the exit status to 1.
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
    // The new log is still written when some photos failed.
    EXPECT_TRUE(fs::exists(dir / "new.nav"));
}

// Photos that cannot be tagged fail each alone with the reason, stay as they
// were and are recorded on no point of the new log; the run goes on.
TEST_F(ToolGeotag, PhotosThatCannotBeTaggedFailAloneAndAreRecordedNowhere) {
    // Its time matches the 10:30:00 point, but with no write bits the write is refused.
    test::MakePhoto(dir / "locked.jpg", "2009:05:01 10:30:00");
    ::chmod(Photo("locked.jpg").c_str(), 0444);
    // A copy of a.jpg that the fixture gives a bad second DQT length. The expected message says
    // its segments do not lead to the picture, and its bytes must stay unchanged.
    test::WriteBytes(dir / "dqt.jpg", test::WithBadSecondDqtLength(ReadBytes(dir / "a.jpg")));
    fs::create_directory(dir / "folder.jpg");
    // Opening a FIFO for reading blocks until a writer appears, so the tool must refuse it by its
    // type; the expected message names it a FIFO.
    ASSERT_EQ(::mkfifo(Photo("pipe.jpg").c_str(), 0644), 0);
    const std::string locked = ReadBytes(dir / "locked.jpg"), dqt = ReadBytes(dir / "dqt.jpg");
    const auto r = RunTool({"geotag", "-o", (dir / "new.nav").string(), log.string(), Photo("locked.jpg"),
                            Photo("dqt.jpg"), Photo("folder.jpg"), Photo("pipe.jpg"), Photo("b.jpg")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              Photo("locked.jpg") + ": failed: Cannot write the photo '" + Photo("locked.jpg") +
                  "': the file is read-only\n" +
              Photo("dqt.jpg") + ": failed: Cannot write GPS tags into the photo '" + Photo("dqt.jpg") +
                  "': its JPEG segments do not lead to the picture (a damaged photo); it was left as it was\n" +
              Photo("folder.jpg") + ": failed: Cannot read the photo '" + Photo("folder.jpg") +
                  "': it is a folder, not a photo\n" +
              Photo("pipe.jpg") + ": failed: Cannot read the photo '" + Photo("pipe.jpg") +
                  "': it is a FIFO (named pipe), not a photo\n" +
              Photo("b.jpg") + ": 2009/05/01 10:01:00 122 E 23.5 S\n"
              "5 photos: 1 tagged, 0 skipped, 4 failed\n");
    EXPECT_EQ(r.err, "trelvix-tool: 4 of 5 photos could not be tagged\n");
    // Only b is recorded. The failed photos leave their points empty even where their times
    // matched, such as locked.jpg at 10:30:00.
    EXPECT_EQ(ReadBytes(dir / "new.nav"), "2009/05/01 10:00:00,121,E,22.5,N,10,12.5,1,1,,,\r\n"
                                          "2009/05/01 10:01:00,122,E,23.5,S,11,13.5,1,1," + dir.Path().string() +
                                          ",b.jpg,\r\n"
                                          "2009/05/01 10:30:00,123,W,24.5,N,12,14.5,2,2,,,\r\n");
    EXPECT_EQ(ReadBytes(dir / "locked.jpg"), locked);
    EXPECT_EQ(ReadBytes(dir / "dqt.jpg"), dqt);
}

// A name from a folder listing may hold any bytes: each line shows it
// escaped, the name cut at 40 characters, and nothing reaches the terminal raw.
TEST_F(ToolGeotag, PhotoNamesArePrintedPrintable) {
    // The name holds ESC and BEL bytes and 50 'x', so it is well over 40 characters.
    const std::string evil = "evil\x1B]0;PWN\x07" + std::string(50, 'x') + ".jpg";
    test::MakePhoto(dir / evil, "2009:05:01 10:00:00");
    test::WriteBytes(dir / ("bad\x1B[2J.jpg"), "no picture");
    const auto r = RunTool({"geotag", log.string(), Photo(evil.c_str()), Photo("bad\x1B[2J.jpg")});
    // The cut counts characters of the raw name, not of its escapes: 4 + 1 + 6 + 1 + 28 = 40, then
    // "...".
    const std::string shownEvil = dir.Path().string() + "/evil\\x1B]0;PWN\\x07" + std::string(28, 'x') + "...";
    // Short enough to be shown whole, with only its ESC escaped.
    const std::string shownBad = dir.Path().string() + "/bad\\x1B[2J.jpg";
    EXPECT_EQ(r.out, shownEvil + ": 2009/05/01 10:00:00 121 E 22.5 N\n" + shownBad +
                         ": failed: Cannot read the photo '" + shownBad + "': Failed to read input data\n"
                         "2 photos: 1 tagged, 0 skipped, 1 failed\n");
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(r.out.find('\x07'), std::string::npos);
}

// A small disk of our own (tmpfs), for the runs that fill one; the test is
// skipped where it cannot be mounted (not root).
class TSmallDisk {
public:
    // Creates the mount point and tries to mount a tmpfs of the given size there, with mount's
    // errors discarded. mounted_ lets tests skip when the mount failed and keeps the destructor
    // from unmounting what it never mounted.
    explicit TSmallDisk(const fs::path& at, const std::string& size) : at_(at) {
        fs::create_directories(at_);
        mounted_ = std::system(("mount -t tmpfs -o size=" + size + " tmpfs '" + at_.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~TSmallDisk() {
        if (mounted_) (void)std::system(("umount '" + at_.string() + "'").c_str());
    }
    bool Mounted() const { return mounted_; }
    // Bytes an unprivileged writer may still use (f_bavail blocks of f_frsize bytes), or 0 if
    // statvfs fails.
    uint64_t Free() const {
        struct statvfs vfs {};
        return ::statvfs(at_.c_str(), &vfs) == 0 ? static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize : 0;
    }
    // Fills the disk until `free` bytes are left.
    void LeaveFree(uint64_t free) const {
        const uint64_t now = Free();
        // A failed fatal assertion here returns from LeaveFree only. The caller's test goes on,
        // but the failure is still recorded.
        ASSERT_GT(now, free);
        // A single ballast file of now − free bytes takes up the rest.
        test::WriteBytes(at_ / "ballast", std::string(now - free, 'b'));
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

// Photos of 2.6 MB each, taken a minute apart from 10:00:00, on `disk`.
std::vector<std::string> BigPhotos(const fs::path& folder, size_t count) {
    // Minutes run from 10 upward, so big10.jpg is 10:10:00. Every such time is after the log's
    // last point, 10:30:00 only for i past 20.
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const fs::path photo = folder / ("big" + std::to_string(10 + i) + ".jpg");
        test::MakePhoto(photo, "2009:05:01 10:" + std::to_string(10 + i) + ":00");
        std::string bytes = ReadBytes(photo);
        // Padding past the picture grows each file to 2,600,000 bytes, so that writing tags must
        // copy a large file.
        bytes.resize(2600000, 'p');  // past the end of the picture: the scan's to copy
        test::WriteBytes(photo, bytes);
        names.push_back(photo.string());
    }
    return names;
}

// Counts entries whose file name contains ".trelvix-"; the tests expect none left after a run.
size_t Temporaries(const fs::path& folder) {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".trelvix-") != std::string::npos) ++n;
    return n;
}

// 12 photos of 2.6 MB with 9.6 MB free: each fits alone, so the run tags
// them all, the copies never more at once than the room left.
TEST_F(ToolGeotag, ATightDiskTagsEveryPhotoThatFitsAlone) {
    // 12 photos of 2.6 MB make 31.2 MB of a 48 MB disk. The ballast then leaves 9.6 MB: room for
    // three copies at once, never for all twelve.
    TSmallDisk disk(dir / "disk", "48m");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs of our own (needs root)";
    const std::vector<std::string> photos = BigPhotos(dir / "disk", 12);
    disk.LeaveFree(9600000);
    std::vector<std::string> args = {"geotag", log.string()};
    args.insert(args.end(), photos.begin(), photos.end());
    const auto r = RunTool(args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("12 photos: 12 tagged, 0 skipped, 0 failed\n"), std::string::npos) << r.out;
    // Every photo now has a GPS longitude reference.
    for (const std::string& photo : photos) EXPECT_FALSE(ReadPhotoExif(photo).GPSLongitudeRef.empty()) << photo;
    EXPECT_EQ(Temporaries(dir / "disk"), 0u);
}

// A disk without room for one copy: the first photo fails, the run ends
// there, and no point of the new log names a photo without tags.
TEST_F(ToolGeotag, AFullDiskEndsTheRunAndNoPointNamesAnUntaggedPhoto) {
    // Three photos of 2.6 MB make 7.8 MB of 16 MB. Leaving 1,000,000 bytes is less than one copy,
    // so the first write fails for lack of space and the rest are not tried.
    TSmallDisk disk(dir / "disk", "16m");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs of our own (needs root)";
    const std::vector<std::string> photos = BigPhotos(dir / "disk", 3);
    std::vector<std::string> before;
    for (const std::string& photo : photos) before.push_back(ReadBytes(photo));
    disk.LeaveFree(1000000);
    std::vector<std::string> args = {"geotag", "-o", (dir / "new.nav").string(), log.string()};
    args.insert(args.end(), photos.begin(), photos.end());
    const auto r = RunTool(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, photos[0] + ": failed: Cannot write the photo '" + photos[0] + "': No space left on device\n" +
                         photos[1] + ": not tried: the disk is full\n" + photos[2] + ": not tried: the disk is full\n"
                         "3 photos: 0 tagged, 0 skipped, 1 failed, 2 not tried (the disk is full)\n");
    EXPECT_EQ(r.err, "trelvix-tool: 3 of 3 photos could not be tagged: the disk is full\n");
    // Nothing was tagged, so the new log names no photo and equals the input byte for byte.
    EXPECT_EQ(ReadBytes(dir / "new.nav"), ReadBytes(log));
    for (size_t i = 0; i < photos.size(); ++i) EXPECT_EQ(ReadBytes(photos[i]), before[i]) << photos[i];
    // No temporary copy is left behind on the full disk.
    EXPECT_EQ(Temporaries(dir / "disk"), 0u);
}

// Each malformed command exits 2 and prints usage text, while a log that does not exist is a
// failure of the run and exits 1.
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
        // args[2] identifies the case in a failure message: the log path in the first case,
        // "--offset" or "-o" in the others.
        EXPECT_EQ(r.status, 2) << args[2];
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    EXPECT_EQ(RunTool({"geotag", (dir / "missing.nav").string(), Photo("a.jpg")}).status, 1);
}

}  // namespace
}  // namespace trelvix
