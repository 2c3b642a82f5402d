#pragma once
// Photo time matching on the data module's track table: the current view
// (the points the filter accepts) in ascending time order. The photo is
// recorded on a point by its PATH (the folder) and FILENAME (the name).
//
// No locking: the caller keeps everything else off the table while one of
// these runs (the window disables its grid during a mapping run).
#include "core/app/DateTime.h"
#include "core/track/TTrackTable.h"

#include <filesystem>
#include <functional>
#include <string>

namespace trelvix {

class TdmVelmora;
class TPhotoWriteBatch;

// Whether start <= time <= end for the first and last point of the view;
// leaves the cursor on the last point. False for a closed or empty table.
bool ISEXIFDateTimeInDataRange(TdmVelmora& dm, TDateTime time);

// Whether a point of the view records this photo: its full path equals
// PATH + "/" + FILENAME (case counts, as on the file system). Leaves the
// cursor on the first such point.
bool IsFileExistInDB(TdmVelmora& dm, const std::filesystem::path& photo);

// What AddPicturePath did.
struct TPhotoMatch {
    enum class TKind {
        Exact,        // the point taken at the photo's second (an earlier photo there is replaced)
        Nearest,      // the first point after the photo, less than 60 whole minutes later
        NewPoint,     // that point carried a photo: a new point at the photo's time, on its position
        TooFar,       // the next point is 60 whole minutes or more later: nothing recorded
        AfterTrack,   // the photo is later than every point: nothing recorded
    };
    TKind Kind = TKind::AfterTrack;
    TTrackTable::TBookmark Point = TTrackTable::NoBookmark;  // the point recorded on
    bool Written = false;  // the GPS tags went into the photo (or wait in the batch)
    std::string PreviousPath, PreviousFileName;  // the photo that point recorded before

    bool Recorded() const { return Kind == TKind::Exact || Kind == TKind::Nearest || Kind == TKind::NewPoint; }
};

// Records the photo taken at `time` on the matching point (or a new one) and,
// when `writeTags`, writes that point's position into the photo first: a
// photo the tags cannot go into (missing, no EXIF block, read-only, damaged,
// no JPEG) throws ETrelvixError naming it, and nothing is recorded. The
// cursor ends on the recorded point. With `batch` the tagged copy waits in
// the batch; should its rename fail, TakeBackPicturePath undoes the record.
TPhotoMatch AddPicturePath(TdmVelmora& dm, const std::filesystem::path& photo, TDateTime time,
                           bool writeTags = true, TPhotoWriteBatch* batch = nullptr);

// Undoes what AddPicturePath recorded for `photo` when its tags did not
// reach it after all: the point gets back the photo it recorded before,
// unless `failed` says that one holds no tags either (then nothing); a point
// added for the photo stays, without a photo. A point that records another
// photo by now is left alone.
void TakeBackPicturePath(TdmVelmora& dm, const std::filesystem::path& photo, const TPhotoMatch& match,
                         const std::function<bool(const std::filesystem::path&)>& failed);

// Writes the current point's position into the photo, whatever its time,
// then records the photo on that point. False (nothing done) without a
// current point; a photo the tags cannot go into throws as AddPicturePath.
bool AddPicturePathManually(TdmVelmora& dm, const std::filesystem::path& photo);

// Makes the point a photo taken at `time` belongs to current: the one taken
// at that second, or else the next one less than 60 whole minutes later (the
// point a mapping records it on); true when there is one. Otherwise the
// cursor stays.
bool FindPictureInDB(TdmVelmora& dm, TDateTime time);

// The photo's folder (no trailing separator) and name, as PATH and FILENAME.
void SetPhotoFields(TTrackPoint& point, const std::filesystem::path& photo);

// Whether the point records the photo: PATH + "/" + FILENAME is its full path.
bool RecordsPhoto(const TTrackPoint& point, const std::filesystem::path& photo);

}  // namespace trelvix
