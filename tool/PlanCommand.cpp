// trelvix-tool plan: makes a plan file, fills it from a CSV file, and prints
// a month's statistic or a day's summary as the plan window shows them.
#include "tool/ToolCommands.h"
#include "core/plan/DaySummary.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanStatistics.h"
#include "core/plan/TdmSta.h"
#include "core/app/NumberFormat.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace trelvix::tool {
namespace {

// "YYYY/MM" or "YYYY/MM/DD", strictly.
TDateTime ParseDay(const std::string& text, bool withDay) {
    // Ten characters for "YYYY/MM/DD", seven for "YYYY/MM". `d` starts at 1, so a month parses to
    // its first day.
    const size_t size = withDay ? 10 : 7;
    std::optional<int32_t> y, m, d = 1;
    // For "2024/02/30", the length is 10 and the slashes sit at 4 and 7, giving y=2024, m=2 and
    // d=30. IsValidDate then rejects it. Text of the wrong length leaves `y` empty, which is also
    // an error.
    if (text.size() == size && text[4] == '/' && (!withDay || text[7] == '/')) {
        y = TryStrToInt(text.substr(0, 4));
        m = TryStrToInt(text.substr(5, 2));
        if (withDay) d = TryStrToInt(text.substr(8, 2));
    }
    // The year check also rejects "0000".
    if (!y || !m || !d || *y < 1 || !IsValidDate(*y, *m, *d))
        throw EUsage("'" + text + "' is not a " + (withDay ? "day YYYY/MM/DD" : "month YYYY/MM"));
    return EncodeDate(*y, *m, *d);
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// The path is split into folder and file name. A bare "plan.db" opens in the folder ".".
std::unique_ptr<TdmSta> OpenPlan(const std::string& file) {
    const std::filesystem::path path(file);
    auto dm = std::make_unique<TdmSta>(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path(),
                                       path.filename().string());
    dm->OpenLogPlan();
    return dm;
}

}  // namespace

// Each action is matched together with its exact argument count; any other combination ends in the
// usage message.
int RunPlan(TArgs& args) {
    const std::vector<std::string> rest = args.Rest();
    if (rest.empty()) throw EUsage("plan needs init, import, month or day");
    const std::string& action = rest[0];
    if (action == "init" && rest.size() == 2) {
        CreatePlanFile(rest[1]);
        return ExitDone;
    }
    if (action == "import" && rest.size() == 3) {
        const size_t count = ImportPlanCsv(rest[1], rest[2]);
        Print("Imported " + std::to_string(count) + " plan entries into " + rest[1] + "\n");
        return ExitDone;
    }
    if (action == "month" && rest.size() == 3) {
        const TDateTime month = ParseDay(rest[2], false);
        const std::unique_ptr<TdmSta> dm = OpenPlan(rest[1]);
        const TMonthRange range = MonthRange(month);
        // Only the statistics inside the month's range remain before the chart is drawn.
        dm->FilterStatistics(range.Start, range.End);
        Print(StatisticChartText(DrawStatisticChart(dm->tblSta())));
        return ExitDone;
    }
    if (action == "day" && rest.size() == 3) {
        const TDateTime day = ParseDay(rest[2], true);
        const std::unique_ptr<TdmSta> dm = OpenPlan(rest[1]);
        const std::string hint = DaySummary(*dm, day).Hint;
        // The summary's own line ends are CR LF; its last line gets one too.
        Print(hint.empty() ? hint : hint + "\r\n");
        return ExitDone;
    }
    throw EUsage("plan takes: init DB | import DB CSV | month DB YYYY/MM | day DB YYYY/MM/DD");
}

}  // namespace trelvix::tool
