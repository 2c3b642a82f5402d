#include "core/export/TKmzPacker.h"

#include "tests/core/TestFiles.h"
#include "tests/core/export/ZipEntries.h"
#include "core/app/TrelvixError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

namespace trelvix {
namespace {

namespace fs = std::filesystem;
using test::ReadZip;

// name, stored, bytes
using TEntryList = std::vector<std::tuple<std::string, bool, std::string>>;

TEntryList Entries(const fs::path& archive) {
    TEntryList list;
    for (const test::TZipEntry& e : ReadZip(archive)) {
        EXPECT_EQ(e.Crc, test::Crc32(e.Data)) << e.Name;
        list.emplace_back(e.Name, e.Stored, e.Data);
    }
    return list;
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class KmzPacker : public ::testing::Test {
protected:
    fs::path File(const std::string& name, const std::string& bytes) {
        test::WriteBytes(dir / name, bytes);
        return dir / name;
    }
    test::TTempDir dir;
    fs::path archive = dir / "out.kmz";
    TKmzPacker packer{archive, "Trelvix.kml"};
};

TEST_F(KmzPacker, StoresJpegFilesAndDeflatesTheRestAtTheRoot) {
    const std::string kml(5000, 'k');  // compressible, so deflate shows
    packer.AddFile("a.JPEG", File("a.JPEG", "\xFF\xD8\xFF" "a"));
    packer.AddFile("b.jpg", File("b.jpg", "\xFF\xD8\xFF" "b"));
    packer.AddFile("c.png", File("c.png", std::string(3000, 'c')));
    packer.Pack(kml);
    EXPECT_EQ(Entries(archive), (TEntryList{{"Trelvix.kml", false, kml},
                                            {"a.JPEG", true, "\xFF\xD8\xFF" "a"},
                                            {"b.jpg", true, "\xFF\xD8\xFF" "b"},
                                            {"c.png", false, std::string(3000, 'c')}}));
}

// Two files of one name from two folders each get an entry; the later one
// is numbered before its extension. The same file again keeps its entry.
TEST_F(KmzPacker, FilesOfOneNameFromTwoFoldersEachGetTheirOwnEntry) {
    fs::create_directories(dir / "x");
    fs::create_directories(dir / "y");
    TKmzPacker numbered{archive, "p-3.jpg"};  // a document name the numbering must pass by
    struct TCase {
        std::string name, file, bytes, entry;
    } cases[] = {
        {"p.jpg", "x/p.jpg", "first", "p.jpg"},
        {"q.jpg", "q.jpg", "q", "q.jpg"},
        {"p.jpg", "p.jpg", "second", "p-2.jpg"},
        {"p.jpg", "x/p.jpg", "first", "p.jpg"},    // the same file again
        {"p.jpg", "p.jpg", "second", "p-2.jpg"},   // and again
        {"p-2.jpg", "y/p-2.jpg", "real p-2", "p-2-2.jpg"},
        {"p.jpg", "y/p.jpg", "third", "p-4.jpg"},  // p-3.jpg is the document's
        {"README", "README", "r1", "README"},
        {"README", "x/README", "r2", "README-2"},
        {".jpg", ".jpg", "d1", ".jpg"},
        {".jpg", "x/.jpg", "d2", ".jpg-2"},
    };
    TEntryList expected{{"p-3.jpg", false, "doc"}};
    for (const TCase& c : cases) {
        const bool isNew = !fs::exists(dir / c.file);
        EXPECT_EQ(numbered.AddFile(c.name, File(c.file, c.bytes)), c.entry) << c.file;
        if (isNew) expected.emplace_back(c.entry, TKmzPacker::IsJpegName(c.entry), c.bytes);
    }
    numbered.Pack("doc");
    EXPECT_EQ(Entries(archive), expected);
}

// An old archive is replaced whole, whatever it held; nothing else is left behind.
TEST_F(KmzPacker, ReplacesAnExistingArchive) {
    for (const bool oldIsZip : {true, false}) {
        if (oldIsZip) {
            TKmzPacker old(archive, "Old.kml");
            old.AddFile("old.jpg", File("old.jpg", "old"));
            old.Pack("old document");
        } else {
            test::WriteBytes(archive, "no zip at all");
        }
        packer.Pack("new document");
        EXPECT_EQ(Entries(archive), (TEntryList{{"Trelvix.kml", false, "new document"}}));
    }
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"old.jpg", "out.kmz"}));
}

