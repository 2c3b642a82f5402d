/*
 * Resolves the photograph a log line names and reports what kind of file it is, and judges whether
 * a name is a plain file name. CheckPhotoSource joins folder and name, resolves every link,
 * requires a regular file both before and after opening, and reads the first three bytes to tell a
 * JPEG from any other file. IsPlainFileName walks the name one UTF-8 character at a time.
 */
#include "core/export/PhotoSource.h"

#include "core/app/PrintableText.h"

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace trelvix {

TPhotoSource CheckPhotoSource(std::string_view folder, std::string_view name) {
    using K = TPhotoSource::TKind;
    std::string file(folder);
    file.push_back('/');
    file.append(name);
    // A missing file or a broken link makes realpath fail, which gives None; the buffer realpath
    // allocates is released by free.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(file.c_str(), nullptr), &std::free);
    if (!real) return {};
    struct stat st {};
    // Checked before opening: a FIFO or a device is never opened at all.
    if (::stat(real.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // From here on, a failure to open or read still reports the resolved file, as Unreadable.
    TPhotoSource source{K::Unreadable, real.get()};
    // O_NOFOLLOW: the resolved path must not have become a link meanwhile.
    const int fd = ::open(real.get(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return source;
    unsigned char start[3] = {};
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    // A file shorter than three bytes gives n below 3, and so NotJpeg.
    const ssize_t n = regular ? ::pread(fd, start, sizeof start, 0) : -1;
    ::close(fd);
    if (!regular) return {};
    if (n < 0) return source;
    source.Kind = n == 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF ? K::Jpeg : K::NotJpeg;
    return source;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const size_t n = Utf8CharLength(name.substr(i));
        if (n == 0 || c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
        // A two-byte sequence led by 0xC2 with a second byte below 0xA0 encodes U+0080 to U+009F.
        if (n == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0) return false;  // C1
        i += n;
    }
    return true;
}

}  // namespace trelvix
