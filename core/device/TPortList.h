#pragma once
// The serial port list: which serial devices the machine has, under which
// port number each is offered, and the list box's filling rule.
//
// Numbering (ports 1 to 256, the numbers a user picks and the device library
// receives):
//   /dev/ttyS<n>    -> n + 1     (n 0..63:  ports 1..64; only ports with a driver)
//   /dev/ttyUSB<n>  -> 65 + n    (n 0..63:  ports 65..128)
//   /dev/ttyACM<n>  -> 129 + n   (n 0..63:  ports 129..192)
//   device paths named in the settings, in their order -> 193, 194, ... 256
// A device whose number falls outside 1..256 is not offered.
#include "core/app/TRegistryStore.h"

#include <filesystem>
#include <string>
#include <vector>

namespace trelvix {

struct TSerialPort {
    int Number = 0;
    std::string Device;
    // The name as the port table knows it, "COM" + number.
    std::string Name() const { return "COM" + std::to_string(Number); }
};

constexpr int MaxPort = 256;
constexpr int FirstSettingsPort = 193;

// The serial devices of the machine, then the named ones, numbered by the
// rule above, in ascending number. devRoot and sysRoot are parameters for
// the tests ("/dev" and "/sys/class/tty" otherwise).
std::vector<TSerialPort> MachineSerialPorts(const std::vector<std::string>& namedDevices = {},
                                            const std::filesystem::path& devRoot = "/dev",
                                            const std::filesystem::path& sysRoot = "/sys/class/tty");

// The list box's filling rule: each name ("COM3") less its first three
// characters, read as a whole number n other than 0 within 1..256, fills
// slot n; the filled slots in ascending order, each once.
std::vector<int> FillPortSlots(const std::vector<std::string>& names);

// The device of a port number, empty when no such port exists.
std::string PortDevice(const std::vector<TSerialPort>& ports, int number);

// The settings value that names extra devices: paths separated by ";".
std::vector<std::string> SplitDeviceList(const std::string& text);
// The other way, as the device library takes them.
std::string JoinDeviceList(const std::vector<std::string>& devices);
constexpr const char* SerialDevicesValue = "SerialDevices";
// The named devices from the settings key; none when the value is missing,
// not a text, or the settings cannot be read.
std::vector<std::string> ReadNamedSerialDevices(const TRegistryStore& machine, const std::string& keyPath);
// The same from the program's settings in `settingsFolder`, for a reader
// other than the program (the tool), so both offer the same ports.
std::vector<std::string> ReadNamedSerialDevices(const std::filesystem::path& settingsFolder);

}  // namespace trelvix
