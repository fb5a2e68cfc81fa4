// Style runs: creation, copying, text editing and character attributes.

#include "formattedtext/FTStyleRun.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"
#include "platform/Text.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

int cpLength(const QString& s) { return CodePoints::length(s); }

bool isWordPart(char32_t cp) {
    if (cp == U'\'' || cp == U'\u2019') return true;
    return QChar::isLetterOrNumber(cp) || QChar::isMark(cp);
}

// The full title-case form of one character: where its capital is several characters
// ("ß" as "SS", "ﬁ" as "FI") the first letter stays a capital and the rest become small
// ("Ss", "Fi"; "ŉ" keeps "ʼN", whose first cased letter is the N).
QString titleCased(char32_t cp) {
    const QString upper = CodePoints::fromCodePoint(cp).toUpper();
    if (CodePoints::length(upper) <= 1) return CodePoints::fromCodePoint(QChar::toTitleCase(cp));
    QString out;
    bool capitalDone = false;
    for (char32_t c : upper.toUcs4()) {
        CodePoints::append(out, capitalDone ? QChar::toLower(c) : c);
        capitalDone = capitalDone || QChar::isUpper(c) || QChar::isTitleCase(c) || QChar::isLower(c);
    }
    return out;
}

}  // namespace

// ---- interned font names ----------------------------------------------------------------

namespace {

// The names ever used, numbered from 1 in blocks that never move once made: a number
// handed out reads its name without a lock while other threads add names.
class FontNamePool {
public:
    // 16 million names in all; the two tables of block pointers take 64 KB (a document
    // uses a handful of fonts, so the tables, not the names, are what the pool costs).
    static constexpr std::uint32_t kBlock = 4096;
    static constexpr std::uint32_t kBlocks = 4096;

    static FontNamePool& instance() {
        static FontNamePool* pool = new FontNamePool;  // never freed: numbers stay valid
        return *pool;
    }
    // The name's number; 0 (read as no name) once the pool is full.
    std::uint32_t numberOf(const QString& name) {
        std::lock_guard<std::mutex> lock(mGuard);
        const auto found = mNumbers.constFind(name);
        if (found != mNumbers.cend()) return *found;
        if (mCount + 1 >= kBlock * kBlocks) return 0;
        const std::uint32_t number = ++mCount;
        QString*& block = mBlocks[number / kBlock];
        if (!block) block = new QString[kBlock];
        block[number % kBlock] = name;
        mPublished[number / kBlock].store(block, std::memory_order_release);
        mNumbers.insert(name, number);
        return number;
    }
    const QString& name(std::uint32_t number) const {
        return mPublished[number / kBlock].load(std::memory_order_acquire)[number % kBlock];
    }

private:
    std::mutex mGuard;
    QHash<QString, std::uint32_t> mNumbers;
    std::uint32_t mCount = 0;
    std::vector<QString*> mBlocks = std::vector<QString*>(kBlocks, nullptr);
    std::unique_ptr<std::atomic<QString*>[]> mPublished{new std::atomic<QString*>[kBlocks]{}};
};

}  // namespace

FTFontName& FTFontName::operator=(const QString& text) {
    if (text.isEmpty()) {
        mNumber = 0;
        return *this;
    }
    if (mNumber != 0 && str() == text) return *this;
    // Runs read or made one after another mostly take the name the last one took.
    thread_local QString lastName;
    thread_local std::uint32_t lastNumber = 0;
    if (lastNumber == 0 || lastName != text) {
        lastNumber = FontNamePool::instance().numberOf(text);
        lastName = text;
    }
    mNumber = lastNumber;
    return *this;
}

const QString& FTFontName::str() const {
    static const QString empty;
    return mNumber != 0 ? FontNamePool::instance().name(mNumber) : empty;
}

// ---- shared short texts -----------------------------------------------------------------

