// A 100,000- and a 1,000,000-point journey from the map button to a drawn
// line: the walk writes gmap.html, then the track beside it (gmap.bin and
// gmap.gpx), and the browser (already open, as in the main window) loads
// the page, fetches gmap.bin and paints the thinned line. Needs a display
// or runs on the offscreen platform.
#include "core/map/MakeGoogleMap.h"
#include "core/map/MapTrack.h"
#include "bench/BenchLog.h"

#include "ui/map/TMapBrowser.h"
#include "core/datamodule/TdmVelmora.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>

#include "bench/BenchApplication.h"
#include "bench/BenchPage.h"

#include <benchmark/benchmark.h>

namespace trelvix::bench {
namespace {

// What the new page drew; nothing while the previous page (marked stale) is
// still the one shown or the API has not arrived.
QJsonObject Stats(QWebEnginePage* page) {
    const QVariant v = Run(page, "window.staleMapPage || typeof TrelvixMap == 'undefined' ? '{}' : "
                                 "JSON.stringify(TrelvixMap.stats())");
    return QJsonDocument::fromJson(v.toString().toUtf8()).object();
}

// The line is drawn once the page says it painted it; a page whose API
// draws lines as it adds them (no paint count) has drawn it once added.
bool LineDrawn(const QJsonObject& stats) {
    if (stats.contains("linesPainted")) return stats.value("linesPainted").toInt() >= 1;
    return stats.value("polylines").toInt() >= 1;
}

void BM_MapButtonToDrawnLine(benchmark::State& state) {
    BenchApplication();
    TdmVelmora dm;
    const std::filesystem::path folder = LoadMapJourney(dm, "bench_map_ui", static_cast<size_t>(state.range(0)));

    ui::TMapBrowser browser;
    browser.resize(800, 600);
    browser.show();
    browser.load(QUrl("about:blank"));  // the engine is running before the button is pressed
    bool blank = false;
    QObject::connect(&browser, &QWebEngineView::loadFinished, [&] { blank = true; });
    QElapsedTimer started;
    started.start();
    while (!blank && started.elapsed() < 30000) Sleep(5);

    QJsonObject stats;
    double filesMs = 0, walkMs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        Run(browser.page(), "window.staleMapPage = true");
        clock.start();
        MakeGoogleMap(dm, {folder, 800, 600, TMapService{}});
        walkMs += double(clock.nsecsElapsed()) / 1e6;
        WriteMapTrack(dm, folder);
        filesMs += double(clock.nsecsElapsed()) / 1e6;
        browser.ShowPage(folder);
        do {
            Sleep(5);
            stats = Stats(browser.page());
        } while (!LineDrawn(stats));
    }
    const double runs = static_cast<double>(state.iterations());
    const QJsonObject timings = stats.value("timings").toObject();
    state.counters["files ms"] = filesMs / runs;  // the walk (gmap.html, photo copies) and the track (gmap.bin, gmap.gpx)
    state.counters["walk ms"] = walkMs / runs;
    // The page's own clock starts with its navigation (last run).
    state.counters["page to API ms"] = timings.value("api").toDouble();
    state.counters["API to line ms"] = timings.value("line").toDouble() - timings.value("api").toDouble();
    if (timings.contains("painted")) {
        // Fetching the track file; reading it and building the line; painting.
        state.counters["API to file ms"] = timings.value("parsed").toDouble() - timings.value("api").toDouble();
        state.counters["file to line ms"] = timings.value("line").toDouble() - timings.value("parsed").toDouble();
        state.counters["line to paint ms"] = timings.value("painted").toDouble() - timings.value("line").toDouble();
    }
    state.counters["view points"] = static_cast<double>(dm.CDSVelmora.ViewCount());
    state.counters["line points in"] = stats.value("sourcePoints").toDouble();
    state.counters["line points drawn"] = stats.value("polylinePoints").toDouble();
    state.counters["line points painted"] = stats.value("paintedPoints").toDouble();
    state.counters["markers"] = stats.value("markers").toDouble();
}
BENCHMARK(BM_MapButtonToDrawnLine)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace trelvix::bench
