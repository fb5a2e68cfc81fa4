#pragma once
// Elapsed times as the Analyze page and the VACUUM command show them: seconds with the pattern
// "#######.000", that is the whole seconds without leading zeros (nothing at all below one
// second), a point and exactly three decimals, rounded to the nearest thousandth, always in
// the C locale: 42100 microseconds read ".042", 12.5 seconds "12.500".

#include <QString>
#include <QtGlobal>

namespace ElapsedText {
// The pattern's text of a time in microseconds (a negative time counts as 0).
QString seconds(qint64 microseconds);
// The microsecond clock: microseconds since an arbitrary fixed start.
qint64 nowMicroseconds();
}  // namespace ElapsedText
