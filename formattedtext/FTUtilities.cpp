#include "formattedtext/FTUtilities.h"

#include "formattedtext/FTFontCache.h"
#include "formattedtext/FTStyleRun.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace FTUtilities {

namespace {

FTInt gLastId = 0;

// Metrics of one font, cached: measuring happens for every item on every layout.
struct FontKey {
    QString name;
    int pixelSize;
    bool bold;
    bool italic;
    bool operator<(const FontKey& o) const {
        return std::tie(name, pixelSize, bold, italic) < std::tie(o.name, o.pixelSize, o.bold, o.italic);
    }
};

struct FontEntry {
    QFontMetricsF metrics;
    int ascent;
    int textHeight;
};

constexpr std::size_t kMaxCachedFonts = 256;

// Advances of short texts, keyed by font and text. Code is made of the same few words and
// signs on every line, and each measure is a whole text shaping, so a coloured line (one
// run per token) would otherwise shape many small strings per layout. Only texts up to
// kMaxAdvanceText characters are kept: the plain stretches between a line's keywords (a
// column list on every line of a dump) recur, longer ones rarely. Two generations of at
// most kAdvanceGeneration entries bound the memory (about 2 MB): a full young generation
// becomes the old one, and an advance found in the old one moves back into the young.
// The key's font is the cached font's entry, so the advances go whenever the font cache
// is emptied.
constexpr qsizetype kMaxAdvanceText = 128;
constexpr qsizetype kAdvanceGeneration = 4096;

struct AdvanceKey {
    const FontEntry* font;
    QString text;
    bool operator==(const AdvanceKey& o) const { return font == o.font && text == o.text; }
};

size_t qHash(const AdvanceKey& key, size_t seed = 0) { return qHashMulti(seed, quintptr(key.font), key.text); }

struct AdvanceCache {
    QHash<AdvanceKey, double> young, old;
    void clear() {
        young.clear();
        old.clear();
    }
};

AdvanceCache& advanceCache() {
    static AdvanceCache cache;
    return cache;
}

// The last font asked for: measuring asks for the same font many times in a row.
struct LastFont {
    QString name;
    int pixelSize = 0;
    bool bold = false;
    bool italic = false;
    const FontEntry* entry = nullptr;
};

LastFont& lastFont() {
    static LastFont last;
    return last;
}

std::map<FontKey, FontEntry>& fontCache() {
    static std::map<FontKey, FontEntry> cache;
    return cache;
}

}  // namespace

void clearFontCaches() {
    advanceCache().clear();
    lastFont() = LastFont{};
    fontCache().clear();
}

qsizetype cachedAdvanceCount() { return advanceCache().young.size() + advanceCache().old.size(); }
qsizetype advanceGenerationSize() { return kAdvanceGeneration; }
qsizetype longestCachedAdvanceText() { return kMaxAdvanceText; }

namespace {

// Fonts installed or removed (or the system's changed) measure differently: nothing
// measured before stays.
void watchFontDatabase() {
    static bool watching = false;
    if (watching || !qGuiApp) return;
    watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { clearFontCaches(); });
}

int pixelSizeOf(double size) {
    const FTInt s = roundToInt(size);
    return int(std::clamp<FTInt>(s, 1, 4000));
}

const FontEntry& fontEntry(const QString& name, double pixelSize, bool bold, bool italic) {
    LastFont& last = lastFont();
    const int px = pixelSizeOf(pixelSize);
    if (last.entry && last.pixelSize == px && last.bold == bold && last.italic == italic && last.name == name)
        return *last.entry;
    auto& fonts = fontCache();
    FontKey key{name.toLower(), px, bold, italic};
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        watchFontDatabase();
        if (fonts.size() >= kMaxCachedFonts) clearFontCaches();
        const QFont font = makeFont(name, key.pixelSize, bold, italic);
        QFontMetricsF m(font);
        const int ascent = int(std::lround(m.ascent()));
        const int descent = int(std::lround(m.descent()));
        it = fonts.emplace(key, FontEntry{m, ascent, ascent + descent}).first;
    }
    last = LastFont{name, px, bold, italic, &it->second};
    return it->second;
}

}  // namespace

