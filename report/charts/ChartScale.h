#pragma once
// Where a value lands on an axis whose ticks carry values at pixel offsets (in list order,
// not required to be sorted): at a tick of that value; else interpolated between the first
// pair of neighbouring ticks that encloses it; else extrapolated from the outer pair on its
// side. A single tick is read against the axis's origin, which carries the value 0. Two
// neighbouring ticks of one value give that tick's offset: nothing divides by zero. No tick
// places nothing.

#include <optional>
#include <vector>

struct ChartTick {
    double value = 0;
    double offset = 0;
};

namespace ChartScale {
std::optional<double> place(const std::vector<ChartTick>& ticks, double value, double origin);
}
