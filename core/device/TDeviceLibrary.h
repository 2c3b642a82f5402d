#pragma once
// The device library (libhalvo.so), loaded at run time so that the program
// runs without it and says so when a download is asked for.
//
// Its C calls: Download and Purge, which every version of the library has,
// and a few more for the command-line tool, cancelling and clear messages.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
// Writes folder/gps_log.nav; below 0 failed, otherwise the memory usage in
// percent. folder: one length byte, then at most 255 characters.
using THalvoDownload = int32_t (*)(int32_t port, int32_t unit, double daylightSaving, const unsigned char* folder);
using THalvoPurge = void (*)(int32_t port);
// The same on a named device; folder as a C string.
using THalvoDownloadDevice = int32_t (*)(const char* device, int32_t unit, double daylightSaving, const char* folder);
// Erase with a result: 0 done, below 0 failed.
using THalvoPurgeDevice = int32_t (*)(int32_t port, const char* device);
// The reason of the calling thread's last failure, empty after a success.
using THalvoLastMessage = const char* (*)();
// Devices named in the settings (";"-separated), numbered from port 193.
using THalvoSetDevices = void (*)(const char* devices);
// Blocks received so far and in all, called from the calling thread.
using THalvoProgress = void (*)(void* context, int32_t done, int32_t total);
using THalvoSetProgress = void (*)(THalvoProgress progress, void* context);
// How long the logger may take to answer, in milliseconds (default 2000).
using THalvoSetTimeout = void (*)(int32_t milliseconds);
// Asks the download running on another thread to stop after the block in
// hand; that call then returns -7 with logging switched back on when it was
// on and the previous log untouched. A cancel while nothing runs is dropped.
// Safe to call from a signal handler.
using THalvoCancel = void (*)();
// What the calling thread's last successful download found: the points it
// wrote and the damaged records it skipped.
using THalvoLastCount = int32_t (*)();
// The file the previous log was kept as by the calling thread's last
// download (relative to its folder: history/gps_log-YYYYMMDD-HHMMSS.nav),
// empty when nothing was kept.
using THalvoLastKept = const char* (*)();
}

namespace trelvix {

// The result of a download stopped by THalvoCancel.
constexpr int32_t HalvoCancelledResult = -7;

class TDeviceLibrary {
public:
    static constexpr const char* FileName = "libhalvo.so";
    // The installed layout: PREFIX/bin/<program> and PREFIX/lib/trelvix/libhalvo.so,
    // a private folder, so the library stays out of the system's search path.
    static constexpr const char* InstalledFolder = "lib/trelvix";

    TDeviceLibrary() = default;
    ~TDeviceLibrary();
    TDeviceLibrary(const TDeviceLibrary&) = delete;
    TDeviceLibrary& operator=(const TDeviceLibrary&) = delete;

    // Loads the first candidate that loads; false with Error() saying why
    // the last one found failed, or, when none was found, where it looked.
    bool Load(const std::vector<std::filesystem::path>& candidates);
    bool Loaded() const { return handle_ != nullptr; }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& Path() const { return path_; }

    // Where the program looks: beside the program, in the build tree's
    // halvo folder beside it, in the installed private folder, then the
    // system's library path.
    static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& programFolder);
    static std::filesystem::path ProgramFolder();

    THalvoDownload Download = nullptr;
    THalvoPurge Purge = nullptr;
    THalvoDownloadDevice DownloadDevice = nullptr;
    THalvoPurgeDevice PurgeDevice = nullptr;
    THalvoLastMessage LastMessage = nullptr;
    THalvoSetDevices SetDevices = nullptr;
    THalvoSetProgress SetProgress = nullptr;
    THalvoSetTimeout SetTimeout = nullptr;
    THalvoCancel Cancel = nullptr;
    THalvoLastCount LastPoints = nullptr;
    THalvoLastCount LastSkipped = nullptr;
    THalvoLastKept LastKept = nullptr;

private:
    void* handle_ = nullptr;
    std::string error_;
    std::filesystem::path path_;
};

// The longest folder path Download takes: its length byte says at most 255.
// Callers check a folder against it before they ask the logger.
inline constexpr size_t MaxDownloadFolderLength = 255;

// The folder argument of Download: one length byte, then the text. A longer
// text throws ETrelvixError (Argument) rather than being cut: a cut path
// would name another folder, and the log would be written there.
std::string LengthPrefixedText(const std::string& text);

}  // namespace trelvix
