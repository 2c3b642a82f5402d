#include "core/app/OwnedFile.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::WriteBytes;

// Only a regular file of at most the size asked for is read: a link in its
// place is not followed, a FIFO is not waited on (the test would hang), a
// folder and a file one byte too large give nothing.
TEST(OwnedFile, ReadsOnlyARegularFileWithinTheSize) {
    test::TTempDir dir;
    WriteBytes(dir / "kept", "12345");
    WriteBytes(dir / "empty", "");
    fs::create_symlink(dir / "kept", dir / "link");
    ASSERT_TRUE(test::MakeFifo(dir / "fifo"));
    fs::create_directory(dir / "folder");
    const struct {
        const char* Name;
        uint64_t MaxBytes;
        std::optional<std::string> Bytes;
    } cases[] = {
        {"kept", 5, "12345"},      {"kept", 4, std::nullopt}, {"empty", 0, ""},
        {"link", 5, std::nullopt}, {"fifo", 5, std::nullopt}, {"folder", 5, std::nullopt},
        {"missing", 5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " within " + std::to_string(c.MaxBytes));
        TOwnedFile file(dir / c.Name);
        EXPECT_EQ(file.Read(c.MaxBytes), c.Bytes);
    }
}

// The file stays open for what the reader does next with it.
TEST(OwnedFile, KeepsTheFileOpenAfterTheRead) {
    test::TTempDir dir;
    WriteBytes(dir / "kept", "abc");
    TOwnedFile file(dir / "kept");
    ASSERT_EQ(file.Read(3), "abc");
    EXPECT_EQ(file.Status().st_size, 3);
    struct stat st {};
    EXPECT_EQ(::fstat(file.Descriptor(), &st), 0);
    EXPECT_EQ(st.st_ino, file.Status().st_ino);
    EXPECT_EQ(TOwnedFile(dir / "missing").Descriptor(), -1);
}

}  // namespace
}  // namespace trelvix
