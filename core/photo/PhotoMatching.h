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
    bool Written = false;  // the GPS tags went into the photo

    bool Recorded() const { return Kind == TKind::Exact || Kind == TKind::Nearest || Kind == TKind::NewPoint; }
};

// Records the photo taken at `time` on the matching point (or a new one) and,
// when `writeTags`, writes that point's position into the photo. The cursor
// ends on the recorded point. A photo that is missing or has no EXIF block is
// recorded all the same (nothing is written into it). A photo that cannot be
// rewritten throws ETrelvixError naming it, after it was recorded.
// With `batch` the tags are written when the batch is flushed.
TPhotoMatch AddPicturePath(TdmVelmora& dm, const std::filesystem::path& photo, TDateTime time,
                           bool writeTags = true, TPhotoWriteBatch* batch = nullptr);

// Records the photo on the current point, whatever its time, and writes that
// point's position into it. False (nothing done) without a current point.
bool AddPicturePathManually(TdmVelmora& dm, const std::filesystem::path& photo);

// Makes the point taken at `time` (to the second) current; true when there
// is one. Otherwise the cursor stays.
bool FindPictureInDB(TdmVelmora& dm, TDateTime time);

// The photo's folder (no trailing separator) and name, as PATH and FILENAME.
void SetPhotoFields(TTrackPoint& point, const std::filesystem::path& photo);

}  // namespace trelvix
