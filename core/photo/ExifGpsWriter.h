#pragma once
// The EXIF GPS writer: a Track point's position into a photo as EXIF GPS tags
// (GPSVersionID, GPSLatitudeRef, GPSLatitude, GPSLongitudeRef, GPSLongitude).
//
// The photo is never rewritten in place: the new file is written beside it
// and renamed over it, so a crash or a full disk leaves the old photo whole.
// Only those five tags change; GPS entries the photo did not have are not
// added, and every other tag, the thumbnail and the picture bytes are kept.
#include "core/app/TrelvixError.h"
#include "core/track/TTrackPoint.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trelvix {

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

// A photo rewritten with the tags, waiting beside the photo (unnamed where
// the file system allows) until Commit renames it over the photo (with the
// photo's permissions). Dropped without Commit, it leaves the
// photo as it was.
//
// Only a JPEG whose segments lead to its picture data is rewritten, and the
// copy is checked before it may replace the photo: from its start-of-scan
// marker to its end it holds the very bytes of the photo's, so no rewrite
// can cut the picture out of a photo.
class TPhotoRewrite {
public:
    // Reads the photo and writes the tagged copy. Missing() / NoExif() when
    // there is nothing to do (no copy is then made). A file that is no JPEG
    // picture, a damaged one, a read-only photo, one that is no file at all
    // (a folder, a FIFO), or a folder that takes no new file throws
    // ETrelvixError naming the photo and saying why.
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
// its copy is on disk). The copies have no name until their rename, so a
// crash leaves at most the one being renamed, which the next run removes.
//
// The copies waiting take room beside the photos: before a copy is written
// the batch is flushed when the free space would not hold it (the renames
// free the old photos), so a disk that holds each photo's copy alone holds
// the whole run.
class TPhotoWriteBatch {
public:
    static constexpr size_t MaxPhotos = 64;
    static constexpr size_t MaxBytes = size_t{256} << 20;
    // Room left free beyond a copy's size: its grown EXIF block and the
    // file system's own blocks.
    static constexpr uint64_t FreeSpaceMargin = uint64_t{1} << 20;
    // The bytes free for us in a folder's file system; nullopt when unknown.
    using TFreeSpace = std::function<std::optional<uint64_t>(const std::filesystem::path& folder)>;
    static std::optional<uint64_t> FreeSpaceOf(const std::filesystem::path& folder);

    explicit TPhotoWriteBatch(TFreeSpace freeSpace = FreeSpaceOf);
    // Commits what is pending.
    ~TPhotoWriteBatch();
    TPhotoWriteBatch(const TPhotoWriteBatch&) = delete;
    TPhotoWriteBatch& operator=(const TPhotoWriteBatch&) = delete;

    // Writes the tagged copy of `photo` (flushing first when the batch is
    // full or the free space asks for it). Throws ETrelvixError naming the
    // photo when it cannot be tagged (TagPhoto's rule).
    void Add(const std::filesystem::path& photo, const TGpsPosition& position);
    // Syncs and renames every pending copy; a copy that cannot be renamed
    // joins Failures and leaves its photo as it was.
    void Flush();

    struct TFailure {
        std::filesystem::path Photo;
        std::string Message;  // names the photo
        std::string Reason;   // what went wrong, without the name
        bool DiskFull = false;
    };
    // Every failure so far, in the order the photos were added.
    const std::vector<TFailure>& Failures() const { return failures_; }

private:
    void MakeRoomFor(const std::filesystem::path& photo);

    TFreeSpace freeSpace_;
    std::vector<std::unique_ptr<TPhotoRewrite>> pending_;
    std::vector<TFailure> failures_;
    size_t bytes_ = 0;
};

// The tags of `position` into `photo`: true when written, false when the file
// is not there or carries no EXIF block (then it is not touched).
bool WriteGPSInfoToPicture(const std::filesystem::path& photo, const TGpsPosition& position);

// The mapping's rule: the tags of `position` go into `photo` (through `batch`
// when given, else at once), or ETrelvixError names the photo and says why
// not, a missing file and a photo without EXIF block included. A photo is
// recorded on a point only after this returned.
void TagPhoto(const std::filesystem::path& photo, const TGpsPosition& position, TPhotoWriteBatch* batch = nullptr);

// Whether the error is a write that found no room (the disk or the quota full).
bool IsDiskFull(const ETrelvixError& error);

}  // namespace trelvix
