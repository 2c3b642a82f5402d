// The map walk over a 1,000,000-point view: gmap.html with a photo marker
// every 2,500 points (their photos are missing, so each copy fails as fast
// as the system allows); and the charts' series of the same view.
#include "core/map/MakeGoogleMap.h"
#include "core/stats/ChartSeries.h"
#include "bench/BenchLog.h"

#include "core/datamodule/TdmVelmora.h"

#include <benchmark/benchmark.h>

namespace trelvix::bench {
namespace {

constexpr size_t Points = 1000000;

struct TLoaded {
    TdmVelmora dm;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_map";
    TLoaded() {
        dm.LoadNav(WriteLog("bench_map.nav", Points));
        dm.CSVDSVelmora.Discard();
        dm.CDSVelmora.ClearFilter();
        std::filesystem::create_directories(folder);
    }
};

TLoaded& Loaded() {
    static TLoaded loaded;
    return loaded;
}

void BM_MakeGoogleMap(benchmark::State& state) {
    TLoaded& loaded = Loaded();
    for (auto _ : state) MakeGoogleMap(loaded.dm, {loaded.folder, 800, 600, TMapService{}});
    state.counters["points"] = static_cast<double>(loaded.dm.CDSVelmora.ViewCount());
    state.counters["page KB"] = static_cast<double>(std::filesystem::file_size(loaded.folder / "gmap.html")) / 1e3;
}
BENCHMARK(BM_MakeGoogleMap)->Unit(benchmark::kMillisecond);

// The charts' series of the same view, thinned for a 1280-pixel panel.
void BM_ChartSeries(benchmark::State& state) {
    TLoaded& loaded = Loaded();
    size_t pairs = 0;
    for (auto _ : state) {
        const TChartSeries series = ChartSeries(loaded.dm.CDSVelmora, 1280);
        pairs = series.Speed.size();
        benchmark::DoNotOptimize(series.Altitude.data());
    }
    state.counters["points"] = static_cast<double>(loaded.dm.CDSVelmora.ViewCount());
    state.counters["speed pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_ChartSeries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trelvix::bench
