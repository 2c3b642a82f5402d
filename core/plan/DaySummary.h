#pragma once
// One day's plan entries as the daily summary shows them: the hint text, the
// three daily labels and the summary grid's rows.
#include "core/plan/PlanDistance.h"
#include "core/plan/TPlanEntry.h"

#include <array>
#include <string>
#include <vector>

namespace trelvix {

class TdmSta;

struct TSummaryRow {
    int Icon = -1;                      // the MODE icon in column 0, -1 none
    std::array<std::string, 4> Cells;
};

struct TDaySummary {
    std::string Hint;                   // empty for a day without entries
    // The day's distance (in kilometres when its entries name more than one
    // unit), without its unit, which the grid's total row shows.
    std::string DailyDistance = "0";
    // Its unit's short name ("km", "mi", "nmi"); empty for a day without entries.
    std::string DailyDistanceSymbol;
    std::string MovedTime = "00:00:00";
    std::string DailyConsume = "0";
    // The date row; then per entry a row; then an empty row and the three totals.
    std::vector<TSummaryRow> Grid;
};

// Runs the daily query for `day` on the open plan file.
TDaySummary DaySummary(TdmSta& dm, TDateTime day);
// The same from rows already read (the day's rows in the file's order).
TDaySummary DaySummary(TDateTime day, const std::vector<TPlanEntry>& rows);

}  // namespace trelvix
