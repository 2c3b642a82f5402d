#pragma once
// The program's long-lived objects, each created once, in a fixed order, and
// reached through one global reference for the life of the process:
// 1 FrmMain, 2 dmVelmora (then the download parameters dialog, the plan data
// module, the physical profile dialog, the training plan and the daily
// summary windows, each arriving with its own work). They are destroyed in
// the reverse order, the last created first.
#include "core/app/TRegistryStore.h"
#include "core/app/TSettings.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace trelvix {
class TdmVelmora;
}

namespace trelvix::ui {

class TFrmMain;
class TFrmParameters;

class TApplicationObjects {
public:
    // settingsFolder: where the settings hives live.
    explicit TApplicationObjects(const std::filesystem::path& settingsFolder = TRegistryStore::DefaultFolder());
    ~TApplicationObjects();
    TApplicationObjects(const TApplicationObjects&) = delete;
    TApplicationObjects& operator=(const TApplicationObjects&) = delete;

    TFrmMain* FrmMain = nullptr;
    TdmVelmora* dmVelmora = nullptr;
    TFrmParameters* FrmParameters = nullptr;
    // The error that ended the data module's create handler early, if any;
    // the start-up shows it and goes on.
    std::optional<std::string> CreateError;

private:
    TRegistryStore machine_;
    TRegistryStore user_;
    TSettingsStore settingsStore_;
    std::unique_ptr<TFrmMain> frmMain_;
    std::unique_ptr<TdmVelmora> dmVelmora_;
    std::unique_ptr<TFrmParameters> frmParameters_;
};

// The global references; nullptr outside the objects' life.
TApplicationObjects* ApplicationObjects();

}  // namespace trelvix::ui
