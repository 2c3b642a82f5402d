#pragma once
// Photos for the geotagging tests: the small JPEGs under tests/data/photo
// (made for these tests, no EXIF block of their own) given the metadata a
// test asks for through the EXIF library, and the parts of a JPEG a test
// compares: the scan (the picture's bytes) and the thumbnail.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "tests/core/TestFiles.h"

#include <filesystem>
#include <map>
#include <string>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace trelvix::test {

struct TPhotoSpec {
    std::string DateTimeOriginal;        // empty: no such tag
    std::map<std::string, std::string> Tags;  // further tags, key -> value text
    bool Thumbnail = true;               // an EXIF thumbnail (tests/data/photo/thumb.jpg)
    std::string Comment;                 // a JPEG comment segment
    bool Exif = true;                    // false: the plain JPEG, no EXIF block at all
};

inline TPhotoSpec TakenAt(std::string dateTimeOriginal) {
    TPhotoSpec spec;
    spec.DateTimeOriginal = std::move(dateTimeOriginal);
    return spec;
}

inline TPhotoSpec WithoutExif() {
    TPhotoSpec spec;
    spec.Exif = false;
    return spec;
}

inline void MakePhoto(const std::filesystem::path& file, const TPhotoSpec& spec = {}) {
    WriteBytes(file, TestData("photo/plain.jpg"));
    if (!spec.Exif) return;
    auto image = Exiv2::ImageFactory::open(file.string());
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = "Trelvix Test Camera";
    exif["Exif.Image.Model"] = "TX-1";
    if (!spec.DateTimeOriginal.empty()) exif["Exif.Photo.DateTimeOriginal"] = spec.DateTimeOriginal;
    for (const auto& [key, value] : spec.Tags) {
        Exiv2::ExifKey k(key);
        Exiv2::Value::AutoPtr v = Exiv2::Value::create(k.defaultTypeId());
        v->read(value);
        exif.add(k, v.get());
    }
    if (spec.Thumbnail) {
        const std::string thumb = TestData("photo/thumb.jpg");
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.data()),
                                                static_cast<long>(thumb.size()));
    }
    if (!spec.Comment.empty()) image->setComment(spec.Comment);
    image->writeMetadata();
}

inline void MakePhoto(const std::filesystem::path& file, const std::string& dateTimeOriginal) {
    MakePhoto(file, TakenAt(dateTimeOriginal));
}

// The bytes from the start-of-scan marker to the end: the encoded picture.
inline std::string ScanBytes(const std::string& jpeg) {
    size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xDA) return jpeg.substr(at);
        const size_t length = (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
        at += 2 + length;
    }
    return {};
}

// The JPEG with the high byte of its second quantisation table's length set
// to 0x02: the segments no longer lead to the scan, while the EXIF block in
// front still reads.
inline std::string WithBadSecondDqtLength(std::string jpeg) {
    size_t at = 2;
    int tables = 0;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xDB && ++tables == 2) {
            jpeg[at + 2] = 0x02;
            return jpeg;
        }
        at += 2 + ((static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]));
    }
    return {};
}

inline Exiv2::ExifData ReadExif(const std::filesystem::path& file) {
    auto image = Exiv2::ImageFactory::open(file.string());
    image->readMetadata();
    return image->exifData();
}

inline std::string ThumbnailBytes(const std::filesystem::path& file) {
    const Exiv2::DataBuf buf = Exiv2::ExifThumbC(ReadExif(file)).copy();
    return std::string(reinterpret_cast<const char*>(buf.pData_), static_cast<size_t>(buf.size_));
}

}  // namespace trelvix::test
