#pragma once
// Elapsed times as the Analyze page and the VACUUM command show them, rounded to the nearest
// thousandth of a second, always in the C locale. The Analyze page keeps the pattern
// "#######.000": the whole seconds without leading zeros (nothing at all below one second),
// a point and exactly three decimals: 42100 microseconds read ".042", 12.5 seconds
// "12.500". A sentence reads the same with its zero: "0.042".

#include <QString>
#include <QtGlobal>

namespace ElapsedText {
// The pattern's text of a time in microseconds (a negative time counts as 0).
QString seconds(qint64 microseconds);
// The same with the zero before the point below one second ("0.042", "12.500").
QString secondsInText(qint64 microseconds);
// The microsecond clock: microseconds since an arbitrary fixed start.
qint64 nowMicroseconds();
}  // namespace ElapsedText
