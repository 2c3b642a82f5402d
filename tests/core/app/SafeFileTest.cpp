#include "core/app/SafeFile.h"

#include "tests/core/TestFiles.h"
#include "core/app/TrelvixError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <grp.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const fs::path& file) {
    struct stat st {};
    ::lstat(file.c_str(), &st);
    return st.st_mode;
}

// Small pieces are gathered and large ones written as they come: the file
// holds them all in order whatever their sizes, on each side of the sizes
// where that changes (64 KiB written at once, 1 MiB gathered at most).
TEST(AtomicFileWriter, PiecesOfAnySizeLandInOrder) {
    const std::vector<std::vector<size_t>> cases = {
        {10, (64 << 10) - 1, 5, 64 << 10, 3},
        {(1 << 20) - 1, 1, 2, 1 << 20, 0, (64 << 10) + 1, 7},
        {600 << 10, 600 << 10, 100, (3 << 20) + 5},
    };
    test::TTempDir dir;
    for (const std::vector<size_t>& sizes : cases) {
        std::string all;
        {
            TAtomicFileWriter writer(dir / "pieces", "Cannot write pieces");
            for (size_t size : sizes) {
                std::string piece(size, '\0');
                for (size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (all.size() + i) % 23);
                writer.Write(piece);
                all += piece;
            }
            writer.Commit();
        }
        EXPECT_TRUE(ReadBytes(dir / "pieces") == all) << sizes.size() << " pieces, " << all.size() << " bytes";
    }
}

TEST(AtomicFileWriter, KeepsTheModeOfTheFileItReplaces) {
    test::TTempDir dir;
    WriteBytes(dir / "out.gpx", "old");
    ::chmod((dir / "out.gpx").c_str(), 0640);
    WriteFileAtomically(dir / "out.gpx", "new", "cannot write out.gpx");
    EXPECT_EQ(ReadBytes(dir / "out.gpx"), "new");
    EXPECT_EQ(ModeOf(dir / "out.gpx") & 07777, 0640u);
}

TEST(AtomicFileWriter, WritesThroughASymbolicLinkToItsTarget) {
    test::TTempDir dir;
    fs::create_directory(dir / "real");
    WriteBytes(dir / "real" / "track.gpx", "old");
    ::chmod((dir / "real" / "track.gpx").c_str(), 0600);
    fs::create_symlink("real/track.gpx", dir / "link.gpx");
    fs::create_symlink("link.gpx", dir / "link2.gpx");  // a chain of links ends at the same file
    WriteFileAtomically(dir / "link2.gpx", "new", "cannot write link2.gpx");
    EXPECT_TRUE(fs::is_symlink(dir / "link.gpx"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.gpx"));
    EXPECT_EQ(ReadBytes(dir / "real" / "track.gpx"), "new");
    EXPECT_EQ(ModeOf(dir / "real" / "track.gpx") & 07777, 0600u);
    // A dangling link creates the file it names.
    fs::create_symlink("real/fresh.gpx", dir / "dangling.gpx");
    WriteFileAtomically(dir / "dangling.gpx", "fresh", "cannot write dangling.gpx");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.gpx"));
    EXPECT_EQ(ReadBytes(dir / "real" / "fresh.gpx"), "fresh");
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"dangling.gpx", "link.gpx", "link2.gpx", "real"}));
}

TEST(AtomicFileWriter, RefusesAFileThatCannotBeWrittenInPlace) {
    // Root may write any file, but a file without a single write bit is
    // refused for root too: replacing it would undo the owner's choice.
    test::TTempDir dir;
    WriteBytes(dir / "locked.gpx", "keep me");
    ::chmod((dir / "locked.gpx").c_str(), 0444);
    try {
        WriteFileAtomically(dir / "locked.gpx", "new", "cannot write locked.gpx");
        FAIL() << "a read-only file must not be replaced";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(e.FullMessage(), "cannot write locked.gpx: Permission denied");
    }
    EXPECT_EQ(ReadBytes(dir / "locked.gpx"), "keep me");
    EXPECT_EQ(ModeOf(dir / "locked.gpx") & 07777, 0444u);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"locked.gpx"});
}

// A pipe or a device is never replaced by a plain file, also behind a link:
// the writer refuses it, names what it is, and leaves no temporary.
TEST(AtomicFileWriter, RefusesWhatIsNotARegularFile) {
    test::TTempDir dir;
    fs::create_directory(dir / "real");
    ASSERT_TRUE(test::MakeFifo(dir / "real" / "pipe"));
    fs::create_symlink("real/pipe", dir / "pipe link.gpx");
    const bool device = test::MakeNullDevice(dir / "real" / "null");
    const struct {
        const char* Target;
        std::string Reason;
        mode_t Kind;  // of the node named, unchanged afterwards
    } cases[] = {
        {"real/pipe", "it is a FIFO, not a regular file", S_IFIFO},
        {"pipe link.gpx", "it leads to " + (dir / "real" / "pipe").string() + ", a FIFO, not a regular file",
         S_IFLNK},
        {"real/null", "it is a character device, not a regular file", S_IFCHR},
    };
    for (const auto& c : cases) {
        if (c.Kind == S_IFCHR && !device) continue;  // only root may make a device
        try {
            WriteFileAtomically(dir / c.Target, "new", std::string("cannot write ") + c.Target);
            ADD_FAILURE() << c.Target << " was replaced";
        } catch (const ETrelvixError& e) {
            EXPECT_EQ(e.FullMessage(), std::string("cannot write ") + c.Target + ": " + c.Reason);
        }
        EXPECT_EQ(ModeOf(dir / c.Target) & S_IFMT, c.Kind) << c.Target;
    }
    EXPECT_EQ(ModeOf(dir / "real" / "pipe") & S_IFMT, mode_t{S_IFIFO});
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"pipe link.gpx", "real"}));
    EXPECT_EQ(Entries(dir / "real"), device ? (std::vector<std::string>{"null", "pipe"})
                                            : std::vector<std::string>{"pipe"});
}

