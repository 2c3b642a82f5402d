#include "ui/stats/AxisTicks.h"

#include <algorithm>
#include <cmath>

namespace trelvix::ui {

namespace {

// The round step after `step` in 1, 2, 5, 10, 20, 50, ...
double NextRoundStep(double step) {
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double factor = step / power;
    return factor < 1.5 ? 2 * power : factor < 3.5 ? 5 * power : 10 * power;
}

}  // namespace

TAxisTicks RoundTicks(double low, double high, int mostTicks) {
    mostTicks = std::max(mostTicks, 2);
    if (high < low) std::swap(low, high);
    if (high - low < 1) high = low + 1;
    // Whole-number labels: no step below 1.
    const double rough = std::max(1.0, (high - low) / (mostTicks - 1));
    double step = 1;
    while (step < rough) step = NextRoundStep(step);
    // Both ends go outwards to a tick, which may add a tick too many.
    TAxisTicks ticks;
    for (;; step = NextRoundStep(step)) {
        ticks.Step = step;
        ticks.Min = std::floor(low / step) * step;
        ticks.Max = std::ceil(high / step) * step;
        ticks.Count = static_cast<int>(std::lround((ticks.Max - ticks.Min) / step)) + 1;
        if (ticks.Count <= mostTicks) break;
    }
    return ticks;
}

}  // namespace trelvix::ui
