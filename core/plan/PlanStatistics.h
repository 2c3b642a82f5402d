#pragma once
// The statistic view's content for one month, computed here so the window
// draws it and the tool prints it: per day and kind of training one bar of
// the energy consumed, and the month's four totals.
#include "core/plan/TPlanEntry.h"

#include <string>
#include <vector>

namespace trelvix {

struct TStatisticBar {
    TDateTime Date = 0;     // the day, at 00:00
    std::string Label;      // "yyyy/MM/dd"
    double Value = 0;       // energy of that kind on that day
    uint32_t Color = 0;     // the COLOR of the kind's last row so far
};

struct TStatisticChart {
    // Jogging, biking, swimming: in stacking order, dates ascending.
    std::vector<TStatisticBar> Series[3];
    double TotalConsume = 0;    // every row, whatever its MODE
    // The month's distance per kind: as stored when that kind's entries share
    // one unit, else in kilometres (see TPlanDistanceSum).
    double TotalJogging = 0, TotalBiking = 0, TotalSwimming = 0;
    // Their MUNIT, jogging, biking, swimming: kilometres when mixed.
    int TotalUnits[3] = {0, 0, 0};
};

// The month shown for a calendar date: from the first day at 00:00 to the
// first day of the next month (the filter keeps only the dates).
struct TMonthRange {
    TDateTime Start = 0, End = 0;
};
TMonthRange MonthRange(TDateTime current);

// Groups rows sorted by STARTTIME (tblSta after FilterStatistics) into bars.
TStatisticChart DrawStatisticChart(const std::vector<TPlanEntry>& rows);

// The tool's text form: one line per bar, "yyyy/MM/dd Kind value #RRGGBB",
// then the four totals as the labels read.
std::string StatisticChartText(const TStatisticChart& chart);

extern const char* const StatisticSeriesTitles[3];  // "Jogging", "Biking", "Swimming"

}  // namespace trelvix
