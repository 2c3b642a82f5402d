/*
 * Builds the numbered list of serial ports the program offers. It scans the device folder for tty
 * nodes of three families and maps each to a fixed number range, then numbers devices named in the
 * settings from FirstSettingsPort on. The result is ordered by port number through a map keyed on
 * it. Helpers split and join the settings' ";"-list and read it from the machine settings store,
 * with unreadable settings giving no devices. FillPortSlots turns "COM" names into sorted, unique
 * slot numbers.
 */
#include "core/device/TPortList.h"

#include "core/app/TSettings.h"
#include "core/app/TrelvixError.h"
#include "core/datamodule/TdmVelmora.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>

namespace trelvix {
namespace {

// One kind of tty node: its name prefix, the port number given to device 0, and whether a driver
// must be confirmed under sysfs.
struct TFamily {
    const char* Prefix;
    int First;  // port of device number 0
    bool NeedsDriver;
};

constexpr TFamily Families[] = {{"ttyS", 1, true}, {"ttyUSB", 65, false}, {"ttyACM", 129, false}};
// Each family gets 64 numbers; a node numbered 64 or above is ignored so that ranges never
// overlap.
constexpr int FamilySize = 64;

// A ttyS node exists for every possible 8250 port; only those with hardware
// behind them have a non-zero port type.
bool HasDriver(const std::filesystem::path& sysRoot, const std::string& name) {
    std::error_code ec;
    // Without a driver link there is no hardware behind the node.
    if (!std::filesystem::exists(sysRoot / name / "device" / "driver", ec)) return false;
    std::ifstream type(sysRoot / name / "type");
    int value = 0;
    // An unreadable type file counts as present, since the driver link already exists.
    if (type >> value) return value != 0;
    return true;
}

}  // namespace

std::vector<TSerialPort> MachineSerialPorts(const std::vector<std::string>& namedDevices,
                                            const std::filesystem::path& devRoot,
                                            const std::filesystem::path& sysRoot) {
    std::map<int, std::string> byNumber;
    std::error_code ec;
    // With an error code, a missing or unreadable devRoot gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(devRoot, ec)) {
        const std::string name = entry.path().filename().string();
        for (const TFamily& f : Families) {
            const std::string prefix = f.Prefix;
            // The name must have something after the prefix; a bare "ttyS" is skipped.
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
            int n = -1;
            const char* first = name.data() + prefix.size();
            const char* last = name.data() + name.size();
            const auto [end, err] = std::from_chars(first, last, n);
            // The whole rest must be a number: "ttyUSB3" gives 3 and port 68, while "ttyUSB3x" or
            // "ttyS-1" is skipped.
            if (err != std::errc() || end != last || n < 0 || n >= FamilySize) continue;
            if (f.NeedsDriver && !HasDriver(sysRoot, name)) continue;
            byNumber[f.First + n] = entry.path().string();
        }
    }
    // Named devices take 193, 194, and so on in settings order. Empty items use no number, at most
    // 64 fit, and a named node also found by the scan gets a second number.
    int next = FirstSettingsPort;
    for (const std::string& device : namedDevices) {
        if (device.empty()) continue;
        if (next > MaxPort) break;
        byNumber[next++] = device;
    }
    std::vector<TSerialPort> ports;
    for (const auto& [number, device] : byNumber) ports.push_back({number, device});
    return ports;
}

std::vector<int> FillPortSlots(const std::vector<std::string>& names) {
    // Slots are indexed 0 to MaxPort, so port n is slots[n] directly; index 0 is never set.
    bool slots[MaxPort + 1] = {};
    for (const std::string& name : names) {
        // Any first three characters are dropped unchecked; a name of three or fewer characters
        // has no number.
        if (name.size() <= 3) continue;
        const char* first = name.data() + 3;
        const char* last = name.data() + name.size();
        if (*first == '+') ++first;  // a sign reads as part of a whole number
        long n = 0;
        const auto [end, err] = std::from_chars(first, last, n);
        // "COM0", "COM-3" and "COM3a" fill nothing, and numbers above MaxPort are ignored.
        if (err != std::errc() || end != last || n == 0) continue;
        if (n >= 1 && n <= MaxPort) slots[n] = true;
    }
    std::vector<int> list;
    for (int n = 1; n <= MaxPort; ++n)
        if (slots[n]) list.push_back(n);
    return list;
}

std::string PortDevice(const std::vector<TSerialPort>& ports, int number) {
    for (const TSerialPort& p : ports)
        if (p.Number == number) return p.Device;
    return {};
}

std::vector<std::string> SplitDeviceList(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    // Using <= runs one more pass after a trailing ";", and the empty item from it is dropped. "a;
    // b ;;c" gives a, b, c.
    while (from <= text.size()) {
        size_t to = text.find(';', from);
        if (to == std::string::npos) to = text.size();
        std::string item = text.substr(from, to - from);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        while (!item.empty() && item.front() == ' ') item.erase(0, 1);
        if (!item.empty()) out.push_back(item);
        from = to + 1;
    }
    return out;
}

std::string JoinDeviceList(const std::vector<std::string>& devices) {
    std::string text;
    // Items are written as given; an empty one would leave an empty field.
    for (const std::string& d : devices) text += (text.empty() ? "" : ";") + d;
    return text;
}

std::vector<std::string> ReadNamedSerialDevices(const TRegistryStore& machine, const std::string& keyPath) {
    try {
        // A value of another type is ignored just as a missing one is.
        const auto value = machine.ReadValue(keyPath, SerialDevicesValue);
        if (value && value->type == TRegValue::TType::String) return SplitDeviceList(value->text);
    } catch (const ETrelvixError&) {
        // unreadable settings: no named devices, as for the other settings
    }
    return {};
}

std::vector<std::string> ReadNamedSerialDevices(const std::filesystem::path& settingsFolder) {
    const TRegistryStore machine(settingsFolder / TRegistryStore::MachineHive);
    return ReadNamedSerialDevices(machine, TSettingsStore::KeyPathFor(TdmVelmora::ApplicationTitle));
}

}  // namespace trelvix
