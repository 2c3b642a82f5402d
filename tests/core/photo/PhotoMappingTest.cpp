/*
 * Exercises photo mapping against a track loaded in SetUp and six photos chosen to produce each
 * outcome kind. PhotoGPSMapping walks a list of photos, reporting progress and stopping when the
 * run flag clears. It returns one outcome per photo handled, records each mapped photo on a track
 * row and writes GPS tags unless told not to. The tests check outcome kinds, the rows through
 * ViewRows, the tags written, untouched bytes of skipped photos, the flags and how many times the
 * controls are disabled and enabled. PhotoGPSMappingSingle maps one photo, and DeleteSingleMapping
 * and DeleteAllMapping undo records.
 */
#include "core/photo/PhotoMapping.h"
#include "core/photo/TPhotoExif.h"
#include "core/app/TrelvixError.h"
#include "tests/core/photo/PhotoFixtures.h"
#include "tests/core/photo/PhotoTrack.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::ViewRows;
using Kind = TPhotoOutcome::TKind;

// Counts the grid's stops and resumes.
struct TControlsLog : TTrackTableObserver {
    // Each mapping run is expected to disable the controls once and enable them once, so equal
    // counts mean they were given back.
    int disabled = 0, enabled = 0;
    void ControlsDisabled() override { ++disabled; }
    void ControlsEnabled() override { ++enabled; }
};

class PhotoMapping : public ::testing::Test {
protected:
    // Loads four track points and registers the observer, then makes the six photos and saves
    // their bytes for the unchanged checks.
    void SetUp() override {
        test::LoadPhotoTrack(dm, dir, {{"09:00:00"}, {"10:00:00", "121"}, {"10:01:00", "122"}, {"12:00:00", "123"}});
        dm.CDSVelmora.AddObserver(&controls);
        // a: no EXIF block; b: a clock never set; c: exactly 10:00:00; d: not a
        // JPEG; e: 10:00:30, before the 10:01:00 point; f: 10:00:40, a point of its own.
        test::MakePhoto(dir / "a.jpg", test::WithoutExif());
        test::MakePhoto(dir / "b.jpg", "0000:00:00 00:00:00");
        test::MakePhoto(dir / "c.jpg", "2009:05:01 10:00:00");
        test::WriteBytes(dir / "d.jpg", "no picture");
        test::MakePhoto(dir / "e.jpg", "2009:05:01 10:00:30");
        test::MakePhoto(dir / "f.jpg", "2009:05:01 10:00:40");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}) {
            photos.push_back(dir / name);
            before.push_back(test::ReadBytes(dir / name));
        }
    }
    // Members are destroyed in reverse order, so controls goes before dm. Removing it here keeps
    // dm from holding a pointer to a destroyed observer.
    void TearDown() override { dm.CDSVelmora.RemoveObserver(&controls); }
    std::string Folder() const { return dir.Path().string(); }
    // Reads the photo's longitude back as label text. An untagged photo gives an empty letter.
    std::string Longitude(const fs::path& photo) {
        const TPhotoExif exif = ReadPhotoExif(photo);
        return GpsLabelText(exif.GPSLongitudeRef, exif.GPSLongitude);
    }

    test::TTempDir dir;
    TdmVelmora dm;
    TControlsLog controls;
    std::vector<fs::path> photos;
    std::vector<std::string> before;
};

