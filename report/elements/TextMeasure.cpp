#include "report/elements/TextMeasure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Exceptions.h"
#include "report/elements/ReportFont.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/TextElementAdvance.h"

namespace {

struct MeasureFontKey {
    QString name;
    int size = 0;
    int flags = 0;
    bool operator==(const MeasureFontKey&) const = default;
};
size_t qHash(const MeasureFontKey& k, size_t seed = 0) { return qHashMulti(seed, k.name, k.size, k.flags); }

// Texts of digits and the signs around numbers and dates (the cells of a table, page
// numbers) are most of what a report measures. The font's shaping of such a text is its
// characters' advances plus, between neighbours, the adjustment the font makes for that pair,
// all in Qt's own 1/64-pixel units: summed in those units, the width is Qt's to the bit,
// without shaping the text. Advances and adjustments are measured once, when first met.
constexpr char16_t kPlainSigns[] = u"0123456789 .,:;-+/()%'";
constexpr int kPlainCount = int(std::size(kPlainSigns)) - 1;
constexpr qint32 kPlainUnknown = std::numeric_limits<qint32>::min();

// Index of a character among the plain signs, -1 for any other.
const std::array<qint8, 128>& plainIndexes() {
    static const std::array<qint8, 128> indexes = [] {
        std::array<qint8, 128> s;
        s.fill(-1);
        for (int i = 0; i < kPlainCount; ++i) s[kPlainSigns[i]] = qint8(i);
        return s;
    }();
    return indexes;
}

// Whether a text holds plain signs only.
bool measureIsPlain(const QString& text) {
    const auto& indexes = plainIndexes();
    for (const QChar c : text)
        if (c.unicode() >= 128 || indexes[c.unicode()] < 0) return false;
    return true;
}

struct MeasureFont {
    explicit MeasureFont(const QFont& font) : metrics(font) {
        plainAdvance.fill(kPlainUnknown);
        plainPairs.fill(kPlainUnknown);
    }
    QFontMetricsF metrics;
    std::array<qint32, kPlainCount> plainAdvance;                 // 1/64 pixel
    std::array<qint32, kPlainCount * kPlainCount> plainPairs;     // 1/64 pixel, left x right

    // Qt's width in 1/64 pixel, which it returns as that over 64.
    qint64 units(const QString& text) const { return qint64(std::llround(metrics.horizontalAdvance(text) * 64.0)); }

    qint32 advance(int index) {
        qint32& a = plainAdvance[size_t(index)];
        if (a == kPlainUnknown) a = qint32(units(QString(QChar(kPlainSigns[index]))));
        return a;
    }
    qint32 pair(int left, int right) {
        qint32& p = plainPairs[size_t(left * kPlainCount + right)];
        if (p == kPlainUnknown) {
            const QChar both[2] = {QChar(kPlainSigns[left]), QChar(kPlainSigns[right])};
            p = qint32(units(QString(both, 2)) - advance(left) - advance(right));
        }
        return p;
    }
    // The width of a text of plain signs only, else nothing.
    std::optional<double> plainWidth(const QString& text) {
        if (!measureIsPlain(text)) return std::nullopt;
        const auto& indexes = plainIndexes();
        qint64 sum = 0;
        int previous = -1;
        for (const QChar c : text) {
            const int index = indexes[c.unicode()];
            sum += advance(index);
            if (previous >= 0) sum += pair(previous, index);
            previous = index;
        }
        return double(sum) / 64.0;
    }
};

// Widths of texts met again (the same value down a column), per font object: at most
// kRepeatLimit texts of at most kRepeatLength characters, dropped as a whole when full and
// whenever the fonts are.
constexpr qsizetype kRepeatLimit = 4096;
constexpr qsizetype kRepeatLength = 256;

struct RepeatKey {
    const MeasureFont* font = nullptr;
    QString text;
    bool operator==(const RepeatKey&) const = default;
};
size_t qHash(const RepeatKey& k, size_t seed = 0) { return qHashMulti(seed, quintptr(k.font), k.text); }

QHash<RepeatKey, double>& repeatedWidths() {
    // Never freed, as the fonts it points at.
    static auto& widths = *new QHash<RepeatKey, double>;
    return widths;
}

// The width of a one-line text, as QFontMetricsF::horizontalAdvance gives it.
double measureLine(MeasureFont& font, const QString& text) {
    if (const std::optional<double> plain = font.plainWidth(text)) return *plain;
    if (text.size() > kRepeatLength) return font.metrics.horizontalAdvance(text);
    auto& widths = repeatedWidths();
    RepeatKey key{&font, text};
    if (auto it = widths.constFind(key); it != widths.constEnd()) return *it;
    const double width = font.metrics.horizontalAdvance(text);
    if (widths.size() >= kRepeatLimit) widths.clear();
    widths.insert(std::move(key), width);
    return width;
}

// Metrics per font, kept for the run (a report names few fonts and sizes); bounded so a
// hostile form cannot grow it without end.
std::shared_ptr<MeasureFont> measureFont(const QString& name, int pixelSize, bool bold, bool italic, bool underline) {
    // Never freed: metrics must not outlive the application object at exit.
    static auto& fonts = *new QHash<MeasureFontKey, std::shared_ptr<MeasureFont>>;
    const MeasureFontKey key{name, pixelSize, (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0)};
    if (auto it = fonts.constFind(key); it != fonts.constEnd()) return *it;
    if (fonts.size() >= 256) {
        // The widths kept per font go with them: a new font may take a dropped one's address.
        repeatedWidths().clear();
        fonts.clear();
    }
    QFont font(name);
    // A size of 0 or less has no metrics worth having; Qt needs at least 1.
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    auto m = std::make_shared<MeasureFont>(font);
    fonts.insert(key, m);
    return m;
}

const QFontMetricsF& measureMetrics(const QString& name, int pixelSize, bool bold, bool italic, bool underline) {
    return measureFont(name, pixelSize, bold, italic, underline)->metrics;
}

const QFontMetricsF& measureMetricsOf(const ReportFont& font, int size) {
    return measureMetrics(font.FontName, size, font.Bold, font.Italic, font.Underline);
}

MeasureKey measureKeyOf(const ReportFont& font, int size, bool printing, const QString& text) {
    return MeasureKey{font.FontName, text, size, font.Bold, font.Italic, font.Underline, printing};
}

// Lines of a text as the framework's wrapping sees them: CR LF, CR and LF each end one.
int measureLineCount(const QString& text) {
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r')) {
            ++lines;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        } else if (text[i] == QLatin1Char('\n')) {
            ++lines;
        }
    }
    return lines;
}

