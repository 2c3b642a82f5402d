#pragma once
// What the photo side reads from a photo's EXIF block: the capture time, the
// GPS position as stored, and the embedded thumbnail. Only this folder knows
// the EXIF library.
#include <array>
#include <filesystem>
#include <string>

namespace trelvix {

struct TPhotoExif {
    bool HasExif = false;             // the file carries an EXIF block
    std::string DateTimeOriginal;     // as stored, at most 255 characters
    // The capture time's offset from UTC ("+09:00"), and the file time's,
    // which a camera that writes one writes for both; empty when absent.
    std::string OffsetTimeOriginal, OffsetTime;
    std::string GPSLatitudeRef, GPSLongitudeRef;  // empty when absent
    std::array<double, 3> GPSLatitude{};          // degrees, minutes, seconds; 0 when absent
    std::array<double, 3> GPSLongitude{};
};

// Reads the metadata only (the picture is not decoded). A file that cannot be
// opened, or is no picture the EXIF library knows, throws ETrelvixError
// naming the file; a picture without an EXIF block reads with HasExif false.
TPhotoExif ReadPhotoExif(const std::filesystem::path& photo);

// The EXIF thumbnail's bytes (a small JPEG), or empty when the photo has none
// or cannot be read. Never throws: the caller falls back to the picture.
std::string ReadExifThumbnail(const std::filesystem::path& photo);

// The photo panel's coordinate label: ref, " D: ", degrees, " ", " M: ",
// minutes, ".", " S: ", seconds, each number in its shortest decimal form
// ("E D: 120  M: 15. S: 0").
std::string GpsLabelText(const std::string& ref, const std::array<double, 3>& dms);

}  // namespace trelvix