QString FTStyleRun::sharedText(QStringView text) {
    if (text.isEmpty()) return QString();
    if (text.size() > kSharedTextLength) return text.toString();
    // One string per slot, the slot chosen by the text's hash: a text seen again finds its
    // string there; another text of the same slot takes it over. Each thread keeps its own
    // table (the strings themselves may be shared between threads, as every QString).
    constexpr size_t kSlots = 1024;
    thread_local std::unique_ptr<QString[]> table(new QString[kSlots]);
    QString& slot = table[qHash(text) & (kSlots - 1)];
    if (QStringView(slot) != text) slot = text.toString();
    return slot;
}

FTStyleRun::FTStyleRun(FTOwner* control, bool newId) : FTObject(control, newId) {
    reset();
}

FTStyleRun::FTStyleRun(FTOwner* control, const QString& newText, bool newId, FTInt newLength)
    : FTObject(control, newId) {
    setText(newText, newLength < 0 ? -1 : newLength);
}

FTStyleRun::~FTStyleRun() = default;

std::shared_ptr<FTObject> FTStyleRun::clone() {
    auto c = std::make_shared<FTStyleRun>(getControl(), false);
    copy(*c);
    c->bold = bold;
    c->italic = italic;
    c->originalFontSize = originalFontSize;
    c->scriptLevel = scriptLevel;
    c->misspelled = misspelled;
    c->setCharacterStyle(getCharacterStyle());
    c->setFont(font());
    c->setFontSize(fontSize());
    c->setText(text, length);
    // The ascent and height hold for the copy, which has the run's font; widths are
    // measured again.
    c->unitScale = unitScale;
    if (unitAscent != kNoUnitMetric || unitHeight != kNoUnitMetric) {
        c->unitAscent = unitAscent;
        c->unitHeight = unitHeight;
        c->maybeMeasured = true;
    }
    if (const Measures* mine = measured()) {
        Measures& m = c->measures();
        m.textCacheScale = mine->textCacheScale;
        m.textHeight = mine->textHeight;
        m.textAscent = mine->textAscent;
    }
    if (const FTCharacterStyle* saved = defaultCharacterStyle()) c->rareData().defaultStyle = saved->cloneCharacterStyle();
    return c;
}

void FTStyleRun::reset() {
    if (length == 0) misspelled = false;
    if (!maybeMeasured) return;
    maybeMeasured = false;
    unitWidth = kNoUnitWidth;
    unitAscent = kNoUnitMetric;
    unitHeight = kNoUnitMetric;
    if (mSide && mSide->measures.made) {
        Measures& m = mSide->measures;
        m.textHeight = -1.0;
        m.textAscent = -1;
        m.wholeWidthKnown = false;
        m.widthCache.clear();
    }
    if (Scratch* s = scratch()) {
        s->spanStarts.clear();
        s->spanAdvances.clear();
        s->stretchesMeasured = 0;
        s->restFrom = 0;
    }
}

FTStyleRun::Side& FTStyleRun::sideData() const {
    if (!mSide) mSide = std::make_unique<Side>();
    return *mSide;
}

FTStyleRun::Rare& FTStyleRun::rareData() const {
    Side& s = sideData();
    if (!s.rare) s.rare = std::make_unique<Rare>();
    return *s.rare;
}

FTStyleRun::Measures& FTStyleRun::measures() {
    maybeMeasured = true;
    Measures& m = sideData().measures;
    m.made = true;
    return m;
}

void FTStyleRun::setCharacterStyle(FTInt styleId) {
    // Narrow as every stored number of the run is (FTObject.h).
    const auto narrowed = std::int32_t(styleId);
    if (narrowed == 0 && !(mSide && mSide->rare)) return;
    rareData().characterStyle = narrowed;
}

FTStyleRun::Scratch& FTStyleRun::scratchData() const {
    maybeMeasured = true;
    Rare& r = rareData();
    if (!r.scratch) r.scratch = std::make_unique<Scratch>();
    return *r.scratch;
}

// ---- font and size ---------------------------------------------------------------------

QString FTStyleRun::font() const {
    if (mfont.isEmpty()) mfont = FTOwner::checkFontName(QString());
    return mfont;
}