int measureCodePoints(const QString& text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

struct CutKey {
    QString fontName;
    QString text;
    double maxWidth = 0;
    int size = 0;
    int style = 0;
    bool ellipsis = false;
    bool operator==(const CutKey&) const = default;
};
size_t qHash(const CutKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.fontName, k.text, k.maxWidth, k.size, k.style, k.ellipsis);
}

QHash<CutKey, QString>& repeatedCuts() {
    static auto& cuts = *new QHash<CutKey, QString>;
    return cuts;
}

QString cutMeasured(const QString& text, double maxWidth, const ReportFont* font, bool ellipsis) {
    using ReportUnits::effectiveFontSize;
    using ReportUnits::StringWidth;
    // The cut: the text itself when its width is at most maxWidth + 5; else the first k
    // characters followed by the suffix ("..." or nothing), for the largest k up to
    // count - 2 whose candidate is narrower than maxWidth + 5, the suffix alone when none
    // is. Widths grow with k, so only candidates near the limit need measuring: estimates
    // from the characters' advances decide where they are far from it (by more than what
    // kerning can change), whole measures decide the rest.
    const QString suffix = ellipsis ? QStringLiteral("...") : QString();
    const double limit = maxWidth + 5;
    const int size = effectiveFontSize(*font, false);
    // Estimates from the font's advances and pair adjustments (learnt from measures and
    // shared with the word wraps).
    const std::shared_ptr<TextAdvanceTable> table = TextAdvance_TableFor(*font, false);
    // Code points: the text's own units unless it holds a surrogate (an unpaired one
    // counts as the replacement character, as toUcs4 makes it).
    bool surrogates = false;
    for (const QChar c : text)
        if (c.isSurrogate()) {
            surrogates = true;
            break;
        }
    const QList<uint> points = surrogates ? text.toUcs4() : QList<uint>();
    const int count = int(surrogates ? points.size() : text.size());
    auto pointAt = [&](int i) { return surrogates ? char32_t(points[i]) : char32_t(text[i].unicode()); };
    // Reused from cut to cut (a table cuts every cell), a long text's own.
    static std::vector<qsizetype> sharedEnds;
    static std::vector<double> sharedEstimate;
    std::vector<qsizetype> ownEnds;
    std::vector<double> ownEstimate;
    const bool shared = count <= 4096;
    std::vector<qsizetype>& ends = shared ? sharedEnds : ownEnds;
    std::vector<double>& estimate = shared ? sharedEstimate : ownEstimate;
    ends.assign(1, 0);
    estimate.assign(1, 0.0);
    // A long text is estimated only until far past the limit: room for its start, not for
    // the whole text (a value of megabytes would otherwise cost 16 bytes per character).
    const size_t room = size_t(std::min(count, 512)) + 1;
    ends.reserve(room);
    estimate.reserve(room);
    const double suffixEstimate = table->estimate(suffix);
    // What pairs do not capture (shaping over more than two characters, rounding) moves a
    // width by little; the margin keeps every estimate-only decision on the safe side.
    auto margin = [&](double w) { return 0.15 * std::max(1, size) + 0.01 * w; };
    // Estimates hold for plain runs of the Basic Multilingual Plane; a text with line
    // breaks (measured by its widest line), marks, format characters or characters beyond
    // that plane is decided by measures alone. A break is a control character, met by the
    // walk below; one past where the walk stops cannot narrow the text under the limit.
    bool estimable = true;
    QChar previous;
    for (int i = 0; i < count; ++i) {
        const char32_t point = pointAt(i);
        // Printable ASCII is neither a mark nor a format or control character.
        if (point < 0x20 || point > 0x7E) {
            const QChar::Category category = QChar::category(point);
            if (point > 0xFFFF || QChar::isMark(point) || category == QChar::Other_Format ||
                category == QChar::Other_Control)
                estimable = false;
        }
        ends.push_back(ends.back() + (point > 0xFFFF ? 2 : 1));
        if (estimable) {
            const QChar c{char16_t(point)};
            estimate.push_back(estimate.back() + table->advance(c) + table->pair(previous, c));
            previous = c;
        } else {
            estimate.push_back(estimate.back());
        }
        // Far past the limit: the rest of a long text plays no part.
        if (estimable && estimate.back() > limit + margin(estimate.back()) + suffixEstimate + 4 * std::max(1, size)) break;
    }
    const int known = int(estimate.size()) - 1;   // characters estimated
    const double wholeEstimate = estimate.back();
    const bool surelyTooWide = estimable && (known < count || wholeEstimate > limit + margin(wholeEstimate));
    if (!surelyTooWide) {
        if (estimable && wholeEstimate < limit - margin(wholeEstimate)) return text;
        if (!(StringWidth(text, font, false, false) > limit)) return text;
    }
    auto candidate = [&](int k) { return text.left(ends[size_t(k)]) + suffix; };
    auto fits = [&](int k) { return StringWidth(candidate(k), font, false, false) < limit; };
    const int kmax = std::max(count - 2, 0);
    // Surely fitting up to lo, surely not from hi on (by the estimates).
    int lo = -1, hi = kmax + 1;
    for (int k = 0; estimable && k <= std::min(kmax, known); ++k) {
        const double w = estimate[size_t(k)] + suffixEstimate +
                         (k > 0 && !suffix.isEmpty() ? table->pair(text[ends[size_t(k)] - 1], suffix[0]) : 0.0);
        if (w < limit - margin(w)) lo = k;
        if (w > limit + margin(w)) {
            hi = k;
            break;
        }
    }
    if (hi > known + 1) hi = std::min(hi, known + 1);
    if (hi > kmax + 1) hi = kmax + 1;
    // The answer lies in [max(lo, 0), hi - 1]: bisect the undecided band with measures.
    int good = std::max(lo, 0);
    int bad = hi;
    if (lo < 0 && !fits(0)) return suffix;   // even the suffix alone is too wide
    while (bad - good > 1) {
        const int mid = good + (bad - good) / 2;
        if (fits(mid)) good = mid;
        else bad = mid;
    }
    return candidate(good);
}

}  // namespace

