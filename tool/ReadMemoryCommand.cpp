// trelvix-tool read-memory FILE.bin DIR [--unit 0|1|2] [--tz ZONE]: a saved
// logger memory (from download --save-memory, or the whole flash saved by
// another MTK tool) into DIR/gps_log.nav exactly as a download of that
// memory would write it.
#include "tool/DeviceLink.h"
#include "core/app/FileNameText.h"
#include "tool/ToolCommands.h"
#include "core/app/TrelvixError.h"

#include <cstdio>
#include <filesystem>

namespace trelvix::tool {

int RunReadMemory(TArgs& args) {
    const TLogOptions log = TakeLogOptions(args);
    const std::vector<std::string> files = args.Rest(2);
    TDeviceLibrary lib;
    LoadDeviceLibrary(lib);
    if (!lib.ReadMemoryImage)
        throw ETrelvixError(TErrorKind::Device,
                            "The device library " + FileNameText(lib.Path()) + " cannot read memory images");
    SetLogZone(lib, log);
    const int32_t result = lib.ReadMemoryImage(files[0].c_str(), log.Unit, log.Hours(), files[1].c_str());
    if (result < 0) DeviceFailure(lib, "Reading the memory image " + FileNameText(files[0]), result);
    std::fprintf(stderr, "Wrote %s\n", FileNameText(std::filesystem::path(files[1]) / "gps_log.nav").c_str());
    PrintFindings(lib);
    return ExitDone;
}

}  // namespace trelvix::tool