TEST(AtomicFileWriter, RefusesAPipePutInPlaceWhileItWrote) {
    test::TTempDir dir;
    WriteBytes(dir / "out.gpx", "old");
    TAtomicFileWriter writer(dir / "out.gpx", "cannot write out.gpx");
    writer.Write("new");
    fs::remove(dir / "out.gpx");
    ASSERT_TRUE(test::MakeFifo(dir / "out.gpx"));
    EXPECT_THROW(writer.Commit(), ETrelvixError);
    EXPECT_EQ(ModeOf(dir / "out.gpx") & S_IFMT, mode_t{S_IFIFO});
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"out.gpx"});
}

// The file replaced keeps its owner and group, never a set-ID bit: both the
// writer's own temporary and one another writer made by name (the zip
// library's).
TEST(AtomicFileWriter, KeepsOwnerAndGroupAndDropsSetIdBits) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    test::TTempDir dir;
    for (const bool byName : {false, true}) {
        const fs::path file = dir / (byName ? "by name.kmz" : "own.gpx");
        WriteBytes(file, "old");
        ASSERT_EQ(::chown(file.c_str(), 4321, 8765), 0);
        ASSERT_EQ(::chmod(file.c_str(), 06754), 0);
        TAtomicFileWriter writer(file, "cannot write");
        if (byName) {
            fs::remove(writer.TempPath());
            WriteBytes(writer.TempPath(), "new");
            writer.CommitWrittenByName();
        } else {
            writer.Write("new");
            writer.Commit();
        }
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u) << file;
        EXPECT_EQ(st.st_gid, 8765u) << file;
        EXPECT_EQ(st.st_mode & 07777, 0754u) << file;
        EXPECT_EQ(ReadBytes(file), "new");
    }
}

// A user who may not give the file away (not root) gets it as theirs; where
// its group cannot be kept either, that group's members lose their own
// bits, and the user's group gets no more than others had.
TEST(AtomicFileWriter, WhereTheGroupCannotBeKeptItsBitsAreOthers) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user and to become a third";
    test::TTempDir dir;
    ::chmod(dir.Path().c_str(), 0777);
    const fs::path file = dir / "shared.gpx";
    WriteBytes(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0676), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // A third user, in neither the owner's group nor root's.
        if (::setgroups(0, nullptr) != 0 || ::setgid(6543) != 0 || ::setuid(6543) != 0) ::_exit(2);
        try {
            WriteFileAtomically(file, "new", "cannot write");
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 6543u);
    EXPECT_EQ(st.st_gid, 6543u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(ReadBytes(file), "new");
}

// A process number that is free: a child that has ended and been reaped.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(AtomicFileWriter, TemporariesHaveOneHiddenFormAndStaleOnesGo) {
    test::TTempDir dir;
    const std::string gone = std::to_string(EndedProcess());
    const std::string alive = std::to_string(::getppid());
    // What a killed run left (its process has ended; libzip's own temporary
    // beside ours among them), and one without a process number from long ago.
    const std::vector<std::string> stale = {".out.gpx.trelvix-" + gone + "-Ab12Cd",
                                            ".out.gpx.trelvix-" + gone + "-Ab12Cd.zZ9xYw", ".out.gpx.trelvix-zzzzzz"};
    for (const std::string& name : stale) WriteBytes(dir / name, "half");
    const timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimes((dir / stale.back()).c_str(), old);
    // Another run writing the same target now keeps its temporary.
    const std::string running = ".out.gpx.trelvix-" + alive + "-Qw12Er";
    WriteBytes(dir / running, "another run's, still going");
    WriteBytes(dir / ".out.gpx.trelvix-fresh1", "no process number, made after this process started");
    WriteBytes(dir / (".other.gpx.trelvix-" + gone + "-Ab12Cd"), "another target's");
    WriteBytes(dir / ".out.gpx.Ab12Cd", "not ours");
    {
        TAtomicFileWriter writer(dir / "out.gpx", "cannot write out.gpx");
        const std::string own = ".out.gpx.trelvix-" + std::to_string(::getpid()) + "-";
        EXPECT_EQ(writer.TempPath().filename().string().substr(0, own.size()), own);
        EXPECT_EQ(writer.TempPath().filename().string().size(), own.size() + 6);
        writer.Write("new");
        writer.Commit();
    }
    std::vector<std::string> expected = {".other.gpx.trelvix-" + gone + "-Ab12Cd", ".out.gpx.Ab12Cd",
                                         ".out.gpx.trelvix-fresh1", running, "out.gpx"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir.Path()), expected);
    EXPECT_EQ(ReadBytes(dir / "out.gpx"), "new");
}

}  // namespace
}  // namespace trelvix
