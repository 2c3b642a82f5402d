// trelvix-tool download [--port N|--device PATH] [--unit 0|1|2] [--tz H] DIR:
// the logger's log into DIR/gps_log.nav through the device library; prints
// the memory usage, the damaged records skipped, and where the previous log
// was kept.
#include "tool/DeviceLink.h"
#include "tool/ToolCommands.h"
#include "core/app/NumberFormat.h"

#include <cstdio>
#include <filesystem>

namespace trelvix::tool {
namespace {

// What the library says of the download it just made (a library without
// these calls says nothing).
void PrintFindings(const TDeviceLibrary& lib) {
    const int32_t skipped = lib.LastSkipped ? lib.LastSkipped() : 0;
    if (skipped > 0)
        std::printf("%d damaged record%s skipped\n", skipped, skipped == 1 ? " was" : "s were");
    const std::string kept = lib.LastKept ? lib.LastKept() : "";
    if (lib.LastPoints && lib.LastPoints() == 0)
        std::printf("The logger holds no points%s%s\n", kept.empty() ? "" : "; the previous log was kept as ",
                    kept.c_str());
    else if (!kept.empty())
        std::printf("The previous log was kept as %s\n", kept.c_str());
}

}  // namespace

int RunDownload(TArgs& args) {
    const TPortChoice port = TakePortChoice(args);
    const int32_t unit = MeasureUnitNumber(TakeMeasureUnit(args));
    double hours = 0;
    if (const auto tz = args.TakeValue("--tz")) {
        const auto value = TryStrToFloat(*tz);
        if (!value || *value < -24 || *value > 24) throw EUsage("--tz must be a number of hours from -24 to 24");
        hours = *value;
    }
    std::string folder = args.Rest(1)[0];
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();

    const bool byDevice = !port.Device.empty();
    TDeviceLibrary lib;
    LoadDeviceLibrary(lib);
    if (!(byDevice && lib.DownloadDevice) && folder.size() > MaxDownloadFolderLength)
        throw EUsage("the folder's path is longer than 255 characters");
    ShowProgressOnStderr(lib);
    const TCancelOnSignal signals(lib);
    int32_t result = HalvoCancelledResult;
    // A signal before the call would be dropped by the library: none is made.
    if (signals.Signal() == 0) {
        if (byDevice && lib.DownloadDevice) {
            result = lib.DownloadDevice(port.Device.c_str(), unit, hours, folder.c_str());
        } else {
            const std::string text = LengthPrefixedText(folder);
            result = lib.Download(port.Port, unit, hours, reinterpret_cast<const unsigned char*>(text.data()));
        }
    }
    // A download that finished before the signal could stop it stands.
    if (result < 0 && signals.Signal()) return SignalledExit(lib, "Download", signals.Signal());
    if (result < 0) DeviceFailure(lib, "Download", result);
    std::fprintf(stderr, "Wrote %s\n", (std::filesystem::path(folder) / "gps_log.nav").c_str());
    std::printf("Memory usage: %d%%\n", result);
    PrintFindings(lib);
    return ExitDone;
}

}  // namespace trelvix::tool
