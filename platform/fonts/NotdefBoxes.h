#pragma once
// NotdefBoxes: the boxes a painter draws where Qt would show nothing, or not the same thing on
// every device, for a character. For a character no installed font has, Qt draws either the
// .notdef of the text's own face (the URW faces' is empty: the screen showed a blank where
// the PDF draws a box and the message counts one) or, for a script no font covers, glyphs of
// its last resort, which draws boxes of its own: outlines on the screen, filled bars in a
// PDF or on a printer. Both get the same box here, on every device. Each box takes the place
// Qt gave that glyph, so the text around it stays where Qt set it, and the PDF writer fits
// its box to the same place. A face whose .notdef draws needs none.
//
// What is asked of Qt is kept per font and character (bounded), so a text without such
// characters costs a look-up per character.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QGlyphRun;
class QPainter;

namespace NotdefBoxes {

// What the characters of a text in a font make Qt draw beside the glyphs it draws alike on
// every device.
struct Holds {
    bool emptyBoxes = false;   // a face's .notdef that draws nothing
    bool lastResort = false;   // Qt's last resort's own boxes
    bool pictures = false;     // a face of pictures only (colour emoji): none in a PDF
};
Holds holdsOf(const QString& text, const QFont& font);

// The boxes of a line Qt laid out in font (its glyph runs, positions from the line's top
// left, and the line's ascent), with x from the line's left end and y 0 its baseline, y
// downwards: each as wide as the glyph's place, from the face's ascent to its descent.
QList<QRectF> of(const QList<QGlyphRun>& runs, double ascent, const QFont& font);

// Draws boxes outlined in colour, the line's baseline starting at origin.
void draw(QPainter& p, const QList<QRectF>& boxes, const QFont& font, const QPointF& origin, const QColor& colour);

}  // namespace NotdefBoxes
