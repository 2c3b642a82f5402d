#include "tool/DeviceLink.h"

#include "core/app/TrelvixError.h"
#include "core/device/TPortList.h"

#include <cstdio>

namespace trelvix::tool {

TPortChoice TakePortChoice(TArgs& args) {
    TPortChoice c;
    const auto port = args.TakeValue("--port");
    const auto device = args.TakeValue("--device");
    if (port && device) throw EUsage("give --port or --device, not both");
    if (port) {
        c.Port = ParseWhole(*port, "--port");
        if (c.Port < 1 || c.Port > 256) throw EUsage("--port must be a port number from 1 to 256");
    }
    if (device) {
        if (device->empty()) throw EUsage("--device needs a device path");
        c.Device = *device;
    }
    return c;
}

void LoadDeviceLibrary(TDeviceLibrary& lib) {
    if (!lib.Load(TDeviceLibrary::Candidates(TDeviceLibrary::ProgramFolder())))
        throw ETrelvixError(TErrorKind::Device, lib.Error());
    // The ports named in the settings are numbered as `ports` lists them.
    if (lib.SetDevices) lib.SetDevices(JoinDeviceList(ReadNamedSerialDevices(TRegistryStore::DefaultFolder())).c_str());
}

void ShowProgressOnStderr(TDeviceLibrary& lib) {
    if (!lib.SetProgress) return;
    lib.SetProgress(
        [](void*, int32_t done, int32_t total) {
            std::fprintf(stderr, "Downloading: block %d of %d%s", done, total, done == total ? "\n" : "\r");
            std::fflush(stderr);
        },
        nullptr);
}

void DeviceFailure(const TDeviceLibrary& lib, const std::string& what, int32_t code) {
    std::string reason = lib.LastMessage ? lib.LastMessage() : "";
    if (reason.empty()) reason = "the device library reported " + std::to_string(code);
    throw ETrelvixError(TErrorKind::Device, what + " failed", reason);
}

}  // namespace trelvix::tool
