// A photo's metadata read as the photo side reads it (the capture time, the
// GPS tags, the thumbnail) and its capture time converted, plus the
// conversion of the input's first line as a time text of its own. Only our
// read path through the EXIF library, not the library's other readers.
#include "tests/fuzz/FuzzSupport.h"
#include "core/app/DateTime.h"
#include "core/app/TrelvixError.h"
#include "core/photo/ExifDateTime.h"
#include "core/photo/TPhotoExif.h"

#include <exiv2/exiv2.hpp>
#include <string>

using namespace trelvix;

namespace {

void CheckTime(std::string_view text) {
    const std::optional<TDateTime> time = ConvertEXIFDateTimeToDateTime(text);
    if (!time) return;
    // A time is only ever given for a real calendar date, never 1899's zero.
    FUZZ_CHECK(*time >= EncodeDate(1, 1, 1) && *time < EncodeDate(9999, 12, 31) + 1);
    // The calendar fields of that time, written as a camera writes them, give the same time.
    const TDateTimeParts p = DecodeDateTime(*time);
    char again[32];
    std::snprintf(again, sizeof again, "%04d:%02d:%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    FUZZ_CHECK(ConvertEXIFDateTimeToDateTime(again) == time);
}

}  // namespace

// The library's warnings about damaged pictures would be most of the run's
// time, written to a pipe the fuzzer does not read.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    CheckTime(input.substr(0, input.find('\n')));

    const std::filesystem::path photo = fuzz::FreshTempDir() / "photo.jpg";
    fuzz::WriteBytes(photo, input);
    try {
        const TPhotoExif exif = ReadPhotoExif(photo);
        FUZZ_CHECK(exif.DateTimeOriginal.size() <= 255);
        CheckTime(exif.DateTimeOriginal);
        (void)GpsLabelText(exif.GPSLatitudeRef, exif.GPSLatitude);
        (void)GpsLabelText(exif.GPSLongitudeRef, exif.GPSLongitude);
    } catch (const ETrelvixError&) {
        // Not a picture the library knows: the photo is named in the message.
    }
    (void)ReadExifThumbnail(photo);
    return 0;
}
