#pragma once
// Estimated widths for the word wraps: a text set on one line is as wide as the sum of its
// characters' advances plus, for each pair of neighbours, the adjustment the font makes
// between them (kerning; a ligature counts as its pair's adjustment). The table learns
// both from the exact measure it is given, once per character and once per pair, so
// estimating a text costs lookups, not shaping.
//
// What pairs do not capture (a shaping that looks further than one neighbour) is small;
// the wraps measure a line exactly wherever an estimate comes close to the limit, so every
// decision near it rests on an exact measure.
//
// Tables per font (name, size measured at, bold, italic) are shared for the run: at most
// 64 fonts, a full set of tables is dropped as a whole. A text holding a character outside
// the Basic Multilingual Plane is measured exactly instead.

#include <QHash>
#include <QString>
#include <QStringView>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ReportFont;

class TextAdvanceTable {
public:
    using Measure = std::function<double(const QString&)>;
    explicit TextAdvanceTable(Measure measure);

    // The exact width, from the measure.
    double exact(const QString& text) const { return mMeasure(text); }
    // The estimated width of the text on one line (a text with surrogates is measured whole).
    double estimate(QStringView text);
    // estimate(text), unless some front of k characters is estimated wider than width + base
    // + perCharacter * k (a margin for what the estimate may miss): then nothing, the text
    // being surely wider than width. Walks only up to that front, so a long text far beyond a
    // line costs about the line.
    std::optional<double> estimateWithin(QStringView text, double width, double base, double perCharacter);
    // The adjustment between two neighbours (0 for a null character on either side).
    double pair(QChar left, QChar right) {
        const char16_t a = left.unicode();
        const char16_t b = right.unicode();
        if (a == 0 || b == 0)
            return 0.0;
        if (a < kLatin && b < kLatin && !mLatinPairs.empty()) {
            const float known = mLatinPairs[size_t(a) * kLatin + b];
            if (!std::isnan(known))   // measured before
                return known;
        }
        return pairMeasured(left, right);
    }
    // The advance of one character of the Basic Multilingual Plane, no surrogate.
    double advance(QChar c) {
        if (c.unicode() < kLatin) {
            const float known = mLatinAdvance[c.unicode()];
            if (!std::isnan(known))
                return known;
        }
        return advanceMeasured(c);
    }
    // The width of a blank.
    double blank() { return advance(QLatin1Char(' ')); }

private:
    static constexpr char16_t kLatin = 256;
    double advanceMeasured(QChar c);
    double pairMeasured(QChar left, QChar right);

    Measure mMeasure;
    std::vector<float> mLatinAdvance;  // NaN: not measured yet
    std::vector<float> mLatinPairs;    // 256 x 256, made on first use
    QHash<char16_t, double> mAdvance;
    QHash<quint32, double> mPairs;
};

// The shared table of the element font at the print resolution, or at 72 dpi with
// withoutDPI, measuring through StringWidth.
std::shared_ptr<TextAdvanceTable> TextAdvance_TableFor(const ReportFont& font, bool withoutDPI);
