#pragma once
// The EXIF GPS writer: a Track point's position into a photo as EXIF GPS tags
// (GPSVersionID, GPSLatitudeRef, GPSLatitude, GPSLongitudeRef, GPSLongitude).
//
// The photo is never rewritten in place: the new file is written beside it
// and renamed over it, so a crash or a full disk leaves the old photo whole.
// Only those five tags change; GPS entries the photo did not have are not
// added, and every other tag, the thumbnail and the picture bytes are kept.
#include "core/track/TTrackPoint.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace trelvix {

class TdmVelmora;
class TAtomicFileWriter;

// The five tags' values: hemisphere letters and degrees, minutes, seconds.
struct TGpsPosition {
    std::string LatitudeRef, LongitudeRef;
    std::array<double, 3> Latitude{}, Longitude{};
};

// The position of a point, split by the NMEA writer's conversion. A
// coordinate that is no number (an empty field) gives zeros; a negative one
// is taken by its magnitude beside the stored letter.
TGpsPosition GpsPositionOf(const TTrackPoint& point);

// One EXIF rational: the denominator 1,000,000, divided by 10 while
// value x denominator exceeds 2,147,483,640; the numerator rounded half to even.
std::pair<uint32_t, uint32_t> GpsRational(double value);

// A photo rewritten with the tags, waiting beside the original until Commit
// renames it over the original (with the original's permissions). Dropped
// without Commit, it leaves the photo as it was.
class TPhotoRewrite {
public:
    // Reads the photo and writes the tagged copy. Missing() / NoExif() when
    // there is nothing to do (no copy is then made). A file that is no
    // picture the EXIF library can write, a read-only photo, or a folder that
    // takes no new file throws ETrelvixError naming the photo.
    TPhotoRewrite(const std::filesystem::path& photo, const TGpsPosition& position);
    ~TPhotoRewrite();
    TPhotoRewrite(const TPhotoRewrite&) = delete;
    TPhotoRewrite& operator=(const TPhotoRewrite&) = delete;

    bool Missing() const { return missing_; }
    bool NoExif() const { return noExif_; }
    const std::filesystem::path& Photo() const { return photo_; }
    size_t Size() const { return size_; }
    // Syncs the copy and renames it over the photo; true when the tags were
    // written. `sync` false: the caller has synced the file system itself.
    bool Commit(bool sync = true);

private:
    std::filesystem::path photo_;
    size_t size_ = 0;
    std::unique_ptr<TAtomicFileWriter> copy_;
    bool missing_ = false;
    bool noExif_ = false;
};

// Many photos tagged at once: each tagged copy is written beside its photo,
// and every so many (or at Flush) one sync of the file system brings them all
// to disk before each is renamed over its photo. A sync per photo would make
// the disk wait for every file; the photos stay as safe (the old one until
// its copy is on disk), and a crash leaves at most unused copies beside them.
class TPhotoWriteBatch {
public:
    static constexpr size_t MaxPhotos = 64;
    static constexpr size_t MaxBytes = size_t{256} << 20;

    TPhotoWriteBatch();
    // Commits what is pending.
    ~TPhotoWriteBatch();
    TPhotoWriteBatch(const TPhotoWriteBatch&) = delete;
    TPhotoWriteBatch& operator=(const TPhotoWriteBatch&) = delete;

    // Writes the tagged copy of `photo` (flushing first when the batch is
    // full); false when the photo is missing or has no EXIF block. Throws
    // as TPhotoRewrite does, naming the photo.
    bool Add(const std::filesystem::path& photo, const TGpsPosition& position);
    // Syncs and renames every pending copy; a copy that cannot be renamed
    // joins Failures and leaves its photo as it was.
    void Flush();

    struct TFailure {
        std::filesystem::path Photo;
        std::string Message;  // names the photo
    };
    const std::vector<TFailure>& Failures() const { return failures_; }

private:
    std::vector<std::unique_ptr<TPhotoRewrite>> pending_;
    std::vector<TFailure> failures_;
    size_t bytes_ = 0;
};

// The tags of `position` into `photo`: true when written, false when the file
// is not there or carries no EXIF block (then it is not touched).
bool WriteGPSInfoToPicture(const std::filesystem::path& photo, const TGpsPosition& position);

// The data module's form: the position of the track table's current point.
// False also when the table has no current point. With `batch` the copy
// joins the batch and is renamed over the photo when the batch is flushed.
bool WriteGPSInfoToPicture(TdmVelmora& dm, const std::filesystem::path& photo, TPhotoWriteBatch* batch = nullptr);

}  // namespace trelvix
