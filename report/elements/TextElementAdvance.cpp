/*
 * Estimates text widths from single characters and neighbour pairs, measuring one when no stored
 * value is at hand. The inline lookups in the header answer what is known and fall through to
 * advanceMeasured and pairMeasured, which fill flat arrays for characters below 256 and hashes for
 * the rest. estimateWithin adds these up along a text, and TextAdvance_TableFor hands out the
 * shared table of a font.
 */
#include "report/elements/TextElementAdvance.h"

#include "report/elements/ReportFont.h"
#include "report/elements/TextMeasure.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kAdvanceFontLimit = 64;
constexpr qsizetype kAdvancePairLimit = 1 << 16;

}  // namespace

TextAdvanceTable::TextAdvanceTable(Measure measure)
    : mMeasure(std::move(measure)), mLatinAdvance(kLatin, std::numeric_limits<float>::quiet_NaN()) {}

double TextAdvanceTable::advanceMeasured(QChar c) {
    const char16_t u = c.unicode();
    if (u < kLatin) {
        float& slot = mLatinAdvance[u];
        if (std::isnan(slot))
            slot = float(mMeasure(QString(c)));
        // Returns the slot rather than the fresh measure, so the first answer is rounded to float
        // just like the later ones.
        return slot;
    }
    auto it = mAdvance.constFind(u);
    if (it != mAdvance.constEnd())
        return *it;
    const double width = mMeasure(QString(c));
    mAdvance.insert(u, width);
    return width;
}

double TextAdvanceTable::pairMeasured(QChar left, QChar right) {
    if (left.isNull() || right.isNull())
        return 0.0;
    const char16_t a = left.unicode();
    const char16_t b = right.unicode();
    // Negative where the font draws the two together: a pair 15 wide with advances of 8 and 8
    // gives -1.
    const auto measurePair = [&] {
        QString both(left);
        both += right;
        return mMeasure(both) - advance(left) - advance(right);
    };
    if (a < kLatin && b < kLatin) {
        if (mLatinPairs.empty())
            mLatinPairs.assign(size_t(kLatin) * kLatin, std::numeric_limits<float>::quiet_NaN());
        float& slot = mLatinPairs[size_t(a) * kLatin + b];
        if (std::isnan(slot))
            slot = float(measurePair());
        return slot;
    }
    // The left character sits in the high 16 bits, so a pair and its reverse keep separate
    // entries.
    const quint32 key = (quint32(a) << 16) | b;
    auto it = mPairs.constFind(key);
    if (it != mPairs.constEnd())
        return *it;
    if (mPairs.size() >= kAdvancePairLimit)
        mPairs.clear();
    const double adjustment = measurePair();
    mPairs.insert(key, adjustment);
    return adjustment;
}

std::optional<double> TextAdvanceTable::estimateWithin(QStringView text, double width, double base,
                                                      double perCharacter) {
    double sum = 0;
    double k = 0;
    QChar previous;
    for (const QChar c : text) {
        if (c.isSurrogate())
            return mMeasure(text.toString());   // measured whole
        // previous starts as the null character, so pair adds 0 for the first one.
        sum += advance(c) + pair(previous, c);
        k += 1;
        // With width 100, base 2 and perCharacter 0.5, a front of 10 characters may reach 107
        // before the walk gives up.
        if (sum > width + base + perCharacter * k)
            return std::nullopt;
        previous = c;
    }
    return sum;
}

double TextAdvanceTable::estimate(QStringView text) {
    return *estimateWithin(text, std::numeric_limits<double>::infinity(), 0, 0);
}

namespace {

struct AdvanceFontKey {
    QString name;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool withoutDPI = false;
    bool operator==(const AdvanceFontKey&) const = default;
};

size_t qHash(const AdvanceFontKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.name, key.size, key.bold, key.italic, key.withoutDPI);
}

}  // namespace

std::shared_ptr<TextAdvanceTable> TextAdvance_TableFor(const ReportFont& font, bool withoutDPI) {
    static QHash<AdvanceFontKey, std::shared_ptr<TextAdvanceTable>> tables;
    const int size = ReportUnits::effectiveFontSize(font, withoutDPI);
    const AdvanceFontKey key{font.FontName, size, font.Bold, font.Italic, withoutDPI};
    if (auto it = tables.constFind(key); it != tables.constEnd())
        return *it;
    // Callers that still hold a dropped table keep it through their shared_ptr; a later request
    // for that font starts a new one.
    if (tables.size() >= kAdvanceFontLimit)
        tables.clear();
    // The table measures with a font of its own at the size of the key, whatever the
    // resolution in force when it measures later.
    auto measured = std::make_shared<ReportFont>();
    measured->FontName = font.FontName;
    measured->Bold = font.Bold;
    measured->Italic = font.Italic;
    measured->FontSize = size;
    // The lambda holds the font by shared_ptr, so it lives as long as the table that measures with
    // it.
    auto table = std::make_shared<TextAdvanceTable>([measured](const QString& text) {
        return ReportUnits::StringWidth(text, measured.get(), true, true);
    });
    tables.insert(key, table);
    return table;
}
