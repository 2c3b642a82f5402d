#include "core/export/ExportToFile.h"
#include "core/map/MakeGoogleMap.h"
#include "ui/map/TMapViewDriver.h"

#include "ui/map/ConnectToInternet.h"
#include "ui/map/TLinkedCursor.h"
#include "ui/map/TMapBrowser.h"
#include "ui/app/TFrmMain.h"
#include "core/export/ExportFormat.h"
#include "ui/stats/TTrackChart.h"
#include "core/datamodule/TdmVelmora.h"

#include <QCoreApplication>
#include <QFile>
#include <QLayout>
#include <QProgressBar>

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

std::filesystem::path LocalPath(const QString& file) { return QFile::encodeName(file).toStdString(); }

}  // namespace

TMapViewDriver::TMapViewDriver(TFrmMain& frm, TdmVelmora& dm, TMapService service)
    : QObject(&frm), frm_(frm), dm_(dm), service_(std::move(service)) {
    setObjectName("MapView");
    Online = [this] { return ConnectToInternet(service_); };
    chartSpeed_ = new TTrackChart(TTrackChart::TKind::Speed, frm.spnlSpeed);
    frm.spnlSpeed->layout()->addWidget(chartSpeed_);
    chartAltitude_ = new TTrackChart(TTrackChart::TKind::Altitude, frm.spnlAltitude);
    frm.spnlAltitude->layout()->addWidget(chartAltitude_);
    cursor_ = new TLinkedCursor(dm.CDSVelmora, {chartSpeed_, chartAltitude_}, this);
}

void TMapViewDriver::RefreshMapView() {
    const int selected = frm_.SelectedNodeAbsoluteIndex();
    if (!dm_.CDSVelmora.HasPoints() || dm_.Flags.MapCurrent || selected == dm_.Flags.MappedNodeIndex) return;

    TControlsDisabled disabled({frm_.PanelTree, frm_.PanelToolbar, frm_.PanelFilter, frm_.sPanel5});
    const std::filesystem::path folder = LocalPath(frm_.WorkingFolder());
    // The browser fills the map panel, so the panel's size is the page's.
    const QSize size = frm_.spnlGoogleMap->size();
    QProgressBar* gauge = frm_.sGauge1;
    const TMapSeries series = MakeGoogleMap(dm_, {folder, size.width(), size.height(), service_},
                                                [gauge](size_t position, size_t total) {
                                                    gauge->setRange(0, static_cast<int>(total));
                                                    gauge->setValue(static_cast<int>(position));
                                                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                                });
    chartSpeed_->Fill(series.Speed);
    chartAltitude_->Fill(series.Altitude);

    // Offline the page and charts are new but the browser keeps what it
    // showed, and the next press walks again.
    std::error_code ec;
    if (!Online() || !std::filesystem::exists(folder / "gmap.html", ec)) return;
    ExportToFile(dm_, ExportGpx, folder / "gmap");
    ShowPage(folder);
    dm_.Flags.MappedNodeIndex = selected;
    dm_.Flags.MapCurrent = true;
}

void TMapViewDriver::ShowPage(const std::filesystem::path& workingFolder) {
    if (!browser_) {
        browser_ = new TMapBrowser(service_, frm_.spnlGoogleMap);
        browser_->setObjectName("WebBrowser1");
        frm_.spnlGoogleMap->layout()->addWidget(browser_);
        cursor_->SetBrowser(browser_);
    }
    browser_->ShowPage(workingFolder);
}

}  // namespace trelvix::ui
