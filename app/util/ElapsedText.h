#pragma once
// Elapsed times as every page and command shows them: seconds rounded to the nearest
// thousandth, with the zero before the point and exactly three decimals, always in the C
// locale: 42100 microseconds read "0.042", 12.5 seconds "12.500".

#include <QString>
#include <QtGlobal>

namespace ElapsedText {
// The text of a time in microseconds (a negative time counts as 0).
QString seconds(qint64 microseconds);
// The microsecond clock: microseconds since an arbitrary fixed start.
qint64 nowMicroseconds();
}  // namespace ElapsedText
