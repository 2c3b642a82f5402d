// The plan file with ten years of daily trainings (about 11,000 rows):
// opening it (profile and every row read), one month's statistic, and one
// day's summary read from the file, as the plan window does on show, on a
// month change and on every hint.
#include "core/plan/DaySummary.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRows.h"
#include "core/plan/PlanStatistics.h"
#include "core/plan/TSqlite.h"
#include "core/plan/TdmSta.h"

#include <benchmark/benchmark.h>

namespace trelvix::bench {
namespace {

constexpr int Days = 3650;

// A folder with LogPlan.mdb: three trainings every day for ten years.
const std::filesystem::path& PlanFolder() {
    static const std::filesystem::path folder = [] {
        const auto dir = std::filesystem::temp_directory_path() / "trelvix_plan_bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        CreatePlanFile(dir / PlanFileName);
        TSqliteDb db(dir / PlanFileName, TSqliteDb::ReadWrite);
        db.Exec("BEGIN", "bench");
        const TDateTime first = EncodeDate(2010, 1, 1);
        for (int d = 0; d < Days; ++d)
            for (int k = 0; k < 3; ++k) {
                TPlanEntry e;
                e.Subject = "Training " + std::to_string(d * 3 + k);
                e.StartTime = first + d + (7 + 4 * k) / 24.0;
                e.EndTime = e.StartTime + 1 / 24.0;
                e.Mode = 2 + k;
                e.Distance = 5 + k * 10;
                e.Consume = 300 + k * 100;
                e.MoveTime = 50 / 1440.0;
                e.Color = 0x2E8B57u + static_cast<uint32_t>(k);
                InsertPlanRow(db, e);
            }
        db.Exec("COMMIT", "bench");
        return dir;
    }();
    return folder;
}

void BM_OpenLogPlan(benchmark::State& state) {
    TdmSta dm(PlanFolder());
    for (auto _ : state) {
        dm.OpenLogPlan();
        benchmark::DoNotOptimize(dm.tblLogPlan().size());
    }
}
BENCHMARK(BM_OpenLogPlan)->Unit(benchmark::kMillisecond);

void BM_MonthStatistic(benchmark::State& state) {
    TdmSta dm(PlanFolder());
    dm.OpenLogPlan();
    const TMonthRange month = MonthRange(EncodeDate(2015, 7, 15));
    for (auto _ : state) {
        dm.FilterStatistics(month.Start, month.End);
        benchmark::DoNotOptimize(DrawStatisticChart(dm.tblSta()).TotalConsume);
    }
}
BENCHMARK(BM_MonthStatistic)->Unit(benchmark::kMicrosecond);

void BM_DaySummary(benchmark::State& state) {
    TdmSta dm(PlanFolder());
    dm.OpenLogPlan();
    for (auto _ : state) benchmark::DoNotOptimize(DaySummary(dm, EncodeDate(2015, 7, 17)).Hint.size());
}
BENCHMARK(BM_DaySummary)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trelvix::bench
