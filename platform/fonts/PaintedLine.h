#pragma once
// A text set as a painter sets one drawn at a point: one line, left to right, never wrapped.
// The PDF writer lays its lines out so to place glyphs where the screen has them, and the
// screen's boxes for characters no font has are found the same way.

#include <QTextLayout>

namespace PaintedLine {

// Lays out the layout's text on its one line; the line is not valid when there is nothing to
// lay out.
QTextLine layOut(QTextLayout& layout);

}  // namespace PaintedLine
