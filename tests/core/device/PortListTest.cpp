// The serial port list: the filling rule and the machine's devices.
#include "core/device/TPortList.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trelvix {
namespace {

struct TFillCase {
    std::vector<std::string> Names;
    std::vector<int> List;
};

TEST(PortListTest, FillingRule) {
    // The first three characters are dropped and the rest must be a number from 1 to 256. The list
    // comes out sorted with duplicates removed, so COM3 appears once.
    const TFillCase cases[] = {
        {{"COM3", "COM1", "COM3", "COM12"}, {1, 3, 12}},
        {{"COM0"}, {}},
        {{"COM300", "COM257"}, {}},
        {{"COMx", "COM", "COM3a", "COM-2", ""}, {}},
        {{"COM256", "COM1", "XYZ7"}, {1, 7, 256}},  // only the first three characters are dropped
    };
    for (const TFillCase& c : cases) EXPECT_EQ(c.List, FillPortSlots(c.Names)) << ::testing::PrintToString(c.Names);
}

TEST(PortListTest, MachineDevicesAreNumberedByFamilyThenNamedDevices) {
    test::TTempDir temp;
    const std::filesystem::path root = temp.Path();
    const auto dev = root / "dev", sys = root / "sys";
    std::filesystem::create_directories(dev);
    // ttyUSB64, ttyUSBx and tty5 are left out. ttyUSB64 would fall outside its family's block; the
    // other two have no number or no known family.
    for (const char* name : {"ttyS0", "ttyS1", "ttyS4", "ttyUSB0", "ttyUSB2", "ttyACM1", "ttyUSB64", "ttyUSBx", "tty5"})
        std::ofstream(dev / name).put('\n');
    // ttyS0 has hardware, ttyS1 a driver but no port (type 0), ttyS4 no driver.
    for (const char* name : {"ttyS0", "ttyS1"}) {
        // ttyS1 gets a driver but type 0, and ttyS4 gets no sys entry, so only ttyS0 counts as a
        // real port.
        std::filesystem::create_directories(sys / name / "device" / "driver");
        std::ofstream(sys / name / "type") << (std::string(name) == "ttyS0" ? "4\n" : "0\n");
    }
    // ttyS starts at 1, ttyUSB at 65 and ttyACM at 129, each adding its index. Listed devices
    // follow from 193 in order, skipping the empty entry.
    const std::vector<TSerialPort> ports = MachineSerialPorts({"/dev/pts/7", "", "/tmp/other"}, dev, sys);
    std::vector<std::pair<int, std::string>> got;
    for (const TSerialPort& p : ports) got.emplace_back(p.Number, std::filesystem::path(p.Device).filename().string());
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "ttyS0"}, {65, "ttyUSB0"}, {67, "ttyUSB2"}, {130, "ttyACM1"}, {193, "7"}, {194, "other"}};
    EXPECT_EQ(expected, got);
    EXPECT_EQ("COM130", ports[3].Name());
    EXPECT_EQ((dev / "ttyUSB2").string(), PortDevice(ports, 67));
    // A number with no device gives an empty string.
    EXPECT_EQ("", PortDevice(ports, 2));
}

TEST(PortListTest, DeviceListSetting) {
    // The text is split at semicolons, ends are trimmed and empty items dropped, while a space
    // inside a path is kept.
    EXPECT_EQ((std::vector<std::string>{"/dev/pts/3", "/dev/x y"}), SplitDeviceList(" /dev/pts/3 ;;/dev/x y;"));
    EXPECT_TRUE(SplitDeviceList("").empty());
}

}  // namespace
}  // namespace trelvix
