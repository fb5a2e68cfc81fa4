#pragma once
// NotdefBoxes: the boxes a painter draws where Qt would show nothing for a character. For a
// character no installed font has, Qt draws the .notdef of the text's own face, and the URW
// faces' .notdef is empty: the screen showed a blank where the PDF draws a box and the
// message counts one. Each box takes the place Qt gave that glyph (the face's .notdef
// advance), so the text around it stays where Qt set it, and the PDF writer fits its box to
// the same place. Faces whose .notdef draws, and Qt's last resort (it draws boxes of its
// own), need none.
//
// What is asked of Qt is kept per font and character (bounded), so a text without such
// characters costs a look-up per character.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace NotdefBoxes {

// The boxes of text in font set on one left-to-right line from x 0, y 0 its baseline, y
// downwards: each as wide as the glyph's place, from the face's ascent to its descent.
QList<QRectF> of(const QString& text, const QFont& font);

// Draws the boxes of text outlined in colour, the line's baseline starting at origin.
void draw(QPainter& p, const QString& text, const QFont& font, const QPointF& origin, const QColor& colour);

}  // namespace NotdefBoxes
