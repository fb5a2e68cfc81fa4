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
#include "platform/fonts/PaintedLine.h"

namespace {

// Fonts remembered, and characters per font, before the memory starts again.
constexpr size_t kNotdefFontsKept = 32;
constexpr qsizetype kNotdefCharactersKept = 65536;

// The box as a common .notdef draws it, in ems: from 0.705 above the baseline to 0.177 below,
// a twelfth of its place clear on either side, its lines 0.056 thick (DejaVu Sans' box, which
// the PDF writer narrows to the same place).
constexpr double kBoxTop = 0.705, kBoxBottom = 0.177, kBoxSide = 1.0 / 12.0, kBoxLine = 0.056;

// What is known of one font: whether its own .notdef shows nothing, and for each character
// met whether Qt shows it as such a .notdef.
struct NotdefFont {
    bool emptyNotdef = false;
    std::array<signed char, 128> ascii;   // -1 not asked yet
    QHash<char32_t, bool> others;
    NotdefFont() { ascii.fill(-1); }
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

// Whether Qt shows the character in the font as the empty .notdef of a face.
bool notdefAsked(char32_t c, const QFont& font, const QRawFont& primary) {
    const QChar::Category category = QChar::category(c);
    if (c < 0x20 || category == QChar::Separator_Space || category == QChar::Other_Format ||
        category == QChar::Other_Control)
        return false;
    if (primary.isValid() && primary.supportsCharacter(c)) return false;
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return false;
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.isEmpty()) return false;
    const QList<quint32> glyphs = runs.first().glyphIndexes();
    return !glyphs.isEmpty() && glyphs.first() == 0 && notdefShowsNothing(runs.first().rawFont());
}

// Whether any character of the text shows as an empty .notdef in the font.
bool notdefAnyIn(const QString& text, const QFont& font) {
    QMutexLocker lock(&gNotdefLock);
    const QString key = notdefKeyOf(font);
    auto it = gNotdefFonts.find(key);
    QRawFont primary;
    if (it == gNotdefFonts.end()) {
        if (gNotdefFonts.size() >= kNotdefFontsKept) gNotdefFonts.clear();
        it = gNotdefFonts.emplace(key, NotdefFont()).first;
        primary = QRawFont::fromFont(font);
        // Qt falls back to the text's own face for a character no face has.
        it->second.emptyNotdef = primary.isValid() && notdefShowsNothing(primary);
    }
    NotdefFont& known = it->second;
    if (!known.emptyNotdef) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (c < 128 && known.ascii[c] >= 0) {
            if (known.ascii[c] == 1) return true;
            continue;
        }
        if (c >= 128) {
            const auto found = known.others.constFind(c);
            if (found != known.others.constEnd()) {
                if (*found) return true;
                continue;
            }
        }
        if (!primary.isValid()) primary = QRawFont::fromFont(font);
        const bool empty = notdefAsked(c, font, primary);
        if (c < 128) {
            known.ascii[c] = empty ? 1 : 0;
        } else {
            if (known.others.size() >= kNotdefCharactersKept) known.others.clear();
            known.others.insert(c, empty);
        }
        if (empty) return true;
    }
    return false;
}

}  // namespace

namespace NotdefBoxes {

QList<QRectF> of(const QString& text, const QFont& font) {
    QList<QRectF> boxes;
    if (text.isEmpty() || !notdefAnyIn(text, font)) return boxes;
    QTextLayout layout(text, font);
    const QTextLine line = PaintedLine::layOut(layout);
    if (!line.isValid()) return boxes;
    const double ascent = line.ascent();
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont face = run.rawFont();
        if (!notdefShowsNothing(face)) continue;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const double em = face.pixelSize();
        const QList<QPointF> advances = face.advancesForGlyphIndexes(QList<quint32>{0});
        const double place = advances.isEmpty() ? 0.0 : advances.first().x();
        if (place <= 0) continue;
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            if (glyphs[i] != 0) continue;
            const double x = positions[i].x(), baseline = positions[i].y() - ascent;
            boxes << QRectF(QPointF(x + place * kBoxSide, baseline - em * kBoxTop),
                            QPointF(x + place * (1 - kBoxSide), baseline + em * kBoxBottom));
        }
    }
    return boxes;
}

void draw(QPainter& p, const QString& text, const QFont& font, const QPointF& origin, const QColor& colour) {
    const QList<QRectF> boxes = of(text, font);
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
