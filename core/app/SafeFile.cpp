#include "core/app/SafeFile.h"

#include "core/app/TrelvixError.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

namespace trelvix {

namespace {
constexpr size_t FlushSize = 1 << 20;
// Pieces of this size or more are not buffered.
constexpr size_t DirectSize = 64 << 10;

// When this process began (near enough: when its static data was set up).
// A temporary of ours older than that was left by a run that is gone.
const int64_t ProcessStartNs = [] {
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}();

// The file a path finally names, following symbolic links (relative ones
// from the folder of the link), so that a link stays a link.
std::filesystem::path ResolveLinks(std::filesystem::path target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec) return target;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    throw ELOOP;
}

// The start of every temporary name for `target`: hidden, and marked as ours.
std::string TempPrefix(const std::filesystem::path& target) {
    std::string name = target.filename().string();
    constexpr size_t MaxName = 255 - 1 - 9 - 11 - 6;  // ".", ".trelvix-", "PID-", "XXXXXX"
    if (name.size() > MaxName) name.resize(MaxName);
    return "." + name + TAtomicFileWriter::TempMark;
}

// A temporary is stale when the process that made it (named in it) has
// ended; one without a process number, when it is older than this process.
bool IsStale(std::string_view rest, const struct stat& st) {
    const size_t dash = rest.find('-');
    if (dash != std::string_view::npos && dash > 0) {
        long pid = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
        if (ec == std::errc() && end == rest.data() + dash && pid > 0) {
            if (pid == ::getpid()) return false;
            return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        }
    }
    const int64_t modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // File times run on a coarse clock, a few milliseconds behind: a
    // second's margin keeps a temporary made just after the start.
    return modified < ProcessStartNs - 1000000000;
}

// Removes the temporaries for `target` that a killed earlier run left behind.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (IsStale(std::string_view(name).substr(prefix.size()), st)) ::unlink(it->path().c_str());
    }
}

// A file the user could not write in place is not replaced either. Root may
// write anything, so for root a file without any write bit counts as locked.
int RefusedReason(const struct stat& st, const std::filesystem::path& file) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (::access(file.c_str(), W_OK) != 0) return errno == EROFS ? EROFS : EACCES;
    if (::geteuid() == 0 && (st.st_mode & 0222) == 0) return EACCES;
    return 0;
}

}  // namespace

const char* FileKindText(unsigned mode) {
    switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a folder";
    case S_IFLNK: return "a symbolic link";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFIFO: return "a FIFO";
    case S_IFSOCK: return "a socket";
    default: return "a special file";
    }
}

std::optional<std::string> NotRegularFileReason(const std::filesystem::path& file) {
    struct stat st {}, link {};
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return std::nullopt;
    const std::string kind = std::string(FileKindText(st.st_mode)) + ", not a regular file";
    if (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::canonical(file, ec);
        if (!ec) return "it leads to " + target.string() + ", " + kind;
    }
    return "it is " + kind;
}

TAtomicFileWriter::TAtomicFileWriter(std::filesystem::path target, std::string errorText, bool unnamed)
    : target_(std::move(target)), errorText_(std::move(errorText)) {
    const std::filesystem::path asked = target_;
    try {
        target_ = ResolveLinks(target_);
    } catch (int err) {
        Fail(err);
    }
    // A device or a pipe is not a file's content: renaming over it would
    // swap the node itself (for root, even /dev/null) for a plain file.
    if (const auto reason = NotRegularFileReason(asked)) Fail(*reason);
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists)
        if (const int err = RefusedReason(st, target_)) Fail(err);
    const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
    const std::string prefix = TempPrefix(target_);
    RemoveStaleTemporaries(folder, prefix);
    // The name is given through /proc at Commit; without /proc, or on a file
    // system with no unnamed files, the temporary is named from the start.
    if (unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail(errno);
    }
    if (fd_ < 0) {
        std::string pattern = (folder / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) Fail(errno);
        temp_ = pattern;
    }
    // The file we replace keeps its owner, group and permissions (less
    // set-user-ID and set-group-ID: a file rewritten with our content is not
    // the program someone marked so); a new file gets the usual ones.
    if (exists) {
        mode_ = st.st_mode & 07777 & ~mode_t{S_ISUID | S_ISGID};
        owner_ = st.st_uid;
        group_ = st.st_gid;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode_ = 0666 & ~mask;
    }
    KeepOwnerAndMode(fd_);
}