// c at 10:00:00 matches the 10:00 point exactly and gets 121. e at 10:00:30 is recorded on the
// 10:01:00 point and gets 122. f at 10:00:40 gets a new row of its own with longitude 122. The
// failure of d does not stop e and f.
TEST_F(PhotoMapping, MapsEachPhotoSkippingThoseWithoutExifOrTimeAndGoesOnPastAFailure) {
    std::vector<std::pair<size_t, size_t>> progress;
    dm.Flags.MapCurrent = true;
    dm.Flags.MappingRun = true;
    const auto outcomes = PhotoGPSMapping(
        dm, photos, dm.Flags.MappingRun, [&](size_t done, size_t total) { progress.emplace_back(done, total); });

    ASSERT_EQ(outcomes.size(), 6u);
    const Kind expected[] = {Kind::NoExif, Kind::NoTime, Kind::Recorded, Kind::Failed, Kind::Recorded, Kind::Recorded};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(outcomes[i].Kind, expected[i]) << photos[i];
    EXPECT_NE(outcomes[3].Error.find((dir / "d.jpg").string()), std::string::npos) << outcomes[3].Error;
    EXPECT_EQ(outcomes[2].Match.Kind, TPhotoMatch::TKind::Exact);
    EXPECT_EQ(outcomes[4].Match.Kind, TPhotoMatch::TKind::Nearest);
    EXPECT_EQ(outcomes[5].Match.Kind, TPhotoMatch::TKind::NewPoint);
    EXPECT_EQ(ViewRows(dm), (std::vector<std::string>{
                                "09:00:00 120.25 22.5 |", "10:00:00 121 22.5 " + Folder() + "|c.jpg",
                                "10:00:40 122 22.5 " + Folder() + "|f.jpg", "10:01:00 122 22.5 " + Folder() + "|e.jpg",
                                "12:00:00 123 22.5 |"}));
    EXPECT_EQ(Longitude(photos[2]), "E D: 121  M: 0. S: 0");
    EXPECT_EQ(Longitude(photos[4]), "E D: 122  M: 0. S: 0");
    EXPECT_EQ(Longitude(photos[5]), "E D: 122  M: 0. S: 0");
    // The photos without EXIF, without a time, and not a JPEG keep their bytes.
    for (size_t i : {0, 1, 3}) EXPECT_EQ(test::ReadBytes(photos[i]), before[i]) << photos[i];

    // Seven calls: 0 of 6 before the first photo, then one after each.
    EXPECT_EQ(progress.front(), std::make_pair(size_t{0}, size_t{6}));
    EXPECT_EQ(progress.back(), std::make_pair(size_t{6}, size_t{6}));
    EXPECT_EQ(progress.size(), 7u);
    // The run clears both flags when it ends, and disables and enables the controls once each.
    EXPECT_FALSE(dm.Flags.MappingRun);
    EXPECT_FALSE(dm.Flags.MapCurrent);
    EXPECT_EQ(controls.disabled, 1);
    EXPECT_EQ(controls.enabled, 1);
}

// A read-only photo and a damaged one fail alone: the run goes on, and
// neither is recorded on the point its time matches.
TEST_F(PhotoMapping, APhotoThatCannotBeTaggedIsSkippedAndRecordedNowhere) {
    // locked.jpg's 12:00:00 and cut.jpg's 10:00:00 both match existing points, yet neither row
    // gets a record because the tag write fails.
    test::MakePhoto(dir / "locked.jpg", "2009:05:01 12:00:00");
    ::chmod((dir / "locked.jpg").c_str(), 0444);
    test::WriteBytes(dir / "cut.jpg", test::WithBadSecondDqtLength(before[2]));  // c.jpg's time, 10:00:00
    const std::vector<fs::path> list{dir / "cut.jpg", dir / "locked.jpg", photos[4], photos[5]};
    dm.Flags.MappingRun = true;
    const auto outcomes = PhotoGPSMapping(dm, list, dm.Flags.MappingRun);
    ASSERT_EQ(outcomes.size(), 4u);
    const Kind expected[] = {Kind::Failed, Kind::Failed, Kind::Recorded, Kind::Recorded};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(outcomes[i].Kind, expected[i]) << list[i];
    EXPECT_EQ(outcomes[1].Reason, "the file is read-only");
    EXPECT_EQ(ViewRows(dm), (std::vector<std::string>{
                                "09:00:00 120.25 22.5 |", "10:00:00 121 22.5 |", "10:00:40 122 22.5 " + Folder() + "|f.jpg",
                                "10:01:00 122 22.5 " + Folder() + "|e.jpg", "12:00:00 123 22.5 |"}));
    EXPECT_EQ(test::ReadBytes(dir / "cut.jpg"), test::WithBadSecondDqtLength(before[2]));
    EXPECT_EQ(Longitude(photos[4]), "E D: 122  M: 0. S: 0");
    EXPECT_FALSE(dm.Flags.MappingRun);
    // The run gives back the controls it took.
    EXPECT_EQ(controls.enabled, controls.disabled);
}

// A tagged copy that cannot go over its photo at the end (its folder moved
// away meanwhile) takes its record back with it.
TEST_F(PhotoMapping, ACopyThatCannotReplaceItsPhotoTakesItsRecordBack) {
    // The progress callback at done == 2 runs after both photos were handled, before the final
    // write of waiting copies. Moving "sub" then makes e.jpg's copy fail, its 10:01:00 record is
    // removed, and c keeps its record.
    fs::create_directory(dir / "sub");
    test::MakePhoto(dir / "sub" / "e.jpg", "2009:05:01 10:00:30");
    dm.Flags.MappingRun = true;
    const auto outcomes = PhotoGPSMapping(dm, {photos[2], dir / "sub" / "e.jpg"}, dm.Flags.MappingRun,
                                          [&](size_t done, size_t) {
                                              if (done == 2) fs::rename(dir / "sub", dir / "moved");
                                          });
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].Kind, Kind::Recorded);
    EXPECT_EQ(outcomes[1].Kind, Kind::Failed);
    EXPECT_NE(outcomes[1].Error.find((dir / "sub" / "e.jpg").string()), std::string::npos) << outcomes[1].Error;
    EXPECT_EQ(ViewRows(dm)[1], "10:00:00 121 22.5 " + Folder() + "|c.jpg");
    EXPECT_EQ(ViewRows(dm)[2], "10:01:00 122 22.5 |");
    // The moved photo was never tagged.
    EXPECT_TRUE(ReadPhotoExif(dir / "moved" / "e.jpg").GPSLongitudeRef.empty());
}

