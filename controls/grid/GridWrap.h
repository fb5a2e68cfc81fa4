#pragma once
// Cell text wrapped at a width, as the grid draws it.
//
// Line breaks: a rest of a paragraph whose width (measured as one text) fits is one line.
// Otherwise the line ends where the widths of its characters, each measured alone and added
// up, pass the wrap width: after the last blank that fits, or inside the word when no blank
// does (at least one character a line); the blanks at the break are dropped. Explicit line
// breaks ("\n", "\r", "\r\n") start new paragraphs.
//
// Cost: measuring a text as one shapes it, which is most of a wrapped cell's cost (a narrow
// cell measures the rest of its text once per line). A WrapCache, one per font, keeps the
// width of each single character and the line breaks of the texts it broke recently, keyed
// by the text itself, the wrap width and the number of lines; a repaint of texts it has seen
// only draws their lines. The breaks and what is drawn are the same as with nothing kept.
//
// Memory: the breaks are kept in two generations of at most kKeptEntries texts and
// kKeptBytes bytes (texts and lines) each, so a cache holds about 4 MB at most; when the
// newer one is full the older one is dropped, so what is on screen stays kept and the rest
// goes within two screens' worth of new texts.
//
// Limits: only a prefix of a cell's text that can reach the visible lines is measured and
// drawn, at most 1000 lines; a wrap width of 0 or less draws nothing.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>
#include <array>

class QPainter;

namespace GridText {

// The widths of single characters and the line breaks of recent texts, in one font.
class WrapCache {
public:
    // One drawn line: the characters [start, start + length) of the (capped) text, on line
    // paragraphLine + line counted from the first (kept apart so the baseline is worked out
    // as it always was).
    struct Line {
        qsizetype start, length;
        int paragraphLine, line;
    };

    static constexpr qsizetype kKeptEntries = 4096;
    static constexpr qsizetype kKeptBytes = 2 * 1024 * 1024;

    explicit WrapCache(const QFont& font);
    const QFont& font() const { return mFont; }
    // The width of the code point that starts at s[i] and is len QChars long.
    double width(QStringView s, qsizetype i, qsizetype len);
    // The lines of text broken at wrapWidth, at most maxLines of them; fm measures a text as
    // one and must be of this cache's font.
    QList<Line> lines(const QFontMetricsF& fm, const QString& text, double wrapWidth, int maxLines);
    // Forgets the line breaks kept (the character widths stay: they depend on the font only).
    void forgetLines();

    // How many characters have been measured, and how many texts broken into lines.
    qsizetype measured() const { return mMeasured; }
    qsizetype broken() const { return mBroken; }

private:
    struct Key {
        QString text;
        double wrapWidth;
        int maxLines;
        bool operator==(const Key& o) const {
            return wrapWidth == o.wrapWidth && maxLines == o.maxLines && text == o.text;
        }
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.text, k.wrapWidth, k.maxLines); }

    QList<Line> breakText(const QFontMetricsF& fm, QStringView text, double wrapWidth, int maxLines);

    QFont mFont;
    QFontMetricsF mMetrics;
    std::array<double, 256> mLatin1;  // NaN: not measured yet
    QHash<char32_t, double> mOther;
    QHash<Key, QList<Line>> mNewer, mOlder;
    qsizetype mNewerBytes = 0;
    qsizetype mMeasured = 0;
    qsizetype mBroken = 0;
};

// Draws text with its first baseline at (x, baseline) in the painter's font, which must be
// the cache's font, and pen; further lines one line height lower each, never shortened.
// Lines are drawn only while their top lies above stopY.
void drawWrapped(QPainter& p, WrapCache& cache, const QString& text, double x, double baseline, double wrapWidth,
                 double stopY);

}  // namespace GridText