void TAtomicFileWriter::KeepOwnerAndMode(int fd) {
    if (owner_) {
        // Only root may give the file away; anyone may keep a group they
        // belong to. Where the group cannot be kept, its members get no
        // more than others had, so nobody gains access by the rewrite.
        if (::fchown(fd, *owner_, group_) != 0 && ::fchown(fd, static_cast<uid_t>(-1), group_) != 0)
            mode_ = (mode_ & ~mode_t{070}) | ((mode_ & 07) << 3);
    }
    ::fchmod(fd, mode_);
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void TAtomicFileWriter::Fail(int err) { Fail(std::string(std::strerror(err))); }

void TAtomicFileWriter::Fail(std::string reason) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    throw ETrelvixError(TErrorKind::FileWrite, errorText_, std::move(reason));
}

void TAtomicFileWriter::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > FlushSize && !buffer_.empty()) {
        Write({});
    }
    // A large piece goes to the file as it is, after what is buffered:
    // copying it into the buffer first would only cost time.
    if (bytes.size() >= DirectSize || (bytes.empty() && !buffer_.empty())) {
        std::string_view chunks[2] = {buffer_, bytes};
        for (std::string_view chunk : chunks) {
            while (!chunk.empty()) {
                const ssize_t n = ::write(fd_, chunk.data(), chunk.size());
                if (n < 0) {
                    if (errno == EINTR) continue;
                    Fail(errno);
                }
                chunk.remove_prefix(static_cast<size_t>(n));
                written_ += static_cast<uint64_t>(n);
            }
        }
        buffer_.clear();
        StartWriteback();
        return;
    }
    buffer_.append(bytes);
}

void TAtomicFileWriter::StartWriteback() {
#ifdef SYNC_FILE_RANGE_WRITE
    // The disk starts on what is written while the rest is still being
    // made, so the sync before the rename waits only for the last stretch.
    // Only a start: errors show in that sync.
    if (written_ - writebackFrom_ < WritebackStep) return;
    ::sync_file_range(fd_, static_cast<off_t>(writebackFrom_), static_cast<off_t>(written_ - writebackFrom_),
                      SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = written_;
#endif
}

void TAtomicFileWriter::CopyFrom(int fd, long long offset, size_t length) {
    Write({});
    off_t in = static_cast<off_t>(offset);
    bool kernelCopy = true;
    std::string chunk;
    while (length > 0) {
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(fd, &in, fd_, nullptr, length, 0);
            if (n > 0) {
                length -= static_cast<size_t>(n);
                written_ += static_cast<uint64_t>(n);
                continue;
            }
            if (n == 0) Fail(EIO);
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) Fail(errno);
            kernelCopy = false;  // across file systems or not offered: through a buffer
        }
        chunk.resize(std::min<size_t>(length, FlushSize));
        const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), in);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? errno : EIO);
        in += n;
        length -= static_cast<size_t>(n);
        chunk.resize(static_cast<size_t>(n));
        Write(chunk);
        Write({});
    }
}

// Links an unnamed temporary in beside the target under a name of the
// usual pattern, so that a run killed before the rename leaves it to be
// found and removed like any other.
void TAtomicFileWriter::NameTemporary() {
    const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
    const std::string start = TempPrefix(target_) + std::to_string(::getpid()) + "-";
    const std::string source = "/proc/self/fd/" + std::to_string(fd_);
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint64_t seed = static_cast<uint64_t>(ProcessStartNs) ^ (reinterpret_cast<uintptr_t>(this) << 8);
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = start;
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            name.push_back(Letters[(seed >> 33) % (sizeof Letters - 1)]);
        }
        const std::filesystem::path temp = folder / name;
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = temp;
            return;
        }
        if (errno != EEXIST) Fail(errno);
    }
    Fail(EEXIST);
}

