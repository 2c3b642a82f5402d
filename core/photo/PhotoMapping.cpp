#include "core/photo/PhotoMapping.h"

#include "core/app/TrelvixError.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/photo/ExifDateTime.h"
#include "core/photo/ExifGpsWriter.h"
#include "core/photo/PhotoUndo.h"
#include "core/photo/TPhotoExif.h"
#include "core/track/TTableWalk.h"

namespace trelvix {

namespace {

TPhotoOutcome MapOnePhoto(TdmVelmora& dm, const std::filesystem::path& photo, const TMappingOptions& options,
                          TPhotoWriteBatch* batch = nullptr) {
    TPhotoOutcome outcome;
    outcome.Photo = photo;
    const TPhotoExif exif = ReadPhotoExif(photo);
    if (!exif.HasExif) {
        outcome.Kind = TPhotoOutcome::TKind::NoExif;
        return outcome;
    }
    const std::optional<TDateTime> taken = ConvertEXIFDateTimeToDateTime(exif.DateTimeOriginal);
    if (!taken) {
        outcome.Kind = TPhotoOutcome::TKind::NoTime;
        return outcome;
    }
    // The camera's clock corrected by the offset, then in UTC: by the
    // offset the photo carries, else read in the program's zone by the
    // rules of that date. The log's own time of that UTC is matched.
    const TUnixSeconds wall = WallSeconds(*taken) + options.OffsetSeconds;
    std::optional<int32_t> offset = ParseExifOffset(exif.OffsetTimeOriginal);
    if (!offset) offset = ParseExifOffset(exif.OffsetTime);
    if (offset) {
        outcome.OffsetFromPhoto = true;
    } else {
        const TTimeZone::TLocalLookup local = dm.Settings.Zone.LookupLocal(wall);
        offset = local.Offset;
        outcome.LocalKind = local.Kind;
    }
    outcome.Utc = wall - *offset;
    outcome.Time = dm.LogTimeOfUtc(outcome.Utc);
    if (ISEXIFDateTimeInDataRange(dm, outcome.Time) && IsFileExistInDB(dm, photo)) {
        outcome.Kind = TPhotoOutcome::TKind::AlreadyRecorded;
        return outcome;
    }
    if (options.WriteTags && options.Undo) options.Undo->KeepPhoto(photo);
    outcome.Match = AddPicturePath(dm, photo, outcome.Time, options.WriteTags, batch);
    if (options.Undo && !outcome.Match.Written) options.Undo->ForgetPhoto(photo);
    outcome.Kind = outcome.Match.Recorded() ? TPhotoOutcome::TKind::Recorded : TPhotoOutcome::TKind::NotRecorded;
    return outcome;
}

TPhotoOutcome FailedOutcome(const std::filesystem::path& photo, const ETrelvixError& e) {
    TPhotoOutcome failed;
    failed.Photo = photo;
    failed.Kind = TPhotoOutcome::TKind::Failed;
    failed.Error = e.FullMessage();
    failed.Reason = e.Reason().empty() ? std::string(e.what()) : e.Reason();
    failed.DiskFull = IsDiskFull(e);
    return failed;
}

// Maps one photo; a failure becomes its outcome, with nothing recorded.
TPhotoOutcome TryOnePhoto(TdmVelmora& dm, const std::filesystem::path& photo, const TMappingOptions& options,
                          TPhotoWriteBatch* batch) {
    try {
        return MapOnePhoto(dm, photo, options, batch);
    } catch (const ETrelvixError& e) {
        if (dm.CDSVelmora.State() != TTrackTable::TState::Browse) dm.CDSVelmora.Cancel();
        if (options.Undo) options.Undo->ForgetPhoto(photo);  // it was left as it was
        return FailedOutcome(photo, e);
    }
}

// Clears the flag however the run ends, so a failed run does not look
// like one still going.
struct TRunFlag {
    std::atomic<bool>& run;
    ~TRunFlag() { run.store(false); }
};

// Enables the controls again however the run ends; the cursor stays where
// the last mapping left it.
struct TControlsOff {
    TTrackTable& table;
    explicit TControlsOff(TTrackTable& t) : table(t) { table.DisableControls(); }
    ~TControlsOff() { table.EnableControls(); }
};

// The copies of a batch whose rename failed: each photo's outcome turns
// Failed and its record is taken back, the latest first, so a point two of
// them went to in turn gets back what it held before either.
bool TakeBackFailures(TdmVelmora& dm, std::vector<TPhotoOutcome>& outcomes,
                      const std::vector<TPhotoWriteBatch::TFailure>& failures, size_t from) {
    bool diskFull = false;
    const auto failed = [&](const std::filesystem::path& photo) {
        for (const auto& f : failures)
            if (f.Photo == photo) return true;
        return false;
    };
    for (size_t i = failures.size(); i-- > from;) {
        const TPhotoWriteBatch::TFailure& failure = failures[i];
        diskFull |= failure.DiskFull;
        for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it) {
            if (it->Photo != failure.Photo || it->Kind != TPhotoOutcome::TKind::Recorded) continue;
            TakeBackPicturePath(dm, failure.Photo, it->Match, failed);
            it->Kind = TPhotoOutcome::TKind::Failed;
            it->Match.Written = false;
            it->Error = failure.Message;
            it->Reason = failure.Reason;
            it->DiskFull = failure.DiskFull;
            break;
        }
    }
    return diskFull;
}

}  // namespace

