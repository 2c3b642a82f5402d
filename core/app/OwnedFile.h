#pragma once
// A file under a name the program owns in its own folders (a kept map tile,
// the kept logger memory), read only as what it should be: opened without
// following a link in its place and without waiting on a FIFO, and read only
// when it is a regular file of at most the size the reader allows, so a link
// out of the folder or to a huge file is never read.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace trelvix {

class TOwnedFile {
public:
    explicit TOwnedFile(const std::filesystem::path& file);
    ~TOwnedFile();
    TOwnedFile(const TOwnedFile&) = delete;
    TOwnedFile& operator=(const TOwnedFile&) = delete;

    // The whole file; nullopt when it could not be opened, is no regular
    // file or holds more than `maxBytes`. A file cut meanwhile gives what
    // was still there.
    std::optional<std::string> Read(uint64_t maxBytes);
    // The open file (-1 when it could not be opened) and what it was when
    // opened, for what a reader does with it afterwards (set its times).
    int Descriptor() const { return fd_; }
    const struct stat& Status() const { return status_; }

private:
    int fd_ = -1;
    struct stat status_ {};
};

}  // namespace trelvix
