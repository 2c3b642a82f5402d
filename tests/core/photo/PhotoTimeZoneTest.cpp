// Photos matched in UTC: by the offset the photo carries, else by the
// program's zone on the photo's date; a log downloaded in Berlin.
#include "core/photo/PhotoMapping.h"

#include "tests/core/photo/PhotoFixtures.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/photo/PhotoReport.h"
#include "core/track/FieldText.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using Kind = TPhotoOutcome::TKind;

class PhotoTimeZone : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixes of 06:00:00, 06:00:30 and 06:01:00 UTC on 1 July, as a
        // download in Berlin wrote them, beside its zone file.
        test::WriteBytes(dir / "gps_log.nav",
                         "2024/07/01 08:00:00,13.1,E,52.5,N,40,10,1,1,,,\r\n"
                         "2024/07/01 08:00:30,13.2,E,52.5,N,40,10,1,1,,,\r\n"
                         "2024/07/01 08:01:00,13.3,E,52.5,N,40,10,1,1,,,\r\n"
                         "2024/10/27 02:29:00,13.4,E,52.5,N,40,10,1,2,,,\r\n"
                         "2024/10/27 02:31:00,13.5,E,52.5,N,40,10,1,2,,,\r\n");
        test::WriteBytes(dir / "gps_log.nav.zone", "zone=Europe/Berlin\r\n1=+02:00\r\n2=+02:00\r\n");
        dm.Settings.Zone = *TTimeZone::Parse("Europe/Berlin");
        dm.LoadNav(dir / "gps_log.nav");
    }
    std::string TaggedLongitude(const TPhotoOutcome& o) {
        EXPECT_EQ(o.Kind, Kind::Recorded) << NotTaggedReason(o);
        if (o.Kind != Kind::Recorded) return {};
        return FieldText(dm.CDSVelmora.BookmarkedRow(o.Match.Point), TField::LONGITUDE);
    }
    test::TTempDir dir;
    TdmVelmora dm;
};

TEST_F(PhotoTimeZone, APhotoWithItsOffsetIsMatchedInUtcWhateverTheZones) {
    // Taken at 15:00:30 in Tokyo: 06:00:30 UTC, the second fix.
    test::TPhotoSpec tokyo = test::TakenAt("2024:07:01 15:00:30");
    tokyo.Tags["Exif.Photo.OffsetTimeOriginal"] = "+09:00";
    test::MakePhoto(dir / "tokyo.jpg", tokyo);
    TMappingOptions dryRun;
    dryRun.WriteTags = false;
    const TPhotoOutcome o = PhotoGPSMappingSingle(dm, dir / "tokyo.jpg", dryRun);
    EXPECT_TRUE(o.OffsetFromPhoto);
    EXPECT_EQ(o.Utc, 1719813630);
    EXPECT_EQ(TaggedLongitude(o), "13.2");
    // OffsetTime alone serves too; the camera offset still corrects the clock.
    test::TPhotoSpec fileOffset = test::TakenAt("2024:07:01 02:59:30");
    fileOffset.Tags["Exif.Photo.OffsetTime"] = "-03:00";
    test::MakePhoto(dir / "west.jpg", fileOffset);
    dryRun.OffsetSeconds = 90;
    EXPECT_EQ(TaggedLongitude(PhotoGPSMappingSingle(dm, dir / "west.jpg", dryRun)), "13.3");
}

TEST_F(PhotoTimeZone, WithoutAnOffsetTheCameraTimeIsReadInTheZone) {
    test::MakePhoto(dir / "berlin.jpg", "2024:07:01 08:00:30");
    TMappingOptions dryRun;
    dryRun.WriteTags = false;
    const TPhotoOutcome o = PhotoGPSMappingSingle(dm, dir / "berlin.jpg", dryRun);
    EXPECT_FALSE(o.OffsetFromPhoto);
    EXPECT_EQ(o.Utc, 1719813630);
    EXPECT_EQ(TaggedLongitude(o), "13.2");
    EXPECT_EQ(PhotoTimeNote(o), "");
    // 02:30 on 27 October came twice in Berlin: the photo says so.
    test::MakePhoto(dir / "autumn.jpg", "2024:10:27 02:30:00");
    const TPhotoOutcome autumn = PhotoGPSMappingSingle(dm, dir / "autumn.jpg", dryRun);
    EXPECT_EQ(autumn.LocalKind, TTimeZone::TLocalKind::Repeated);
    EXPECT_EQ(TaggedLongitude(autumn), "13.5");
    EXPECT_EQ(PhotoTimeNote(autumn), " (taken in the repeated hour: read as the earlier)");
    test::MakePhoto(dir / "spring.jpg", "2024:03:31 02:30:00");
    EXPECT_EQ(PhotoGPSMappingSingle(dm, dir / "spring.jpg", dryRun).LocalKind, TTimeZone::TLocalKind::Skipped);
}

}  // namespace
}  // namespace trelvix
