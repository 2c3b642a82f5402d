#include "ui/app/TApplicationObjects.h"

#include "ui/app/TFrmMain.h"
#include "core/export/TKmzJob.h"
#include "ui/map/TMapViewDriver.h"
#include "ui/map/TMapBrowser.h"
#include "ui/device/TFrmParameters.h"
#include "core/device/TPortList.h"
#include "core/datamodule/TdmVelmora.h"

namespace trelvix::ui {

namespace {
TApplicationObjects* current = nullptr;
}

TApplicationObjects* ApplicationObjects() { return current; }

TApplicationObjects::TApplicationObjects(const std::filesystem::path& settingsFolder)
    : machine_(settingsFolder / "HKEY_LOCAL_MACHINE.reg"),
      user_(settingsFolder / "HKEY_CURRENT_USER.reg"),
      settingsStore_(machine_, user_, [](const std::string& file) { return std::filesystem::exists(file); }) {
    current = this;
    frmMain_ = std::make_unique<TFrmMain>();
    FrmMain = frmMain_.get();
    dmVelmora_ = std::make_unique<TdmVelmora>();
    dmVelmora = dmVelmora_.get();
    CreateError = dmVelmora_->DataModuleCreate(settingsStore_);
    FrmMain->Attach(*dmVelmora_);
    FrmMain->KmzIconAddress = [this] { return ReadKmzIconAddress(machine_, settingsStore_.KeyPath()); };
    // The window owns its map view.
    auto* mapView = new TMapViewDriver(*FrmMain, *dmVelmora_, ReadMapService(machine_, settingsStore_.KeyPath()));
    FrmMain->RefreshMapView = [mapView] { mapView->RefreshMapView(); };
    FrmMain->BlankMapView = [mapView] {
        if (mapView->Browser()) mapView->Browser()->load(QUrl(QStringLiteral("about:blank")));
    };
    FrmMain->NamedSerialDevices = [this] { return ReadNamedSerialDevices(machine_, settingsStore_.KeyPath()); };

    // The download parameters dialog.
    frmParameters_ = std::make_unique<TFrmParameters>();
    FrmParameters = frmParameters_.get();
    FrmParameters->CentreOn = FrmMain;
    FrmParameters->SystemLanguageId = [this] { return FrmMain->SystemLanguageId(); };
    FrmMain->FrmParameters = FrmParameters;
    // The download's first-use profile dialog and the closing of the plan
    // window (FrmMain->ShowFirstDownloadProfile, FrmMain->CloseTrainingPlan)
    // are wired where the plan windows are created.
}

TApplicationObjects::~TApplicationObjects() {
    FrmMain->FrmParameters = nullptr;
    frmParameters_.reset();
    FrmParameters = nullptr;
    // The window lets go of the data module's table before the module goes.
    FrmMain->Detach();
    dmVelmora_.reset();
    dmVelmora = nullptr;
    frmMain_.reset();
    FrmMain = nullptr;
    current = nullptr;
}

}  // namespace trelvix::ui
