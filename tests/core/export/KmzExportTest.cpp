// The KMZ export over a loaded log: the KML document compared whole with the
// expected files under data/export/kmz, the archive read back with libzip.
#include "core/export/ExportToKMZ.h"
#include "tests/core/TestFiles.h"
#include "tests/core/export/ZipEntries.h"
#include "core/app/TrelvixError.h"
#include "core/export/TKmzJob.h"
#include "core/datamodule/TdmVelmora.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::ReadZip;
using test::TZipEntry;

// Any bytes starting with a JPEG marker will do for packing.
std::string Jpeg(const std::string& tag) { return "\xFF\xD8\xFF\xE0" + tag; }

class KmzExport : public ::testing::Test {
protected:
    // One log line of mode 1, journey 1 (mode -1 for a landmark).
    static std::string Line(const std::string& time, const std::string& lon, const std::string& ew,
                            const std::string& lat, const std::string& ns, const std::string& alt,
                            const std::string& speed, const std::string& path = "",
                            const std::string& file = "", int mode = 1) {
        return "2008/05/12 " + time + "," + lon + "," + ew + "," + lat + "," + ns + "," + alt + "," + speed +
               "," + std::to_string(mode) + ",1," + path + "," + file + ",\r\n";
    }
    void Load(const std::string& lines) {
        test::WriteBytes(dir / "gps_log.nav", lines);
        dm.LoadNav(dir / "gps_log.nav");
    }
    std::string Photo(const std::string& folder, const std::string& name, const std::string& bytes) {
        fs::create_directories(dir / folder);
        test::WriteBytes(dir / folder / name, bytes);
        return (dir / folder).string();
    }
    // Exports and returns the archive's entries; the first must be the KML.
    std::vector<TZipEntry> Export(int32_t interval, int32_t timeZone, const std::string& icons = TKMZ::DefaultIconAddress) {
        job.Archive = dir / "trip.kmz";
        job.RecordInterval = interval;
        // The log was written in a zone of `timeZone` hours (it has no zone file).
        dm.LogOffsets = TJourneyOffsets(TTimeZone::Fixed(timeZone * 3600));
        job.IconAddress = icons;
        ExportToKMZ(dm, job, progress);
        std::vector<TZipEntry> entries = ReadZip(job.Archive);
        EXPECT_FALSE(entries.empty());
        if (!entries.empty()) {
            EXPECT_EQ(entries[0].Name, "Trelvix.kml");
            EXPECT_FALSE(entries[0].Stored);
        }
        for (const TZipEntry& e : entries) EXPECT_EQ(e.Crc, test::Crc32(e.Data)) << e.Name;
        return entries;
    }
    static std::string Kml(const std::vector<TZipEntry>& entries) { return entries.empty() ? "" : entries[0].Data; }
    static std::vector<std::pair<std::string, bool>> Photos(const std::vector<TZipEntry>& entries) {
        std::vector<std::pair<std::string, bool>> names;
        for (size_t i = 1; i < entries.size(); ++i) names.emplace_back(entries[i].Name, entries[i].Stored);
        return names;
    }

    test::TTempDir dir;
    TdmVelmora dm;
    TKmzJob job;
    std::atomic<int> progress{77};
};

TEST_F(KmzExport, OnePointIsStartAndStopWithTwoEqualTuplesInUtc) {
    Load(Line("14:30:05", "120.312342", "E", "22.618843", "N", "35", "12.5"));
    const auto entries = Export(1, 8, "https://icons.example");
    EXPECT_EQ(Kml(entries), test::TestData("export/kmz/one-point.kml"));
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(progress, 2);
}

