// What the window says after a mapping: the closing message of an automatic
// run and the answer to a single mapping, built from the run's outcomes.
#include "core/photo/PhotoReport.h"
#include "core/photo/CameraOffset.h"
#include "tests/core/photo/PhotoTrack.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trelvix {
namespace {

using Kind = TPhotoOutcome::TKind;
using test::On0501;

// Every photo name is put under /photos/. Error is built from Reason ahead of time, because
// SingleMappingText returns it unchanged for a failed write.
TPhotoOutcome Outcome(const char* photo, Kind kind, std::string reason = {}) {
    TPhotoOutcome o;
    o.Photo = std::string("/photos/") + photo;
    o.Kind = kind;
    o.Reason = std::move(reason);
    o.Error = "Cannot write the photo '" + o.Photo.string() + "': " + o.Reason;
    return o;
}

// A photo that was read but placed on no point. The match kind picks the reason shown, and the
// time is printed inside it.
TPhotoOutcome TakenAt(const char* photo, TDateTime time, TPhotoMatch::TKind match) {
    TPhotoOutcome o = Outcome(photo, Kind::NotRecorded);
    o.Time = time;
    o.Match.Kind = match;
    return o;
}

TEST(PhotoReport, TheClosingMessageCountsTheTaggedAndListsTheSkippedWithTheirReasons) {
    const std::vector<TPhotoOutcome> outcomes = {
        Outcome("a.jpg", Kind::Recorded),
        Outcome("locked.jpg", Kind::Failed, "the file is read-only"),
        Outcome("n.jpg", Kind::NoExif),
        Outcome("z.jpg", Kind::NoTime),
        TakenAt("late.jpg", On0501(12, 0, 0), TPhotoMatch::TKind::AfterTrack),
        TakenAt("gap.jpg", On0501(9, 0, 0), TPhotoMatch::TKind::TooFar),
        Outcome("twice.jpg", Kind::AlreadyRecorded),
        Outcome("b.jpg", Kind::Recorded),
    };
    // Two of the eight outcomes are Recorded; every other one is listed without its folder, in
    // input order. Failed shows its own Reason, and NotRecorded shows its time along with the
    // match kind's text.
    EXPECT_EQ(MappingSummary(outcomes, 8), "2 of 8 photos tagged.\n\nSkipped:\n"
                                           "locked.jpg: the file is read-only\n"
                                           "n.jpg: no EXIF block\n"
                                           "z.jpg: no usable capture time\n"
                                           "late.jpg: taken 2009/05/01 12:00:00, after the last point\n"
                                           "gap.jpg: taken 2009/05/01 09:00:00, no point within the hour after it\n"
                                           "twice.jpg: already recorded on a point");
    // With a total of one the noun is singular, and with nothing skipped no Skipped section
    // follows.
    EXPECT_EQ(MappingSummary({Outcome("a.jpg", Kind::Recorded)}, 1), "1 of 1 photo tagged.");
}

TEST(PhotoReport, TheClosingMessageSaysWhyARunEndedEarly) {
    // Cancelled after the first two of five.
    EXPECT_EQ(MappingSummary({Outcome("a.jpg", Kind::Recorded), Outcome("b.jpg", Kind::Recorded)}, 5),
              "2 of 5 photos tagged.\nCancelled after 2 photos.");
    // The disk filled at the second: the rest untouched.
    EXPECT_EQ(MappingSummary({Outcome("a.jpg", Kind::Recorded), Outcome("b.jpg", Kind::Failed, "No space left on device"),
                              Outcome("c.jpg", Kind::NotTried), Outcome("d.jpg", Kind::NotTried)},
                             4),
              "1 of 4 photos tagged.\nThe disk is full: the run ended there, and 2 photos were not tried.\n\n"
              "Skipped:\nb.jpg: No space left on device");
}

// A long list names the first few; every name is shown printable and cut.
TEST(PhotoReport, TheClosingMessageNamesTheFirstSkippedPrintably) {
    std::vector<TPhotoOutcome> outcomes;
    // MaxListed + 3 outcomes; the expected "0 of 13" below makes MaxListed 10.
    for (size_t i = 0; i < MaxListed + 3; ++i) outcomes.push_back(Outcome("n.jpg", Kind::NoExif));
    // The first name has an escape sequence, a BEL byte and a long run of x's. It must come out
    // with \x1B and \x07 spelled as text and be cut short with "...".
    outcomes[0].Photo = "/photos/evil\x1B]0;PWN\x07" + std::string(60, 'x') + ".jpg";
    const std::string text = MappingSummary(outcomes, outcomes.size());
    EXPECT_EQ(text.substr(0, text.find('\n', text.find("Skipped:\n") + 9)),
              "0 of 13 photos tagged.\n\nSkipped:\nevil\\x1B]0;PWN\\x07xxxxxxxxxxxxxxxxxxxxxxxxxxxx...: no EXIF block");
    // The names beyond the first MaxListed are summed up in a final line.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "and 3 more");
    // Lines: the count, a blank line, "Skipped:", MaxListed names and "and 3 more", so MaxListed +
    // 3 line breaks.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(MaxListed) + 3);
}

TEST(PhotoReport, ASingleMappingSaysWhyItsPhotoWasNotMapped) {
    TdmVelmora dm;
    test::TTempDir dir;
    test::LoadPhotoTrack(dm, dir, {{"10:00:00"}, {"10:30:00"}});
    // For a photo placed on no point, the answer adds the span of the loaded points, from the
    // first point's time to the last.
    EXPECT_EQ(SingleMappingText(dm, TakenAt("late.jpg", On0501(12, 0, 0), TPhotoMatch::TKind::AfterTrack)),
              "late.jpg was not mapped: taken 2009/05/01 12:00:00, after the last point. "
              "The points run from 2009/05/01 10:00:00 to 2009/05/01 10:30:00.");
    EXPECT_EQ(SingleMappingText(dm, TakenAt("early.jpg", On0501(8, 0, 0), TPhotoMatch::TKind::TooFar)),
              "early.jpg was not mapped: taken 2009/05/01 08:00:00, no point within the hour after it. "
              "The points run from 2009/05/01 10:00:00 to 2009/05/01 10:30:00.");
    // Other reasons get no span.
    EXPECT_EQ(SingleMappingText(dm, Outcome("n.jpg", Kind::NoExif)), "n.jpg was not mapped: no EXIF block.");
    EXPECT_EQ(SingleMappingText(dm, Outcome("locked.jpg", Kind::Failed, "the file is read-only")),
              "Cannot write the photo '/photos/locked.jpg': the file is read-only");
    // A plain successful mapping needs no answer at all.
    EXPECT_EQ(SingleMappingText(dm, Outcome("a.jpg", Kind::Recorded)), "");
}

// A photo whose camera time fell in an hour the clocks changed says so in
// its line, tagged or not; the closing message names the camera offset the
// run added when it is given.
TEST(PhotoReport, ARepeatedOrSkippedHourAndTheCameraOffsetAreSaid) {
    TPhotoOutcome autumn = Outcome("autumn.jpg", Kind::Recorded);
    autumn.LocalKind = TTimeZone::TLocalKind::Repeated;
    TPhotoOutcome spring = TakenAt("spring.jpg", On0501(12, 0, 0), TPhotoMatch::TKind::AfterTrack);
    spring.LocalKind = TTimeZone::TLocalKind::Skipped;
    // The Skipped-hour note is added to spring.jpg's reason. autumn.jpg was tagged, so it gets its
    // own section at the end. An offset of -90 seconds is shown as -00:01:30.
    EXPECT_EQ(MappingSummary({Outcome("a.jpg", Kind::Recorded), autumn, spring}, 3, -90),
              "2 of 3 photos tagged, with the camera offset -00:01:30.\n\nSkipped:\n"
              "spring.jpg: taken 2009/05/01 12:00:00, after the last point (taken in the skipped hour: read with "
              "the offset before the change)\n\n"
              "Tagged, taken in an hour the clocks changed:\n"
              "autumn.jpg (taken in the repeated hour: read as the earlier)");
    // 3600 seconds shows as +01:00, with the seconds left off when they are zero.
    EXPECT_EQ(MappingSummary({Outcome("a.jpg", Kind::Recorded)}, 1, 3600),
              "1 of 1 photo tagged, with the camera offset +01:00.");

    TdmVelmora dm;
    test::TTempDir dir;
    test::LoadPhotoTrack(dm, dir, {{"10:00:00"}, {"10:30:00"}});
    // A tagged photo with a time note still gets an answer, naming that note.
    EXPECT_EQ(SingleMappingText(dm, autumn), "autumn.jpg was mapped (taken in the repeated hour: read as the earlier).");
    EXPECT_EQ(SingleMappingText(dm, spring),
              "spring.jpg was not mapped: taken 2009/05/01 12:00:00, after the last point (taken in the skipped "
              "hour: read with the offset before the change). The points run from 2009/05/01 10:00:00 to "
              "2009/05/01 10:30:00.");
}

// The camera offset as the panel and the tool take it, and as they show it.
TEST(CameraOffset, ReadsSignedHoursMinutesAndSecondsAndWritesThemBack) {
    // Offsets are an optional sign, hours of one or two digits, two-digit minutes, and optional
    // two-digit seconds. "-12:00:59" is -(43200 + 59) = -43259, and "2:05" is 7200 + 300 = 7500. A
    // bare number, 60 in minutes or seconds, four fields, an empty text, a lone sign, a trailing
    // colon, three-digit hours and decimals are all rejected.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"+01:30", 5400}, {"-00:00:45", -45}, {"2:05", 7500}, {"+00:00", 0}, {"-12:00:59", -43259},
        {"10", std::nullopt}, {"00:60", std::nullopt}, {"00:00:60", std::nullopt}, {"1:2:3:4", std::nullopt},
        {"", std::nullopt}, {"+", std::nullopt}, {"1:", std::nullopt}, {"123:00", std::nullopt}, {"1.5:00", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(ParseCameraOffset(text), seconds) << text;
    // The text always carries a sign and two-digit hours, and shows seconds only when they are not
    // zero.
    EXPECT_EQ(CameraOffsetText(5400), "+01:30");
    EXPECT_EQ(CameraOffsetText(-45), "-00:00:45");
    EXPECT_EQ(CameraOffsetText(0), "+00:00");
    EXPECT_EQ(CameraOffsetText(-43259), "-12:00:59");
}

}  // namespace
}  // namespace trelvix
