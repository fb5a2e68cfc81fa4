/*
 * Rounds by scaling a value to whole steps, shifting it by half a step and cutting it to a whole
 * number, and sums or averages lists.
 */
#include "report/util/ReportMath.h"

#include <cmath>

namespace ReportMath {

double FractionalPart(double value) { return value - std::floor(value); }

qint64 StepsPerUnit(qint64 stepCode) {
    switch (stepCode < 0 ? -stepCode : stepCode) {
    case 1: return 10;
    case 2: return 100;
    case 3: return 1000;
    case 4: return 10000;
    case 5: return 100000;
    case 6: return 1000000;
    case 10: return 1;
    case 12: return 2;
    case 13: return 3;
    case 14: return 4;
    case 15: return 20;
    case 18: return 8;
    default: return 0;
    }
}

double RoundToSteps(double value, qint64 stepCode, bool halvesDown) {
    const qint64 factor = stepCode == 0 ? 0 : StepsPerUnit(stepCode);
    if (factor == 0) return value;
    const double f = double(factor);
    if (!halvesDown) {
        // A product a hair below a half rounds as the exact half would.
        const double s = f * value + 0.5;
        // With two steps per unit, 1.25 becomes 2 * 1.25 + 0.5 = 3, giving 1.5.
        return FractionalPart(s) > 0.999999999999 ? (std::floor(s) + 1) / f : std::floor(s) / f;
    }
    // The mirror image: 1.25 becomes 2 * 1.25 - 0.5 = 2, giving 1.0, and a product a hair above a
    // half is pulled down too.
    const double s = f * value - 0.5;
    const double frac = FractionalPart(s);
    return frac > 0 && frac < 1e-12 ? (std::ceil(s) - 1) / f : std::ceil(s) / f;
}

double Math_Sum(const QList<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum;
}

double Math_AVG(const QList<double>& values) {
    // An empty list gives 0 rather than a division by zero.
    return values.isEmpty() ? 0 : Math_Sum(values) / double(values.size());
}

}  // namespace ReportMath
