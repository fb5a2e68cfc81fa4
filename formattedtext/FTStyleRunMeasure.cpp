// Style runs: measuring with caches, fitting text to a line, named styles and splitting
// at tab characters.
//
// Ascent and height measure the font at its unscaled size and scale the metrics; widths
// measure with a font of the scaled size (rounded), so text drawn at a zoom measures as
// it is drawn. Ascent and height are cached for one scale (checkScale empties every
// cache when another is asked while they are held); the whole run's width is kept at
// scale 1 and at its last other scale, other widths per (range, scale), at most 21. The
// measures at scale 1 sit in the run itself, the others on its side (FTStyleRun.h). Short
// texts' advances are also shared between runs (FTUtilities::fontStringWidth).
//
// Long runs: line fitting needs, on every line, the width from the line's start to the
// run's end. Measured directly that is the whole rest of the run per line, quadratic in
// the run's length (a 1 MB hex literal would freeze the editor). Rests longer than
// kExactSpan characters are summed instead from the span table: the run cut into blocks
// of about kSpanBlock characters (cut only at grapheme boundaries), each block measured
// once, and the kerning between two neighbouring blocks' edge characters added where
// they meet. Where shaping acts only between neighbouring characters (kerning, two-letter
// ligatures) the sum equals the direct measure; elsewhere it is an estimate, which only
// line fitting's first guess and its comparisons far from the line width read. Widths
// near the line width are always measured directly, so breaks stay where they were.

#include "formattedtext/FTStyleRun.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"
#include "platform/Text.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

size_t qHash(const FTStyleRun::WidthKey& key, size_t seed) {
    return qHashMulti(seed, key.range, key.scale);
}

// ---- measuring events ------------------------------------------------------------------

double FTStyleRun::Event_Ascent(double scale) {
    checkScale(scale);
    if (unitScale && unitAscent != kNoUnitMetric) return double(unitAscent);
    if (const Measures* m = measured(); m && m->textAscent > -1) return double(m->textAscent);
    const auto ascent = std::int32_t(FTUtilities::getStringAscent(*this, scale));
    if (unitScale && ascent >= 0 && std::uint32_t(ascent) < kNoUnitMetric) unitAscent = std::uint32_t(ascent);
    else measures().textAscent = ascent;
    maybeMeasured = true;
    return double(ascent);
}

double FTStyleRun::Event_Height(double scale) {
    checkScale(scale);
    if (unitScale && unitHeight != kNoUnitMetric) return double(unitHeight);
    if (const Measures* m = measured(); m && m->textHeight > -1) return m->textHeight;
    const double height = FTUtilities::getStringHeight(*this, scale);
    // At scale 1 the height is the font's, a whole number of pixels.
    if (unitScale && height >= 0.0 && height < double(kNoUnitMetric) && height == std::floor(height))
        unitHeight = std::uint32_t(height);
    else measures().textHeight = height;
    maybeMeasured = true;
    return height;
}

double FTStyleRun::Event_Width(double scale, double) { return lookupWidth(1, length, scale); }

double FTStyleRun::Event_PartialWidth(FTInt first, FTInt last, double scale, double) {
    return lookupWidth(first, last, scale);
}

bool FTStyleRun::hasMeasures() const {
    if (unitWidth != kNoUnitWidth || unitAscent != kNoUnitMetric || unitHeight != kNoUnitMetric) return true;
    const Measures* m = measured();
    return m && (m->textAscent > -1 || m->textHeight > -1 || m->wholeWidthKnown || !m->widthCache.isEmpty());
}

double FTStyleRun::cacheScale() const {
    if (unitScale) return 1.0;
    const Measures* m = measured();
    return m ? m->textCacheScale : 0.0;
}

void FTStyleRun::checkScale(double scale) {
    if (scale == cacheScale()) return;
    // Widths are kept by scale, the ascent and height for one scale only. A run that holds
    // no ascent or height yet (layout measures its width first) has nothing to drop: the
    // widths stay, or the next layout would shape every run of the text again.
    const Measures* m = measured();
    if (unitAscent != kNoUnitMetric || unitHeight != kNoUnitMetric || (m && (m->textAscent > -1 || m->textHeight > -1)))
        reset();
    unitScale = scale == 1.0;
    if (!unitScale) measures().textCacheScale = scale;
}

double FTStyleRun::measureWidth(FTInt first, FTInt last, double scale) const {
    return FTUtilities::getStringWidth(*this, first, last, scale);
}

