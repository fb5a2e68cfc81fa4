#pragma once
// ReportMath: rounding to decimals or to fixed fractions, and sums and averages.
//
// A step code names the step a value is rounded to, as a formula's Round writes it: 1 to 6
// decimals, 10 whole numbers, 12 halves, 13 thirds, 14 quarters, 15 twentieths, 18 eighths
// (a code and its negative alike); any other code leaves the value.

#include <QList>
#include <QtGlobal>

namespace ReportMath {

// value - floor(value): in [0, 1), also for negative values.
double FractionalPart(double value);
// How many steps of a step code make one (10 for one decimal, 2 for halves); 0 for a code
// that names none.
qint64 StepsPerUnit(qint64 stepCode);
// The value rounded to the nearest step of the step code, a half step up (halvesDown false)
// or down.
double RoundToSteps(double value, qint64 stepCode, bool halvesDown);
double Math_AVG(const QList<double>& values);
double Math_Sum(const QList<double>& values);

}  // namespace ReportMath
