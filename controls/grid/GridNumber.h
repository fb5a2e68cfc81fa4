#pragma once
// A number in a grid cell too narrow for it. A number is never shown as another number: it
// is drawn on one line, whole when it fits; otherwise shortened with a mark, "…", where
// digits were left out. A real is rounded to the most significant digits that fit (its
// exponent, if any, kept after the mark), never truncated, and keeps its decimal point
// ("1000.…" of 999.9999) or its exponent, so that it never reads as a longer integer; an
// integer keeps its leading digits. Headings are shortened with the same mark. A cell too narrow for a real's one
// rounded digit, or an integer's one digit, and the mark shows the mark alone, or nothing
// when not even that fits.
//
// Only the display changes: the value, and the text the cell editor shows, stay whole.

#include <QString>

class QFontMetricsF;

namespace GridText {

enum class NumberKind { None, Integer, Real };

// The mark of a shortened number.
inline constexpr char16_t kCutMark = u'\u2026';

// Whether text may be a number's text as the engine gives it ("-12", "1.5e+20", "Inf"):
// short and of number characters only. Cheap; the owner says what the value is.
bool mayBeNumber(const QString& text);

// text (a number of kind) as a cell room pixels wide shows it, measured with fm.
QString fittedNumber(const QString& text, NumberKind kind, double room, const QFontMetricsF& fm);

}  // namespace GridText