// A photograph gone by the time of packing: the error names the archive and
// the photograph, the old archive stays as it was and no temporary is left.
TEST_F(KmzPacker, FailedPackLeavesTheOldArchive) {
    test::WriteBytes(archive, "the old archive");
    packer.AddFile("gone.jpg", dir / "gone.jpg");
    try {
        packer.Pack("doc");
        ADD_FAILURE() << "packing a missing photograph must fail";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(e.Kind(), TErrorKind::FileWrite);
        EXPECT_NE(std::string(e.what()).find(archive.string()), std::string::npos) << e.what();
        EXPECT_NE(e.Reason().find((dir / "gone.jpg").string()), std::string::npos) << e.Reason();
    }
    EXPECT_EQ(test::ReadBytes(archive), "the old archive");
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"out.kmz"}));
}

TEST_F(KmzPacker, HoldsOnlyPlainNamesBesideTheDocument) {
    const struct {
        const char* Name;
        bool Holds;
    } cases[] = {{"IMG_0001.JPG", true}, {" ab ", true},  {"", false},  {".", false},
                 {"..", false},          {"a/b.jpg", false}, {"Trelvix.kml", false}, {"trelvix.kml", true},
                 // printable characters only, in well-formed UTF-8
                 {"Caf\xC3\xA9 \xE6\x97\x85.jpg", true}, {"..\\up.jpg", false}, {"a\\b.jpg", false},
                 {"a\x1B[2J.jpg", false}, {"tab\t.jpg", false}, {"del\x7F.jpg", false}, {"c1\xC2\x9B.jpg", false},
                 {"latin\xE9.jpg", false}, {"cut\xE6\x97", false}, {"over\xC0\xAF.jpg", false}};
    for (const auto& c : cases) EXPECT_EQ(packer.CanHold(c.Name), c.Holds) << '"' << c.Name << '"';
}


// The archive is written as every replaced file is: through a link, never
// over a read-only file, and a killed run's temporary goes before the next.
TEST_F(KmzPacker, ReplacesLikeEveryOtherWriterAndLeavesNoTemporary) {
    fs::create_directories(dir / "real");
    test::WriteBytes(dir / "real" / "out.kmz", "old");
    fs::create_symlink("real/out.kmz", archive);
    test::WriteBytes(dir / ".out.kmz.trelvix-AbCdEf", "left by a killed run");
    test::WriteBytes(dir / "real" / ".out.kmz.trelvix-AbCdEf.x1Y2z3", "libzip's, left by a killed run");
    const timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimes((dir / ".out.kmz.trelvix-AbCdEf").c_str(), old);
    ::utimes((dir / "real" / ".out.kmz.trelvix-AbCdEf.x1Y2z3").c_str(), old);
    packer.Pack("doc");
    EXPECT_TRUE(fs::is_symlink(archive));
    EXPECT_EQ(Entries(dir / "real" / "out.kmz"), (TEntryList{{"Trelvix.kml", false, "doc"}}));
    EXPECT_EQ(FolderNames(dir / "real"), std::vector<std::string>{"out.kmz"});
    // The stale temporary beside the link is for another name: the file the link names.
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{".out.kmz.trelvix-AbCdEf", "out.kmz", "real"}));

    fs::remove(archive);
    test::WriteBytes(archive, "read-only");
    ::chmod(archive.c_str(), 0444);
    try {
        packer.Pack("doc");
        FAIL() << "a read-only archive must not be replaced";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(e.Reason(), "Permission denied");
    }
    EXPECT_EQ(test::ReadBytes(archive), "read-only");
}

}  // namespace
}  // namespace trelvix
