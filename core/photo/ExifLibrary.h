#pragma once
// The EXIF library, included by this folder's sources only. Its 0.27
// interface still hands out std::auto_ptr, which C++20 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "core/app/PrintableText.h"
#include "core/app/TrelvixError.h"

#include <filesystem>
#include <string>

namespace trelvix {

// The library's XMP toolkit is set up once, before any thread uses it (the
// thumbnails are read on one thread while a mapping runs on another).
inline void EnsureExifLibrary() {
    static const bool ready = Exiv2::XmpParser::initialize();
    (void)ready;
}

// The photo's name as a message shows it: a folder listing may hand us any
// bytes, and the library's reason may quote the name again.
inline std::string PhotoNameText(const std::filesystem::path& photo) { return PrintablePath(photo.string()); }

// A failure about a photo as our error, naming the photo.
inline ETrelvixError PhotoError(TErrorKind kind, const std::filesystem::path& photo, const char* what,
                                const std::string& reason) {
    return ETrelvixError(kind, std::string(what) + " '" + PhotoNameText(photo) + "'",
                         PrintableText(reason, reason.size()));
}

}  // namespace trelvix
