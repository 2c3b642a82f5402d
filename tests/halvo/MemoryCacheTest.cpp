// The kept memory's file under the name the program owns: read and written
// only as a regular file of that name, never through a link put there, and
// never read whole before its size shows it could be a cache.
#include "halvo/log/MemoryCache.h"
#include "tests/halvo/HalvoTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace trelvix::halvo {
namespace {

using test::ReadText;

const TMemoryCache Sound{"AXN_1.0,0001,TEST,1.0,200000", 0x200000, std::vector<uint8_t>(5000, 0x5A)};

class MemoryCacheTest : public ::testing::Test {
protected:
    test::TScratchDir dir_;
    std::filesystem::path folder_ = dir_ / "work";
    std::filesystem::path outside_ = dir_ / "outside";
    std::filesystem::path file_ = MemoryCachePath(folder_, Sound.Identity);
    void SetUp() override {
        std::filesystem::create_directories(folder_);
        std::filesystem::create_directories(outside_);
    }
};

TEST_F(MemoryCacheTest, AWrittenCacheReadsBack) {
    WriteMemoryCache(file_, Sound);
    const auto read = ReadMemoryCache(file_);
    ASSERT_TRUE(read);
    EXPECT_EQ(Sound.Identity, read->Identity);
    EXPECT_EQ(Sound.FlashSize, read->FlashSize);
    EXPECT_EQ(Sound.Bytes, read->Bytes);
}

// A sound cache elsewhere, linked under our name, is not ours to trust.
TEST_F(MemoryCacheTest, ALinkUnderItsNameIsNoCache) {
    WriteMemoryCache(outside_ / "sound.memory", Sound);
    std::filesystem::create_symlink(outside_ / "sound.memory", file_);
    EXPECT_FALSE(ReadMemoryCache(file_));
}

// Writing replaces the link itself; what it pointed to stays as it was.
TEST_F(MemoryCacheTest, WritingReplacesALinkNotTheFileItNames) {
    const std::string users = "a user's own file\n";
    std::ofstream(outside_ / "notes.txt") << users;
    std::filesystem::create_symlink(outside_ / "notes.txt", file_);
    WriteMemoryCache(file_, Sound);
    EXPECT_EQ(users, ReadText(outside_ / "notes.txt"));
    EXPECT_FALSE(std::filesystem::is_symlink(file_));
    const auto read = ReadMemoryCache(file_);
    ASSERT_TRUE(read);
    EXPECT_EQ(Sound.Bytes, read->Bytes);
}

long PeakMemoryKiB() {
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A 1 GiB file (sparse: no disk) under the name is refused by its size, not
// read whole first; either way it is no cache.
TEST_F(MemoryCacheTest, AHugeFileIsRefusedBeforeItIsRead) {
    constexpr off_t GiB = off_t{1} << 30;
    { std::ofstream(file_) << "TRVXMEM1"; }
    ASSERT_EQ(0, ::truncate(file_.c_str(), GiB));
    const long before = PeakMemoryKiB();
    EXPECT_FALSE(ReadMemoryCache(file_));
    EXPECT_LT(PeakMemoryKiB() - before, 256 * 1024) << "KiB taken to refuse the file";
}

// A FIFO under the name would wait for a writer for ever if opened plainly.
TEST_F(MemoryCacheTest, AFifoOrAFolderIsNoCache) {
    ASSERT_EQ(0, ::mkfifo(file_.c_str(), 0600));
    EXPECT_FALSE(ReadMemoryCache(file_));
    std::filesystem::remove(file_);
    std::filesystem::create_directory(file_);
    EXPECT_FALSE(ReadMemoryCache(file_));
}

}  // namespace
}  // namespace trelvix::halvo