double FTStyleRun::lookupWidth(FTInt first, FTInt last, double scale) {
    if (first <= 1 && last >= length) {
        if (scale == 1.0 && unitWidth != kNoUnitWidth) return double(unitWidth);
        if (const Measures* m = measured(); m && m->wholeWidthKnown && m->wholeWidthScale == scale) return m->wholeWidth;
        const double w = measureWidth(1, length, scale);
        maybeMeasured = true;
        // Widths are whole pixels (rounded down); a run wider than the field keeps its width on the side.
        if (scale == 1.0 && w >= 0.0 && w < double(kNoUnitWidth) && w == std::floor(w)) {
            unitWidth = std::uint32_t(w);
        } else {
            Measures& m = measures();
            m.wholeWidth = w;
            m.wholeWidthScale = scale;
            m.wholeWidthKnown = true;
        }
        return w;
    }
    Measures& m = measures();
    // The scale is part of the key: a width measured at one zoom is never answered at another.
    const WidthKey key{(quint64(first) << 32) + quint64(last), scale};
    const auto it = m.widthCache.constFind(key);
    if (it != m.widthCache.constEnd()) return it.value();
    const double w = measureWidth(first, last, scale);
    if (m.widthCache.size() <= kWidthCacheLimit) m.widthCache.insert(key, w);
    return w;
}

double FTStyleRun::getOriginalAscent(double scale) {
    const FTInt kept = fontSize();
    setFontSize(FTUtilities::toInt(originalFontSize));
    const double a = double(FTUtilities::getStringAscent(*this, scale));
    setFontSize(kept);
    return a;
}

double FTStyleRun::getOriginalDescent(double scale) {
    const FTInt kept = fontSize();
    setFontSize(FTUtilities::toInt(originalFontSize));
    const double h = FTUtilities::getStringHeight(*this, scale);
    const double a = double(FTUtilities::getStringAscent(*this, scale));
    setFontSize(kept);
    return double(FTUtilities::toInt(h - a));
}

// ---- widths of long stretches ------------------------------------------------------------

double FTStyleRun::advanceOf(FTInt first, FTInt last) const {
    const QStringView slice = textView(first, last);
    if (slice.isEmpty()) return 0.0;
    return FTUtilities::fontStringWidth(font(), double(fontSize()), bold, italic, slice.toString());
}

double FTStyleRun::joinAt(FTInt index) const {
    if (index <= 1 || index > length) return 0.0;
    return advanceOf(index - 1, index) - advanceOf(index - 1, index - 1) - advanceOf(index, index);
}

void FTStyleRun::buildSpanTable() {
    std::vector<FTInt>& spanStarts = scratchData().spanStarts;
    std::vector<double>& spanAdvances = scratch()->spanAdvances;
    spanStarts.assign(1, 1);
    spanAdvances.assign(1, 0.0);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const auto isBoundary = [&](FTInt index) {
        graphemes.setPosition(utf16Index(index));
        return graphemes.isAtBoundary();
    };
    for (FTInt start = 1; start <= length;) {
        FTInt next = start + kSpanBlock;
        while (next <= length && !isBoundary(next)) ++next;
        next = std::min<FTInt>(next, length + 1);
        const double joined = spanAdvances.back() + advanceOf(start, next - 1) + joinAt(start);
        spanStarts.push_back(next);
        spanAdvances.push_back(joined);
        start = next;
    }
}

double FTStyleRun::getWidthToEnd(FTInt first) {
    first = std::max<FTInt>(first, 1);
    if (length - first + 1 <= kExactSpan) return getWidth(first, length, 1.0, 0.0);
    if (scratchData().spanStarts.empty()) buildSpanTable();
    Scratch& s = *scratch();
    if (s.restFrom == first) return s.restWidth;
    const std::vector<FTInt>& spanStarts = s.spanStarts;
    const std::vector<double>& spanAdvances = s.spanAdvances;
    const double total = spanAdvances.back();
    // The block holding first: its rest measured directly, then the blocks after it.
    const size_t k = size_t(std::upper_bound(spanStarts.begin(), spanStarts.end(), first) - spanStarts.begin()) - 1;
    double advance = 0.0;
    if (spanStarts[k] == first) {
        advance = total - spanAdvances[k] - joinAt(first);
    } else {
        const FTInt next = spanStarts[k + 1];
        advance = advanceOf(first, next - 1) + total - spanAdvances[k + 1];
    }
    s.restFrom = first;
    s.restWidth = std::floor(advance);
    return s.restWidth;
}

double FTStyleRun::getWidthToEndAtLeast(FTInt first, double bound, FTInt& counted) {
    first = std::max<FTInt>(first, 1);
    const FTInt rest = length - first + 1;
    counted = rest;
    if (rest <= kExactSpan || (scratch() && !scratch()->spanStarts.empty())) return getWidthToEnd(first);
    Scratch& s = scratchData();
    if (s.stretchesMeasured >= kStretchesBeforeTable) return getWidthToEnd(first);
    // Stretches doubling in length until one reaches the bound; the table where none does.
    for (FTInt n = kSpanBlock; n < rest; n *= 2) {
        const double w = getWidth(first, first + n - 1, 1.0, 0.0);
        if (w >= bound) {
            ++s.stretchesMeasured;
            counted = n;
            return w;
        }
    }
    return getWidthToEnd(first);
}

