// The undo of a photo mapping action on the data module: places and points
// back as they were, also outside the view shown now, and the photos' bytes
// kept in a private folder only until the next action or the undo's end.
#include "core/photo/PhotoUndo.h"
#include "core/photo/PhotoMapping.h"
#include "tests/core/photo/PhotoFixtures.h"
#include "tests/core/photo/PhotoTrack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::ViewRows;

class PhotoUndo : public ::testing::Test {
protected:
    void SetUp() override {
        // The kept bytes go under TMPDIR: a folder of the test's own.
        if (const char* old = std::getenv("TMPDIR")) oldTmp = old;
        fs::create_directory(dir / "tmp");
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        fs::create_directory(dir / "photos");
        test::LoadPhotoTrack(dm, dir, {{"10:00:00", "121"}, {"10:01:00", "122", "22.5", "/old", "x.jpg"}, {"11:00:00", "123"}});
        test::MakePhoto(dir / "photos" / "a.jpg", "2009:05:01 10:00:00");
        test::MakePhoto(dir / "photos" / "b.jpg", "2009:05:01 10:00:30");
        test::MakePhoto(dir / "photos" / "c.jpg", "2009:05:01 09:59:00");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            photos.push_back(dir / "photos" / name);
            before.push_back(test::ReadBytes(photos.back()));
        }
    }
    void TearDown() override {
        if (oldTmp) setenv("TMPDIR", oldTmp->c_str(), 1);
        else unsetenv("TMPDIR");
    }
    // The files kept for undo, wherever under the private folders they lie.
    size_t KeptFiles() const {
        size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir / "tmp"))
            if (e.is_regular_file()) ++n;
        return n;
    }
    size_t KeptFolders() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "tmp")) ++n;
        return n;
    }
    std::vector<TPhotoOutcome> Run(TPhotoUndo& undo) {
        undo.Begin(dm, "photo mapping");
        DeleteAllMapping(dm);
        std::atomic<bool> run{true};
        TMappingOptions options;
        options.Undo = &undo;
        auto outcomes = PhotoGPSMapping(dm, photos, run, {}, options);
        undo.End(dm);
        return outcomes;
    }

    test::TTempDir dir;
    std::optional<std::string> oldTmp;
    TdmVelmora dm;
    std::vector<fs::path> photos;
    std::vector<std::string> before;
};

TEST_F(PhotoUndo, ARunIsTakenBackWholeAlsoWhenAnotherJourneyShowsMeanwhile) {
    const std::vector<std::string> rows = ViewRows(dm);
    TPhotoUndo undo;
    EXPECT_FALSE(undo.CanUndo(dm));
    Run(undo);
    ASSERT_EQ(ViewRows(dm).size(), 4u);  // c.jpg got a point of its own before a.jpg's
    EXPECT_EQ(KeptFiles(), 3u);
    ASSERT_TRUE(undo.CanUndo(dm));
    // Only the last point shows now: the undo reaches the others all the same.
    dm.CDSVelmora.ApplyFilter([](const TTrackPoint& p) { return p.GPS_DATETIME > test::On0501(10, 30, 0); });
    const TPhotoUndo::TResult result = undo.Undo(dm);
    EXPECT_EQ(result.Photos, 3u);
    EXPECT_EQ(result.Failures, std::vector<std::string>());
    EXPECT_EQ(result.Places, 3u);  // the added point, a.jpg's and b.jpg's (x.jpg back on the second)
    dm.CDSVelmora.ClearFilter();
    EXPECT_EQ(ViewRows(dm), rows);
    for (size_t i = 0; i < photos.size(); ++i) EXPECT_EQ(test::ReadBytes(photos[i]), before[i]) << photos[i];
    EXPECT_FALSE(undo.CanUndo(dm));
    EXPECT_EQ(KeptFolders(), 0u);
}

TEST_F(PhotoUndo, TheKeptBytesLastOnlyUntilTheNextActionOrTheEnd) {
    {
        TPhotoUndo undo;
        Run(undo);
        EXPECT_EQ(KeptFolders(), 1u);
        EXPECT_EQ(KeptFiles(), 3u);
        // The next action, here a removal: the run's bytes go.
        undo.Begin(dm, "removal of all mappings");
        EXPECT_EQ(KeptFolders(), 0u);
        DeleteAllMapping(dm);
        undo.End(dm);
        EXPECT_TRUE(undo.CanUndo(dm));
        Run(undo);
        EXPECT_EQ(KeptFiles(), 3u);
    }
    EXPECT_EQ(KeptFolders(), 0u);  // the session's end
}

TEST_F(PhotoUndo, NothingToUndoAfterAnActionThatChangedNothingOrAnotherOpeningOrEdit) {
    TPhotoUndo undo;
    undo.Begin(dm, "removal of the mapping");
    dm.CDSVelmora.MoveTo(0);  // a point without a photo
    EXPECT_FALSE(DeleteSingleMapping(dm));
    undo.End(dm);
    EXPECT_FALSE(undo.CanUndo(dm));

    Run(undo);
    ASSERT_TRUE(undo.CanUndo(dm));
    dm.CDSVelmora.MoveTo(0);
    ASSERT_TRUE(DeleteSingleMapping(dm));  // an edit the undo did not see
    EXPECT_FALSE(undo.CanUndo(dm));
    EXPECT_EQ(undo.Undo(dm).Places, 0u);

    Run(undo);
    ASSERT_TRUE(undo.CanUndo(dm));
    dm.LoadNav(dir / "track.nav");  // the same log opened again: other points
    EXPECT_FALSE(undo.CanUndo(dm));
}

}  // namespace
}  // namespace trelvix
