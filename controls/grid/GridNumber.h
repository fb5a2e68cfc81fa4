#pragma once
// A number in a grid cell too narrow for it. A number is never shown as another number: it
// is drawn on one line, whole when it fits; otherwise shortened with a mark, "…", where
// digits were left out. A real shows its own leading digits, cut, never rounded (rounded,
// "-1234568.…" of -1234567.89 would read as another number): its whole part, its point and
// as many digits of its fraction as fit ("-1234567.8…"); narrower, the exponent form of its
// digits ("-1.2…e+06"). An exponent the value has always stays, after the mark
// ("1.797…e+308"), so that a real never reads as a number of another size; when only zeros
// were left out there is no mark ("1250" of 1250.0). An integer keeps its leading digits.
// Headings are shortened with the same mark. A cell too narrow for a real's one digit, or
// an integer's one digit, and the mark shows the mark alone, or nothing when not even that
// fits.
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
