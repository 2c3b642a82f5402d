// Reading, sorting and rewriting a 1,000,000-point log.
#include "bench/BenchLog.h"

#include "core/track/TNavFile.h"

#include <benchmark/benchmark.h>

namespace trelvix::bench {
namespace {

constexpr size_t Points = 1000000;

void BM_ReadAndSort(benchmark::State& state) {
    // Arg 1 reads a shuffled log, which gives the sort real work; Arg 0 reads a log that is
    // already in order.
    const bool shuffled = state.range(0) != 0;
    const auto path = WriteLog(shuffled ? "bench_shuffled.nav" : "bench_sorted.nav", Points, shuffled);
    size_t bytesPerPoint = 0;
    for (auto _ : state) {
        const size_t before = ResidentBytes();
        TNavFile file;
        file.Open(path);
        file.SortByDateTime();
        // Resident growth over the open and the sort, per point; the counter reports the last
        // iteration's value.
        bytesPerPoint = (ResidentBytes() - before) / Points;
        benchmark::DoNotOptimize(file.RecordCount());
        state.PauseTiming();
        file.CloseIgnoringErrors();  // not timed: the rewrite has its own benchmark
        // Restore the unsorted file for the next round.
        if (shuffled) WriteLog("bench_shuffled.nav", Points, true);
        state.ResumeTiming();
    }
    state.counters["bytes_per_point"] = static_cast<double>(bytesPerPoint);
}
BENCHMARK(BM_ReadAndSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Rewrite(benchmark::State& state) {
    // Open and sort run while timing is paused, so each timed span covers only Close, the rewrite
    // that BM_ReadAndSort leaves untimed.
    const auto path = WriteLog("bench_rewrite.nav", Points, true);
    for (auto _ : state) {
        state.PauseTiming();
        TNavFile file;
        file.Open(path);
        file.SortByDateTime();
        state.ResumeTiming();
        file.Close();
    }
}
BENCHMARK(BM_Rewrite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace trelvix::bench
