#pragma once
// The one door to HarfBuzz for fonts written into documents.
//
// A Face is built from the tables of a QRawFont, so its glyph ids are exactly the ones Qt
// shaped and drew with, whatever font Qt chose (a fallback font, a face inside a collection
// file, a substitute). From a face the caller asks which characters each glyph of a text
// stands for (the clusters of a shaping run, so an Arabic contextual form or a ligature
// names the logical characters it came from) and a subset of the face holding only the
// glyphs it used, with their ids kept, ready to embed.
//
// A font Qt drew with that cannot be embedded (a Type 1 font, a face of colour pictures) is
// stood in for by the nearest installed face that can and that has the character
// (replacementOf, through fontconfig).
//
// Faces are kept for the run of the program (a few, the ones met last); a face is read once
// however many documents use it. Failures give empty answers, never throw.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QRawFont;

namespace FontSubset {

class Face;

// The face of that font, or null when the font holds no outlines the subsetter knows
// (neither TrueType "glyf" nor "CFF "), the tables cannot be read, or the font has no data
// at all (Qt's box-drawing last resort).
std::shared_ptr<const Face> faceOf(const QRawFont& font);
// The face at index of a font file, on the same terms.
std::shared_ptr<const Face> faceOfFile(const QString& path, int index);

// Whether the font is Qt's last resort for characters no installed font has: it draws boxes
// and holds no font data (nor a family: ask none of it).
bool isLastResort(const QRawFont& font);
// Whether the font's glyphs are pictures only (colour or bitmap strikes, no outlines).
bool isPictureOnly(const QRawFont& font);

// A face that can be embedded in place of a font that cannot (a Type 1 font, a face of
// pictures only), for one character: of the installed faces in the order fontconfig offers
// them for the font's family, weight and slant, the first whose outlines can be
// embedded and whose character map holds the character. Null when no installed face does,
// and for Qt's last resort. Answers are kept for the run of the program.
std::shared_ptr<const Face> replacementOf(const QRawFont& font, char32_t character);

// A face whose glyph 0 (.notdef, the box a font draws for a character it lacks) draws
// something, to stand in for the box of a font whose .notdef is empty (the URW faces' are): of
// the installed faces in fontconfig's order for the font, as replacementOf, the first that
// can be embedded and draws its .notdef. The font's own face when it draws one and can be
// embedded; null when none does, and for Qt's last resort. Kept for the run of the program.
std::shared_ptr<const Face> boxFaceOf(const QRawFont& font);

// The name of the script a character belongs to ("Tamil", "Khmer"), empty for characters
// common to many scripts (digits, punctuation, symbols, emoji).
QString scriptNameOf(char32_t character);

// The family a face names itself by (its typographic family, else its family).
QString familyOf(const Face& face);

// A glyph and the characters it stands for: text.mid(from, length). A cluster of several
// glyphs gives its characters to the first and none (length 0) to the others. rightToLeft:
// the glyph was shaped in a right-to-left run.
struct GlyphText {
    quint32 glyph = 0;
    qsizetype from = 0;
    qsizetype length = 0;
    bool rightToLeft = false;
};
// The glyphs of text shaped with the face alone, run by run of one script and direction.
std::vector<GlyphText> glyphTexts(const Face& face, const QString& text);

// A glyph of text shaped with the face alone, in the order it is seen (left to right), with
// its advance and offsets in the face's units and the characters it stands for.
struct ShapedGlyph {
    GlyphText text;
    int xAdvance = 0, xOffset = 0, yOffset = 0;
};
std::vector<ShapedGlyph> shape(const Face& face, const QString& text);

// A font program cut down to the glyphs given (glyph 0 and the parts of composite glyphs
// are added), every glyph keeping its id. cff: the outlines are CFF (an OpenType file),
// else TrueType. Empty bytes when the subsetter fails.
struct Program {
    QByteArray bytes;
    bool cff = false;
};
Program subset(const Face& face, const std::vector<quint32>& glyphs);

// The whole face as one font file (what subset falls back to).
Program whole(const Face& face);

// Whether the face's outlines are CFF.
bool isCff(const Face& face);

// What a document says of a font beside its program, in the face's own units.
struct Metrics {
    int unitsPerEm = 1000;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;   // the bounding box of all glyphs
    int ascender = 0, descender = 0, capHeight = 0;
    double italicAngle = 0;   // degrees, negative leaning right
    bool fixedPitch = false;
    QString postScriptName;   // may be empty
};
Metrics metricsOf(const Face& face);
// The advance of a glyph in the face's units.
int advanceOf(const Face& face, quint32 glyph);
// The glyph the character map gives for a character, 0 when none.
quint32 glyphOf(const Face& face, char32_t character);
// Whether the glyph has an outline (or picture) with an extent: false for an empty .notdef.
bool drawsGlyph(const Face& face, quint32 glyph);
// Whether the face's glyph classes make the glyph a mark (set on the glyph before it).
bool isMark(const Face& face, quint32 glyph);

}  // namespace FontSubset
