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
// The time zone later downloads and image reads write their times in (an
// IANA name, "+05:30", or hours); their hours argument is then not used.
// Null or empty: the hours again. 0 done, -6 an unknown zone (the reason in
// the last message).
using THalvoSetTimeZone = int32_t (*)(const char* zone);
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
// A download with options: the device when not null, otherwise the port (0:
// the first logger that answers); folder as a C string. flags: see
// HalvoFullRead. memoryCopy, when not null, receives the raw memory read
// (before it is parsed, so that a memory the library cannot read is kept
// too). Results as Download's.
using THalvoDownloadTo = int32_t (*)(int32_t port, const char* device, int32_t unit, double daylightSaving,
                                     const char* folder, int32_t flags, const char* memoryCopy);
// A memory image (saved by a download, or the whole flash saved by another
// MTK tool) into folder/gps_log.nav as a download of that memory would
// write it; 0 done, below 0 failed as a download fails.
using THalvoReadMemoryImage = int32_t (*)(const char* image, int32_t unit, double daylightSaving, const char* folder);
// How the logger records: the record format (a mask of fields), the
// interval in tenths of a second, the distance in tenths of a metre, the
// speed in tenths of km/h (0: that criterion off), and 1 overwrite / 2 stop
// when the memory is full.
struct THalvoLoggerSettings {
    uint32_t Format;
    uint32_t Interval;
    uint32_t Distance;
    uint32_t Speed;
    uint32_t WhenFull;
};
// Asks the logger (the device when not null, otherwise the port) for its
// settings; 0 done, below 0 failed as a download fails.
using THalvoQuerySettings = int32_t (*)(int32_t port, const char* device, THalvoLoggerSettings* out);
// Sets those of `which` (HalvoSetting... bits). A value out of range is -6
// before the logger is touched; one the logger refuses is -4, the settings
// already changed put back.
using THalvoApplySettings = int32_t (*)(int32_t port, const char* device, const THalvoLoggerSettings* settings,
                                        int32_t which);
}

namespace trelvix {

// The result of a download stopped by THalvoCancel.
constexpr int32_t HalvoCancelledResult = -7;
// THalvoDownloadTo's flag: read the whole used memory, not only what is new
// since the memory kept beside the log.
constexpr int32_t HalvoFullRead = 1;
// THalvoApplySettings's `which`: one bit for each setting (its log item).
constexpr int32_t HalvoSettingFormat = 1 << 2;
constexpr int32_t HalvoSettingInterval = 1 << 3;
constexpr int32_t HalvoSettingDistance = 1 << 4;
constexpr int32_t HalvoSettingSpeed = 1 << 5;
constexpr int32_t HalvoSettingWhenFull = 1 << 6;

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
    THalvoSetTimeZone SetTimeZone = nullptr;
    THalvoCancel Cancel = nullptr;
    THalvoLastCount LastPoints = nullptr;
    THalvoLastCount LastSkipped = nullptr;
    THalvoLastKept LastKept = nullptr;
    THalvoDownloadTo DownloadTo = nullptr;
    THalvoReadMemoryImage ReadMemoryImage = nullptr;
    // Memory bytes the calling thread's last successful download read from
    // the logger, and whether the rest came from the memory kept beside the log.
    THalvoLastCount LastBytesRead = nullptr;
    THalvoLastCount LastFromCache = nullptr;
    THalvoQuerySettings QuerySettings = nullptr;
    THalvoApplySettings ApplySettings = nullptr;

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
