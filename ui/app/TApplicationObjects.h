#pragma once
// The program's long-lived objects, each created once, in a fixed order, and
// reached through one global reference for the life of the process:
// 1 FrmMain, 2 dmVelmora, 3 FrmParameters (the download parameters dialog),
// 4 dmSta, 5 frmPhysical, 6 FrmLogPlan, 7 FrmDaySummary.
// They are destroyed in the reverse order, the last created first.
#include "core/app/TRegistryStore.h"
#include "core/app/TSettings.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace trelvix {
class TdmSta;
class TdmVelmora;
}

namespace trelvix::ui {

class TDeviceArea;
class TFrmDaySummary;
class TFrmLogPlan;
class TFrmMain;
class TFrmParameters;
class TPlanArea;
class TfrmPhysical;

class TApplicationObjects {
public:
    // settingsFolder: where the settings hives live. The working folder is
    // the current directory at start-up, taken here once for every object.
    explicit TApplicationObjects(const std::filesystem::path& settingsFolder = TRegistryStore::DefaultFolder(),
                                 std::filesystem::path workingFolder = std::filesystem::current_path());
    ~TApplicationObjects();
    TApplicationObjects(const TApplicationObjects&) = delete;
    TApplicationObjects& operator=(const TApplicationObjects&) = delete;

    // Where the log, the plan file, the map page and the language files lie.
    const std::filesystem::path WorkingFolder;
    TFrmMain* FrmMain = nullptr;
    TdmVelmora* dmVelmora = nullptr;
    TFrmParameters* FrmParameters = nullptr;
    TdmSta* dmSta = nullptr;
    TfrmPhysical* frmPhysical = nullptr;
    TFrmLogPlan* FrmLogPlan = nullptr;
    TFrmDaySummary* FrmDaySummary = nullptr;
    // The error that ended the data module's create handler early, if any;
    // the start-up shows it and goes on.
    std::optional<std::string> CreateError;
    // The window's device area (a child of the window).
    TDeviceArea* DeviceArea() const { return deviceArea_; }

private:
    TRegistryStore machine_;
    TRegistryStore user_;
    TSettingsStore settingsStore_;
    std::unique_ptr<TFrmMain> frmMain_;
    TDeviceArea* deviceArea_ = nullptr;
    std::unique_ptr<TdmVelmora> dmVelmora_;
    std::unique_ptr<TFrmParameters> frmParameters_;
    std::unique_ptr<TPlanArea> planArea_;
};

}  // namespace trelvix::ui
