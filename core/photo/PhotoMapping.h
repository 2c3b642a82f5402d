#pragma once
// The mapping workflows on the data module: the automatic mapping of a list
// of photos (the job a worker thread runs), the mapping of one photo, and the
// removal of one or all mappings. None of them touches a window: the caller
// brings its grid forward and passes progress and stop hooks in.
#include "core/app/DateTime.h"
#include "core/app/TimeZone.h"
#include "core/photo/PhotoMatching.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace trelvix {

class TdmVelmora;
class TPhotoUndo;

// What became of one photo.
struct TPhotoOutcome {
    enum class TKind {
        Recorded,         // Match says where; Match.Written whether the tags went in
        NotRecorded,      // no point within the hour, or later than every point
        AlreadyRecorded,  // a point already records this photo
        NoExif,           // no EXIF block: skipped
        NoTime,           // no usable capture time (missing, malformed, no calendar date): skipped
        Failed,           // could not be read or tagged: Error says why, naming the photo; not recorded
        NotTried,         // the disk was full before its turn: untouched
    };
    std::filesystem::path Photo;
    TKind Kind = TKind::NoExif;
    TDateTime Time = 0;         // the capture time used for matching, as the log's local time
    TUnixSeconds Utc = 0;       // the capture time in UTC (the camera offset applied)
    bool OffsetFromPhoto = false;  // its UTC offset came from the photo (OffsetTimeOriginal/OffsetTime)
    // Without that: where the camera's time fell in the program's zone (a
    // repeated hour is read with the earlier offset, a skipped one with the
    // offset before the change).
    TTimeZone::TLocalKind LocalKind = TTimeZone::TLocalKind::Unique;
    TPhotoMatch Match;          // for Recorded and NotRecorded
    std::string Error;          // for Failed: the whole message, naming the photo
    std::string Reason;         // for Failed: what went wrong, in a few words
    bool DiskFull = false;      // for Failed: no room was left for the tagged copy
};

struct TMappingOptions {
    int64_t OffsetSeconds = 0;  // added to each capture time: corrects a camera clock
    bool WriteTags = true;      // false: match and record only (a dry run)
    TPhotoUndo* Undo = nullptr;  // when set, keeps each photo's bytes before its tags go in
};

// Called with (0, total) first and with (done, total) after each photo.
using TMappingProgress = std::function<void(size_t done, size_t total)>;

// The automatic mapping (PhotoGPSMapping), the one rule of the window and
// the tool: clears the map-current flag, disables the table's bound controls
// for the run, and maps the photos in order while `run` is set (tested
// before every photo). A photo without an EXIF block or a usable capture
// time is skipped; one already recorded in the table (with its time in
// range) is skipped; the others go through AddPicturePath. A photo that
// cannot be read or tagged is Failed, recorded nowhere, and the run goes on;
// a full disk ends it, the photos after it NotTried. However it ends, no
// point records a photo whose tags were not written, the controls are
// enabled again and `run` is cleared. Returns one outcome per photo handled,
// in order.
std::vector<TPhotoOutcome> PhotoGPSMapping(TdmVelmora& dm, const std::vector<std::filesystem::path>& photos,
                                           std::atomic<bool>& run, const TMappingProgress& progress = {},
                                           const TMappingOptions& options = {});

// The same for one photo (PhotoGPSMappingSingle), on the caller's thread.
TPhotoOutcome PhotoGPSMappingSingle(TdmVelmora& dm, const std::filesystem::path& photo,
                                    const TMappingOptions& options = {});

// Empties the current point's PATH and FILENAME when either is set; true
// when something was removed.
bool DeleteSingleMapping(TdmVelmora& dm);

// Empties PATH and FILENAME of every point of the view that has either; the
// points the matching added stay, and the cursor goes back to where it was.
// Returns how many points were cleared. The tags stay in the photos.
size_t DeleteAllMapping(TdmVelmora& dm);

}  // namespace trelvix
