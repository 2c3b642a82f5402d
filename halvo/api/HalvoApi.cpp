// libhalvo.so's C calls. Each call runs to its end on the calling thread;
// settings given by the Set calls hold for the calls that follow.
#include "core/device/TDeviceLibrary.h"
#include "core/device/TPortList.h"
#include "halvo/link/HalvoJobs.h"

#include <mutex>
#include <string>

namespace {

using namespace trelvix;
using namespace trelvix::halvo;

std::mutex settingsLock;
std::vector<std::string> namedDevices;
THalvoProgress progressCall = nullptr;
void* progressContext = nullptr;
int32_t answerMilliseconds = 2000;
thread_local std::string lastMessage;

TLinkRequest Request(int32_t port, const char* device) {
    TLinkRequest r;
    std::lock_guard lock(settingsLock);
    r.Port = port < 0 ? 0 : port;
    if (device) r.Device = device;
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

int32_t Finish(const TJobOutcome& o) {
    lastMessage = o.Message;
    return o.Result;
}

template <typename F>
int32_t Guarded(F&& f) {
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

#define HALVO_EXPORT extern "C" __attribute__((visibility("default")))

HALVO_EXPORT int32_t Download(int32_t port, int32_t unit, double daylightSaving, const unsigned char* folder) {
    return Guarded([&] {
        if (!folder) return Finish({HalvoBadArgument, "No folder given", 0, 0, {}});
        const std::string path(reinterpret_cast<const char*>(folder + 1), folder[0]);
        return Finish(DownloadLog(Request(port, nullptr), unit, daylightSaving, path));
    });
}

HALVO_EXPORT void Purge(int32_t port) {
    Guarded([&] { return Finish(PurgeLog(Request(port, nullptr))); });
}

HALVO_EXPORT int32_t HalvoDownloadDevice(const char* device, int32_t unit, double daylightSaving, const char* folder) {
    return Guarded([&] {
        if (!folder) return Finish({HalvoBadArgument, "No folder given", 0, 0, {}});
        return Finish(DownloadLog(Request(0, device), unit, daylightSaving, folder));
    });
}

HALVO_EXPORT int32_t HalvoPurgeDevice(int32_t port, const char* device) {
    return Guarded([&] { return Finish(PurgeLog(Request(port, device))); });
}

HALVO_EXPORT const char* HalvoLastMessage() { return lastMessage.c_str(); }

HALVO_EXPORT void HalvoSetDevices(const char* devices) {
    std::lock_guard lock(settingsLock);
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

// The C types above must match the ones the program loads them as.
static_assert(std::is_same_v<decltype(&Download), THalvoDownload>);
static_assert(std::is_same_v<decltype(&Purge), THalvoPurge>);
static_assert(std::is_same_v<decltype(&HalvoDownloadDevice), THalvoDownloadDevice>);
static_assert(std::is_same_v<decltype(&HalvoPurgeDevice), THalvoPurgeDevice>);
