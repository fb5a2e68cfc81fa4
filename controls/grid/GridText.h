#pragma once
// Small text helpers of the grid: the framework's number reading of a list field, safe
// real-to-integer conversion and the control font names. Wrapped cell text is GridWrap.h.

#include <QFont>
#include <QString>
#include <QStringView>

namespace GridText {

// The value of the number at the start of text (blanks before it allowed), 0 when it
// starts with none: "12%" is 12, " 0" is 0, "x1" is 0. A number out of range reads as 0;
// the result is never NaN or infinite.
double leadingNumber(QStringView text);
// Truncates toward zero and clamps to [lo, hi]; NaN gives 0 (clamped).
qint64 truncClamped(double v, qint64 lo, qint64 hi);
// Clamps a 64-bit pixel quantity into Qt's int.
int toInt(qint64 v);

// "SmallSystem" and "System" are the platform's small and regular control fonts; size 0
// keeps the font's default size, another size is taken in pixels.
QFont controlFont(const QString& name, qint64 size, bool bold);

}  // namespace GridText
