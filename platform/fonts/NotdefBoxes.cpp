#include "platform/fonts/NotdefBoxes.h"

#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/fonts/FontSubset.h"

namespace {

// Fonts remembered, and characters per font, before the memory starts again.
constexpr size_t kNotdefFontsKept = 32;
constexpr qsizetype kNotdefCharactersKept = 65536;

// The box as a common .notdef draws it, in ems: from 0.705 above the baseline to 0.177 below,
// a twelfth of its place clear on either side, its lines 0.056 thick (DejaVu Sans' box, which
// the PDF writer narrows to the same place).
constexpr double kBoxTop = 0.705, kBoxBottom = 0.177, kBoxSide = 1.0 / 12.0, kBoxLine = 0.056;

// What Qt draws for a character in a font, beside a glyph it draws alike everywhere.
enum NotdefKind : signed char { kNotdefUnasked = -1, kNotdefDrawn, kNotdefEmpty, kNotdefLastResort, kNotdefPicture };

// What is known of one font: the kind of each character met.
struct NotdefFont {
    std::array<signed char, 128> ascii;
    QHash<char32_t, signed char> others;
    NotdefFont() { ascii.fill(kNotdefUnasked); }
};

QMutex gNotdefLock;
std::map<QString, NotdefFont> gNotdefFonts;

// A face whose .notdef has no outline and no picture: Qt draws nothing for it.
bool notdefShowsNothing(const QRawFont& face) {
    return !FontSubset::isLastResort(face) && face.pathForGlyph(0).isEmpty() && face.boundingRect(0).isEmpty();
}

// The answers do not depend on the size: one entry serves every zoom.
QString notdefKeyOf(const QFont& font) {
    QFont sized(font);
    sized.setPixelSize(16);
    return sized.key();
}

// What Qt draws for the character in the font, from the face it picks for it. The lock is held.
NotdefKind notdefAsked(char32_t c, const QFont& font, const QRawFont& primary) {
    const QChar::Category category = QChar::category(c);
    if (c < 0x20 || category == QChar::Separator_Space || category == QChar::Other_Format ||
        category == QChar::Other_Control)
        return kNotdefDrawn;
    if (primary.isValid() && primary.supportsCharacter(c)) return kNotdefDrawn;
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return kNotdefDrawn;
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.isEmpty()) return kNotdefDrawn;
    const QRawFont face = runs.first().rawFont();
    if (FontSubset::isLastResort(face)) return kNotdefLastResort;
    const QList<quint32> glyphs = runs.first().glyphIndexes();
    if (glyphs.isEmpty()) return kNotdefDrawn;
    if (glyphs.first() == 0) return notdefShowsNothing(face) ? kNotdefEmpty : kNotdefDrawn;
    return FontSubset::isPictureOnly(face) ? kNotdefPicture : kNotdefDrawn;
}

}  // namespace

namespace NotdefBoxes {

Holds holdsOf(const QString& text, const QFont& font) {
    Holds holds;
    if (text.isEmpty()) return holds;
    QMutexLocker lock(&gNotdefLock);
    const QString key = notdefKeyOf(font);
    auto it = gNotdefFonts.find(key);
    if (it == gNotdefFonts.end()) {
        if (gNotdefFonts.size() >= kNotdefFontsKept) gNotdefFonts.clear();
        it = gNotdefFonts.emplace(key, NotdefFont()).first;
    }
    NotdefFont& known = it->second;
    QRawFont primary;
    bool primaryAsked = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        signed char kind = kNotdefUnasked;
        if (c < 128) {
            kind = known.ascii[c];
        } else {
            const auto found = known.others.constFind(c);
            if (found != known.others.constEnd()) kind = *found;
        }
        if (kind == kNotdefUnasked) {
            if (!primaryAsked) primary = QRawFont::fromFont(font);
            primaryAsked = true;
            kind = notdefAsked(c, font, primary);
            if (c < 128) {
                known.ascii[c] = kind;
            } else {
                if (known.others.size() >= kNotdefCharactersKept) known.others.clear();
                known.others.insert(c, kind);
            }
        }
        holds.emptyBoxes = holds.emptyBoxes || kind == kNotdefEmpty;
        holds.lastResort = holds.lastResort || kind == kNotdefLastResort;
        holds.pictures = holds.pictures || kind == kNotdefPicture;
    }
    return holds;
}

QList<QRectF> of(const QList<QGlyphRun>& runs, double ascent, const QFont& font) {
    QList<QRectF> boxes;
    const double fontSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    for (const QGlyphRun& run : runs) {
        const QRawFont face = run.rawFont();
        // The last resort's every glyph is a box of its own size; another face's only its
        // empty .notdef.
        const bool lastResort = FontSubset::isLastResort(face);
        if (!lastResort && !notdefShowsNothing(face)) continue;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = face.advancesForGlyphIndexes(lastResort ? glyphs : QList<quint32>{0});
        const double em = face.pixelSize() > 0 ? face.pixelSize() : fontSize;
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            if (!lastResort && glyphs[i] != 0) continue;
            const qsizetype a = lastResort ? i : 0;
            const double place = a < advances.size() && advances[a].x() > 0 ? advances[a].x() : lastResort ? em : 0.0;
            if (place <= 0) continue;
            const double x = positions[i].x(), baseline = positions[i].y() - ascent;
            boxes << QRectF(QPointF(x + place * kBoxSide, baseline - em * kBoxTop),
                            QPointF(x + place * (1 - kBoxSide), baseline + em * kBoxBottom));
        }
    }
    return boxes;
}

void draw(QPainter& p, const QList<QRectF>& boxes, const QFont& font, const QPointF& origin, const QColor& colour) {
    if (boxes.isEmpty()) return;
    // Lines as thick as the common box's, but never thinner than a pixel of the device, so
    // a box shows at every zoom.
    const QTransform& t = p.worldTransform();
    const double devicePixel = 1.0 / std::max(1e-6, std::hypot(t.m11(), t.m12()));
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    const double thick = std::max(size * kBoxLine, devicePixel);
    // One path a box: boxes on one place (a mark Qt set on its base) would cancel out.
    for (const QRectF& box : boxes) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        const QRectF outer = box.translated(origin);
        path.addRect(outer);
        const QRectF inner = outer.adjusted(thick, thick, -thick, -thick);
        if (inner.width() > 0 && inner.height() > 0) path.addRect(inner);
        p.fillPath(path, colour);
    }
}

}  // namespace NotdefBoxes
