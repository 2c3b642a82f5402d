#pragma once
// What the three device commands share: the device library loaded at run
// time as the program loads it, the port or device options, and progress
// lines on standard error.
#include "tool/ToolArgs.h"
#include "core/device/DownloadCall.h"
#include "core/device/TDeviceLibrary.h"

#include <string>

namespace trelvix::tool {

struct TPortChoice {
    int32_t Port = 0;    // 0: the first logger that answers
    std::string Device;  // when given, this device
};

// Takes --port N and --device PATH out (at most one of them).
TPortChoice TakePortChoice(TArgs& args);

// How a log is written from the logger's memory: --unit 0|1|2 and --tz ZONE.
struct TLogOptions {
    TMeasureUnit Unit = TMeasureUnit::Metric;
    TTimeZone Zone;
    // The zone's hours for a library without HalvoSetTimeZone (a fixed offset only).
    double Hours() const { return Zone.OffsetAt(0) / 3600.0; }
    // A download's or an image read's options into `folder`, in this unit and these hours.
    TDownloadOptions Options(const std::string& folder) const {
        TDownloadOptions o;
        o.Unit = Unit;
        o.DaylightSaving = Hours();
        o.Folder = folder;
        return o;
    }
};
TLogOptions TakeLogOptions(TArgs& args);
// Hands the zone to the library before a download or an image read; a
// library too old to take a zone with rules is an error.
void SetLogZone(const TDeviceLibrary& lib, const TLogOptions& log);

// What the library says of the log it just wrote (a library without these
// calls says nothing): the damaged records skipped, a logger with no
// points, and where the previous log was kept.
void PrintFindings(const TDeviceLibrary& lib);

// Loads the library or throws ETrelvixError(Device) with the reason.
void LoadDeviceLibrary(TDeviceLibrary& lib);

// "Downloading: block 3 of 12" on standard error while a download runs.
void ShowProgressOnStderr(TDeviceLibrary& lib);

// The library's reason for result `code`, as a failure for the command.
[[noreturn]] void DeviceFailure(const TDeviceLibrary& lib, const std::string& what, int32_t code);

// For the time of one device call: SIGINT, SIGTERM and SIGHUP stop it
// through the library's cancel (the logger logging again when it was,
// nothing replaced) instead of killing the tool half-way, when the logger
// may be left switched off. A repeated signal (a terminal's hang-up comes
// twice) does not kill it either: the tool ends once logging is back on,
// or 5 s after the repeat, whichever comes first. A library without the
// cancel call leaves the signals alone.
class TCancelOnSignal {
public:
    explicit TCancelOnSignal(const TDeviceLibrary& lib);
    ~TCancelOnSignal();  // the previous handlers again
    TCancelOnSignal(const TCancelOnSignal&) = delete;
    TCancelOnSignal& operator=(const TCancelOnSignal&) = delete;
    // The signal that came, 0 when none did.
    int Signal() const;

private:
    bool installed_ = false;
};

// What a command that a signal stopped ends with: "WHAT cancelled by
// SIGINT", the library's reason, and the exit status 128 + the signal
// (130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP).
int SignalledExit(const TDeviceLibrary& lib, const std::string& what, int signal);

}  // namespace trelvix::tool
