/*
 * Chooses which library call carries one download. The call with options is used when the library
 * exports it. Otherwise a given device goes to the named-device call, and anything else goes to
 * the oldest port call, whose folder needs a length byte. ReadMemoryImage forwards to the image
 * call with the unit's number.
 */
#include "core/device/DownloadCall.h"

namespace trelvix {

int32_t Download(TDeviceLibrary& lib, const TDownloadOptions& options) {
    const int32_t unit = MeasureUnitNumber(options.Unit);
    // Null, not an empty string, is how the library calls tell "use the port" from "use this
    // device".
    const char* device = options.Device.empty() ? nullptr : options.Device.c_str();
    if (lib.DownloadTo)
        return lib.DownloadTo(options.Port, device, unit, options.DaylightSaving, options.Folder.c_str(),
                              options.FullRead ? HalvoFullRead : 0,
                              options.MemoryCopy.empty() ? nullptr : options.MemoryCopy.c_str());
    if (device && lib.DownloadDevice) return lib.DownloadDevice(device, unit, options.DaylightSaving, options.Folder.c_str());
    // This throws before any library call when the folder is longer than MaxDownloadFolderLength,
    // so no logger is asked with a cut path.
    const std::string text = LengthPrefixedText(options.Folder);
    return lib.Download(options.Port, unit, options.DaylightSaving, reinterpret_cast<const unsigned char*>(text.data()));
}

int32_t ReadMemoryImage(TDeviceLibrary& lib, const std::string& image, const TDownloadOptions& options) {
    return lib.ReadMemoryImage(image.c_str(), MeasureUnitNumber(options.Unit), options.DaylightSaving,
                               options.Folder.c_str());
}

}  // namespace trelvix
