#include "report/elements/TextMeasure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Exceptions.h"
#include "report/elements/CQULFont.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"

namespace {

struct MeasureFontKey {
    QString name;
    int size = 0;
    int flags = 0;
    bool operator==(const MeasureFontKey&) const = default;
};
size_t qHash(const MeasureFontKey& k, size_t seed = 0) { return qHashMulti(seed, k.name, k.size, k.flags); }

// Metrics per font, kept for the run (a report names few fonts and sizes); bounded so a
// hostile form cannot grow it without end.
const QFontMetricsF& measureMetrics(const QString& name, int pixelSize, bool bold, bool italic, bool underline) {
    // Never freed: metrics must not outlive the application object at exit.
    static auto& metrics = *new QHash<MeasureFontKey, std::shared_ptr<QFontMetricsF>>;
    const MeasureFontKey key{name, pixelSize, (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0)};
    if (auto it = metrics.constFind(key); it != metrics.constEnd()) return **it;
    if (metrics.size() >= 256) metrics.clear();
    QFont font(name);
    // A size of 0 or less has no metrics worth having; Qt needs at least 1.
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    auto m = std::make_shared<QFontMetricsF>(font);
    metrics.insert(key, m);
    return *m;
}

const QFontMetricsF& measureMetricsOf(const CQULFont& font, int size) {
    return measureMetrics(font.FontName, size, font.Bold, font.Italic, font.Underline);
}

MeasureKey measureKeyOf(const CQULFont& font, int size, bool printing, const QString& text) {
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

}  // namespace

namespace modPrintingGlobals {

int effectiveFontSize(const CQULFont& font, bool withoutDPI) {
    if (withoutDPI) return int(font.FontSize);
    const double scaled = double(font.FontSize) * (double(PrintGlobals::instance().giDPI_VALUE_PRINTING) / 72.0);
    return std::isfinite(scaled) ? int(std::trunc(std::clamp(scaled, -1e6, 1e6))) : 0;
}

double f_getStringWidth(const QString& text, const CQULFont* font, bool printing, bool withoutDPI) {
    if (text.isEmpty()) return 0;
    try {
        if (!font) throwNilObject("CQULFont");
        PrintGlobals& g = PrintGlobals::instance();
        const int size = effectiveFontSize(*font, withoutDPI);
        const MeasureKey key = measureKeyOf(*font, size, printing, text);
        g.eoStringWidth.create();
        if (auto hit = g.eoStringWidth.find(key)) return *hit;
        const QFontMetricsF& fm = measureMetricsOf(*font, size);
        double width = 0;
        static const QString endOfLine = QStringLiteral("\r\n");
        if (text.size() > 1 && text.contains(endOfLine)) {
            for (const QString& piece : text.split(endOfLine)) width = std::max(width, piece.isEmpty() ? 0.0 : fm.horizontalAdvance(piece));
        } else {
            width = fm.horizontalAdvance(text);
        }
        if (g.ebUseCalcBufferStringWidth) g.eoStringWidth.store(key, width);
        return width;
    } catch (...) {
        reportSwallowedFailure("modPrintingGlobals.f_getStringWidth");
        return 0;
    }
}

double f_getStringWidthWithoutDPI(const QString& text, const CQULFont* font, bool printing) {
    return f_getStringWidth(text, font, printing, true);
}

double f_getStringHeight(const QString& text, const CQULFont* font, bool printing, bool withoutDPI) {
    if (text.isEmpty()) return 0;
    try {
        if (!font) throwNilObject("CQULFont");
        PrintGlobals& g = PrintGlobals::instance();
        g.eoStringHeight.create();
        const int size = effectiveFontSize(*font, withoutDPI);
        const MeasureKey key = measureKeyOf(*font, size, printing, text);
        if (auto hit = g.eoStringHeight.find(key)) return *hit;
        const QFontMetricsF& fm = measureMetricsOf(*font, size);
        // One character measures as the width of "W", whatever the character.
        const double height = measureCodePoints(text) > 1 ? measureLineCount(text) * fm.lineSpacing()
                                                          : fm.horizontalAdvance(QStringLiteral("W"));
        if (g.ebUseCalcBufferStringHeight) g.eoStringHeight.store(key, height);
        return height;
    } catch (...) {
        reportSwallowedFailure("modPrintingGlobals.f_getStringHeight");
        return 0;
    }
}

double f_getStringHeightWithOutDPI(const QString& text, const CQULFont* font, bool printing) {
    return f_getStringHeight(text, font, printing, true);
}

double f_getTextAscent(const CQULFont* font, bool withoutDPI) {
    try {
        if (!font) throwNilObject("CQULFont");
        PrintGlobals& g = PrintGlobals::instance();
        g.eoTextAscent.create();
        const int size = effectiveFontSize(*font, withoutDPI);
        const MeasureKey key = measureKeyOf(*font, size, false, QString());
        if (auto hit = g.eoTextAscent.find(key)) return *hit;
        const double ascent = measureMetricsOf(*font, size).ascent();
        if (g.ebUseCalcBufferStringHeight) g.eoTextAscent.store(key, ascent);
        return ascent;
    } catch (...) {
        reportSwallowedFailure("modPrintingGlobals.f_getTextAscent");
        return 0;
    }
}

double f_getTextAscentWithOutDPI(const CQULFont* font) { return f_getTextAscent(font, true); }

QString f_getCuttingText(const QString& text, double maxWidth, const CQULFont* font, bool ellipsis) {
    try {
        const QString suffix = ellipsis ? QStringLiteral("...") : QString();
        const double limit = maxWidth + 5;
        if (!(f_getStringWidth(text, font, false, false) > limit)) return text;
        // Offsets of the code point boundaries, so no cut splits a surrogate pair.
        std::vector<qsizetype> ends{0};
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
            ends.push_back(i + 1);
        }
        const int count = int(ends.size()) - 1;
        // Candidates keep k characters, k from count - 2 down to 0; the first (largest k)
        // narrower than the limit wins, and k = 0, the suffix alone, is the last resort.
        // Widths grow with k, so the largest fitting k is found by bisection.
        auto fits = [&](int k) { return f_getStringWidth(text.left(ends[size_t(k)]) + suffix, font, false, false) < limit; };
        int lo = 0, hi = std::max(count - 2, 0);
        if (fits(hi)) return text.left(ends[size_t(hi)]) + suffix;
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (fits(mid)) lo = mid;
            else hi = mid;
        }
        return text.left(ends[size_t(lo)]) + suffix;
    } catch (...) {
        reportSwallowedFailure("modPrintingGlobals.f_getCuttingText");
        return QString();
    }
}

double TextHeight(const ReportStyleRun& run) {
    try {
        const int size = std::isfinite(run.Size) ? int(std::clamp(run.Size, 0.0, 1e6)) : 0;
        return measureMetrics(run.FontName, size, run.Bold, run.Italic, run.Underline).lineSpacing();
    } catch (...) {
        reportSwallowedFailure("modPrintingGlobals.TextHeight");
        return 0;
    }
}

}  // namespace modPrintingGlobals
