// Finding the device library: the places looked in, and what a failure says.
#include "core/device/TDeviceLibrary.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trelvix {
namespace {

TEST(DeviceLibraryTest, LooksBesideTheProgramInTheBuildTreeInTheInstalledFolderThenTheSystem) {
    const std::vector<std::filesystem::path> expected = {
        "/opt/x/bin/libhalvo.so", "/opt/x/halvo/libhalvo.so", "/opt/x/lib/trelvix/libhalvo.so", "libhalvo.so"};
    EXPECT_EQ(expected, TDeviceLibrary::Candidates("/opt/x/bin"));
    EXPECT_EQ(std::vector<std::filesystem::path>{"libhalvo.so"}, TDeviceLibrary::Candidates(""));
}

TEST(DeviceLibraryTest, AFailureSaysWhereItLookedOrWhyTheFoundOneFailed) {
    test::TTempDir temp;
    const std::filesystem::path dir = temp.Path();
    {
        TDeviceLibrary lib;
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
        EXPECT_FALSE(lib.Load({dir / "a" / "libhalvo.so", dir / "libhalvo.so", "libhalvo.so"}));
        EXPECT_NE(std::string::npos, lib.Error().find("could not be loaded: " + (dir / "libhalvo.so").string()))
            << lib.Error();
    }
}

}  // namespace
}  // namespace trelvix
