#pragma once
// What the three device commands share: the device library loaded at run
// time as the program loads it, the port or device options, and progress
// lines on standard error.
#include "tool/ToolArgs.h"
#include "core/device/TDeviceLibrary.h"

#include <string>

namespace trelvix::tool {

struct TPortChoice {
    int32_t Port = 0;    // 0: the first logger that answers
    std::string Device;  // when given, this device
};

// Takes --port N and --device PATH out (at most one of them).
TPortChoice TakePortChoice(TArgs& args);

// Loads the library or throws ETrelvixError(Device) with the reason.
void LoadDeviceLibrary(TDeviceLibrary& lib);

// "Downloading: block 3 of 12" on standard error while a download runs.
void ShowProgressOnStderr(TDeviceLibrary& lib);

// The library's reason for result `code`, as a failure for the command.
[[noreturn]] void DeviceFailure(const TDeviceLibrary& lib, const std::string& what, int32_t code);

}  // namespace trelvix::tool
