#pragma once
// The photograph a log line names, checked before the KMZ packs it or the map
// walk copies it: a log is only text, and its PATH and FILENAME may name any
// file (a system file, a link to elsewhere, a name that climbs out of a
// folder). Only a regular file that starts as a JPEG picture does (FF D8 FF),
// found after resolving links, and only under a plain file name.
#include <filesystem>
#include <string>
#include <string_view>

namespace trelvix {

struct TPhotoSource {
    enum class TKind {
        None,        // nothing there, or no regular file (a folder, a device)
        Jpeg,        // File is the resolved photograph
        NotJpeg,     // a regular file that is no JPEG picture
        Unreadable,  // a regular file that cannot be opened or read
    };
    TKind Kind = TKind::None;
    std::filesystem::path File;  // with every link resolved
};

// Checks `folder` + "/" + `name` as a log line names it.
TPhotoSource CheckPhotoSource(std::string_view folder, std::string_view name);

// Whether `name` is a plain file name of printable characters: well-formed
// UTF-8 without control characters, no "/" or "\", not "." or "..".
bool IsPlainFileName(std::string_view name);

}  // namespace trelvix
