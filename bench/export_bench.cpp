// The export driver over a 1,000,000-point view, once per format, every point
// written (record interval 1). bench/gpsbabel_compare.sh converts the same
// points with gpsbabel beside trelvix-tool export.
#include "core/export/ExportToFile.h"
#include "bench/BenchLog.h"

#include "core/export/ExportFormat.h"
#include "core/datamodule/TdmVelmora.h"

#include <benchmark/benchmark.h>

namespace trelvix::bench {
namespace {

constexpr size_t Points = 1000000;

// The log the compare script also converts; every point in the view.
struct TLoaded {
    TdmVelmora dm;
    TLoaded() {
        dm.LoadNav(WriteLog("bench_export.nav", Points));
        dm.CSVDSVelmora.Discard();
        dm.CDSVelmora.ClearFilter();
        dm.Settings.RecordInterval = 1;
    }
};

void BM_ExportToFile(benchmark::State& state) {
    static TLoaded loaded;
    const int32_t format = static_cast<int32_t>(state.range(0));
    const auto base = std::filesystem::temp_directory_path() / "bench_export_out";
    const std::string file = base.string() + std::string(ExportExtension(format));
    for (auto _ : state) ExportToFile(loaded.dm, format, base);
    state.SetLabel(std::string(ExportExtension(format)));
    state.counters["points"] = static_cast<double>(loaded.dm.CDSVelmora.ViewCount());
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    std::filesystem::remove(file);
}
BENCHMARK(BM_ExportToFile)->DenseRange(ExportNav, ExportKml)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trelvix::bench