std::vector<TPhotoOutcome> PhotoGPSMapping(TdmVelmora& dm, const std::vector<std::filesystem::path>& photos,
                                           std::atomic<bool>& run, const TMappingProgress& progress,
                                           const TMappingOptions& options) {
    TRunFlag flag{run};
    std::vector<TPhotoOutcome> outcomes;
    dm.Flags.MapCurrent = false;
    TControlsOff controls(dm.CDSVelmora);
    const size_t total = photos.size();
    if (progress) progress(0, total);
    TPhotoWriteBatch batch;
    size_t takenBack = 0;  // batch failures handled so far
    bool diskFull = false;
    const auto settle = [&] {
        diskFull |= TakeBackFailures(dm, outcomes, batch.Failures(), takenBack);
        takenBack = batch.Failures().size();
    };
    size_t next = 0;
    for (; next < total && run.load() && !diskFull; ++next) {
        outcomes.push_back(TryOnePhoto(dm, photos[next], options, &batch));
        diskFull = outcomes.back().DiskFull;
        settle();  // a batch flushed to make room may have failed some
        if (progress) progress(next + 1, total);
    }
    // The tagged copies go over their photos; one that could not fails its photo.
    batch.Flush();
    settle();
    if (diskFull)
        for (; next < total; ++next) {
            TPhotoOutcome untouched;
            untouched.Photo = photos[next];
            untouched.Kind = TPhotoOutcome::TKind::NotTried;
            outcomes.push_back(std::move(untouched));
        }
    return outcomes;
}

TPhotoOutcome PhotoGPSMappingSingle(TdmVelmora& dm, const std::filesystem::path& photo,
                                    const TMappingOptions& options) {
    dm.Flags.MapCurrent = false;
    TControlsOff controls(dm.CDSVelmora);
    return TryOnePhoto(dm, photo, options, nullptr);
}

bool DeleteSingleMapping(TdmVelmora& dm) {
    TTrackTable& table = dm.CDSVelmora;
    if (!table.HasPoints() || !table.HasCurrent()) return false;
    const TTrackPoint& p = table.Current();
    if (p.PATH().Empty() && p.FILENAME().Empty()) return false;
    TControlsOff controls(table);
    TTrackPoint& row = table.Edit();
    row.PATH() = std::string_view();
    row.FILENAME() = std::string_view();
    table.Post();
    return true;
}

size_t DeleteAllMapping(TdmVelmora& dm) {
    TTrackTable& table = dm.CDSVelmora;
    if (!table.HasPoints()) return 0;
    size_t cleared = 0;
    TTableWalk walk(table);
    for (size_t i = 0; i < table.ViewCount(); ++i) {
        const TTrackPoint& p = table.Row(i);
        if (p.PATH().Empty() && p.FILENAME().Empty()) continue;
        table.MoveTo(i);
        TTrackPoint& row = table.Edit();
        row.PATH() = std::string_view();
        row.FILENAME() = std::string_view();
        table.Post();
        ++cleared;
    }
    return cleared;
}

}  // namespace trelvix
