#include "platform/fonts/PaintedLine.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>

#include "platform/fonts/FontSubset.h"
#include "platform/fonts/MarkPlacement.h"
#include "platform/fonts/NotdefBoxes.h"

namespace {

// The longest side of a picture made for a glyph, in device pixels: a larger one is made
// smaller and stretched, so a huge text never asks for gigabytes.
constexpr double kPaintedPictureSide = 4096;

// Whether the painter's device takes fonts into its file, where a face of pictures gives
// nothing.
bool paintedEmbedsFonts(QPainter& p) { return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf; }

// The lines a run asks for under, over or through its glyphs, for a run whose glyphs are
// drawn otherwise than by Qt.
void paintedDecorations(QPainter& p, const QGlyphRun& run, const QPointF& top, const QFont& font) {
    if (!run.underline() && !run.overline() && !run.strikeOut()) return;
    const QList<QPointF> positions = run.positions();
    const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
    if (positions.isEmpty()) return;
    double left = positions.first().x(), right = left;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        left = std::min(left, positions[i].x());
        right = std::max(right, positions[i].x() + (i < advances.size() ? advances[i].x() : 0.0));
    }
    const QFontMetricsF metrics(font);
    const double baseline = top.y() + positions.first().y();
    const auto line = [&](double y) {
        p.fillRect(QRectF(top.x() + left, y, right - left, metrics.lineWidth()), p.pen().brush());
    };
    if (run.underline()) line(baseline + metrics.underlinePos());
    if (run.overline()) line(baseline - metrics.overlinePos());
    if (run.strikeOut()) line(baseline - metrics.strikeOutPos());
}

// Draws the glyphs of a face of pictures as one picture made at the device's resolution.
void paintedPictures(QPainter& p, const QGlyphRun& run, const QPointF& top) {
    const QRawFont face = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QRectF area;
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
        area |= face.boundingRect(glyphs[i]).translated(positions[i]);
    if (area.isEmpty() || face.pixelSize() <= 0) return;
    const QTransform t = p.deviceTransform();
    double scale = std::hypot(t.m11(), t.m12());
    scale = std::min(scale, kPaintedPictureSide / std::max(area.width(), area.height()));
    if (!(scale > 0)) return;
    QImage picture(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)),
                   QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return;   // no memory for it: the glyphs stay out, as before
    picture.fill(Qt::transparent);
    QRawFont sized(face);
    sized.setPixelSize(face.pixelSize() * scale);
    QList<QPointF> placed;
    for (const QPointF& at : positions) placed << (at - area.topLeft()) * scale;
    QGlyphRun drawn(run);
    drawn.setRawFont(sized);
    drawn.setPositions(placed);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawGlyphRun(QPointF(0, 0), drawn);
    painter.end();
    p.drawImage(area.translated(top), picture);
}

}  // namespace

namespace PaintedLine {

QTextLine layOut(QTextLayout& layout) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e7);
    layout.endLayout();
    return line;
}

void draw(QPainter& p, const QString& text, const QFont& font, const QPointF& origin, const QColor& colour) {
    const NotdefBoxes::Holds holds = NotdefBoxes::holdsOf(text, font);
    const bool marks = MarkPlacement::holdsMarks(text);
    const bool pictures = holds.pictures && paintedEmbedsFonts(p);
    if (!marks && !holds.emptyBoxes && !holds.lastResort && !pictures) {
        p.drawText(origin, text);
        return;
    }
    QTextLayout layout(text, font);
    const QTextLine line = layOut(layout);
    if (!line.isValid()) return;
    QList<QGlyphRun> runs = line.glyphRuns();
    if (marks) MarkPlacement::place(runs, text);
    const QPointF top = origin - QPointF(0, line.ascent());
    for (const QGlyphRun& run : runs) {
        const QRawFont face = run.rawFont();
        if (FontSubset::isLastResort(face)) {
            paintedDecorations(p, run, top, font);   // its glyphs are boxes, drawn below
        } else if (pictures && FontSubset::isPictureOnly(face)) {
            paintedPictures(p, run, top);
            paintedDecorations(p, run, top, font);
        } else {
            p.drawGlyphRun(top, run);
        }
    }
    NotdefBoxes::draw(p, NotdefBoxes::of(runs, line.ascent(), font), font, origin, colour);
}

}  // namespace PaintedLine
