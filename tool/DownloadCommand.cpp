// trelvix-tool download [--port N|--device PATH] [--unit 0|1|2] [--tz ZONE]
// [--full] [--save-memory FILE.bin] DIR: the logger's log into
// DIR/gps_log.nav through the device library; prints the memory usage, what
// was read from the logger when the last download's memory served for the
// rest, the damaged records skipped, and where the
// previous log was kept.
#include "tool/DeviceLink.h"
#include "core/app/FileNameText.h"
#include "tool/ToolCommands.h"
#include "core/app/TrelvixError.h"

#include <cstdio>
#include <filesystem>

namespace trelvix::tool {

int RunDownload(TArgs& args) {
    const TPortChoice port = TakePortChoice(args);
    const TLogOptions log = TakeLogOptions(args);
    const bool full = args.TakeFlag("--full");
    const auto memoryCopy = args.TakeValue("--save-memory");
    if (memoryCopy && memoryCopy->empty()) throw EUsage("--save-memory needs a file name");
    std::string folder = args.Rest(1)[0];
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();

    const bool byDevice = !port.Device.empty();
    TDeviceLibrary lib;
    LoadDeviceLibrary(lib);
    if ((full || memoryCopy) && !lib.DownloadTo)
        throw ETrelvixError(TErrorKind::Device, "The device library " + FileNameText(lib.Path()) +
                                                    " is too old for --full and --save-memory");
    if (!(byDevice && (lib.DownloadDevice || lib.DownloadTo)) && folder.size() > MaxDownloadFolderLength)
        throw EUsage("the folder's path is longer than 255 characters");
    SetLogZone(lib, log);
    ShowProgressOnStderr(lib);
    const TCancelOnSignal signals(lib);
    int32_t result = HalvoCancelledResult;
    // A signal before the call would be dropped by the library: none is made.
    if (signals.Signal() == 0) {
        if (lib.DownloadTo) {
            result = lib.DownloadTo(port.Port, byDevice ? port.Device.c_str() : nullptr, log.Unit, log.Hours(),
                                    folder.c_str(), full ? HalvoFullRead : 0,
                                    memoryCopy ? memoryCopy->c_str() : nullptr);
        } else if (byDevice && lib.DownloadDevice) {
            result = lib.DownloadDevice(port.Device.c_str(), log.Unit, log.Hours(), folder.c_str());
        } else {
            const std::string text = LengthPrefixedText(folder);
            result = lib.Download(port.Port, log.Unit, log.Hours(), reinterpret_cast<const unsigned char*>(text.data()));
        }
    }
    // A download that finished before the signal could stop it stands.
    if (result < 0 && signals.Signal()) return SignalledExit(lib, "Download", signals.Signal());
    if (result < 0) DeviceFailure(lib, "Download", result);
    std::fprintf(stderr, "Wrote %s\n", FileNameText(std::filesystem::path(folder) / "gps_log.nav").c_str());
    if (memoryCopy) std::fprintf(stderr, "Wrote %s\n", FileNameText(*memoryCopy).c_str());
    std::printf("Memory usage: %d%%\n", result);
    if (lib.LastFromCache && lib.LastFromCache() && lib.LastBytesRead)
        std::printf("Read %d bytes from the logger, the rest of its memory from the last download\n",
                    lib.LastBytesRead());
    PrintFindings(lib);
    return ExitDone;
}

}  // namespace trelvix::tool