FTInt getNewID() {
    if (gLastId >= 2147483647) gLastId = 0;
    return ++gLastId;
}

double getScaledLength(double length, double scale, double resolution) {
    return length * resolution * scale;
}

FTInt getDoubleClickTime() {
    return toInt(Clock::instance().doubleClickInterval() * 0.06);
}

FTInt ticks() {
    return toInt(double(Clock::instance().milliseconds()) * 0.06);
}

FTInt toInt(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lim = 9.0e18;
    if (value >= lim) return FTInt(lim);
    if (value <= -lim) return -FTInt(lim);
    return FTInt(value);
}

FTInt roundToInt(double value) {
    if (std::isnan(value)) return 0;
    return toInt(std::round(value));
}

void initialize() {
    fontCache();  // measuring needs no picture: font metrics are taken at pixel sizes
}

QFont makeFont(const QString& name, double pixelSize, bool bold, bool italic) {
    QFont f(name.isEmpty() ? QStringLiteral("Arial") : name);
    f.setPixelSize(pixelSizeOf(pixelSize));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

int fontAscent(const QString& name, double pixelSize, bool bold, bool italic) {
    return fontEntry(name, pixelSize, bold, italic).ascent;
}

int fontTextHeight(const QString& name, double pixelSize, bool bold, bool italic) {
    return fontEntry(name, pixelSize, bold, italic).textHeight;
}

double fontStringWidth(const QString& name, double pixelSize, bool bold, bool italic,
                       const QString& text) {
    if (text.isEmpty()) return 0.0;
    const FontEntry& entry = fontEntry(name, pixelSize, bold, italic);
    if (text.size() > kMaxAdvanceText) return entry.metrics.horizontalAdvance(text);
    AdvanceCache& cache = advanceCache();
    AdvanceKey key{&entry, text};
    if (const auto it = cache.young.constFind(key); it != cache.young.constEnd()) return it.value();
    double advance = 0.0;
    if (const auto it = cache.old.constFind(key); it != cache.old.constEnd())
        advance = it.value();
    else
        advance = entry.metrics.horizontalAdvance(text);
    if (cache.young.size() >= kAdvanceGeneration) {
        cache.old = std::move(cache.young);
        cache.young = {};
    }
    cache.young.insert(std::move(key), advance);
    return advance;
}

FTInt getStringAscent(const FTStyleRun& run, double scale) {
    return toInt(fontAscent(run.font(), double(run.getFontSize()), run.bold, run.italic) * scale);
}

double getStringHeight(const FTStyleRun& run, double scale) {
    return fontTextHeight(run.font(), double(run.getFontSize()), run.bold, run.italic) * scale;
}

double getStringWidth(const FTStyleRun& run, FTInt first, FTInt last, double scale) {
    const double size = double(roundToInt(double(run.getFontSize()) * scale));
    return std::floor(fontStringWidth(run.font(), size, run.bold, run.italic, run.getText(first, last)));
}

FTInt getStringAscent(const QString& fontName, double size, double scale) {
    return fontAscent(fontName, double(roundToInt(size * scale)), false, false);
}

FTInt getStringHeight(const QString& fontName, double size, double scale) {
    return toInt(fontTextHeight(fontName, size, false, false) * scale);
}

QSize boundedPictureSize(FTInt width, FTInt height) {
    const double w = double(std::clamp<FTInt>(width, 1, 1LL << 40));
    const double h = double(std::clamp<FTInt>(height, 1, 1LL << 40));
    // One factor for both sides keeps the shape.
    const double f = std::min({1.0, kMaxPictureSide / w, kMaxPictureSide / h,
                               std::sqrt(double(kMaxPictureArea) / (w * h))});
    return QSize(int(std::max<FTInt>(1, toInt(w * f))), int(std::max<FTInt>(1, toInt(h * f))));
}

QImage newPicture(FTInt width, FTInt height) {
    QImage img(boundedPictureSize(width, height), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void drawStretched(QImage& dst, const QImage& src) {
    if (dst.isNull() || src.isNull()) return;
    QPainter p(&dst);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(0, 0, dst.width(), dst.height()), src, QRectF(0, 0, src.width(), src.height()));
}

std::vector<FTInt> graphemeBoundaries(const QString& text) {
    std::vector<FTInt> out{0};
    if (text.isEmpty()) return out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Walk the UTF-16 boundaries, counting code points between them.
    qsizetype previous = 0;
    FTInt codePoints = 0;
    for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) {
        codePoints += CodePoints::length(QStringView(text).mid(previous, b - previous));
        out.push_back(codePoints);
        previous = b;
    }
    return out;
}

QString prepareText(const QString& text) {
    // Text with nothing to drop or convert (most of it) is answered as it is, uncopied:
    // lines already ended by a lone CR, as a paste hands them on, among it.
    const bool clean = std::all_of(text.begin(), text.end(), [](QChar c) {
        const ushort u = c.unicode();
        return (u >= 0x20 || u == 0x09 || u == 0x0D) && !c.isSurrogate() && !QChar::isNonCharacter(u);
    });
    if (clean) return text;
    const QString t = Text::toEditorLineEndings(text);
    QString out;
    out.reserve(t.size());
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t.at(i);
        const ushort u = c.unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0D) continue;
        if (c.isHighSurrogate() && i + 1 < n && t.at(i + 1).isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, t.at(i + 1));
            ++i;
            if (QChar::isNonCharacter(cp)) continue;
            out.append(c);
            out.append(t.at(i));
            continue;
        }
        // A surrogate without its partner is no character at all, and the noncharacters
        // (U+FDD0..U+FDEF, U+FFFE and U+FFFF of every plane) may not be interchanged: the
        // document's formats could not write either.
        if (c.isSurrogate() || QChar::isNonCharacter(u)) continue;
        out.append(c);
    }
    return out;
}

