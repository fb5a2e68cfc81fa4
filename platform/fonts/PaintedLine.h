#pragma once
// A text set as a painter sets one drawn at a point: one line, left to right, never wrapped.
// The PDF writer lays its lines out so to place glyphs where the screen has them, and the
// screen's boxes for characters no font has are found the same way.
//
// draw puts such a line on any device as the preview shows it. QPainter::drawText leaves
// three things to Qt's shaping and to the device that differ from one output to another:
// - a combining mark that its face anchors to a point of an outline lands off its base, more
//   than an em too high in DejaVu Sans (MarkPlacement puts it back on its base);
// - Qt's last resort draws its own boxes for a script no installed font covers, outlines on
//   the screen and filled bars in a PDF or on a printer, and a face whose .notdef is empty
//   draws nothing: both are left to NotdefBoxes, which draws the same box on every device;
// - a face of pictures only (colour emoji) shows on the screen and not at all on a device
//   that embeds fonts (a PDF, a printer): there its glyphs are drawn as pictures made at the
//   device's resolution.
// A text that holds none of these is drawn by drawText, as it always was.

#include <QTextLayout>

class QColor;
class QFont;
class QPainter;
class QPointF;
class QString;

namespace PaintedLine {

// Lays out the layout's text on its one line; the line is not valid when there is nothing to
// lay out.
QTextLine layOut(QTextLayout& layout);

// Draws text in font with the painter's pen, its baseline starting at origin; boxes in colour.
void draw(QPainter& p, const QString& text, const QFont& font, const QPointF& origin, const QColor& colour);

}  // namespace PaintedLine