namespace ReportUnits {


int effectiveFontSize(const ReportFont& font, bool withoutDPI) {
    if (withoutDPI) return int(font.FontSize);
    const double scaled = double(font.FontSize) * (double(PrintGlobals::instance().mPrintDpi) / 72.0);
    return std::isfinite(scaled) ? int(std::trunc(std::clamp(scaled, -1e6, 1e6))) : 0;
}

double StringWidth(const QString& text, const ReportFont* font, bool printing, bool withoutDPI) {
    if (text.isEmpty()) return 0;
    try {
        if (!font) throw NilObjectException(QStringLiteral("A text was measured without a font."));
        PrintGlobals& g = PrintGlobals::instance();
        const int size = effectiveFontSize(*font, withoutDPI);
        const MeasureKey key = measureKeyOf(*font, size, printing, text);
        g.mStringWidth.create();
        if (auto hit = g.mStringWidth.find(key)) return *hit;
        const std::shared_ptr<MeasureFont> measured = measureFont(font->FontName, size, font->Bold, font->Italic, font->Underline);
        double width = 0;
        static const QString endOfLine = QStringLiteral("\r\n");
        if (text.size() > 1 && text.contains(endOfLine)) {
            for (const QString& lineText : text.split(endOfLine)) width = std::max(width, lineText.isEmpty() ? 0.0 : measureLine(*measured, lineText));
        } else {
            width = measureLine(*measured, text);
        }
        if (g.mCacheStringWidths) g.mStringWidth.store(key, width);
        return width;
    } catch (...) {
        reportSwallowedFailure("ReportUnits.StringWidth");
        return 0;
    }
}

double StringWidthWithoutDPI(const QString& text, const ReportFont* font, bool printing) {
    return StringWidth(text, font, printing, true);
}

double StringHeight(const QString& text, const ReportFont* font, bool printing, bool withoutDPI) {
    if (text.isEmpty()) return 0;
    try {
        if (!font) throw NilObjectException(QStringLiteral("A text was measured without a font."));
        PrintGlobals& g = PrintGlobals::instance();
        g.mStringHeight.create();
        const int size = effectiveFontSize(*font, withoutDPI);
        const MeasureKey key = measureKeyOf(*font, size, printing, text);
        if (auto hit = g.mStringHeight.find(key)) return *hit;
        const QFontMetricsF& fm = measureMetricsOf(*font, size);
        // One character measures as the width of "W", whatever the character.
        const double height = measureCodePoints(text) > 1 ? measureLineCount(text) * fm.lineSpacing()
                                                          : fm.horizontalAdvance(QStringLiteral("W"));
        if (g.mCacheStringHeights) g.mStringHeight.store(key, height);
        return height;
    } catch (...) {
        reportSwallowedFailure("ReportUnits.StringHeight");
        return 0;
    }
}

double StringHeightWithoutDPI(const QString& text, const ReportFont* font, bool printing) {
    return StringHeight(text, font, printing, true);
}

double TextAscent(const ReportFont* font, bool withoutDPI) {
    try {
        if (!font) throw NilObjectException(QStringLiteral("A text was measured without a font."));
        PrintGlobals& g = PrintGlobals::instance();
        g.mTextAscent.create();
        const int size = effectiveFontSize(*font, withoutDPI);
        const MeasureKey key = measureKeyOf(*font, size, false, QString());
        if (auto hit = g.mTextAscent.find(key)) return *hit;
        const double ascent = measureMetricsOf(*font, size).ascent();
        if (g.mCacheStringHeights) g.mTextAscent.store(key, ascent);
        return ascent;
    } catch (...) {
        reportSwallowedFailure("ReportUnits.TextAscent");
        return 0;
    }
}

double TextAscentWithoutDPI(const ReportFont* font) { return TextAscent(font, true); }

QString CuttingText(const QString& text, double maxWidth, const ReportFont* font, bool ellipsis) {
    try {
        if (text.isEmpty() || !font) return text;   // measures 0: nothing to cut
        // A text of digits and number signs is measured exactly for next to nothing: when it
        // fits, it needs no estimates.
        if (measureIsPlain(text) && !(StringWidth(text, font, false, false) > maxWidth + 5)) return text;
        // Cuts of texts met again (the same value down a column) are remembered.
        const bool kept = text.size() <= kRepeatLength && std::isfinite(maxWidth);
        CutKey key;
        if (kept) {
            key = CutKey{font->FontName, text, maxWidth, effectiveFontSize(*font, false),
                         (font->Bold ? 1 : 0) | (font->Italic ? 2 : 0) | (font->Underline ? 4 : 0), ellipsis};
            if (auto it = repeatedCuts().constFind(key); it != repeatedCuts().constEnd()) return *it;
        }
        QString cut = cutMeasured(text, maxWidth, font, ellipsis);
        if (kept) {
            if (repeatedCuts().size() >= kRepeatLimit) repeatedCuts().clear();
            repeatedCuts().insert(std::move(key), cut);
        }
        return cut;
    } catch (...) {
        reportSwallowedFailure("ReportUnits.CuttingText");
        return QString();
    }
}

double TextHeight(const ReportStyleRun& run) {
    try {
        const int size = std::isfinite(run.Size) ? int(std::clamp(run.Size, 0.0, 1e6)) : 0;
        return measureMetrics(run.FontName, size, run.Bold, run.Italic, run.Underline).lineSpacing();
    } catch (...) {
        reportSwallowedFailure("ReportUnits.TextHeight");
        return 0;
    }
}

}  // namespace ReportUnits