QString rtfRunText(const QString& text) {
    QString prepared = prepareText(text);
    prepared.remove(QLatin1Char('\r'));
    return prepared;
}

bool isPlainRunText(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || c.isSurrogate() || QChar::isNonCharacter(u)) return false;
    }
    return true;
}

FTInt flipScriptLevel(FTInt level, bool subscript) {
    if (subscript) return level < 0 ? 0 : -1;
    return level > 0 ? 0 : 1;
}

bool isWordDivider(char32_t c) {
    if (c >= 128) return false;
    if (c == U'\'') return false;
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return false;
    return true;
}

bool isWordDivider(QStringView text) { return !text.isEmpty() && isWordDivider(CodePoints::at(text, 0)); }

bool isWordDividerAt(const std::u32string& text, FTInt position) {
    return position >= 1 && position <= FTInt(text.size()) && isWordDivider(text[size_t(position - 1)]);
}

FTInt findEndOfWord(const QString& text, FTInt start, bool forward) {
    const std::u32string cps = text.toStdU32String();
    const FTInt n = FTInt(cps.size());
    if (forward) {
        for (FTInt i = std::max<FTInt>(start, 1); i <= n; ++i)
            if (isWordDividerAt(cps, i)) return i - 1;
        return n;
    }
    for (FTInt i = std::min(start, n); i >= 1; --i)
        if (isWordDividerAt(cps, i)) return i + 1;
    return 1;
}

QString boolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString colorText(const Color& c) {
    return QStringLiteral("&h%1").arg(c.toInteger(), 8, 16, QLatin1Char('0')).toUpper().replace(
        QStringLiteral("&H"), QStringLiteral("&h"));
}

}  // namespace FTUtilities
