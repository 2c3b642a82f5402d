#pragma once
// TKmzPacker: the zip archive of a KMZ export, written with libzip. The KML
// document comes from memory and the photographs straight from their folders,
// so nothing is staged on disk and nothing needs cleaning up afterwards.
//
// Every entry lies at the root of the archive, the photographs beside the
// document their balloons name. The document is deflated at level 9; JPEG
// files are stored as they are, since deflating them again gains nothing and
// costs time; any other file is deflated too. Every entry is an ordinary file
// (mode 0644), whatever the mode of the file it came from.
//
// The archive is built in a temporary file beside the target and renamed over
// it (libzip's own way of closing), so an existing archive of that name is
// replaced whole, never added to, and a failed pack leaves it as it was.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trelvix {

class TKmzPacker {
public:
    TKmzPacker(std::filesystem::path archive, std::string documentName);

    // Whether `name` can be an entry at the root beside the document: a plain
    // file name of printable characters (IsPlainFileName), not the
    // document's own name.
    bool CanHold(std::string_view name) const;
    // A photograph to pack as `name` (which CanHold must accept); returns the
    // entry's name, which its balloon must show. Two photographs of one name
    // from different folders each get an entry of their own: the later one
    // is named with "-2" (then "-3", ...) before its extension, "IMG-2.jpg".
    // The same file added again keeps its one entry.
    std::string AddFile(const std::string& name, std::filesystem::path file);
    // The entries added so far, in archive order after the document.
    const std::vector<std::pair<std::string, std::filesystem::path>>& Files() const { return files_; }

    // Writes the archive: the document first, then the files. A failure throws
    // ETrelvixError naming the archive, with the reason (and the photograph
    // that could not be read, when that was it); no archive is then created
    // and an old one stays unchanged.
    void Pack(std::string_view document);

    // ".jpg" or ".jpeg" at the end, in any case.
    static bool IsJpegName(std::string_view name);

private:
    [[noreturn]] void Fail(std::string reason) const;

    std::filesystem::path archive_;
    std::string documentName_;
    std::vector<std::pair<std::string, std::filesystem::path>> files_;
    std::unordered_map<std::string, size_t> index_;  // entry name -> position in files_
};

}  // namespace trelvix
