#pragma once
// MarkPlacement: combining marks put on their bases where the face's own anchors set them.
//
// Qt 6.4 shapes at the font's pixel size, and HarfBuzz then asks Qt for each anchor that names
// a point of a glyph's outline. Qt gives that point with y upwards where its layout runs y
// downwards, so the height between a base's anchor and its mark's comes out with the wrong
// sign: in DejaVu Sans the dot above q lands more than an em too high (a line higher), the
// accent of the Cyrillic zhe under the row above. The same face shaped by HarfBuzz at its
// own units asks for no outline point and sets every mark right (the PDF writer's
// word-by-word layout does so).
//
// So the glyphs and the places of the bases stay Qt's, and each mark is moved to where the
// face's own shaping sets it from its base. A base and its marks are matched by their glyphs:
// the text is shaped once for each face whose run holds a mark, and each group of a base and
// the marks after it (in the order the text is read) is kept by its glyphs, so the work is
// linear in the text. A group the face's own shaping does not make (a mark Qt took from
// another face than its base's) stays where Qt put it.

#include <QList>
#include <QString>
#include <QStringView>

class QGlyphRun;

namespace MarkPlacement {

// Whether the text holds a combining mark; only such a text has marks to place.
bool holdsMarks(QStringView text);

// Moves the marks of the runs Qt laid out for text (one line) onto their bases.
void place(QList<QGlyphRun>& runs, const QString& text);

}  // namespace MarkPlacement
