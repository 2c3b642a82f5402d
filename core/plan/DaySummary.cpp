/*
 * Builds the daily summary from one day's plan entries. The first overload runs the daily query on
 * the plan file and passes its rows to the second. The second adds a row and a hint line for each
 * entry, and sums distance, moving time and energy. It then adds the grid's totals and the hint's
 * closing lines.
 */
#include "core/plan/DaySummary.h"
#include "core/plan/PlanDateText.h"
#include "core/plan/TdmSta.h"
#include "core/app/NumberFormat.h"

#include <cmath>

namespace trelvix {

TDaySummary DaySummary(TdmSta& dm, TDateTime day) {
    dm.QueryDaily(day);
    return DaySummary(day, dm.qryDaily());
}

TDaySummary DaySummary(TDateTime day, const std::vector<TPlanEntry>& rows) {
    TDaySummary s;
    TSummaryRow dateRow;
    // floor drops the time of day, so the date row always shows the calendar day.
    dateRow.Cells[1] = FormatDateTime("yyyy/MM/dd", std::floor(day));
    s.Grid.push_back(dateRow);
    // A day without rows keeps only the date row and the struct's default labels.
    if (rows.empty()) return s;

    TPlanDistanceSum distance;  // an unknown MUNIT keeps the unit of the row before
    double moved = 0, energy = 0;
    for (const TPlanEntry& e : rows) {
        // Each entry shows its own stored number, never converted, even when the day's total ends
        // up in kilometres.
        const std::string distanceText = FloatToStr(e.Distance);
        distance.Add(e.Distance, e.MUnit);
        // This is read after Add, so an entry whose MUNIT names no unit shows the previous entry's
        // unit.
        const std::string unit = distance.LastEntryUnit();
        s.Hint += e.Subject + ":" + distanceText + " " + unit + "\r\n";
        TSummaryRow row;
        row.Icon = e.Mode;
        row.Cells[1] = distanceText + " " + unit;
        row.Cells[2] = DurationText(e.MoveTime);
        row.Cells[3] = FloatToStr(e.Consume) + " K";
        s.Grid.push_back(row);
        moved += e.MoveTime;
        energy += e.Consume;
    }
    // With mixed units the total is in kilometres: 5 (MUNIT 0) and 2 (MUNIT 1) give 5 + 2 ×
    // KmPerMile.
    s.DailyDistance = FloatToStr(distance.Value());
    // UnitNumber is 0 when units are mixed or none is known, so the symbol is then "km".
    s.DailyDistanceSymbol = UnitSymbol(distance.UnitNumber());
    // A day's moving time of 24 hours or more keeps its whole hours.
    s.MovedTime = DurationText(moved);
    s.DailyConsume = FloatToStr(energy);

    s.Grid.push_back({});
    TSummaryRow total;
    total.Cells[1] = "Daily Distance:";
    // The total row uses the unit's long text ("KM", "Miles"), while DailyDistanceSymbol holds the
    // short symbol.
    total.Cells[2] = s.DailyDistance + " " + distance.Unit();
    s.Grid.push_back(total);
    total.Cells[1] = "Moved Time:";
    total.Cells[2] = s.MovedTime;
    s.Grid.push_back(total);
    total.Cells[1] = "Consume:";
    total.Cells[2] = s.DailyConsume + " K";
    s.Grid.push_back(total);

    s.Hint += "\r\nDaily Distance: " + s.DailyDistance + "\r\n";
    s.Hint += "Moved Time :    " + s.MovedTime + "\r\n";
    s.Hint += "Consume:        " + s.DailyConsume;
    return s;
}

}  // namespace trelvix
