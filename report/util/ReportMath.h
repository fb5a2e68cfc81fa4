#pragma once
// ReportMath: rounding to decimals or to fixed fractions, and sums and averages.
//
// Rounding codes: 1 to 6 decimals, 10 whole numbers, 12 halves, 13 thirds, 14 quarters,
// 15 twentieths, 18 eighths (a code and its negative alike); any other code leaves the value.

#include <QList>
#include <QtGlobal>

namespace ReportMath {

double Float_Frac(double value);
qint64 Round_Factor(qint64 code);
double Float_Round(double value, qint64 code, bool halvesDown);
double Math_AVG(const QList<double>& values);
double Math_Sum(const QList<double>& values);

}  // namespace ReportMath
