/*
 * Builds the main window, the data module and the areas wired between them. Teardown makes every
 * holder of the module's table let go before the module itself goes. The constructor creates the
 * window, then the module, then attaches the two. After that come the export, photo, charts, map,
 * device and plan areas, which take the window's widgets and reach the module through
 * TDataModuleFace. Signals between the areas are connected here. The destructor clears each public
 * pointer as it resets the object behind it.
 */
#include "ui/app/TApplicationObjects.h"

#include "ui/app/TFrmMain.h"
#include "ui/app/TViewArea.h"
#include "ui/charts/TChartsArea.h"
#include "ui/export/TExportArea.h"
#include "ui/track/TJourneyTreeView.h"
#include "core/export/TKmzJob.h"
#include "ui/map/TMapViewDriver.h"
#include "ui/photo/TPhotoPanel.h"
#include "ui/map/TMapBrowser.h"
#include "ui/device/TDeviceArea.h"
#include "ui/device/TFrmParameters.h"
#include "core/device/TPortList.h"
#include "core/datamodule/TDataModuleFace.h"
#include "core/datamodule/TdmVelmora.h"
#include "ui/plan/TFrmLogPlan.h"
#include "ui/plan/TPlanArea.h"
#include "ui/common/TDesktop.h"


namespace trelvix::ui {

TApplicationObjects::TApplicationObjects(const std::filesystem::path& settingsFolder,
                                         std::filesystem::path workingFolder)
    : WorkingFolder(std::move(workingFolder)),
      machine_(settingsFolder / TRegistryStore::MachineHive),
      user_(settingsFolder / TRegistryStore::UserHive),
      settingsStore_(machine_, user_, [](const std::string& file) { return std::filesystem::exists(file); }) {
    // The window comes first, because Attach and every area below take its widgets.
    frmMain_ = std::make_unique<TFrmMain>(WorkingFolder);
    FrmMain = frmMain_.get();
    dmVelmora_ = std::make_unique<TdmVelmora>();
    dmVelmora = dmVelmora_.get();
    // Construction goes on even when the create handler stops early; its error is kept for the
    // start-up to show.
    CreateError = dmVelmora_->DataModuleCreate(settingsStore_);
    // Attaching makes the tree model and the grid use this module's table.
    FrmMain->Attach(*dmVelmora_);
    // The window owns its export, photo, device and charts areas and its map view, each
    // handed only what it asks for.
    const auto desktop = [this]() -> TDesktop& { return FrmMain->Desktop(); };
    // The areas reach the data module through its narrow face only.
    const TDataModuleFace dm(*dmVelmora_);
    // The areas are made with new and never deleted here. The destructor finds some of them again
    // through FrmMain->findChild.
    auto* exportArea = new TExportArea(
        {{FrmMain, desktop}, FrmMain->ButtonSaveFile, FrmMain->ButtonKMZ, FrmMain->ComboBoxRecordInterval,
         [this] { return FrmMain->TreeView1->SelectedNode(); },
         [this] { return ReadKmzIconAddress(machine_, settingsStore_.KeyPath()); }},
        dm);
    auto* photo = new TPhotoPanel(FrmMain->sPanel2,
                                  {{FrmMain, desktop}, FrmMain->dbgrd1, [this] { return FrmMain->JourneyTreeModel(); },
                                   FrmMain->ActionUndo},
                                  dm);
    QObject::connect(photo, &TPhotoPanel::GridWanted, FrmMain, &TFrmMain::ShowGridPanel);
    auto* charts = new TChartsArea({{FrmMain, desktop}, FrmMain->ButtonSpeed, FrmMain->ButtonAltitude,
                                    FrmMain->spnlSpeed, FrmMain->spnlAltitude},
                                   dm.Table());
    QObject::connect(charts, &TChartsArea::PanelWanted, FrmMain->ViewArea, &TViewArea::BringToFront);
    // The places must be built after the charts and the photo panel exist, because they take the
    // two charts and the photo controls.
    TMapViewPlaces places{{FrmMain, desktop},
                          FrmMain->ButtonGMap,
                          FrmMain->spnlGoogleMap,
                          charts->ChartSpeed(),
                          charts->ChartAltitude(),
                          FrmMain->sGauge1,
                          {FrmMain->PanelTree, FrmMain->PanelToolbar, FrmMain->PanelFilter, photo->Controls()},
                          WorkingFolder,
                          [this] { return FrmMain->SelectedNodeAbsoluteIndex(); }};
    auto* mapView =
        new TMapViewDriver(std::move(places), dm, ReadMapService(machine_, settingsStore_.KeyPath()));
    // The charts and the map both bring their own panel to the front through the window's view
    // area.
    QObject::connect(mapView, &TMapViewDriver::PanelWanted, FrmMain->ViewArea, &TViewArea::BringToFront);

    // The download parameters dialog, which the device area opens.
    frmParameters_ = std::make_unique<TFrmParameters>();
    FrmParameters = frmParameters_.get();
    FrmParameters->CentreOn = FrmMain;
    FrmParameters->SystemLanguageId = [this] { return FrmMain->SystemLanguageId(); };
    FrmParameters->LanguageFolder = WorkingFolder;
    auto* device = new TDeviceArea({{FrmMain, desktop}, FrmMain->ButtonDownload, FrmMain->ButtonDeleteLog,
                                    FrmMain->ActionOpenMemoryImage, FrmMain->ComboBoxComport,
                                    FrmMain->CheckBoxEnableManualDownload, FrmMain->slblUsage,
                                    FrmMain->WorkingFolder(), [this] { return FrmMain->KeepChangedLog(); },
                                    [this] { FrmMain->CloseLog(); },
                                    [this](const TTimeZone& zone) { return FrmMain->ChangeZone(zone); },
                                    FrmParameters},
                                   dm);
    deviceArea_ = device;
    QObject::connect(device, &TDeviceArea::LogReplaced, FrmMain, &TFrmMain::LoadLogAgain);
    // Before a log is replaced, the map's browser, if there is one, loads an empty page. Using
    // mapView as the context ties the connection to the map view's life.
    QObject::connect(device, &TDeviceArea::LogReplacing, mapView, [mapView] {
        if (mapView->Browser()) mapView->Browser()->load(QUrl(QStringLiteral("about:blank")));
    });
    // The named serial devices are read from the settings again at each call.
    device->NamedSerialDevices = [this] { return ReadNamedSerialDevices(machine_, settingsStore_.KeyPath()); };
    QObject::connect(FrmParameters, &TFrmParameters::LoggerSettingsAsked, device, &TDeviceArea::ShowLoggerSettings);

    // The plan side (4 to 7): its own area, which the download reaches
    // through two calls.
    planArea_ = std::make_unique<TPlanArea>(TPlanAreaHost{{FrmMain, desktop}, FrmMain->sbtnStatistic, WorkingFolder});
    // Pointers 4 to 7 point into the plan area and are valid only as long as planArea_ lives.
    dmSta = &planArea_->DataModule();
    frmPhysical = &planArea_->Physical();
    FrmLogPlan = &planArea_->LogPlan();
    FrmDaySummary = &planArea_->DaySummary();
    // The plan's windows are the connections' context: they go with the plan area.
    QObject::connect(device, &TDeviceArea::DownloadStarting, FrmLogPlan, [this] { planArea_->CloseTrainingPlan(); });
    QObject::connect(device, &TDeviceArea::FirstDownload, FrmLogPlan, [this] {
        // The first-download profile is shown through the desktop's Guarded call on the window.
        FrmMain->Desktop().Guarded(FrmMain, [this] { planArea_->ShowFirstDownloadProfile(); });
    });
}

TApplicationObjects::~TApplicationObjects() {
    // The plan pointers are cleared before the plan area goes, in reverse order, last created
    // first; the parameters dialog follows.
    FrmDaySummary = nullptr;
    FrmLogPlan = nullptr;
    frmPhysical = nullptr;
    dmSta = nullptr;
    planArea_.reset();
    frmParameters_.reset();
    FrmParameters = nullptr;
    // The window and the KMZ export let go of the data module's table before the module goes.
    if (auto* exportArea = FrmMain->findChild<TExportArea*>()) exportArea->WaitForWorker();
    if (auto* map = FrmMain->findChild<TMapViewDriver*>()) map->Detach();
    if (auto* charts = FrmMain->findChild<TChartsArea*>()) charts->Detach();
    // Window-side detach runs here, while the module still exists; ~TFrmMain calls Detach again,
    // which returns at once because dm_ is then null.
    FrmMain->Detach();
    // The module is destroyed before the window, and the window last of all.
    dmVelmora_.reset();
    dmVelmora = nullptr;
    frmMain_.reset();
    FrmMain = nullptr;
}

}  // namespace trelvix::ui
