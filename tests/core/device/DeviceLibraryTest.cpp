// Finding the device library: the places looked in, and what a failure says;
// the folder text the port download takes.
#include "core/device/TDeviceLibrary.h"
#include "core/app/TrelvixError.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trelvix {
namespace {

// For a program folder, the search goes: that folder, then a halvo folder beside it, then
// lib/trelvix under its parent, and last the bare name for the system search.
TEST(DeviceLibraryTest, LooksBesideTheProgramInTheBuildTreeInTheInstalledFolderThenTheSystem) {
    const std::vector<std::filesystem::path> expected = {
        "/opt/x/bin/libhalvo.so", "/opt/x/halvo/libhalvo.so", "/opt/x/lib/trelvix/libhalvo.so", "libhalvo.so"};
    EXPECT_EQ(expected, TDeviceLibrary::Candidates("/opt/x/bin"));
    // With no program folder, only the system search is left.
    EXPECT_EQ(std::vector<std::filesystem::path>{"libhalvo.so"}, TDeviceLibrary::Candidates(""));
}

TEST(DeviceLibraryTest, AFailureSaysWhereItLookedOrWhyTheFoundOneFailed) {
    test::TTempDir temp;
    const std::filesystem::path dir = temp.Path();
    {
        TDeviceLibrary lib;
        // Neither folder exists and the bare name is not found either, so the message lists both
        // folders and then the system path.
        EXPECT_FALSE(lib.Load({dir / "a" / "libhalvo.so", dir / "b" / "libhalvo.so", "libhalvo.so"}));
        EXPECT_FALSE(lib.Loaded());
        EXPECT_EQ("The device library libhalvo.so could not be loaded: it was not found (looked in " +
                      (dir / "a").string() + ", " + (dir / "b").string() + ", the system's library path)",
                  lib.Error());
    }
    {
        // A file of that name that is no library: the loader's reason, naming the file.
        std::ofstream(dir / "libhalvo.so") << "not a library\n";
        TDeviceLibrary lib;
        // The second candidate exists but is not a library. The error quotes the loader's reason
        // with that file's path, instead of the not-found list.
        EXPECT_FALSE(lib.Load({dir / "a" / "libhalvo.so", dir / "libhalvo.so", "libhalvo.so"}));
        EXPECT_NE(std::string::npos, lib.Error().find("could not be loaded: " + (dir / "libhalvo.so").string()))
            << lib.Error();
    }
}

TEST(DeviceLibraryTest, TheFolderTextTakesAPathOfAtMost255CharactersWholeAndRefusesALongerOne) {
    // One length byte comes first and then the text, so 255 is the longest path that fits. For
    // 255, text[0] is 255 and the size is 256.
    for (const size_t length : {size_t{0}, size_t{1}, size_t{254}, size_t{255}}) {
        const std::string folder(length, 'f');
        const std::string text = LengthPrefixedText(folder);
        ASSERT_EQ(text.size(), length + 1);
        EXPECT_EQ(static_cast<unsigned char>(text[0]), length);
        EXPECT_EQ(text.substr(1), folder);
    }
    // 256 characters cannot fit in one byte, so LengthPrefixedText throws an Argument error naming
    // the whole path.
    for (const size_t length : {size_t{256}, size_t{300}}) {
        const std::string folder(length, 'f');
        try {
            LengthPrefixedText(folder);
            ADD_FAILURE() << length << " characters were taken";
        } catch (const ETrelvixError& e) {
            EXPECT_EQ(e.Kind(), TErrorKind::Argument);
            EXPECT_EQ(std::string(e.what()), "The folder's path is longer than 255 characters: " + folder);
        }
    }
}

}  // namespace
}  // namespace trelvix
