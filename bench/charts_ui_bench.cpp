// A press on "Speed" in the main window over a 1,000,000-point selection,
// on the offscreen platform: the button until the speed chart has painted
// the selection's series. Each press follows another tree selection and
// back, so the charts are out of date and computed again. Counted besides:
// the pairs the chart holds, and the files the presses left in the working
// folder (a chart writes none).
#include "bench/BenchLog.h"

#include "ui/app/TFrmMain.h"
#include "ui/stats/TTrackChart.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "core/datamodule/TdmVelmora.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QToolButton>

#include "bench/BenchWindow.h"

#include <benchmark/benchmark.h>

namespace trelvix::bench {
namespace {

constexpr size_t Points = 1000000;

// Every file and folder below `folder`.
int EntriesBelow(const QString& folder) {
    int count = 0;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++count;
    return count;
}

void BM_SpeedButtonOnMillionPoints(benchmark::State& state) {
    const auto log = WriteLog("bench_charts.nav", Points);
    TWindow window(log);
    window.w->resize(1280, 800);
    window.w->ButtonOpenFile->click();
    window.Paint();
    const ui::TJourneyTreeModel* m = window.w->JourneyTreeModel();
    const QModelIndex all = m->index(0, 0);
    const QModelIndex mode = m->index(1, 0, all);
    auto* chart = window.w->findChild<ui::TTrackChart*>("ChartSpeed");
    const int entriesBefore = EntriesBelow(window.work.path());
    double clickMs = 0, eventsMs = 0, pressMs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        state.PauseTiming();
        window.w->TreeView1->setCurrentIndex(mode);
        window.Paint();
        window.w->TreeView1->setCurrentIndex(all);
        window.Paint();
        window.w->findChild<QToolButton*>("ButtonGPSData")->click();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        clock.start();
        window.w->ButtonSpeed->click();
        clickMs += double(clock.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        eventsMs += double(clock.nsecsElapsed()) / 1e6;
        chart->viewport()->repaint();
        pressMs += double(clock.nsecsElapsed()) / 1e6;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["click ms"] = clickMs / runs;  // the series computed and both charts filled
    state.counters["click and events ms"] = eventsMs / runs;
    state.counters["press to paint ms"] = pressMs / runs;
    state.counters["view points"] = static_cast<double>(window.objects->dmVelmora->CDSVelmora.ViewCount());
    state.counters["chart pairs"] = chart->PointCount();
    state.counters["chart width px"] = chart->width();
    state.counters["files written"] = EntriesBelow(window.work.path()) - entriesBefore;
    window.objects->dmVelmora->CSVDSVelmora.Discard();
}
BENCHMARK(BM_SpeedButtonOnMillionPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace trelvix::bench
