/*
 * Builds one month's statistic chart from plan rows that are already filtered and sorted by start
 * time. DrawStatisticChart walks the rows once. It sums each day's energy and distance per
 * training kind, closes that day's group when the date changes, and keeps month-wide distance sums
 * alongside. StatisticChartText merges the three series by date into text lines, followed by the
 * totals. MonthRange gives the span for a calendar date.
 */
#include "core/plan/PlanStatistics.h"
#include "core/plan/PlanDistance.h"
#include "core/app/NumberFormat.h"

#include <cmath>

namespace trelvix {

const char* const StatisticSeriesTitles[3] = {"Jogging", "Biking", "Swimming"};

TMonthRange MonthRange(TDateTime current) {
    const TDateTimeParts p = DecodeDateTime(current);
    const int nextYear = p.month == 12 ? p.year + 1 : p.year;
    const int nextMonth = p.month == 12 ? 1 : p.month + 1;
    // For month 12 the next month is 1 of the following year. One day before that month's first
    // day, plus 23:59:59.999, is the last millisecond of the current month.
    const TDateTime lastDayEnd = EncodeDate(nextYear, nextMonth, 1) - 1 + EncodeTime(23, 59, 59, 999);
    // The last day's end plus almost a day more: a time on the next month's first day.
    return {EncodeDate(p.year, p.month, 1), lastDayEnd + EncodeTime(23, 59, 59, 999)};
}

TStatisticChart DrawStatisticChart(const std::vector<TPlanEntry>& rows) {
    TStatisticChart chart;
    TPlanDistanceSum distance[3], monthDistance[3];
    double energy[3] = {0, 0, 0};
    uint32_t color[3] = {0, 0, 0};
    TDateTime groupDate = 0;
    std::string groupLabel;

    // A kind gets a bar only if its day had positive distance or energy, so kinds absent that day
    // leave no bar. The bar holds energy, so a day with distance but no energy gives a bar of 0.
    auto closeGroup = [&] {
        for (int k = 0; k < 3; ++k)
            if (distance[k].Value() > 0 || energy[k] > 0)
                chart.Series[k].push_back({groupDate, groupLabel, energy[k], color[k]});
        for (int k = 0; k < 3; ++k) {  // colours carry over
            distance[k] = {};
            energy[k] = 0;
        }
    };

    for (size_t i = 0; i < rows.size(); ++i) {
        const TPlanEntry& row = rows[i];
        // Days are compared by the whole part of the start time, so a row belongs to its start day
        // even when it ends on a later one.
        const TDateTime day = std::floor(row.StartTime);
        if (i == 0) {
            groupDate = day;
            groupLabel = FormatDateTime("yyyy/MM/dd", day);
        } else if (day != groupDate) {
            closeGroup();
            groupDate = day;
            groupLabel = FormatDateTime("yyyy/MM/dd", day);
        }
        // Other modes, such as the icon-only 0 and 1, add no bar and no distance, but they still
        // count in TotalConsume.
        if (row.Mode >= PlanJogging && row.Mode <= PlanSwimming) {
            const int k = row.Mode - PlanJogging;
            color[k] = row.Color;
            energy[k] += row.Consume;
            distance[k].Add(row.Distance, row.MUnit);
            monthDistance[k].Add(row.Distance, row.MUnit);
        }
        chart.TotalConsume += row.Consume;
    }
    // With no rows no group is closed, so the chart has no bars and all totals are zero.
    if (!rows.empty()) closeGroup();
    chart.TotalJogging = monthDistance[0].Value();
    chart.TotalBiking = monthDistance[1].Value();
    chart.TotalSwimming = monthDistance[2].Value();
    for (int i = 0; i < 3; ++i) chart.TotalUnits[i] = monthDistance[i].UnitNumber();
    return chart;
}

std::string StatisticChartText(const TStatisticChart& chart) {
    // Bars of a date stand on each other: list them date by date.
    std::string out;
    // next[k] indexes series k's first bar not yet listed. Each turn picks the earliest date, and
    // the strict compare gives ties to the lower kind, so one date lists jogging, then biking,
    // then swimming.
    size_t next[3] = {0, 0, 0};
    for (;;) {
        int pick = -1;
        for (int k = 0; k < 3; ++k)
            if (next[k] < chart.Series[k].size() &&
                (pick < 0 || chart.Series[k][next[k]].Date < chart.Series[pick][next[pick]].Date))
                pick = k;
        if (pick < 0) break;
        const TStatisticBar& bar = chart.Series[pick][next[pick]++];
        out += bar.Label + " " + StatisticSeriesTitles[pick] + " " + FloatToStr(bar.Value) + " " +
               HtmlColor(bar.Color) + "\n";
    }
    // The totals print without units, whatever TotalUnits holds.
    out += "Total Consume: " + FloatToStr(chart.TotalConsume) + "\n";
    out += "Jogging Length: " + FloatToStr(chart.TotalJogging) + "\n";
    out += "Biking Length: " + FloatToStr(chart.TotalBiking) + "\n";
    out += "Swimming Length: " + FloatToStr(chart.TotalSwimming) + "\n";
    return out;
}

}  // namespace trelvix
