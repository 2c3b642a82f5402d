// The track side over a 1,000,000-point log: a filter pass with the journey
// statistics, the statistics alone, the journey tree, and the whole load as
// "Open file" does it.
#include "bench/BenchLog.h"

#include "core/datamodule/TdmVelmora.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace trelvix::bench {
namespace {

constexpr size_t Points = 1000000;

const std::filesystem::path& SortedLog() {
    static const std::filesystem::path path = WriteLog("bench_tracktable.nav", Points);
    return path;
}

// A data module with the log loaded; the log is never written back.
struct TLoaded {
    TdmVelmora dm;
    TLoaded() {
        dm.LoadNav(SortedLog());
        dm.CSVDSVelmora.Discard();
    }
};

void BM_FilterPassWithStatistics(benchmark::State& state) {
    TLoaded loaded;
    TdmVelmora& dm = loaded.dm;
    dm.Filter.Level = static_cast<int32_t>(state.range(0));
    dm.Filter.Mode = 2;
    for (auto _ : state) {
        dm.LogFiltering();
        benchmark::DoNotOptimize(dm.Statistics.TotalDistance);
    }
    state.counters["accepted"] = static_cast<double>(dm.CDSVelmora.ViewCount());
}
// Level 0 (every mode, the statistics see ~99.9% of the points) and level 1 (one mode).
BENCHMARK(BM_FilterPassWithStatistics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The statistics alone over the all-modes view, in one piece (0) and in two
// on two cores (1).
void BM_JourneyStatistics(benchmark::State& state) {
    TLoaded loaded;
    const size_t splitAbove = state.range(0) != 0 ? TJourneyStatistics::SplitAbove : SIZE_MAX;
    size_t from = 0;
    for (auto _ : state) {
        TJourneyStatistics statistics;
        from = statistics.JourneyStatistics(loaded.dm.CDSVelmora, TMeasureUnit::Metric, splitAbove);
        benchmark::DoNotOptimize(statistics.TotalDistance);
    }
    state.counters["second_piece_from"] = static_cast<double>(from);
}
BENCHMARK(BM_JourneyStatistics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CreateDBTree(benchmark::State& state) {
    TLoaded loaded;
    TdmVelmora& dm = loaded.dm;
    TJourneyTree tree;
    size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dm.Filter.Level = LevelAllModes;
        dm.LogFiltering();
        state.ResumeTiming();
        // Builds, sorts and selects the first mode, which runs a filter pass.
        dm.CreateDBTree(tree);
        nodes = tree.NodeCount();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_CreateDBTree)->Unit(benchmark::kMillisecond);

void BM_WholeLoad(benchmark::State& state) {
    const bool shuffled = state.range(0) != 0;
    const auto path = shuffled ? WriteLog("bench_tracktable_shuffled.nav", Points, true) : SortedLog();
    size_t bytesPerPoint = 0;
    for (auto _ : state) {
        const size_t before = ResidentBytes();
        TdmVelmora dm;
        TJourneyTree tree;
        dm.OpenLogFile(path, tree);  // read, sort, table, pass, tree
        bytesPerPoint = (ResidentBytes() - before) / Points;
        state.PauseTiming();
        dm.CSVDSVelmora.Discard();  // keep the shuffled log as it is for the next round
        dm.CDSVelmora.Close();
        state.ResumeTiming();
    }
    state.counters["bytes_per_point"] = static_cast<double>(bytesPerPoint);
}
BENCHMARK(BM_WholeLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace trelvix::bench