// Interval 5 over 12 points, photographs at 3 and 7; the 3-letter name at 4
// keeps nothing although its file exists. Position 12 lies west and south.
TEST_F(KmzExport, IntervalFiveKeepsPhotosAndShowsOnlyThem) {
    const std::string a = Photo("photos/a", "p3.jpg", Jpeg("three"));
    Photo("photos/a", "abc", Jpeg("abc"));
    const std::string b = Photo("photos/b", "it's 7.JPG", Jpeg("seven"));
    std::string log;
    for (int n = 1; n <= 12; ++n) {
        const std::string i = std::to_string(n);
        const std::string time = "14:30:" + std::string(n < 3 ? "0" : "") + std::to_string(n * 4);
        const bool westSouth = n == 12;
        log += Line(time, "120.3" + std::string(n < 10 ? "0" : "") + i, westSouth ? "W" : "E",
                    "22.6" + std::string(n < 10 ? "0" : "") + i, westSouth ? "S" : "N", std::to_string(30 + n),
                    i + ".5", n == 3 || n == 4 ? a : n == 7 ? b : "", n == 3 ? "p3.jpg" : n == 4 ? "abc" : n == 7 ? "it's 7.JPG" : "");
    }
    Load(log);
    const auto entries = Export(5, -2);
    EXPECT_EQ(Kml(entries), test::TestData("export/kmz/interval-5.kml"));
    EXPECT_EQ(Photos(entries), (std::vector<std::pair<std::string, bool>>{{"p3.jpg", true}, {"it's 7.JPG", true}}));
    EXPECT_EQ(entries.at(1).Data, Jpeg("three"));
    EXPECT_EQ(entries.at(2).Data, Jpeg("seven"));
    EXPECT_EQ(progress, 13);
    // Well-formed for any XML reader, balloons and all; and sound for unzip.
    test::WriteBytes(dir / "doc.kml", Kml(entries));
    EXPECT_EQ(std::system(("xmllint --noout '" + (dir / "doc.kml").string() + "'").c_str()), 0);
    EXPECT_EQ(std::system(("unzip -tqq '" + job.Archive.string() + "'").c_str()), 0);
}

// Interval 5 over 5 points: a 3-character name keeps nothing; 4 characters
// keep the point, blanks counting, even without a file. 03:00 local with a
// time-zone difference of 8 is the evening before in UTC.
TEST_F(KmzExport, LongFileNamesKeepPointsEvenWithoutTheFile) {
    std::string log;
    const char* names[] = {"", "abc", "abcd", " ab ", ""};
    for (int n = 1; n <= 5; ++n)
        log += "2008/05/13 03:00:0" + std::to_string(n) + ",121.5,E,25.0" + std::to_string(n) + ",N,,7,1,1,," +
               names[n - 1] + ",\r\n";
    Load(log);
    const auto entries = Export(5, 8);
    EXPECT_EQ(Kml(entries), test::TestData("export/kmz/filename-rule.kml"));
    EXPECT_EQ(entries.size(), 1u);
}

// Two photographs of one name from two folders are both packed, the later
// one as IMG-2.jpg, and each balloon shows its own.
TEST_F(KmzExport, SameNameInTwoFoldersPacksBothUnderTheirOwnNames) {
    const std::string x = Photo("x", "IMG.jpg", Jpeg("from x"));
    const std::string y = Photo("y", "IMG.jpg", Jpeg("from y"));
    Load(Line("10:00:00", "120.1", "E", "22.1", "N", "1", "1", x, "IMG.jpg") +
         Line("10:00:01", "120.2", "E", "22.2", "N", "2", "2", y, "IMG.jpg") +
         Line("10:00:02", "120.3", "E", "22.3", "N", "3", "3"));
    const auto entries = Export(1, 0);
    EXPECT_EQ(Photos(entries), (std::vector<std::pair<std::string, bool>>{{"IMG.jpg", true}, {"IMG-2.jpg", true}}));
    EXPECT_EQ(entries.at(1).Data, Jpeg("from x"));
    EXPECT_EQ(entries.at(2).Data, Jpeg("from y"));
    EXPECT_EQ(Kml(entries), test::TestData("export/kmz/same-name.kml"));
}

TEST_F(KmzExport, LandmarkListHasNoPath) {
    Load(Line("09:00:00", "120.1", "E", "22.1", "N", "1", "1") +
         Line("09:00:01", "120.2", "E", "22.2", "N", "2", "2", "", "", -1) +
         Line("09:00:02", "120.3", "E", "22.3", "N", "3", "3") +
         Line("09:00:03", "120.4", "E", "22.4", "N", "4", "4", "", "", -1) +
         Line("09:00:04", "120.5", "E", "22.5", "N", "5", "5", "", "", -1));
    dm.ButtonPOIClick();
    const auto entries = Export(1, 0);
    EXPECT_EQ(Kml(entries), test::TestData("export/kmz/landmarks.kml"));
    EXPECT_EQ(progress, 4);
}

// A photograph that cannot lie at the root of the archive (a folder in its
// name, or the document's own name) fails its point alone: the first point
// written becomes the Start, and with the last point failed the path is still
// drawn through the others.
TEST_F(KmzExport, FailedPointsAreLeftOutAndThePathStillDrawn) {
    const std::string folder = Photo("photos/sub", "q.jpg", Jpeg("q"));
    Photo("photos", "Trelvix.kml", "not the document");
    const std::string photos = (dir / "photos").string();
    Load(Line("11:00:00", "120.1", "E", "22.1", "N", "1", "1", photos, "sub/q.jpg") +
         Line("11:00:01", "120.2", "E", "22.2", "N", "2", "2", folder, "q.jpg") +
         Line("11:00:02", "120.3", "E", "22.3", "N", "3", "3") +
         Line("11:00:03", "120.4", "E", "22.4", "N", "4", "4", photos, "Trelvix.kml"));
    const auto entries = Export(1, 0);
    EXPECT_EQ(Kml(entries), test::TestData("export/kmz/failed-points.kml"));
    EXPECT_EQ(Photos(entries), (std::vector<std::pair<std::string, bool>>{{"q.jpg", true}}));
    EXPECT_EQ(progress, 5);
}

