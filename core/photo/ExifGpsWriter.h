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
    // Renames the copy over the photo; true when the tags were written.
    bool Commit();

private:
    std::unique_ptr<TAtomicFileWriter> copy_;
    bool missing_ = false;
    bool noExif_ = false;
};

// The tags of `position` into `photo`: true when written, false when the file
// is not there or carries no EXIF block (then it is not touched).
bool WriteGPSInfoToPicture(const std::filesystem::path& photo, const TGpsPosition& position);

// The data module's form: the position of the track table's current point.
// False also when the table has no current point.
bool WriteGPSInfoToPicture(TdmVelmora& dm, const std::filesystem::path& photo);

}  // namespace trelvix
