// trelvix-tool logger get|set [--port N|--device PATH] [--interval S]
// [--distance M] [--speed KMH] [--fields LIST] [--when-full overwrite|stop]:
// how the logger records, asked or changed through the device library.
#include "tool/DeviceLink.h"
#include "core/app/FileNameText.h"
#include "tool/ToolCommands.h"
#include "core/app/TrelvixError.h"
#include "core/device/LoggerFields.h"

#include <cstdio>

namespace trelvix::tool {
namespace {

// Prints the settings as the logger reported them, one line each. Anything other than 1 or 2 for
// WhenFull shows as "unknown".
void PrintSettings(const THalvoLoggerSettings& s) {
    // Interval, distance and speed are held in tenths of their unit. A zero criterion gets "
    // (off)" after its text.
    auto criterion = [](uint32_t tenths, const char* unit) {
        return TenthsText(tenths) + " " + unit + (tenths == 0 ? " (off)" : "");
    };
    std::printf("Fields: %s\n", LoggerFieldsText(s.Format).c_str());
    std::printf("Interval: %s\n", criterion(s.Interval, "s").c_str());
    std::printf("Distance: %s\n", criterion(s.Distance, "m").c_str());
    std::printf("Speed: %s\n", criterion(s.Speed, "km/h").c_str());
    std::printf("When full: %s\n", s.WhenFull == 1 ? "overwrite" : s.WhenFull == 2 ? "stop" : "unknown");
}

// Returns 0 and leaves `which` alone when the option is absent. A given value, even 0, sets `bit`
// in `which`, so ApplySettings changes that setting. Text with more than one decimal is a usage
// error.
uint32_t TakeTenths(TArgs& args, const char* option, const char* what, int32_t bit, int32_t& which) {
    const auto text = args.TakeValue(option);
    if (!text) return 0;
    const auto tenths = ParseTenths(*text);
    if (!tenths) throw EUsage(std::string(option) + " must be a number of " + what + " with at most one decimal");
    which |= bit;
    return *tenths;
}

}  // namespace

// Reads all options before the action word, so usage errors come before the device library is
// loaded.
int RunLogger(TArgs& args) {
    const TPortChoice port = TakePortChoice(args);
    // Zeroed first; only the fields whose bit ends up in `which` are meant to be applied.
    THalvoLoggerSettings wanted{};
    int32_t which = 0;
    wanted.Interval = TakeTenths(args, "--interval", "seconds", HalvoSettingInterval, which);
    wanted.Distance = TakeTenths(args, "--distance", "metres", HalvoSettingDistance, which);
    wanted.Speed = TakeTenths(args, "--speed", "km/h", HalvoSettingSpeed, which);
    if (const auto fields = args.TakeValue("--fields")) {
        const auto mask = ParseLoggerFields(*fields);
        if (!mask) throw EUsage("--fields takes names from " + LoggerFieldsText(0xFFFFF) + ", or a hex mask (0x2003F)");
        wanted.Format = *mask;
        which |= HalvoSettingFormat;
    }
    if (const auto full = args.TakeValue("--when-full")) {
        if (*full != "overwrite" && *full != "stop") throw EUsage("--when-full must be overwrite or stop");
        wanted.WhenFull = *full == "overwrite" ? 1 : 2;
        which |= HalvoSettingWhenFull;
    }
    // The one remaining argument after the options are taken is the action.
    const std::string action = args.Rest(1)[0];
    if (action != "get" && action != "set") throw EUsage("logger needs get or set, not " + action);
    const bool set = action == "set";
    // "set" must change something, and "get" must not be given settings, because "get" would
    // silently ignore them.
    if (set && which == 0) throw EUsage("logger set needs at least one setting");
    if (!set && which != 0) throw EUsage("logger get takes no settings");

    TDeviceLibrary lib;
    LoadDeviceLibrary(lib);
    // Both calls are required even for "get", because "set" also queries afterwards.
    if (!lib.QuerySettings || !lib.ApplySettings)
        throw ETrelvixError(TErrorKind::Device,
                            "The device library " + FileNameText(lib.Path()) + " cannot reach the logger's settings");
    // A null device makes the library use the port number instead.
    const char* device = port.Device.empty() ? nullptr : port.Device.c_str();
    if (set) {
        const int32_t result = lib.ApplySettings(port.Port, device, &wanted, which);
        if (result < 0) DeviceFailure(lib, "Setting the logger", result);
    }
    // Always queried, also after "set", so what is printed is what the logger reports now.
    THalvoLoggerSettings now{};
    const int32_t result = lib.QuerySettings(port.Port, device, &now);
    if (result < 0) DeviceFailure(lib, "Asking the logger for its settings", result);
    PrintSettings(now);
    return ExitDone;
}

}  // namespace trelvix::tool