// A true JPEG named like the document is refused, not packed under a
// numbered name: an entry "Trelvix-2.kml" holding a picture would be taken
// for a KML document by the viewers that read every .kml of a package.
TEST_F(KmzExport, APictureNamedLikeTheDocumentIsRefused) {
    const std::string photos = Photo("photos", "Trelvix.kml", Jpeg("named like the document"));
    Photo("photos", "kept.jpg", Jpeg("kept"));
    Load(Line("11:00:00", "120.1", "E", "22.1", "N", "1", "1", photos, "kept.jpg") +
         Line("11:00:01", "120.2", "E", "22.2", "N", "2", "2", photos, "Trelvix.kml"));
    job.Archive = dir / "trip.kmz";
    const TKmzReport report = ExportToKMZ(dm, job, progress);
    const auto entries = ReadZip(job.Archive);
    EXPECT_EQ(Photos(entries), (std::vector<std::pair<std::string, bool>>{{"kept.jpg", true}}));
    ASSERT_EQ(report.Refused.size(), 1u);
    EXPECT_EQ(report.Refused[0].Name, "Trelvix.kml");
    EXPECT_EQ(report.Refused[0].Reason, "the name of the document");
    EXPECT_EQ(Kml(entries).find("Trelvix-2.kml"), std::string::npos);
}

TEST_F(KmzExport, UnreadablePhotographFailsItsPointOnly) {
    // A folder in the photograph's place cannot be read by anyone, root included.
    const std::string folder = Photo("p", "other.jpg", Jpeg("other"));
    fs::create_directory(dir / "p" / "locked.jpg");
    Load(Line("12:00:00", "120.1", "E", "22.1", "N", "1", "1") +
         Line("12:00:01", "120.2", "E", "22.2", "N", "2", "2", folder, "locked.jpg") +
         Line("12:00:02", "120.3", "E", "22.3", "N", "3", "3"));
    const auto entries = Export(1, 0);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(Kml(entries).find("locked.jpg"), std::string::npos);
    EXPECT_NE(Kml(entries).find("<name>Stop</name>"), std::string::npos);
}

// A log may name any file under any name. Only a regular file that starts as
// a JPEG picture is packed, found through its links, under a plain name of
// printable characters; any other photograph there fails its point, which the
// report counts and names. Every entry is an ordinary file, whatever the
// photograph's mode, and the document stays well-formed.
TEST_F(KmzExport, PacksOnlyJpegPicturesUnderPlainNames) {
    const std::string folder = Photo("p", "real.jpg", Jpeg("real"));
    fs::permissions(dir / "p" / "real.jpg", fs::perms::owner_all | fs::perms::others_exec);
    Photo("p", "notes.jpg", "just text, named like a photo");
    Photo("elsewhere", "target.jpg", Jpeg("target"));
    fs::create_symlink(dir / "elsewhere" / "target.jpg", dir / "p" / "link.jpg");
    fs::create_symlink(dir / "p" / "notes.jpg", dir / "p" / "textlink.jpg");
    Photo("p", "..\\up.jpg", Jpeg("up"));
    Photo("p", "esc\x1B]0;owned\x07.jpg", Jpeg("esc"));
    Photo("p", "bad\xFF.jpg", Jpeg("bad"));
    struct {
        std::string Path, Name;
    } const named[] = {
        {folder, "real.jpg"},  {folder, "notes.jpg"}, {folder, "link.jpg"},
        {folder, "textlink.jpg"}, {"/etc", "os-release"}, {folder, "..\\up.jpg"},
        {folder, "esc\x1B]0;owned\x07.jpg"}, {folder, "bad\xFF.jpg"}, {"", "no such photo.jpg"},
    };
    std::string log;
    for (size_t i = 0; i < std::size(named); ++i)
        log += Line("13:00:0" + std::to_string(i), "120.1", "E", "22.1", "N", "1", "1", named[i].Path, named[i].Name);
    Load(log);
    job.Archive = dir / "trip.kmz";
    const TKmzReport report = ExportToKMZ(dm, job, progress);
    const auto entries = ReadZip(job.Archive);
    EXPECT_EQ(Photos(entries), (std::vector<std::pair<std::string, bool>>{{"real.jpg", true}, {"link.jpg", true}}));
    EXPECT_EQ(entries.at(1).Data, Jpeg("real"));
    EXPECT_EQ(entries.at(2).Data, Jpeg("target"));
    for (const TZipEntry& e : entries) EXPECT_EQ(e.UnixMode, 0100644u) << e.Name;

    EXPECT_EQ(report.Message(),
              "6 points left out of the KMZ, their photographs not packed: \"notes.jpg\" (not a JPEG picture); "
              "\"textlink.jpg\" (not a JPEG picture); \"os-release\" (not a JPEG picture); "
              "\"..\\x5Cup.jpg\" (not a plain file name); \"esc\\x1B]0;owned\\x07.jpg\" (not a plain file name); "
              "and 1 more");
    ASSERT_EQ(report.Refused.size(), 6u);
    EXPECT_EQ(report.Refused[5].Name, "bad\xFF.jpg");
    EXPECT_EQ(report.Refused[5].Reason, "not a plain file name");
    // The missing photograph keeps a plain placemark: three placemarks.
    const std::string kml = Kml(entries);
    size_t placemarks = 0;
    for (size_t at = 0; (at = kml.find("<Placemark>", at)) != std::string::npos; ++at) ++placemarks;
    EXPECT_EQ(placemarks, 3u + 1u);  // and the path
    test::WriteBytes(dir / "doc.kml", kml);
    EXPECT_EQ(std::system(("xmllint --noout '" + (dir / "doc.kml").string() + "'").c_str()), 0);
}

