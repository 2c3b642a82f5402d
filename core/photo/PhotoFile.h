#pragma once
// A photo named by the user or a folder listing is only a path: it may be a
// folder, a FIFO or a device. It is looked at before it is opened, so a FIFO
// is never waited on and a device never opened, and a message says what it
// is instead of "no such file".
#include <filesystem>
#include <string>

namespace trelvix {

// What a path that is no regular file is, for a message ("it is a folder,
// not a photo"); empty for a regular file.
std::string NotAPhotoReason(unsigned mode);

// Opens the photo for reading: its descriptor, or -1 when nothing is there
// (errno ENOENT or ENOTDIR). Anything there that is no regular file, or a
// file that cannot be opened, throws ETrelvixError(FileRead) naming it.
int OpenPhoto(const std::filesystem::path& photo);

}  // namespace trelvix