void TAtomicFileWriter::Commit(bool sync) {
    Write({});
    if (sync && ::fdatasync(fd_) != 0 && errno != EINVAL) Fail(errno);
    if (temp_.empty()) NameTemporary();
    if (::close(fd_) != 0) {
        fd_ = -1;
        Fail(errno);
    }
    fd_ = -1;
    RenameOverTarget();
}

void TAtomicFileWriter::CommitWrittenByName() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // The other writer may have replaced the temporary with a file of its own.
    const int fd = ::open(temp_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) Fail(errno);
    KeepOwnerAndMode(fd);
    ::close(fd);
    RenameOverTarget();
}

void TAtomicFileWriter::RenameOverTarget() {
    // Looked at again: a pipe or device put there while we wrote stays too.
    if (const auto reason = NotRegularFileReason(target_)) Fail(*reason);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
    temp_.clear();
}

void WriteFileAtomically(const std::filesystem::path& target, std::string_view content,
                         const std::string& errorText) {
    TAtomicFileWriter writer(target, errorText);
    writer.Write(content);
    writer.Commit();
}

std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& file) {
    try {
        return ResolveLinks(file);
    } catch (int) {
        return std::nullopt;
    }
}

int WriteRefusal(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? RefusedReason(st, file) : 0;
}

namespace {

// Reads the whole file through `grow`, which must return a buffer of at least
// the size asked for with the bytes read so far kept.
template <typename Grow>
size_t ReadAll(const std::filesystem::path& file, const std::string& errorText, bool& exists, Grow grow) {
    exists = false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return 0;
        throw ETrelvixError(TErrorKind::FileRead, errorText, std::strerror(errno));
    }
    exists = true;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw ETrelvixError(TErrorKind::FileRead, errorText, std::strerror(EISDIR));
    }
    size_t capacity = st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
    char* buffer = grow(capacity, 0);
    size_t used = 0;
    for (;;) {
        if (used == capacity) {
            capacity *= 2;
            buffer = grow(capacity, used);
        }
        const ssize_t n = ::read(fd, buffer + used, capacity - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw ETrelvixError(TErrorKind::FileRead, errorText, std::strerror(err));
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    return used;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, const std::string& errorText) {
    out.clear();
    bool exists = false;
    const size_t used = ReadAll(file, errorText, exists, [&out](size_t capacity, size_t) {
        out.resize(capacity);
        return out.data();
    });
    out.resize(used);
    return exists;
}

bool ReadWholeFile(const std::filesystem::path& file, TFileBytes& out, const std::string& errorText) {
    out = {};
    bool exists = false;
    out.size = ReadAll(file, errorText, exists, [&](size_t capacity, size_t used) {
        std::unique_ptr<char[]> bigger(new char[capacity]);  // not zero-filled: read() fills it
        if (used) std::memcpy(bigger.get(), out.data.get(), used);
        out.data = std::move(bigger);
        return out.data.get();
    });
    return exists;
}

namespace {

TFileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace

std::optional<TFileIdentity> IdentityOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return IdentityOf(st);
}

TBlockReader::TBlockReader(const std::filesystem::path& file, std::string errorText)
    : errorText_(std::move(errorText)) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT) return;
        throw ETrelvixError(TErrorKind::FileRead, errorText_, std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            throw ETrelvixError(TErrorKind::FileRead, errorText_, std::strerror(EISDIR));
        }
        if (st.st_size > 0) size_ = static_cast<size_t>(st.st_size);
        identity_ = IdentityOf(st);
    }
}

TBlockReader::~TBlockReader() {
    if (fd_ >= 0) ::close(fd_);
}

size_t TBlockReader::Read(char* into, size_t capacity) {
    if (fd_ < 0) return 0;
    size_t used = 0;
    while (used < capacity) {
        const ssize_t n = ::read(fd_, into + used, capacity - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ETrelvixError(TErrorKind::FileRead, errorText_, std::strerror(errno));
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    return used;
}

}  // namespace trelvix
