/*
 * Opens the file once and records its fstat status; Read checks that status rather than the name
 * again, then reads the whole file through the descriptor.
 */
#include "core/app/OwnedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace trelvix {

TOwnedFile::TOwnedFile(const std::filesystem::path& file)
    : fd_(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {
    // Without a status Read could not check the file, so it is closed and treated as never opened.
    if (fd_ >= 0 && ::fstat(fd_, &status_) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

TOwnedFile::~TOwnedFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> TOwnedFile::Read(uint64_t maxBytes) {
    if (fd_ < 0 || !S_ISREG(status_.st_mode) || static_cast<uint64_t>(status_.st_size) > maxBytes) return std::nullopt;
    std::string bytes(static_cast<size_t>(status_.st_size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended early; the string is then cut to the bytes that arrived.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace trelvix
