// trelvix-tool ports: the machine's serial ports as the port list numbers
// them, one "NUMBER DEVICE" line each, the devices named in the program's
// settings (SerialDevices) among them, as the window offers them.
#include "tool/ToolCommands.h"
#include "core/device/TPortList.h"

#include <cstdio>

namespace trelvix::tool {

int RunPorts(TArgs& args) {
    args.Rest(0);
    for (const TSerialPort& p : MachineSerialPorts(ReadNamedSerialDevices(TRegistryStore::DefaultFolder())))
        std::printf("%d %s\n", p.Number, p.Device.c_str());
    return ExitDone;
}

}  // namespace trelvix::tool