// The box's interval becomes the setting and reaches the settings key, the
// stored whole-hour zone stays as it was (no time uses it); the current
// record stays where it was, also when the pack fails.
TEST_F(KmzExport, StoresTheSettingsAndKeepsTheCurrentRecord) {
    TRegistryStore machine(dir / "machine.reg"), user(dir / "user.reg");
    TSettingsStore store(machine, user, nullptr);
    dm.DataModuleCreate(store);
    machine.WriteValue(store.KeyPath(), "TimeZoneDifferent", TRegValue::FromDWord(8));
    dm.DataModuleCreate(store);
    ASSERT_EQ(dm.Settings.TimeZoneDifferent, 8);
    Load(Line("08:00:00", "120.1", "E", "22.1", "N", "1", "1") + Line("08:00:01", "120.2", "E", "22.2", "N", "2", "2") +
         Line("08:00:02", "120.3", "E", "22.3", "N", "3", "3"));
    dm.CDSVelmora.MoveTo(1);
    Export(3, -3);
    EXPECT_EQ(dm.Settings.RecordInterval, 3);
    EXPECT_EQ(dm.Settings.TimeZoneDifferent, 8);
    TRegistryStore reread(dir / "machine.reg");
    EXPECT_EQ(reread.ReadInteger(store.KeyPath(), "RecordInterval"), 3);
    EXPECT_EQ(reread.ReadInteger(store.KeyPath(), "TimeZoneDifferent"), 8);
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 1u);
    EXPECT_FALSE(dm.CDSVelmora.ControlsDisabled());

    job.Archive = dir / "no such folder" / "trip.kmz";
    try {
        ExportToKMZ(dm, job, progress);
        ADD_FAILURE() << "a pack into a missing folder must fail";
    } catch (const ETrelvixError& e) {
        EXPECT_NE(std::string(e.what()).find(job.Archive.string()), std::string::npos) << e.what();
        EXPECT_FALSE(e.Reason().empty());
    }
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 1u);
    EXPECT_FALSE(dm.CDSVelmora.ControlsDisabled());
}

TEST(KmzIconAddress, ComesFromTheSettingsKeyOrTheDefault) {
    test::TTempDir dir;
    TRegistryStore machine(dir / "machine.reg");
    const std::string key = "\\Software\\Trelvix";
    EXPECT_EQ(ReadKmzIconAddress(machine, key), "http://maps.google.com");
    const struct {
        TRegValue Value;
        std::string Expected;
    } cases[] = {
        {TRegValue::FromString("https://icons.example/"), "https://icons.example"},
        {TRegValue::FromString(""), "http://maps.google.com"},
        {TRegValue::FromDWord(5), "http://maps.google.com"},
    };
    for (const auto& c : cases) {
        machine.WriteValue(key, "kmziconaddress", c.Value);
        EXPECT_EQ(ReadKmzIconAddress(machine, key), c.Expected);
    }
}

}  // namespace
}  // namespace trelvix