// ---- fitting text to a line --------------------------------------------------------------

FTInt FTStyleRun::seekEndPosition(FTInt first, FTInt available) {
    if (available <= 0) return first;
    const double avail = double(available);
    // Only the first guess reads a width ahead: the rest's, or a stretch's that reaches
    // the space available.
    FTInt counted = 0;
    const double w = getWidthToEndAtLeast(first, avail, counted);
    FTInt i = first;
    if (w > 0) i = first + FTUtilities::roundToInt(avail / w * double(std::min(counted, length - first)));
    i = std::clamp<FTInt>(i, first, length);
    const double f = getWidth(first, i, 1.0, 0.0);
    if (f < avail) {
        FTInt j = i + 1;
        for (; j <= length; ++j)
            if (getWidth(first, j, 1.0, 0.0) >= avail) break;
        i = j - 1;
    } else if (f > avail) {
        FTInt j = i - 1;
        for (; j >= first; --j)
            if (getWidth(first, j, 1.0, 0.0) <= avail) break;
        i = j;  // first - 1 when nothing fits
    }
    // Spaces at the break stay on the line.
    while (i < length && getCharacter(i + 1) == QLatin1String(" ")) ++i;
    // A combining mark stays on the line of the character it belongs to.
    while (i > first && i < length) {
        const QString next = getCharacter(i + 1);
        if (next.isEmpty() || !QChar::isMark(CodePoints::at(next, 0))) break;
        --i;
    }
    return std::max(i, first);
}

// ---- named styles -------------------------------------------------------------------------

void FTStyleRun::updateWithStyle(const FTCharacterStyle* style) {
    if (!style) return;
    FTObject::updateWithStyle(style);
    if (style->isBoldDefined()) bold = style->getBold();
    if (style->isItalicDefined()) italic = style->getItalic();
    if (style->isUnderlineDefined()) underline = style->getUnderline();
    if (style->isStrikeThroughDefined()) strikeThrough = style->getStrikeThrough();
    if (style->isScriptLevelDefined()) scriptLevel = scriptSign(style->getScriptLevel());
    if (style->isFontNameDefined()) setFont(style->getFontName());
    if (style->isFontSizeDefined()) setFontSize(style->getFontSize());
    if (style->isTextColorDefined()) textColor = style->getTextColor();
    bool markOn = false;
    if (style->isMarkDefined(markOn)) {
        marked = markOn;
        markColor = style->getMarkColor();
    }
    reset();
}

void FTStyleRun::saveDefaultCharacterStyle() {
    auto saved = std::make_unique<FTCharacterStyle>(getControl(), QString());
    copyStyleData(*saved);
    rareData().defaultStyle = std::move(saved);
}

void FTStyleRun::changeCharacterStyle(FTInt styleId) {
    if (styleId != 0) {
        saveDefaultCharacterStyle();
        const auto style = requireDoc()->getCharacterStyle(styleId);
        setCharacterStyle(styleId);
        updateWithStyle(style.get());
    } else {
        const auto snapshot = mSide && mSide->rare ? std::move(mSide->rare->defaultStyle) : nullptr;
        setCharacterStyle(0);
        updateWithStyle(snapshot.get());
    }
}

void FTStyleRun::copyStyleData(FTCharacterStyle& s) const {
    s.setBold(bold);
    s.setFontName(font());
    s.setFontSize(fontSize());
    s.setItalic(italic);
    s.setTextColor(textColor);
    s.setUnderline(underline);
    s.setStrikeThrough(strikeThrough);
    s.setScriptLevel(scriptLevel);
}

void FTStyleRun::copyStyleData(FTStyleRun& t) const {
    t.bold = bold;
    t.setFont(font());
    t.setFontSize(fontSize());
    t.originalFontSize = originalFontSize;
    t.italic = italic;
    t.textColor = textColor;
    t.underline = underline;
    t.strikeThrough = strikeThrough;
    t.scriptLevel = scriptLevel;
    t.misspelled = misspelled;
    copyLinkAndShadow(t);
    t.reset();
}

// ---- splitting at tabs ------------------------------------------------------------------------

std::vector<std::shared_ptr<FTObject>> FTStyleRun::splitOnTabs() {
    std::vector<std::shared_ptr<FTObject>> out;
    if (text.isEmpty()) {
        out.push_back(clone());
        return out;
    }
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        auto slice = std::static_pointer_cast<FTStyleRun>(clone());
        slice->setText(parts[i], -1);
        out.push_back(slice);
        if (i + 1 < parts.size()) out.push_back(std::make_shared<FTTab>(getControl(), true));
    }
    return out;
}
