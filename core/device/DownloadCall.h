#pragma once
// One download as the window and trelvix-tool ask for it, handed whole to
// the device library's newest call that it has.
#include "core/app/MeasureUnit.h"
#include "core/device/TDeviceLibrary.h"

#include <cstdint>
#include <string>

namespace trelvix {

struct TDownloadOptions {
    int32_t Port = 0;        // 0: the first logger that answers
    std::string Device;      // this device instead of the port, when given
    TMeasureUnit Unit = TMeasureUnit::Metric;
    double DaylightSaving = 0.0;  // the log's hours from UTC, when the library was given no zone
    std::string Folder;      // where gps_log.nav goes
    bool FullRead = false;   // the whole used memory, not only what is new
    std::string MemoryCopy;  // where the raw memory read is saved; empty: nowhere
};

// The download with options when the library has it; otherwise the call on
// a named device, otherwise the first call on the port (both read the whole
// memory and keep no copy). Results as THalvoDownloadTo's. The first call's
// folder longer than MaxDownloadFolderLength throws ETrelvixError (Argument):
// callers check it first to say so in their own words.
int32_t Download(TDeviceLibrary& lib, const TDownloadOptions& options);

// A memory image into the options' folder, in their unit and hours (the
// port, device and read flags are not used); the library must have the call.
int32_t ReadMemoryImage(TDeviceLibrary& lib, const std::string& image, const TDownloadOptions& options);

}  // namespace trelvix
