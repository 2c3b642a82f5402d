// libhalvo.so's C calls. Each call runs to its end on the calling thread;
// settings given by the Set calls hold for the calls that follow, and
// HalvoCancel stops the calls running on other threads.
#include "core/app/MeasureUnit.h"
#include "core/device/TDeviceLibrary.h"
#include "core/device/TPortList.h"
#include "halvo/link/HalvoJobs.h"
#include "halvo/link/LoggerSettings.h"

#include <atomic>
#include <cmath>
#include <optional>
#include <mutex>
#include <string>

namespace {

using namespace trelvix;
using namespace trelvix::halvo;

// Guards every setting the Set calls write (devices, progress callback, timeout, zone), because a
// Set call on one thread may run while another thread's call reads them in Request or ZoneOf.
std::mutex settingsLock;
std::vector<std::string> namedDevices;
THalvoProgress progressCall = nullptr;
void* progressContext = nullptr;
// The answer timeout each request gets; HalvoSetTimeout puts back 2000 for zero or a negative
// value.
int32_t answerMilliseconds = 2000;
// The zone HalvoSetTimeZone gave; without one a download's hours are a fixed offset.
std::optional<TTimeZone> zoneSetting;
// Each thread keeps its own message and download results, so the Last calls return what that
// thread's own last call found, and a call on another thread never overwrites them.
thread_local std::string lastMessage;
thread_local int32_t lastPoints = 0;
thread_local int32_t lastSkipped = 0;
thread_local std::string lastKept;
thread_local int32_t lastBytesRead = 0;
thread_local int32_t lastFromCache = 0;

// HalvoCancel may be called from a signal handler: it touches nothing but
// these two lock-free atomics.
std::atomic<int> callsRunning{0};
// Shared by every running call: each request and image read points at this one flag, so a single
// HalvoCancel stops all calls that are running at that moment.
std::atomic<bool> cancelAsked{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Marks a device call as running for its lifetime. A cancel counts only
// while a call runs: one that came before (or raced with the end of the
// last call) is cleared when the next call starts.
class TRunningCall {
public:
    // Only the first call to start, when the count goes from 0 to 1, clears the flag. A second
    // call that joins a running one keeps a pending cancel.
    TRunningCall() {
        if (callsRunning.fetch_add(1) == 0) cancelAsked.store(false);
    }
    // The last call to end clears the flag so that a cancel arriving just as that call finishes
    // does not reach the next call.
    ~TRunningCall() {
        if (callsRunning.fetch_sub(1) == 1) cancelAsked.store(false);
    }
    TRunningCall(const TRunningCall&) = delete;
    TRunningCall& operator=(const TRunningCall&) = delete;
};

// Copies the settings under the lock, so a Set call made during a running call does not change it.
// A negative port becomes 0, which makes Connect try every serial port unless a device is named.
// The progress callback and its context are captured by value for the same reason.
TLinkRequest Request(int32_t port, const char* device) {
    TLinkRequest r;
    std::lock_guard lock(settingsLock);
    r.Port = port < 0 ? 0 : port;
    if (device) r.Device = device;
    r.Cancel = &cancelAsked;
    r.NamedDevices = namedDevices;
    r.Timeouts.Answer = std::chrono::milliseconds(answerMilliseconds);
    if (progressCall) {
        THalvoProgress call = progressCall;
        void* context = progressContext;
        r.Progress = [call, context](size_t done, size_t total) {
            call(context, static_cast<int32_t>(done), static_cast<int32_t>(total));
        };
    }
    return r;
}

// Keeps the job's message for HalvoLastMessage on this thread and passes its result code through
// unchanged.
int32_t Finish(const TJobOutcome& o) {
    lastMessage = o.Message;
    return o.Result;
}

// A download's result, and what it found for the Last calls (nothing
// unless it succeeded).
int32_t FinishDownload(const TJobOutcome& o) {
    // Counts above INT32_MAX are clamped rather than wrapped: 3000000000 points are reported as
    // 2147483647. On failure, the zeros that ForgetLastDownload set at the start of the call stay
    // in place.
    if (o.Result >= 0) {
        lastPoints = static_cast<int32_t>(std::min<size_t>(o.Points, INT32_MAX));
        lastSkipped = static_cast<int32_t>(std::min<size_t>(o.BadChecksums, INT32_MAX));
        lastKept = o.Kept;
        lastBytesRead = static_cast<int32_t>(std::min<size_t>(o.BytesRead, INT32_MAX));
        lastFromCache = o.FromCache ? 1 : 0;
    }
    return Finish(o);
}

int32_t NoFolder() {
    lastMessage = "No folder given";
    return HalvoBadArgument;
}

// The zone a download writes its times in: the one set, else the call's
// hours as a fixed offset; empty (the failure noted) for hours out of range.
std::optional<TTimeZone> ZoneOf(double daylightSaving) {
    {
        // A zone set by HalvoSetTimeZone wins over the call's hours, and those hours are then not
        // checked at all.
        std::lock_guard lock(settingsLock);
        if (zoneSetting) return zoneSetting;
    }
    // NaN, infinity and anything beyond ±24 hours are refused. Otherwise the hours become whole
    // seconds: 5.5 gives llround(19800.0) = 19800 and -3.75 gives -13500.
    if (!std::isfinite(daylightSaving) || std::fabs(daylightSaving) > 24) {
        lastMessage = "The time offset is out of range";
        return std::nullopt;
    }
    return TTimeZone::Fixed(static_cast<int32_t>(std::llround(daylightSaving * 3600)));
}

// The unit a call names by its number; nullopt, with the reason, for any other number.
std::optional<TMeasureUnit> UnitOf(int32_t number) {
    const std::optional<TMeasureUnit> unit = MeasureUnitOf(number);
    if (!unit) lastMessage = "The measurement unit " + std::to_string(number) + " is unknown";
    return unit;
}

// Called before Guarded at the start of each download entry point, so a download that fails early,
// or throws, still leaves no counts from an earlier download.
void ForgetLastDownload() {
    lastPoints = 0;
    lastSkipped = 0;
    lastKept.clear();
    lastBytesRead = 0;
    lastFromCache = 0;
}

// Marks the call as running so HalvoCancel can reach it. Any exception becomes HalvoBadData with
// its text as the message, because an exception must not cross the C boundary.
template <typename F>
int32_t Guarded(F&& f) {
    const TRunningCall running;
    try {
        return f();
    } catch (const std::exception& e) {
        lastMessage = e.what();
    } catch (...) {
        lastMessage = "Unexpected failure in the device library";
    }
    return HalvoBadData;
}

}  // namespace

// C linkage and default visibility, so these names are exported unmangled from the shared library.
#define HALVO_EXPORT extern "C" __attribute__((visibility("default")))

HALVO_EXPORT int32_t Download(int32_t port, int32_t unit, double daylightSaving, const unsigned char* folder) {
    ForgetLastDownload();
    return Guarded([&] {
        if (!folder) return NoFolder();
        // The folder is a length-prefixed string: its first byte is the length, so at most 255
        // characters. For example, the bytes {3,'a','b','c'} give "abc".
        const std::string path(reinterpret_cast<const char*>(folder + 1), folder[0]);
        const auto zone = ZoneOf(daylightSaving);
        if (!zone) return static_cast<int32_t>(HalvoBadArgument);
        const auto measure = UnitOf(unit);
        if (!measure) return static_cast<int32_t>(HalvoBadArgument);
        // Port only; no device name is given, so Connect picks by port number or searches all
        // ports.
        return FinishDownload(DownloadLog(Request(port, nullptr), *measure, *zone, path));
    });
}

// Returns nothing; the caller learns the outcome only from HalvoLastMessage.
HALVO_EXPORT void Purge(int32_t port) {
    Guarded([&] { return Finish(PurgeLog(Request(port, nullptr))); });
}

HALVO_EXPORT int32_t HalvoDownloadDevice(const char* device, int32_t unit, double daylightSaving, const char* folder) {
    ForgetLastDownload();
    return Guarded([&] {
        if (!folder) return NoFolder();
        const auto zone = ZoneOf(daylightSaving);
        if (!zone) return static_cast<int32_t>(HalvoBadArgument);
        const auto measure = UnitOf(unit);
        if (!measure) return static_cast<int32_t>(HalvoBadArgument);
        // Port 0 with a named device: Connect uses the name and does not search.
        return FinishDownload(DownloadLog(Request(0, device), *measure, *zone, folder));
    });
}

HALVO_EXPORT int32_t HalvoDownloadTo(int32_t port, const char* device, int32_t unit, double daylightSaving,
                                     const char* folder, int32_t flags, const char* memoryCopy) {
    ForgetLastDownload();
    return Guarded([&] {
        if (!folder) return NoFolder();
        TLinkRequest r = Request(port, device);
        // Only the HalvoFullRead bit of flags is read. The memory copy's path is checked by
        // DownloadLog before the logger is touched.
        r.FullRead = flags & HalvoFullRead;
        if (memoryCopy) r.MemoryCopy = memoryCopy;
        const auto zone = ZoneOf(daylightSaving);
        if (!zone) return static_cast<int32_t>(HalvoBadArgument);
        const auto measure = UnitOf(unit);
        if (!measure) return static_cast<int32_t>(HalvoBadArgument);
        return FinishDownload(DownloadLog(r, *measure, *zone, folder));
    });
}

HALVO_EXPORT int32_t HalvoReadMemoryImage(const char* image, int32_t unit, double daylightSaving, const char* folder) {
    ForgetLastDownload();
    return Guarded([&] {
        if (!folder) return NoFolder();
        if (!image) {
            lastMessage = "No memory image given";
            return static_cast<int32_t>(HalvoBadArgument);
        }
        const auto zone = ZoneOf(daylightSaving);
        if (!zone) return static_cast<int32_t>(HalvoBadArgument);
        const auto measure = UnitOf(unit);
        if (!measure) return static_cast<int32_t>(HalvoBadArgument);
        // Reads a saved image instead of a device, so there is no link request; the cancel flag is
        // passed directly.
        return FinishDownload(ReadMemoryImage(image, *measure, *zone, folder, &cancelAsked));
    });
}

HALVO_EXPORT int32_t HalvoPurgeDevice(int32_t port, const char* device) {
    return Guarded([&] { return Finish(PurgeLog(Request(port, device))); });
}

HALVO_EXPORT int32_t HalvoQuerySettings(int32_t port, const char* device, THalvoLoggerSettings* out) {
    return Guarded([&] {
        if (!out) {
            lastMessage = "No place for the settings given";
            return static_cast<int32_t>(HalvoBadArgument);
        }
        TLoggerSettings s;
        const TJobOutcome o = QueryLoggerSettings(Request(port, device), s);
        // The caller's struct is written only on success, so on failure it keeps whatever it held
        // before.
        if (o.Result >= 0) *out = {s.Format, s.Interval, s.Distance, s.Speed, s.WhenFull};
        return Finish(o);
    });
}

HALVO_EXPORT int32_t HalvoApplySettings(int32_t port, const char* device, const THalvoLoggerSettings* settings,
                                        int32_t which) {
    return Guarded([&] {
        if (!settings) {
            lastMessage = "No settings given";
            return static_cast<int32_t>(HalvoBadArgument);
        }
        const TLoggerSettings s{settings->Format, settings->Interval, settings->Distance, settings->Speed,
                                settings->WhenFull};
        // which is passed on as a bit mask of the items to apply; the static_assert at the end
        // ties the C bit values to ItemBit.
        return Finish(ApplyLoggerSettings(Request(port, device), s, static_cast<uint32_t>(which)));
    });
}

// The pointer refers to this thread's message and stays valid until that thread's next call
// changes the message.
HALVO_EXPORT const char* HalvoLastMessage() { return lastMessage.c_str(); }

HALVO_EXPORT void HalvoSetDevices(const char* devices) {
    std::lock_guard lock(settingsLock);
    // A null pointer is treated as an empty list.
    namedDevices = SplitDeviceList(devices ? devices : "");
}

HALVO_EXPORT void HalvoSetProgress(THalvoProgress progress, void* context) {
    std::lock_guard lock(settingsLock);
    progressCall = progress;
    progressContext = context;
}

HALVO_EXPORT void HalvoSetTimeout(int32_t milliseconds) {
    std::lock_guard lock(settingsLock);
    answerMilliseconds = milliseconds > 0 ? milliseconds : 2000;
}

HALVO_EXPORT int32_t HalvoSetTimeZone(const char* zone) {
    return Guarded([&] {
        std::optional<TTimeZone> parsed;
        // Null or empty clears the setting, so downloads go back to the hours each call gives. A
        // zone that fails to parse leaves the previous setting in place.
        if (zone && *zone) {
            std::string why;
            parsed = TTimeZone::Parse(zone, &why);
            if (!parsed) {
                lastMessage = why;
                return static_cast<int32_t>(HalvoBadArgument);
            }
        }
        std::lock_guard lock(settingsLock);
        zoneSetting = parsed;
        lastMessage.clear();
        return 0;
    });
}

HALVO_EXPORT void HalvoCancel() {
    // Does nothing when no call is running, so a cancel cannot wait around and stop a later call.
    if (callsRunning.load() > 0) cancelAsked.store(true);
}

// The Last calls only read this thread's values from its most recent download entry call.
HALVO_EXPORT int32_t HalvoLastPoints() { return lastPoints; }

HALVO_EXPORT int32_t HalvoLastSkipped() { return lastSkipped; }

HALVO_EXPORT const char* HalvoLastKept() { return lastKept.c_str(); }

HALVO_EXPORT int32_t HalvoLastBytesRead() { return lastBytesRead; }

HALVO_EXPORT int32_t HalvoLastFromCache() { return lastFromCache; }

// The C types above must match the ones the program loads them as.
static_assert(std::is_same_v<decltype(&Download), THalvoDownload>);
static_assert(std::is_same_v<decltype(&Purge), THalvoPurge>);
static_assert(std::is_same_v<decltype(&HalvoDownloadDevice), THalvoDownloadDevice>);
static_assert(std::is_same_v<decltype(&HalvoPurgeDevice), THalvoPurgeDevice>);
static_assert(std::is_same_v<decltype(&HalvoLastMessage), THalvoLastMessage>);
static_assert(std::is_same_v<decltype(&HalvoSetDevices), THalvoSetDevices>);
static_assert(std::is_same_v<decltype(&HalvoSetProgress), THalvoSetProgress>);
static_assert(std::is_same_v<decltype(&HalvoSetTimeout), THalvoSetTimeout>);
static_assert(std::is_same_v<decltype(&HalvoCancel), THalvoCancel>);
static_assert(std::is_same_v<decltype(&HalvoSetTimeZone), THalvoSetTimeZone>);
static_assert(std::is_same_v<decltype(&HalvoLastPoints), THalvoLastCount>);
static_assert(std::is_same_v<decltype(&HalvoLastSkipped), THalvoLastCount>);
static_assert(std::is_same_v<decltype(&HalvoLastKept), THalvoLastKept>);
static_assert(std::is_same_v<decltype(&HalvoDownloadTo), THalvoDownloadTo>);
static_assert(std::is_same_v<decltype(&HalvoReadMemoryImage), THalvoReadMemoryImage>);
static_assert(std::is_same_v<decltype(&HalvoLastBytesRead), THalvoLastCount>);
static_assert(std::is_same_v<decltype(&HalvoLastFromCache), THalvoLastCount>);
static_assert(std::is_same_v<decltype(&HalvoQuerySettings), THalvoQuerySettings>);
static_assert(std::is_same_v<decltype(&HalvoApplySettings), THalvoApplySettings>);
// HalvoApplySettings passes which straight through, so the C setting bits must equal the library's
// item bits.
static_assert(HalvoSettingFormat == static_cast<int32_t>(ItemBit(ItemFormat)) &&
              HalvoSettingWhenFull == static_cast<int32_t>(ItemBit(ItemWhenFull)));
// The cancelled code a caller sees must equal the one the jobs return.
static_assert(HalvoCancelled == HalvoCancelledResult);
