// A damaged plan file opened as the plan window and `trelvix-tool plan`
// open one: the schema check, the profile row and the plan rows, then a
// month's statistic and a day's summary on the first row's dates, and the
// profile save (the one write). Each must end in a message, never a crash.
#include "tests/fuzz/FuzzSupport.h"
#include "core/app/TrelvixError.h"
#include "core/plan/DaySummary.h"
#include "core/plan/PlanStatistics.h"
#include "core/plan/TdmSta.h"

using namespace trelvix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::FreshTempDir();
    fuzz::WriteBytes(folder / PlanFileName, fuzz::AsText(data, size));

    TdmSta dm(folder);
    try {
        dm.OpenLogPlan();
    } catch (const ETrelvixError&) {
        FUZZ_CHECK(!dm.Connected());
        return 0;
    }
    const TDateTime day = dm.tblLogPlan().empty() ? 40741 : dm.tblLogPlan().front().StartTime;
    try {
        const TMonthRange range = MonthRange(day);
        dm.FilterStatistics(range.Start, range.End);
        (void)StatisticChartText(DrawStatisticChart(dm.tblSta()));
        (void)DaySummary(dm, day);
        TPhysicalProfile profile = dm.tblPhysical();
        profile.BodyWeight += 1;
        dm.PostPhysical(profile);
    } catch (const ETrelvixError&) {
        // The file broke under a later query: a message too.
    }
    return 0;
}
