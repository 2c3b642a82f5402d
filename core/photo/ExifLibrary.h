#pragma once
// The EXIF library, included by this folder's sources only. Its 0.27
// interface still hands out std::auto_ptr, which C++20 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "core/app/TrelvixError.h"

#include <filesystem>
#include <string>

namespace trelvix {

// An EXIF library error as our error, naming the photo.
inline ETrelvixError PhotoError(TErrorKind kind, const std::filesystem::path& photo, const char* what,
                                const std::string& reason) {
    return ETrelvixError(kind, std::string(what) + " '" + photo.string() + "'", reason);
}

}  // namespace trelvix
