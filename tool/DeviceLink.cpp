#include "tool/DeviceLink.h"
#include "core/app/FileNameText.h"

#include "core/app/NumberFormat.h"
#include "core/app/TrelvixError.h"
#include "core/device/TPortList.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace trelvix::tool {
namespace {

constexpr int CancellingSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Read by the handler: set before it is installed.
std::atomic<THalvoCancel> cancelCall{nullptr};
static_assert(std::atomic<THalvoCancel>::is_always_lock_free);
volatile sig_atomic_t caughtSignal = 0;
volatile sig_atomic_t boundStarted = 0;
struct sigaction previous[std::size(CancellingSignals)];
struct sigaction previousAlarm;

constexpr unsigned SwitchBackSeconds = 5;

// The bound on switching logging back on has passed: end now, as the
// signal asked, with what we know.
void OnSwitchBackTooLong(int) {
    static constexpr char Text[] =
        "trelvix-tool: the logger did not return to logging in time after the signal; it may be left switched off\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, Text, sizeof Text - 1);
    ::_exit(128 + caughtSignal);
}

// A terminal's hang-up comes twice (the kernel's, then the shell's) and a
// wrapper passes on its own signal after ours: a repeated signal must not
// end the tool before logging is on again. It only starts the bound after
// which the tool ends regardless.
void OnCancellingSignal(int signal) {
    if (caughtSignal == 0) {
        caughtSignal = signal;
    } else if (!boundStarted) {  // a later repeat does not move the bound on
        boundStarted = 1;
        ::alarm(SwitchBackSeconds);
    }
    if (THalvoCancel cancel = cancelCall.load()) cancel();
}

}  // namespace

TPortChoice TakePortChoice(TArgs& args) {
    TPortChoice c;
    const auto port = args.TakeValue("--port");
    const auto device = args.TakeValue("--device");
    if (port && device) throw EUsage("give --port or --device, not both");
    if (port) {
        c.Port = ParseWhole(*port, "--port");
        if (c.Port < 1 || c.Port > 256) throw EUsage("--port must be a port number from 1 to 256");
    }
    if (device) {
        if (device->empty()) throw EUsage("--device needs a device path");
        c.Device = *device;
    }
    return c;
}

TLogOptions TakeLogOptions(TArgs& args) {
    TLogOptions o;
    o.Unit = MeasureUnitNumber(TakeMeasureUnit(args));
    o.Zone = TakeTimeZone(args);
    return o;
}

void SetLogZone(const TDeviceLibrary& lib, const TLogOptions& log) {
    if (!lib.SetTimeZone) {
        if (!log.Zone.IsFixed())
            throw ETrelvixError(TErrorKind::Device, "The device library " + FileNameText(lib.Path()) +
                                                        " is too old for a time zone with rules");
        return;
    }
    if (const int32_t result = lib.SetTimeZone(log.Zone.Name().c_str()); result < 0)
        DeviceFailure(lib, "Setting the time zone", result);
}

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

void LoadDeviceLibrary(TDeviceLibrary& lib) {
    if (!lib.Load(TDeviceLibrary::Candidates(TDeviceLibrary::ProgramFolder())))
        throw ETrelvixError(TErrorKind::Device, lib.Error());
    // The ports named in the settings are numbered as `ports` lists them.
    if (lib.SetDevices) lib.SetDevices(JoinDeviceList(ReadNamedSerialDevices(TRegistryStore::DefaultFolder())).c_str());
}

void ShowProgressOnStderr(TDeviceLibrary& lib) {
    if (!lib.SetProgress) return;
    lib.SetProgress(
        [](void*, int32_t done, int32_t total) {
            std::fprintf(stderr, "Downloading: block %d of %d%s", done, total, done == total ? "\n" : "\r");
            std::fflush(stderr);
        },
        nullptr);
}

void DeviceFailure(const TDeviceLibrary& lib, const std::string& what, int32_t code) {
    std::string reason = lib.LastMessage ? lib.LastMessage() : "";
    if (reason.empty()) reason = "the device library reported " + std::to_string(code);
    throw ETrelvixError(TErrorKind::Device, what + " failed", reason);
}

}  // namespace trelvix::tool

namespace trelvix::tool {

TCancelOnSignal::TCancelOnSignal(const TDeviceLibrary& lib) {
    caughtSignal = 0;
    boundStarted = 0;
    if (!lib.Cancel) return;
    cancelCall = lib.Cancel;
    struct sigaction action {};
    action.sa_handler = OnCancellingSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : CancellingSignals) sigaddset(&action.sa_mask, signal);
    // Calls a signal interrupts go on (the line's waits look at the cancel themselves).
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(CancellingSignals); ++i)
        sigaction(CancellingSignals[i], &action, &previous[i]);
    struct sigaction bound {};
    bound.sa_handler = OnSwitchBackTooLong;
    sigemptyset(&bound.sa_mask);
    sigaction(SIGALRM, &bound, &previousAlarm);
    installed_ = true;
}

TCancelOnSignal::~TCancelOnSignal() {
    if (!installed_) return;
    // The call returned within the bound: a signal ends the tool through its exit status.
    ::alarm(0);
    sigaction(SIGALRM, &previousAlarm, nullptr);
    for (size_t i = 0; i < std::size(CancellingSignals); ++i) sigaction(CancellingSignals[i], &previous[i], nullptr);
    cancelCall = nullptr;
}

int TCancelOnSignal::Signal() const { return caughtSignal; }

int SignalledExit(const TDeviceLibrary& lib, const std::string& what, int signal) {
    const std::string reason = lib.LastMessage ? lib.LastMessage() : "";
    std::fprintf(stderr, "trelvix-tool: %s cancelled by SIG%s%s%s\n", what.c_str(), sigabbrev_np(signal),
                 reason.empty() ? "" : ": ", reason.c_str());
    return 128 + signal;
}

}  // namespace trelvix::tool