// Clearing the flag in the callback after the first photo ends the run with one outcome, and the
// other two photos stay untouched.
TEST_F(PhotoMapping, ClearingTheRunFlagStopsAfterTheCurrentPhoto) {
    dm.Flags.MappingRun = true;
    const std::vector<fs::path> list{photos[2], photos[4], photos[5]};
    const auto outcomes = PhotoGPSMapping(dm, list, dm.Flags.MappingRun, [&](size_t done, size_t) {
        if (done == 1) dm.Flags.MappingRun = false;  // Cancel while the first photo was mapped
    });
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(Longitude(photos[2]), "E D: 121  M: 0. S: 0");
    EXPECT_EQ(test::ReadBytes(photos[4]), before[4]);
    EXPECT_EQ(test::ReadBytes(photos[5]), before[5]);
}

// A -30 second offset moves e's 10:00:30 onto the 10:00:00 point. WriteTags false records the
// match without touching the file. The second listing of the same photo gives AlreadyRecorded
// instead of a second record.
TEST_F(PhotoMapping, OffsetDryRunAndAPhotoListedTwice) {
    dm.Flags.MappingRun = true;
    TMappingOptions options;
    options.OffsetSeconds = -30;  // the camera ran 30 seconds fast
    options.WriteTags = false;
    const auto outcomes = PhotoGPSMapping(dm, {photos[4], photos[4]}, dm.Flags.MappingRun, {}, options);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].Match.Kind, TPhotoMatch::TKind::Exact);  // 10:00:30 - 30 s = 10:00:00
    EXPECT_FALSE(outcomes[0].Match.Written);
    EXPECT_EQ(outcomes[1].Kind, Kind::AlreadyRecorded);
    EXPECT_EQ(ViewRows(dm)[1], "10:00:00 121 22.5 " + Folder() + "|e.jpg");
    EXPECT_EQ(test::ReadBytes(photos[4]), before[4]);
}

// A damaged photo fails with its path in the error and leaves the rows as they were, with only c
// recorded.
TEST_F(PhotoMapping, SinglePhotoMappingTellsOfADamagedPhotoAndRecordsNothing) {
    EXPECT_EQ(PhotoGPSMappingSingle(dm, photos[2]).Kind, Kind::Recorded);
    const TPhotoOutcome damaged = PhotoGPSMappingSingle(dm, photos[3]);
    EXPECT_EQ(damaged.Kind, Kind::Failed);
    EXPECT_NE(damaged.Error.find((dir / "d.jpg").string()), std::string::npos) << damaged.Error;
    EXPECT_EQ(ViewRows(dm)[1], "10:00:00 121 22.5 " + Folder() + "|c.jpg");
    EXPECT_EQ(controls.enabled, controls.disabled);
}

// Mapping c, e and f gives rows 1, 2 and 3 records. Deleting at row 1 succeeds once, and the
// second call finds nothing left. DeleteAllMapping then removes the remaining two, f and e, keeps
// the cursor on row 4, keeps the added 10:00:40 row and leaves the photos' tags.
TEST_F(PhotoMapping, RemovingMappingsKeepsAddedPointsTheCursorAndTheTags) {
    dm.Flags.MappingRun = true;
    PhotoGPSMapping(dm, {photos[2], photos[4], photos[5]}, dm.Flags.MappingRun);
    dm.CDSVelmora.MoveTo(1);
    EXPECT_TRUE(DeleteSingleMapping(dm));
    EXPECT_FALSE(DeleteSingleMapping(dm));
    EXPECT_EQ(ViewRows(dm)[1], "10:00:00 121 22.5 |");
    dm.CDSVelmora.MoveTo(4);
    EXPECT_EQ(DeleteAllMapping(dm), 2u);
    EXPECT_EQ(dm.CDSVelmora.RecNo(), 4u);
    EXPECT_EQ(ViewRows(dm), (std::vector<std::string>{"09:00:00 120.25 22.5 |", "10:00:00 121 22.5 |",
                                                      "10:00:40 122 22.5 |", "10:01:00 122 22.5 |",
                                                      "12:00:00 123 22.5 |"}));
    EXPECT_EQ(Longitude(photos[5]), "E D: 122  M: 0. S: 0");
    EXPECT_EQ(controls.enabled, controls.disabled);
}

}  // namespace
}  // namespace trelvix
