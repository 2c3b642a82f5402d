// The main window on a 1,000,000-point log, driven as a user drives it on
// the offscreen platform: "Open file" until the journey tree and the grid
// have painted, and a tree selection (filter pass, summary labels, grid
// refresh) until the grid has painted again.
#include "bench/BenchLog.h"

#include "ui/app/TFrmMain.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "ui/track/TTrackGrid.h"
#include "core/datamodule/TdmVelmora.h"

#include <QToolButton>

#include "bench/BenchWindow.h"

#include <benchmark/benchmark.h>

namespace trelvix::bench {
namespace {

constexpr size_t Points = 1000000;

void BM_OpenMillionPointLogUntilTreeAndGridShow(benchmark::State& state) {
    const auto log = WriteLog("bench_window.nav", Points, true);
    TWindow window(log);
    // What the first open adds to the resident memory of the shown, empty window.
    const size_t empty = ResidentBytes();
    size_t opened = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Opening again would rewrite the sorted log first; that is no part of opening.
        window.objects->dmVelmora->CSVDSVelmora.Discard();
        state.ResumeTiming();
        window.w->ButtonOpenFile->click();
        window.Paint();
        if (opened == 0) opened = ResidentBytes();
    }
    state.counters["resident growth B/point"] = static_cast<double>(opened - empty) / Points;
    state.counters["grid rows"] = window.w->dbgrd1->model()->rowCount();
    state.counters["tree nodes"] = static_cast<double>(window.w->JourneyTree().NodeCount());
    window.objects->dmVelmora->CSVDSVelmora.Discard();
}
BENCHMARK(BM_OpenMillionPointLogUntilTreeAndGridShow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TreeSelectionOnMillionPoints(benchmark::State& state) {
    const auto log = WriteLog("bench_window.nav", Points, true);
    TWindow window(log);
    window.w->ButtonOpenFile->click();
    window.Paint();
    const ui::TJourneyTreeModel* m = window.w->JourneyTreeModel();
    // Alternates between the root (all 1M points) and a mode (a quarter of them).
    const QModelIndex all = m->index(0, 0);
    const QModelIndex mode = m->index(1, 0, all);
    bool toAll = true;
    for (auto _ : state) {
        window.w->TreeView1->setCurrentIndex(toAll ? all : mode);
        window.Paint();
        toAll = !toAll;
    }
    state.counters["grid rows"] = window.w->dbgrd1->model()->rowCount();
    window.objects->dmVelmora->CSVDSVelmora.Discard();
}
BENCHMARK(BM_TreeSelectionOnMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace trelvix::bench