void FTStyleRun::setFont(const QString& name) {
    // Runs made one after another mostly take the name the last one took: it is checked once.
    thread_local QString lastName;
    thread_local FTFontName lastChecked;
    if (lastChecked.isEmpty() || name != lastName) {
        lastChecked = FTOwner::checkFontName(name);
        lastName = name;
    }
    mfont = lastChecked;
}

FTInt FTStyleRun::fontSize() const {
    if (mfontSize <= 0) mfontSize = control().DefaultFontSize();
    return mfontSize;
}

void FTStyleRun::setFontSize(FTInt size) {
    // Sizes from commands and documents stay within 1 to 1000.
    mfontSize = size <= 0 ? control().DefaultFontSize() : std::min(size, FTUtilities::kLargestFontSize);
    reset();
}

// ---- text ---------------------------------------------------------------------------------

void FTStyleRun::setText(const QString& newText, FTInt newLength) {
    text = newText;
    length = newLength < 0 ? cpLength(text) : newLength;
    // The typing cache, the code-point index and the span table all go with the text.
    if (mSide && mSide->rare) mSide->rare->scratch.reset();
    reset();
    saveRun = false;
}

int FTStyleRun::utf16Index(FTInt index) const {
    const int size = int(text.size());
    if (index <= 1) return 0;
    if (index > length) return size;
    if (length == size) return int(index - 1);  // no pair in the text
    const auto pairAt = [&](int i) {
        return i + 1 < size && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
    };
    std::vector<int>& codePointIndex = scratchData().codePointIndex;
    if (codePointIndex.empty()) {
        FTInt counted = 0;
        for (int i = 0; i < size; ++counted) {
            if (counted % kIndexStep == 0) codePointIndex.push_back(i);
            i += pairAt(i) ? 2 : 1;
        }
        if (codePointIndex.empty()) codePointIndex.push_back(0);
    }
    const size_t block = std::min(size_t((index - 1) / kIndexStep), codePointIndex.size() - 1);
    int i = codePointIndex[block];
    for (FTInt k = FTInt(block) * kIndexStep + 1; k < index && i < size; ++k) i += pairAt(i) ? 2 : 1;
    return std::min(i, size);
}

QStringView FTStyleRun::textView(FTInt first, FTInt last) const {
    const FTInt f = std::max<FTInt>(first, 1);
    if (last < f || f > length) return {};
    const int from = utf16Index(f);
    const int to = utf16Index(std::min<FTInt>(last, length) + 1);
    return QStringView(text).mid(from, std::max(0, to - from));
}

void FTStyleRun::appendText(const QString& addition) {
    setText(text + addition, length + cpLength(addition));
}

void FTStyleRun::insertText(FTInt position, const QString& addition) {
    const FTInt k = std::clamp<FTInt>(position - startPosition + 1, 0, length);
    const int cut = utf16Index(k + 1);
    if (cut >= text.size() && !scratch()) {
        // At the end of a run that keeps no typing cache there is no tail to keep, now or
        // for the next keystroke: the cache is not made (a paste fills a run per cell so).
        text = text + addition;
        length += cpLength(addition);
        return;
    }
    const QString prefix = text.left(cut);
    QString suffix;
    Scratch& typing = scratchData();
    if (position == typing.textCacheOffset && typing.textCacheStart == startPosition) {
        suffix = typing.textCache;  // typing goes on where the last keystroke left off
    } else {
        suffix = text.mid(cut);
        typing.textCache = suffix;
        typing.textCacheStart = startPosition;
    }
    const int added = cpLength(addition);
    typing.textCacheOffset = position + added;
    text = prefix + addition + suffix;
    length += added;
    typing.codePointIndex.clear();
}

void FTStyleRun::deleteLeft(FTInt index) {
    if (index <= 0 || length == 0) return;
    setText(text.mid(utf16Index(index)), std::max<FTInt>(length - (index - 1), 0));
}

void FTStyleRun::deleteMid(FTInt first, FTInt last) {
    if (last < first) return;
    const FTInt f = std::max<FTInt>(first, 1);
    const FTInt removed = std::max<FTInt>(0, std::min<FTInt>(last, length) - f + 1);
    setText(text.left(utf16Index(f)) + text.mid(utf16Index(std::max(last, f - 1) + 1)), length - removed);
}

