#include "report/charts/ChartScale.h"

#include <algorithm>

namespace {
// The straight line through two ticks at the value; the first tick's offset when their
// values are equal.
double scaleAlong(const ChartTick& a, const ChartTick& b, double value) {
    if (a.value == b.value) return a.offset;
    return a.offset + (value - a.value) / (b.value - a.value) * (b.offset - a.offset);
}
}  // namespace

namespace ChartScale {

std::optional<double> place(const std::vector<ChartTick>& ticks, double value, double origin) {
    if (ticks.empty()) return std::nullopt;
    for (const ChartTick& t : ticks)
        if (t.value == value) return t.offset;
    if (ticks.size() == 1) return scaleAlong(ChartTick{0, origin}, ticks.front(), value);
    for (size_t i = 0; i + 1 < ticks.size(); ++i) {
        const ChartTick& a = ticks[i];
        const ChartTick& b = ticks[i + 1];
        if (value >= std::min(a.value, b.value) && value <= std::max(a.value, b.value)) return scaleAlong(a, b, value);
    }
    // Beyond the ticks: past the last one in the direction the last pair runs, else before
    // the first one.
    const ChartTick& last = ticks.back();
    const ChartTick& beforeLast = ticks[ticks.size() - 2];
    const bool pastLast = (last.value >= beforeLast.value) ? value > last.value : value < last.value;
    if (pastLast) return scaleAlong(beforeLast, last, value);
    return scaleAlong(ticks[0], ticks[1], value);
}

}  // namespace ChartScale
