#pragma once
// Cell text wrapped at a width, as the grid draws it.
//
// Line breaks: a rest of a paragraph whose width (measured as one text) fits is one line.
// Otherwise the line ends where the widths of its characters, each measured alone and added
// up, pass the wrap width: after the last blank that fits, or inside the word when no blank
// does (at least one character a line); the blanks at the break are dropped. Explicit line
// breaks ("\n", "\r", "\r\n") start new paragraphs.
//
// Cost: the width of a single character is kept in a CharWidths for the whole paint, so each
// character is measured once a paint, not once per cell and line; narrow columns then cost
// about what wide ones do. The breaks are the same as with every character measured anew.
//
// Limits: only a prefix of a cell's text that can reach the visible lines is measured and
// drawn, at most 1000 lines; a wrap width of 0 or less draws nothing.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <array>

class QPainter;

namespace GridText {

// Widths of single characters in one font, each measured on first use.
class CharWidths {
public:
    explicit CharWidths(const QFont& font);
    const QFont& font() const { return mFont; }
    // The width of the code point that starts at s[i] and is len QChars long.
    double width(QStringView s, qsizetype i, qsizetype len);
    // How many characters have been measured.
    qsizetype measured() const { return mMeasured; }

private:
    QFont mFont;
    QFontMetricsF mMetrics;
    std::array<double, 256> mLatin1;  // NaN: not measured yet
    QHash<char32_t, double> mOther;
    qsizetype mMeasured = 0;
};

// Draws text with its first baseline at (x, baseline) in the painter's font, which must be
// widths' font, and pen; further lines one line height lower each, never shortened. Lines
// are drawn only while their top lies above stopY.
void drawWrapped(QPainter& p, CharWidths& widths, const QString& text, double x, double baseline,
                 double wrapWidth, double stopY);

}  // namespace GridText
