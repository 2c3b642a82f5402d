/*
 * Reads a photo's EXIF fields and embedded thumbnail through the EXIF library, and formats a GPS
 * label. ReadPhotoExif first checks that the path opens as a photo, then reads the metadata and
 * fills TPhotoExif with two helpers: AsciiTag for text tags and RationalTriple for the GPS degree,
 * minute and second triples. Library errors become PhotoError for ReadPhotoExif, while
 * ReadExifThumbnail swallows them and returns empty. EnsureExifLibrary is called before each
 * library use.
 */
#include "core/photo/TPhotoExif.h"

#include "core/app/NumberFormat.h"
#include "core/photo/ExifLibrary.h"
#include "core/photo/PhotoFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace trelvix {

namespace {

std::string AsciiTag(const Exiv2::ExifData& exif, const Exiv2::ExifKey& key, size_t limit) {
    const auto it = exif.findKey(key);
    if (it == exif.end()) return {};
    std::string text = it->toString();
    // ASCII values are stored with their terminating zero; a camera may pad.
    const size_t zero = text.find('\0');
    // Everything from the first zero on is dropped, so padding after the terminator never reaches
    // the caller.
    if (zero != std::string::npos) text.resize(zero);
    // The limit applies after that cut, so a value longer than `limit` keeps only its first
    // `limit` characters.
    return text.substr(0, limit);
}

std::string AsciiTag(const Exiv2::ExifData& exif, const char* key, size_t limit) {
    return AsciiTag(exif, Exiv2::ExifKey(key), limit);
}

std::array<double, 3> RationalTriple(const Exiv2::ExifData& exif, const char* key) {
    std::array<double, 3> dms{};
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end()) return dms;
    // A tag holding fewer than three rationals leaves the missing components at 0.
    for (long i = 0; i < 3 && i < it->count(); ++i) {
        const Exiv2::Rational r = it->toRational(i);
        // A zero denominator reads as 0 instead of dividing by zero; 30/1 gives 30.0, and 1234/100
        // gives 12.34.
        dms[static_cast<size_t>(i)] = r.second == 0 ? 0 : static_cast<double>(r.first) / r.second;
    }
    return dms;
}

}  // namespace

TPhotoExif ReadPhotoExif(const std::filesystem::path& photo) {
    TPhotoExif result;
    EnsureExifLibrary();
    // Looked at first: the library would wait on a FIFO, and a folder or a
    // device is named for what it is.
    const int fd = OpenPhoto(photo);
    if (fd < 0) throw PhotoError(TErrorKind::FileRead, photo, "Cannot read the photo", std::strerror(ENOENT));
    ::close(fd);
    try {
        auto image = Exiv2::ImageFactory::open(photo.string());
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        // An EXIF block that is present but holds no entries reads the same as no block, with
        // HasExif false.
        if (exif.empty()) return result;
        result.HasExif = true;
        result.DateTimeOriginal = AsciiTag(exif, "Exif.Photo.DateTimeOriginal", 255);
        // By number: older tables of the library do not name these tags.
        result.OffsetTimeOriginal = AsciiTag(exif, Exiv2::ExifKey(0x9011, "Photo"), 16);
        result.OffsetTime = AsciiTag(exif, Exiv2::ExifKey(0x9010, "Photo"), 16);
        result.GPSLatitudeRef = AsciiTag(exif, "Exif.GPSInfo.GPSLatitudeRef", 255);
        result.GPSLongitudeRef = AsciiTag(exif, "Exif.GPSInfo.GPSLongitudeRef", 255);
        result.GPSLatitude = RationalTriple(exif, "Exif.GPSInfo.GPSLatitude");
        result.GPSLongitude = RationalTriple(exif, "Exif.GPSInfo.GPSLongitude");
    } catch (const Exiv2::AnyError& e) {
        throw PhotoError(TErrorKind::FileRead, photo, "Cannot read the photo", e.what());
    }
    return result;
}

std::string ReadExifThumbnail(const std::filesystem::path& photo) {
    EnsureExifLibrary();
    try {
        auto image = Exiv2::ImageFactory::open(photo.string());
        image->readMetadata();
        const Exiv2::DataBuf thumb = Exiv2::ExifThumbC(image->exifData()).copy();
        // A thumbnail of zero or negative size gives an empty string, the same result as a photo
        // without one.
        if (thumb.size_ <= 0) return {};
        return std::string(reinterpret_cast<const char*>(thumb.pData_), static_cast<size_t>(thumb.size_));
    } catch (const Exiv2::AnyError&) {
        return {};
    }
}

// Each number goes through AppendFloat, and the separators are fixed text, so a reference of "N"
// with 35, 41 and 22.5 gives "N D: " then 35, "  M: " then 41, ". S: " then 22.5.
std::string GpsLabelText(const std::string& ref, const std::array<double, 3>& dms) {
    std::string text = ref;
    text += " D: ";
    AppendFloat(text, dms[0]);
    text += "  M: ";
    AppendFloat(text, dms[1]);
    text += ". S: ";
    AppendFloat(text, dms[2]);
    return text;
}

}  // namespace trelvix
