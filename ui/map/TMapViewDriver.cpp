#include "core/map/MakeGoogleMap.h"
#include "core/map/MapTrack.h"
#include "ui/map/TMapViewDriver.h"

#include "ui/map/ConnectToInternet.h"
#include "ui/map/TLinkedCursor.h"
#include "ui/map/TMapBrowser.h"
#include "ui/common/TDesktop.h"

#include <QCoreApplication>
#include <QLayout>
#include <QProgressBar>
#include <QToolButton>

#include <vector>

namespace trelvix::ui {

namespace {

// Keeps the user out of the tree and the tool bars while the selection is
// walked, and lets them back in however the walk ends.
class TControlsDisabled {
public:
    explicit TControlsDisabled(std::vector<QWidget*> controls) : controls_(std::move(controls)) {
        for (QWidget* c : controls_) c->setEnabled(false);
    }
    ~TControlsDisabled() {
        for (QWidget* c : controls_) c->setEnabled(true);
    }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    std::vector<QWidget*> controls_;
};

}  // namespace

TMapViewDriver::TMapViewDriver(TMapViewPlaces places, TDataModuleFace dm, TMapService service)
    : QObject(places.Window), places_(std::move(places)), dm_(dm), service_(std::move(service)) {
    setObjectName("MapView");
    Online = [this] { return ConnectToInternet(service_); };
    Refresh = [this] { RefreshMapView(); };
    cursor_ = new TLinkedCursor(dm.Table(), {places_.ChartSpeed, places_.ChartAltitude}, this);
    connect(places_.ButtonGMap, &QToolButton::clicked, this, &TMapViewDriver::ButtonGMapClick);
}

void TMapViewDriver::ButtonGMapClick() {
    emit PanelWanted(places_.MapPanel);
    if (Refresh) places_.Desktop().Guarded(places_.Window, Refresh);
}

void TMapViewDriver::Detach() {
    delete cursor_;
    cursor_ = nullptr;
}

void TMapViewDriver::RefreshMapView() {
    const int selected = places_.SelectedNode();
    TViewFlags& flags = dm_.Flags();
    if (!dm_.HasPoints() || flags.MapCurrent || selected == flags.MappedNodeIndex) return;

    TControlsDisabled disabled(places_.HeldDuringWalk);
    const std::filesystem::path& folder = places_.WorkingFolder;
    // The browser fills the map panel, so the panel's size is the page's.
    const QSize size = places_.MapPanel->size();
    QProgressBar* gauge = places_.Gauge;
    MakeGoogleMap(dm_.Module(), {folder, size.width(), size.height(), service_}, [gauge](size_t position, size_t total) {
        gauge->setRange(0, static_cast<int>(total));
        gauge->setValue(static_cast<int>(position));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });

    // Offline the page is new but the browser keeps what it
    // showed, and the next press walks again.
    std::error_code ec;
    if (!Online() || !std::filesystem::exists(folder / "gmap.html", ec)) return;
    WriteMapTrack(dm_.Module(), folder);
    ShowPage(folder);
    flags.MappedNodeIndex = selected;
    flags.MapCurrent = true;
}

void TMapViewDriver::ShowPage(const std::filesystem::path& workingFolder) {
    if (!browser_) {
        browser_ = new TMapBrowser(service_, places_.MapPanel);
        browser_->setObjectName("WebBrowser1");
        places_.MapPanel->layout()->addWidget(browser_);
        if (cursor_) cursor_->SetBrowser(browser_);
    }
    browser_->ShowPage(workingFolder);
}

}  // namespace trelvix::ui
