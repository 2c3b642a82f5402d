#pragma once
// The map view of the main window: "Google Map" brings the map panel
// forward and refreshes; the map view decides when the current journey
// selection is walked again (RefreshMapView), shows the page in the browser
// of the map panel, and links the speed and altitude charts it is handed
// and the map to the track table's cursor (TLinkedCursor). The charts'
// series are the charts area's own.
//
// Owned by the main window (a child object), which hands it only what
// TMapViewPlaces names; the browser and the charts it puts into the window's
// panels belong to those panels. The data module must outlive every call of
// RefreshMapView.
#include "ui/common/TAreaHost.h"
#include "core/datamodule/TDataModuleFace.h"
#include "core/map/TMapService.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <vector>

class QProgressBar;
class QToolButton;
class QWidget;

namespace trelvix::ui {

class TDesktop;
class TLinkedCursor;
class TMapBrowser;
class TTrackChart;

// What the map view asks of the main window.
// Window: owns the map view; the error messages' parent.
struct TMapViewPlaces : TAreaHost {
    QToolButton* ButtonGMap = nullptr;
    // The panel the browser fills.
    QWidget* MapPanel = nullptr;
    // The charts the linked cursor moves (the charts area's).
    TTrackChart *ChartSpeed = nullptr, *ChartAltitude = nullptr;
    QProgressBar* Gauge = nullptr;
    // The tree and the tool bars, out of the user's reach during a walk.
    std::vector<QWidget*> HeldDuringWalk;
    std::filesystem::path WorkingFolder;
    // The selected tree node's position in the whole tree; -1 for none.
    std::function<int()> SelectedNode;
};

class TMapViewDriver : public QObject {
    Q_OBJECT
public:
    TMapViewDriver(TMapViewPlaces places, TDataModuleFace dm, TMapService service);

    // Lets go of the data module's table, which goes before the window does.
    void Detach();
    // Walks the selection unless the page still shows the selected node;
    // online it writes the track beside the page (gmap.bin, gmap.gpx) and
    // shows the page. The tree and the
    // tool bars are disabled meanwhile and enabled again also when the walk
    // fails; a failure (ETrelvixError) goes on to the caller.
    void RefreshMapView();
    // Brings the map panel forward, then refreshes; a failed walk reaches the user.
    void ButtonGMapClick();

    // The refresh the button asks for: RefreshMapView unless a test stands in.
    std::function<void()> Refresh;

    // Whether the map service can be reached; tests stand in for it.
    std::function<bool()> Online;

    // Null until the first page is shown.
    TMapBrowser* Browser() const { return browser_; }
    TTrackChart* ChartSpeed() const { return places_.ChartSpeed; }
    TTrackChart* ChartAltitude() const { return places_.ChartAltitude; }

signals:
    // "Google Map" was pressed: the map panel to the front of the view area.
    void PanelWanted(QWidget* panel);

private:
    void ShowPage(const std::filesystem::path& workingFolder);

    TMapViewPlaces places_;
    TDataModuleFace dm_;
    TMapService service_;
    TMapBrowser* browser_ = nullptr;
    TLinkedCursor* cursor_ = nullptr;  // observes the table: gone before the data module (Detach)
};

}  // namespace trelvix::ui
