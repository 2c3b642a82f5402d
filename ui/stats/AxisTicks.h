#pragma once
// Round ticks for a value axis of whole numbers: steps of 1, 2 or 5 times a
// power of ten, never below 1, and a range that starts and ends on a tick, so
// every label names the value its tick stands for (0, 10, 20, 30, 40 for
// values up to 35, not 0, 8.75, 17.5 shown as 0, 8, 17).
namespace trelvix::ui {

struct TAxisTicks {
    double Min = 0;
    double Max = 1;
    double Step = 1;
    int Count = 2;  // ticks from Min to Max, both included
};

// The ticks for values from `low` to `high`, at most `mostTicks` of them
// (at least 2); an empty span counts as one unit above `low`.
TAxisTicks RoundTicks(double low, double high, int mostTicks = 6);

}  // namespace trelvix::ui
