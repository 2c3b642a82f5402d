// The linked cursor on a 1,000,000-point journey: a click on the speed chart
// until the map page has the marker at the selected point. The chart finds
// the time under the mouse, the table the nearest point (a binary search),
// the grid and the charts follow and the browser sends the page its call;
// the page then moves the marker, and pans the view to it right after. Also:
// a chart's repaint with its cursor line, and the search behind a click on
// the map's track (a pass over the view). Needs a
// display or runs on the offscreen platform.
#include "core/map/MakeGoogleMap.h"
#include "core/map/MapTrack.h"
#include "bench/BenchLog.h"

#include "core/map/NearestPoint.h"
#include "core/stats/ChartSeries.h"
#include "ui/map/TLinkedCursor.h"
#include "ui/map/TMapBrowser.h"
#include "ui/stats/TTrackChart.h"
#include "core/datamodule/TdmVelmora.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTimer>
#include <QWebEnginePage>

#include "bench/BenchApplication.h"
#include "bench/BenchPage.h"

#include <benchmark/benchmark.h>

namespace trelvix::bench {
namespace {

void Click(QWidget* widget, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

void BM_ChartClickToMapMarker(benchmark::State& state) {
    BenchApplication();
    TdmVelmora dm;
    const std::filesystem::path folder = LoadMapJourney(dm, "bench_cursor_ui", static_cast<size_t>(state.range(0)));
    MakeGoogleMap(dm, {folder, 800, 600, TMapService{}});
    const TChartSeries series = ChartSeries(dm.CDSVelmora, 800);
    WriteMapTrack(dm, folder);

    ui::TTrackChart speed(ui::TTrackChart::TKind::Speed), altitude(ui::TTrackChart::TKind::Altitude);
    speed.Fill(series.Speed);
    altitude.Fill(series.Altitude);
    for (ui::TTrackChart* chart : {&speed, &altitude}) {
        chart->resize(800, 300);
        chart->show();
    }
    ui::TMapBrowser browser;
    browser.resize(800, 600);
    browser.show();
    ui::TLinkedCursor cursor(dm.CDSVelmora, {&speed, &altitude});
    cursor.SetBrowser(&browser);
    browser.ShowPage(folder);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120000 &&
           Run(browser.page(), "typeof TrelvixMap != 'undefined' && TrelvixMap.stats().linesPainted > 0").toBool() != true)
        Sleep(20);
    Sleep(200);

    const TDateTime first = series.Speed.front().X, last = series.Speed.back().X;
    double callMs = 0, markerMs = 0, pageMs = 0, panMs = 0, repaintMs = 0, trackMs = 0;
    int step = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        // Somewhere else on the time axis each time.
        const TDateTime target = first + (last - first) * ((step++ * 7 % 19) + 1) / 20.0;
        const QPoint at = *speed.PositionOf(target);
        const QString before = browser.CursorScript();
        clock.start();
        Click(speed.viewport(), at);
        callMs += double(clock.nsecsElapsed()) / 1e6;
        if (browser.CursorScript() == before) state.SkipWithError("the click sent no marker call");
        const QString expected = browser.CursorScript().section('(', 1).section(',', 0, 0);
        while (Run(browser.page(), "String(TrelvixMap.cursor() && TrelvixMap.cursor().lat)").toString() != expected)
            Sleep(1);
        markerMs += double(clock.nsecsElapsed()) / 1e6;
        pageMs += Run(browser.page(), "TrelvixMap.timings.cursor").toDouble();
        // The pan that follows, out of the next click's way.
        while (!Run(browser.page(), "TrelvixMap.cursor().inView").toBool()) Sleep(5);
        panMs += Run(browser.page(), "TrelvixMap.timings.cursorPan").toDouble();

        clock.start();
        speed.viewport()->repaint();
        repaintMs += double(clock.nsecsElapsed()) / 1e6;

        clock.start();
        benchmark::DoNotOptimize(NearestByPosition(dm.CDSVelmora, 22.6, 120.3));
        trackMs += double(clock.nsecsElapsed()) / 1e6;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["click to call ms"] = callMs / runs;    // the chart, the table, both charts, the call
    state.counters["click to marker ms"] = markerMs / runs;  // and the page's marker moved, as the page reports it
    state.counters["page's marker ms"] = pageMs / runs;  // the page's own time to move the marker
    state.counters["page's pan ms"] = panMs / runs;      // and to pan the view to it afterwards (repaints the track)
    state.counters["chart repaint ms"] = repaintMs / runs;
    state.counters["track click search ms"] = trackMs / runs;
    state.counters["view points"] = static_cast<double>(dm.CDSVelmora.ViewCount());
}
BENCHMARK(BM_ChartClickToMapMarker)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
}  // namespace trelvix::bench
