#include "core/photo/PhotoMapping.h"

#include "core/app/TrelvixError.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/photo/ExifDateTime.h"
#include "core/photo/ExifGpsWriter.h"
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
    outcome.Time = *taken + static_cast<double>(options.OffsetSeconds) / SecondsPerDay;
    if (ISEXIFDateTimeInDataRange(dm, outcome.Time) && IsFileExistInDB(dm, photo)) {
        outcome.Kind = TPhotoOutcome::TKind::AlreadyRecorded;
        return outcome;
    }
    outcome.Match = AddPicturePath(dm, photo, outcome.Time, options.WriteTags, batch);
    outcome.Kind = outcome.Match.Recorded() ? TPhotoOutcome::TKind::Recorded : TPhotoOutcome::TKind::NotRecorded;
    return outcome;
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
    for (size_t i = 0; i < total && run.load(); ++i) {
        try {
            outcomes.push_back(MapOnePhoto(dm, photos[i], options, &batch));
        } catch (const ETrelvixError& e) {
            if (dm.CDSVelmora.State() != TTrackTable::TState::Browse) dm.CDSVelmora.Cancel();
            TPhotoOutcome failed;
            failed.Photo = photos[i];
            failed.Kind = TPhotoOutcome::TKind::Failed;
            failed.Error = e.FullMessage();
            outcomes.push_back(std::move(failed));
        }
        if (progress) progress(i + 1, total);
        if (outcomes.back().Kind == TPhotoOutcome::TKind::Failed && options.StopOnError) break;
    }
    // The tagged copies go over their photos; one that could not fails its photo.
    batch.Flush();
    for (const TPhotoWriteBatch::TFailure& failure : batch.Failures())
        for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it)
            if (it->Photo == failure.Photo && it->Kind == TPhotoOutcome::TKind::Recorded) {
                it->Kind = TPhotoOutcome::TKind::Failed;
                it->Match.Written = false;
                it->Error = failure.Message;
                break;
            }
    return outcomes;
}

TPhotoOutcome PhotoGPSMappingSingle(TdmVelmora& dm, const std::filesystem::path& photo,
                                    const TMappingOptions& options) {
    dm.Flags.MapCurrent = false;
    TControlsOff controls(dm.CDSVelmora);
    return MapOnePhoto(dm, photo, options);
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
