/*
 * Classifies a path by its file-type bits and opens only regular files for reading. The type is
 * checked once by path before opening and again on the open descriptor. A missing path returns -1,
 * and any other problem throws a read error naming the photo.
 */
#include "core/photo/PhotoFile.h"

#include "core/photo/ExifLibrary.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trelvix {

std::string NotAPhotoReason(unsigned mode) {
    switch (mode & S_IFMT) {
    case S_IFREG: return {};
    case S_IFDIR: return "it is a folder, not a photo";
    case S_IFIFO: return "it is a FIFO (named pipe), not a photo";
    case S_IFCHR:
    case S_IFBLK: return "it is a device, not a photo";
    case S_IFSOCK: return "it is a socket, not a photo";
    default: return "it is no regular file";
    }
}

int OpenPhoto(const std::filesystem::path& photo) {
    const auto fail = [&](const std::string& reason) {
        return PhotoError(TErrorKind::FileRead, photo, "Cannot read the photo", reason);
    };
    struct stat st {};
    // stat follows symbolic links, so a link to a photo passes and a link to a folder is reported
    // as a folder.
    if (::stat(photo.c_str(), &st) != 0) {
        // An absent path, or one running through a non-folder, counts as nothing there rather than
        // an error; TPhotoRewrite then marks the photo missing.
        if (errno == ENOENT || errno == ENOTDIR) return -1;
        throw fail(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) throw fail(NotAPhotoReason(st.st_mode));
    // O_NONBLOCK: should the path have become a FIFO meanwhile, it is not waited on.
    const int fd = ::open(photo.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return -1;
        throw fail(std::strerror(errno));
    }
    // This second check looks at what was actually opened, since the path may have been replaced
    // after the first stat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // errno is saved before close, so close cannot overwrite the fstat error.
        const int err = errno;
        ::close(fd);
        throw fail(S_ISREG(st.st_mode) ? std::strerror(err) : NotAPhotoReason(st.st_mode));
    }
    return fd;
}

}  // namespace trelvix