void FTStyleRun::deleteRight(FTInt count) {
    if (length == 0 || count > length) return;
    setText(text.left(utf16Index(count + 1)), std::max<FTInt>(count, 0));
}

void FTStyleRun::keepRange(FTInt first, FTInt last) {
    // As deleteRight(last) followed by deleteLeft(first), with one cut of the text.
    bool cut = false;
    FTInt end = length, start = 1;
    if (length != 0 && last <= length) {
        end = std::max<FTInt>(last, 0);
        cut = true;
    }
    if (first > 0 && end != 0) {
        start = first;
        cut = true;
    }
    if (!cut) return;
    setText(textView(start, end).toString(), std::max<FTInt>(0, end - start + 1));
}

void FTStyleRun::deleteText(FTInt position) {
    const FTInt k = position - startPosition + 1;
    if (k < 1 || k > length) return;  // outside the run: nothing to delete
    setText(text.left(utf16Index(k)) + text.mid(utf16Index(k + 1)), length - 1);
}

void FTStyleRun::removeLineEndings() {
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    setText(t, -1);
}

QString FTStyleRun::getText(FTInt first, FTInt last) const {
    // The whole run shares its text instead of copying it: measuring asks for it per run.
    if (first <= 1 && last >= length) return text;
    return textView(first, last).toString();
}

QString FTStyleRun::getCharacter(FTInt index) const {
    if (index < 1 || index > length) return QString();
    return textView(index, index).toString();
}

bool FTStyleRun::isEmpty(bool lengthOnly) const {
    if (length == 0) return true;
    return !lengthOnly && text.trimmed().isEmpty();
}

// ---- character attributes -------------------------------------------------------------------

void FTStyleRun::changeStyle(FTInt code, bool value) {
    FTObject::changeStyle(code, value);
    switch (code) {
    case 0:
        bold = false;
        italic = false;
        scriptLevel = 0;
        break;
    case 1: bold = value; break;
    case 2: italic = value; break;
    case 5:
    case 6: {
        // The size saved is the one the run shows (its own or the control's default), and
        // a reduced size stays at least 1: a size of 0 would read as the default again.
        if (scriptLevel == 0) originalFontSize = double(fontSize());
        if (value) {
            scriptLevel = code == 5 ? 1 : -1;
            mfontSize = std::max<FTInt>(1, FTUtilities::toInt(originalFontSize * 0.66));
        } else {
            scriptLevel = 0;
            mfontSize = std::clamp<FTInt>(FTUtilities::toInt(originalFontSize), FTUtilities::kSmallestFontSize,
                                       FTUtilities::kLargestFontSize);
        }
        break;
    }
    default: break;
    }
    reset();
}

void FTStyleRun::changeFont(const QString& name) {
    setFont(name);
    reset();
}

void FTStyleRun::changeSize(FTInt size) { setFontSize(size); }

void FTStyleRun::makeFontBigger() { setFontSize(std::min(FTUtilities::kLargestFontSize, fontSize() + 1)); }

void FTStyleRun::makeFontSmaller() { setFontSize(std::max<FTInt>(1, fontSize() - 1)); }

// A case mapping may change the number of characters ("ß" becomes "SS", "ŉ" becomes
// "ʼN"), so the run keeps the converted text at its own length.
void FTStyleRun::changeToLowerCase() { setText(text.toLower(), -1); }

void FTStyleRun::changeToUpperCase() { setText(text.toUpper(), -1); }

void FTStyleRun::changeToTitleCase(const QString& precedingText) {
    // The first letter of each word in title case, the rest as it is. Only the last
    // character before the run decides whether the run's first character begins a word.
    const QList<uint> before = precedingText.toUcs4();
    char32_t previous = before.isEmpty() ? 0 : char32_t(before.last());
    bool first = before.isEmpty();
    QString out;
    out.reserve(text.size());
    for (char32_t cp : text.toUcs4()) {
        if (first || !isWordPart(previous)) out += titleCased(cp);
        else CodePoints::append(out, cp);
        previous = cp;
        first = false;
    }
    setText(out, -1);
}
