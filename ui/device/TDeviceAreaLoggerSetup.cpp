// The logger settings dialog, its device calls run behind the device call
// dialog as the erase's are (off the window's thread, no Cancel).
#include "ui/device/TDeviceArea.h"

#include "ui/common/StatusLine.h"
#include "ui/common/TDesktop.h"
#include "ui/common/Text8Bit.h"
#include "ui/device/TDeviceCallDialog.h"
#include "ui/device/TFrmLoggerSetup.h"
#include "core/device/TDeviceLibrary.h"

namespace trelvix::ui {

void TDeviceArea::ShowLoggerSettings(QWidget* over) {
    QString why;
    TDeviceLibrary* lib = LoadedDeviceLibrary(why);
    if (lib && (!lib->QuerySettings || !lib->ApplySettings))
        why = "The device library " + QString::fromStdString(lib->Path().string()) +
              " cannot reach the logger's settings";
    if (!lib || !lib->QuerySettings || !lib->ApplySettings) {
        host_.Desktop().Error(over, "The logger's settings cannot be read.\n" + why);
        return;
    }
    const int32_t port = ChosenPort();
    TFrmLoggerSetup dialog(over);
    // One call of the library behind the device call dialog; its reason on failure.
    const auto call = [&](const QString& text, const std::function<int32_t()>& work) {
        std::string reason;
        TDeviceCallDialog busy(text, &dialog);
        const int32_t result = RunDeviceCall(busy, [&](TDeviceCallDialog::TCounters&) {
            const int32_t r = work();
            if (r < 0) reason = lib->LastMessage ? lib->LastMessage() : "";
            if (r < 0 && reason.empty()) reason = "The device library reported " + std::to_string(r);
            return r;
        });
        return result < 0 ? reason : std::string();
    };
    dialog.Query = [&](THalvoLoggerSettings& out) {
        return call("Reading the logger's settings...", [&] { return lib->QuerySettings(port, nullptr, &out); });
    };
    bool written = false;
    dialog.Apply = [&](const THalvoLoggerSettings& s, int32_t which) {
        std::string why =
            call("Writing the logger's settings...", [&] { return lib->ApplySettings(port, nullptr, &s, which); });
        written = written || why.empty();
        return why;
    };
    if (const std::string failed = dialog.Load(); !failed.empty()) {
        if (!closeAfterDeviceCall_) host_.Desktop().Error(over, "The logger's settings cannot be read.\n" + FromBytes(failed));
        return;
    }
    dialog.exec();
    // The logger changed: the window says so, as after every change it makes.
    if (written) ShowStatusLine(host_.Window, "The logger's settings were written");
}

}  // namespace trelvix::ui
