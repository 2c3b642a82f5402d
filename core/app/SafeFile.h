#pragma once
// Replacing a user's file safely: the new content goes to a temporary file in
// the same folder, is flushed to disk and then renamed over the old file, so
// a crash or a full disk leaves either the old file or the new one.
//
// Every temporary is named ".<target name>.trelvix-<pid>-XXXXXX"; those of
// an earlier run that was killed (its process gone) are removed before the
// same target is written again. A symbolic link is written through to
// the file it names; a file the user could not write in place is refused
// ("Permission denied"), and so is anything but a regular file (a pipe, a
// device). The file replaced keeps its owner and group where the user may
// give them, and its mode less set-user-ID and set-group-ID.
//
// An unnamed temporary (where the file system offers one) gets its name
// beside the target only at Commit, just before the rename: many files can
// wait for one sync of the file system, and a process killed meanwhile
// leaves at most the one it was renaming.
#include <sys/types.h>

#include <filesystem>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

class TAtomicFileWriter {
public:
    static constexpr const char* TempMark = ".trelvix-";

    // Opens a temporary file beside `target`, unnamed until Commit when
    // `unnamed` and the file system can. Throws ETrelvixError(FileWrite)
    // with `errorText` (which names the file) and the system's reason.
    TAtomicFileWriter(std::filesystem::path target, std::string errorText, bool unnamed = false);
    ~TAtomicFileWriter();  // removes the temporary file unless committed
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    // Flushes, syncs and renames over the target. `sync` false: the caller
    // has already brought the file to disk (a batch of files synced at once).
    void Commit(bool sync = true);
    // Writes out what is buffered, so that a sync of the file system takes it.
    void Flush() { Write({}); }
    // Appends `length` bytes of the open file `fd` from `offset`, copied by
    // the kernel (shared on file systems that can). Throws as Write does; a
    // file shorter than that fails with EIO.
    void CopyFrom(int fd, long long offset, size_t length);
    // The temporary, for a writer that must open files by name (the zip
    // library writes its archive by name, through a temporary of its own
    // beside it, which keeps this one's name as its start).
    const std::filesystem::path& TempPath() const { return temp_; }
    // Renames the temporary, written by name by another writer, over the target.
    void CommitWrittenByName();
    // The file written: the target with its links followed.
    const std::filesystem::path& Target() const { return target_; }
    // The temporary, open for reading too: for a writer that checks what it
    // wrote before Commit (after Flush).
    int Descriptor() const { return fd_; }

private:
    [[noreturn]] void Fail(int err);
    [[noreturn]] void Fail(std::string reason);
    void KeepOwnerAndMode(int fd);
    void RenameOverTarget();
    void StartWriteback();
    void NameTemporary();
    static constexpr uint64_t WritebackStep = 8 << 20;
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::string errorText_;
    std::string buffer_;
    int fd_ = -1;
    mode_t mode_ = 0;
    std::optional<uid_t> owner_;  // of the file replaced
    gid_t group_ = 0;
    uint64_t written_ = 0;        // bytes written to the temporary by Write
    uint64_t writebackFrom_ = 0;  // where the disk has not been asked to start yet
};

// What a file of this type (st_mode) is, in words: "a regular file", "a
// folder", "a FIFO", "a character device", ...
const char* FileKindText(unsigned mode);

// Why `file` (links followed) is no file to read as a log or to replace:
// "it is a FIFO, not a regular file", "it leads to /dev/null, a character
// device, not a regular file". nullopt for a regular file, a folder (which
// has its own message) and a path that names nothing.
std::optional<std::string> NotRegularFileReason(const std::filesystem::path& file);

void WriteFileAtomically(const std::filesystem::path& target, std::string_view content,
                         const std::string& errorText);

// For files written in place by a library of their own (the plan file, which
// SQLite writes), so they follow the same rules as the files replaced here:
// the file a path finally names, its links followed as the writer follows
// them (a dangling link names the file it would make; nullopt when the links
// loop), and why the writer would refuse to write an existing file (an errno
// value; 0 when it would write it or the file does not exist).
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& file);
int WriteRefusal(const std::filesystem::path& file);

// Whole file into memory; throws ETrelvixError(FileRead) with errorText.
// Returns false (and leaves out empty) when the file does not exist.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, const std::string& errorText);

// The same into a buffer that is not zero-filled first (large logs).
struct TFileBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::string_view View() const { return {data.get(), size}; }
};
bool ReadWholeFile(const std::filesystem::path& file, TFileBytes& out, const std::string& errorText);

// What tells one state of a file from another: a file replaced or written
// to since has another inode, size or modification time.
struct TFileIdentity {
    uint64_t Inode = 0;
    uint64_t Size = 0;
    int64_t ModifiedNs = 0;
    bool operator==(const TFileIdentity&) const = default;
};
// The identity of `file` now; nullopt when it cannot be looked at.
std::optional<TFileIdentity> IdentityOf(const std::filesystem::path& file);

// A file read front to back in blocks, for readers that need not hold it
// whole. Errors throw ETrelvixError(FileRead) with errorText.
class TBlockReader {
public:
    TBlockReader(const std::filesystem::path& file, std::string errorText);
    ~TBlockReader();
    TBlockReader(const TBlockReader&) = delete;
    TBlockReader& operator=(const TBlockReader&) = delete;

    // False when the file does not exist (then Read returns 0).
    bool Exists() const { return fd_ >= 0; }
    // The file's size when opened (a hint only: the file may change).
    size_t SizeHint() const { return size_; }
    // The file's identity when opened.
    const TFileIdentity& Identity() const { return identity_; }
    // Reads up to `capacity` bytes into `into`; 0 at the end of the file.
    size_t Read(char* into, size_t capacity);
    // The next Read starts at byte `offset` of the file.
    void Seek(uint64_t offset);

private:
    std::string errorText_;
    size_t size_ = 0;
    TFileIdentity identity_;
    int fd_ = -1;
};

}  // namespace trelvix
