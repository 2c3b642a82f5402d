// trelvix-tool purge [--port N|--device PATH]: erases the logger's log.
#include "tool/DeviceLink.h"
#include "tool/ToolCommands.h"

#include <cstdio>

namespace trelvix::tool {

int RunPurge(TArgs& args) {
    const TPortChoice port = TakePortChoice(args);
    args.Rest(0);
    TDeviceLibrary lib;
    LoadDeviceLibrary(lib);
    if (!lib.PurgeDevice) {
        // A library with only the two original calls: erase without a result.
        lib.Purge(port.Port);
        return ExitDone;
    }
    const TCancelOnSignal signals(lib);
    const int32_t result = signals.Signal() ? HalvoCancelledResult
                                            : lib.PurgeDevice(port.Port, port.Device.empty() ? nullptr : port.Device.c_str());
    if (result < 0 && signals.Signal()) return SignalledExit(lib, "Erasing the log", signals.Signal());
    if (result < 0) DeviceFailure(lib, "Erasing the log", result);
    std::fprintf(stderr, "The logger's log is erased\n");
    return ExitDone;
}

}  // namespace trelvix::tool
