/*
 * Builds a PDF content stream as operator text in one byte buffer, and writes it out as the stream
 * part of an object. Text goes straight into the buffer, while lines, shapes and images are put
 * together in a local array and appended whole. The last pen and fill colours are remembered
 * across calls, so a colour operator is written only on a change; this holds only if the pieces
 * reach the buffer in the order they were made. The buffer may be packed in between: data()
 * unpacks it before anything is appended, and getData picks the packed or plain form for output.
 */
#include <QIODevice>
#include <cmath>

#include "platform/Exceptions.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PDFObjects.h"

#include "platform/Deflate.h"
#include "report/pdf/PdfSyntax.h"

using namespace PdfSyntax;

namespace {

// Numbers joined by blanks, then the operator text as it stands.
void contentsLine(QByteArray& ops, std::initializer_list<double> numbers, const char* op) {
    // The operator text brings its own leading blank, as only the numbers are joined here: 10 and
    // 20 with " m " give "10 20 m ".
    bool first = true;
    for (double v : numbers) {
        if (!first) ops += ' ';
        ops += PDF_Format(v);
        first = false;
    }
    ops += op;
    ops += "\r\n";
}

QByteArray contentsMatrix(double angle) {
    // Turns are known by these exact values; any other angle, a more precise pi included, is
    // written unturned. With y pointing up, 1.57 makes the text run downwards and -1.57 upwards.
    if (angle == 3.14) return QByteArrayLiteral("-1 0 0 -1 ");
    if (angle == -1.57) return QByteArrayLiteral("0 1 -1 0 ");
    if (angle == 1.57) return QByteArrayLiteral("0 -1 1 0 ");
    return QByteArrayLiteral("1 0 0 1 ");
}

}  // namespace

const QByteArray& PdfContents::colourText(const Color& color) {
    // Only red, green and blue go into the comparison and the text, so colours that differ just in
    // alpha share one entry.
    const Color opaque(color.red, color.green, color.blue);
    // The flag forces the first call to build the text, even if the colour equals the memo's
    // initial value. The returned reference changes with the next call for another colour.
    if (!mColourMemo || mMemoColour != opaque) {
        mMemoColour = opaque;
        mMemoText = PDF_RGBStringForColor(opaque);
        mColourMemo = true;
    }
    return mMemoText;
}

// The remembered colour changes as soon as the operator is in ops, so ops must end up in the
// stream. If it were dropped, the next shape of that colour would be drawn in the previous one.
void PdfContents::penColorLine(QByteArray& ops, const Color& color) {
    const QByteArray text = colourText(color);
    if (text == oldPenColor) return;
    ops += text + " RG\r\n";
    oldPenColor = text;
}

void PdfContents::fillColorLine(QByteArray& ops, const Color& color) {
    const QByteArray& text = colourText(color);
    if (text == oldFillColor) return;
    ops += text;
    // Lower-case rg sets the fill colour and RG the stroke colour; PDF keeps them apart, hence the
    // two memories.
    ops += " rg\r\n";
    oldFillColor = text;
}

// Must come before the path, as PDF allows no colour or line width operators between a path's
// start and its painting. The join style is reset to 0, mitred corners, each time.
void PdfContents::shapeStart(QByteArray& ops, float penWidth, const Color& penColor, const Color* fillColor) {
    penColorLine(ops, penColor);
    if (fillColor) fillColorLine(ops, *fillColor);
    ops += PDF_Format(penWidth) + " w 0 j \r\n";
}

void PdfContents::addText(const QString& text, float x, float y, const QString& fontName, float fontSize,
                               const Color& color, double angle) {
    qint64 missing = 0;
    const QByteArray escaped = PDF_EscapeLiteral(PDF_Encode(text, &missing));
    if (missing) file().countMissing(missing);
    // Only the text of the font line is remembered; the line itself is written for each text. The
    // empty test covers the first use.
    if (mMemoFontLine.isEmpty() || mMemoFont != fontName || mMemoFontSize != fontSize) {
        mMemoFont = fontName;
        mMemoFontSize = fontSize;
        mMemoFontLine = '/' + PDF_Encode(fontName) + ' ' + PDF_Format(fontSize) + " Tf\r\n";
    }
    data() += "BT\r\n";
    data() += mMemoFontLine;
    // Tm takes six numbers: the four of the turn, then x and y. At 100, 200 with 1.57 the line
    // reads "0 -1 1 0 100 200 Tm".
    data() += contentsMatrix(angle);
    data() += PDF_Format(x);
    data() += ' ';
    data() += PDF_Format(y);
    data() += " Tm\r\n";
    // Glyphs are painted with the fill colour, so text shares its memory with filled shapes.
    fillColorLine(data(), color);
    data() += '(';
    data() += escaped;
    data() += ")Tj\r\nET\r\n";
}

namespace {

// The text matrix's first four numbers for a turn (as contentsMatrix writes them).
struct ContentsTurn {
    double a = 1, b = 0, c = 0, d = 1;
};
// Must give the same numbers as contentsMatrix: addGlyphRuns writes the matrix from there and
// works out the positions with these.
ContentsTurn contentsTurn(double angle) {
    if (angle == 3.14) return {-1, 0, 0, -1};
    if (angle == -1.57) return {0, 1, -1, 0};
    if (angle == 1.57) return {0, -1, 1, 0};
    return {};
}

// A text string as readers take one for any characters: UTF-16BE after its byte-order
// mark, in hexadecimal.
QByteArray contentsTextString(const QString& text) {
    QByteArray hex = "<FEFF";
    hex.reserve(hex.size() + text.size() * 4 + 1);
    // Each UTF-16 unit becomes four digits, so "A" gives <FEFF0041>, and a character outside the
    // basic plane goes out as its two surrogates.
    for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// A glyph id as its two bytes inside a literal string.
void contentsGlyphBytes(QByteArray& ops, quint32 glyph) {
    // High byte first, and only the low 16 bits. Glyph 0x0128 gives the bytes 01 and 28; 28 is
    // "(", so a backslash goes before it. A raw CR in a literal string would be read as a line
    // feed, hence its escape.
    for (const char byte : {char((glyph >> 8) & 0xFF), char(glyph & 0xFF)}) {
        if (byte == '(' || byte == ')' || byte == '\\') {
            ops += '\\';
            ops += byte;
        } else if (byte == '\r') {
            ops += "\\r";
        } else {
            ops += byte;
        }
    }
}

}  // namespace

// Writes the first count runs as one text object. Each run needs an offset and a width for each
// glyph, as both are read by the glyph's index.
void PdfContents::addGlyphRuns(const std::vector<PdfGlyphRun>& runs, size_t count, float x, float y,
                                    float fontSize, const Color& color, double angle) {
    // The gaps below are divided by the font size, so a size of zero must not get past here.
    if (count == 0 || fontSize <= 0) return;
    const ContentsTurn t = contentsTurn(angle);
    const QByteArray matrix = contentsMatrix(angle);
    QByteArray& ops = data();
    ops += "BT\r\n";
    fillColorLine(ops, color);
    const QByteArray size = PDF_Format(fontSize);
    // Glyphs follow one another by their widths in the font; where the shaped place differs
    // (kerning, marks, the next run) the gap goes into the array, and only a change of height
    // sets the text matrix anew: a change of font keeps the pen where it stands. The codes
    // are written as bytes in literal strings (half the size of hexadecimal), with "(", ")",
    // "\" and CR escaped.
    bool havePen = false;
    double cx = 0, cy = 0;   // where the reader's pen stands, from the line's origin
    const QString* font = nullptr;
    bool spanOpen = false;
    // The horizontal scale set (Tz); it scales the glyphs' advances and the array's gaps too.
    float scale = 1;
    for (size_t r = 0; r < count && r < runs.size(); ++r) {
        const PdfGlyphRun& run = runs[r];
        // A span may cover several runs: it opens at the first run with replacement text and stays
        // open until a run says it ends. A further text met while it is open is not written.
        if (!run.actualText.isEmpty() && !spanOpen) {
            ops += "/Span <</ActualText " + contentsTextString(run.actualText) + ">> BDC\r\n";
            spanOpen = true;
        }
        // Runs without glyphs set no font. The pointer refers into runs, which does not change
        // during the call.
        if (!run.glyphs.empty() && (!font || *font != run.fontName)) {
            ops += '/';
            ops += PDF_Name(run.fontName);
            ops += ' ';
            ops += size;
            ops += " Tf\r\n";
            font = &run.fontName;
        }
        // Tz takes a percentage, so 0.9 is written as 90. A scale of zero or less keeps the one in
        // force.
        if (!run.glyphs.empty() && run.scale > 0 && run.scale != scale) {
            scale = run.scale;
            ops += PDF_Format(double(scale) * 100.0) + " Tz\r\n";
        }
        bool arrayOpen = false;
        bool stringOpen = false;
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            const QPointF at = run.offsets[i];
            if (!havePen || std::abs(at.y() - cy) > 1e-4) {
                // Tm may not stand inside a TJ array, so an open string and array are closed
                // first.
                if (arrayOpen) ops += stringOpen ? ")]TJ\r\n" : "]TJ\r\n";
                arrayOpen = stringOpen = false;
                ops += matrix;
                // The offset is turned the same way as the text. With 1.57 at x 100, y 200, the
                // offset (10, 2) lands at 100 + 2 = 102 and 200 - 10 = 190.
                ops += PDF_Format(x + t.a * at.x() + t.c * at.y());
                ops += ' ';
                ops += PDF_Format(y + t.b * at.x() + t.d * at.y());
                ops += " Tm\r\n";
                havePen = true;
                cx = at.x();
                cy = at.y();
            }
            if (!arrayOpen) {
                ops += '[';
                arrayOpen = true;
            }
            // TJ numbers are thousandths of the font size and are subtracted, so a gap to the
            // right is negative. At size 10 and scale 1, a glyph wanted at 55 with the pen at 54
            // gives -100. Rounding to hundredths drops tiny differences, so they don't split the
            // string.
            const double adjust = std::round(-(at.x() - cx) * 1000.0 / fontSize / scale * 100.0) / 100.0;
            if (adjust != 0) {
                if (stringOpen) ops += ')';
                ops += PDF_Format(adjust);
                stringOpen = false;
            }
            if (!stringOpen) {
                ops += '(';
                stringOpen = true;
            }
            contentsGlyphBytes(ops, run.glyphs[i]);
            // Counts on from the wanted place, not from the rounded gap. With width 500, size 12
            // and scale 1, a glyph at 20 leaves the pen at 26.
            cx = at.x() + double(run.widths[i]) * fontSize / 1000.0 * scale;
        }
        // The array ends with the run, as font, scale and span operators can't go inside it. The
        // pen position carries over, so the next run needs only a gap.
        if (arrayOpen) ops += stringOpen ? ")]TJ\r\n" : "]TJ\r\n";
        if (spanOpen && run.spanEnds) {
            ops += "EMC\r\n";
            spanOpen = false;
        }
    }
    // Closes a span that no run within count has ended, since each BDC needs its EMC.
    if (spanOpen) ops += "EMC\r\n";
    // The scale is part of the graphics state: the text drawn next starts unscaled.
    if (scale != 1) ops += "100 Tz\r\n";
    ops += "ET\r\n";
}

void PdfContents::addImage(const QString& imageName, float x, float y, float width, float height) {
    QByteArray ops = "q\r\n";
    // PDF draws an image in a unit square, so the matrix carries its size and place: 200 by 100 at
    // 50, 60 gives "200 0 0 100 50 60 cm". The q and Q around it keep the matrix from acting on
    // what follows.
    ops += PDF_Format(width) + " 0 0 " + PDF_Format(height) + ' ' + PDF_Format(x) + ' ' + PDF_Format(y) + " cm\r\n";
    ops += '/' + PDF_Encode(imageName) + " Do\r\nQ\r\n";
    data() += ops;
}

void PdfContents::addLine(float x1, float y1, float x2, float y2, float penWidth, const Color& penColor) {
    QByteArray ops;
    shapeStart(ops, penWidth, penColor, nullptr);
    contentsLine(ops, {x1, y1}, " m ");
    contentsLine(ops, {x2, y2}, " l");
    ops += "s\r\n";
    data() += ops;
}

// The bytes go in as they stand. A colour they set is not noted in oldPenColor or oldFillColor.
void PdfContents::addRawData(const QByteArray& bytes) { data() += bytes; }

namespace {

// Counter-clockwise from the lower-left corner, closed by a segment back to the start.
void contentsRectPath(QByteArray& ops, float x, float y, float w, float h) {
    const float x2 = x + w, y2 = y + h;
    contentsLine(ops, {x, y}, " m ");
    contentsLine(ops, {x2, y}, " l ");
    contentsLine(ops, {x2, y2}, " l ");
    contentsLine(ops, {x, y2}, " l ");
    contentsLine(ops, {x, y}, " l");
}

}  // namespace

void PdfContents::addRect(float x, float y, float w, float h, float penWidth, const Color& penColor) {
    shape(penWidth, penColor, nullptr, [&](QByteArray& ops) { contentsRectPath(ops, x, y, w, h); });
}

void PdfContents::addFilledRect(float x, float y, float w, float h, float penWidth, const Color& penColor,
                                     const Color& fillColor) {
    shape(penWidth, penColor, &fillColor, [&](QByteArray& ops) { contentsRectPath(ops, x, y, w, h); });
}

namespace {

void contentsOvalPath(QByteArray& ops, float x, float y, float w, float h) {
    const float x2 = x + w, y2 = y + h;
    const double rx = double(w) / 2, ry = double(h) / 2;
    const double cx = x + rx, cy = y + ry;
    // The control points lie 0.55 of the radius from the quarter points, close to the 0.5523
    // commonly used for round arcs. A width of 100 gives rx 50 and kx 27.5.
    const double kx = rx * 11 / 20, ky = ry * 11 / 20;
    // Four curves, counter-clockwise from the middle of the left side through bottom, right and
    // top. Each takes two control points and its end point.
    contentsLine(ops, {x, cy}, " m ");
    contentsLine(ops, {double(x), cy - ky, cx - kx, double(y), cx, double(y)}, " c ");
    contentsLine(ops, {cx + kx, double(y), double(x2), cy - ky, double(x2), cy}, " c ");
    contentsLine(ops, {double(x2), cy + ky, cx + kx, double(y2), cx, double(y2)}, " c ");
    contentsLine(ops, {cx - kx, double(y2), double(x), cy + ky, double(x), cy}, " c ");
}

void contentsRoundRectPath(QByteArray& ops, float x, float y, float w, float h, float cw, float ch) {
    const float x2f = x + w, y2f = y + h;
    const double X = x, Y = y, X2 = x2f, Y2 = y2f;
    // cw and ch measure the whole corner ellipse, so each corner takes up half of them, with
    // control points at a quarter: cw 20 rounds over 10 with the control at 5. Up to cw = w and ch
    // = h the straight edges between the corners do not run backwards.
    const double a = double(cw) / 2, b = double(ch) / 2, qa = double(cw) / 4, qb = double(ch) / 4;
    contentsLine(ops, {X, Y2 - b}, " m ");
    contentsLine(ops, {X, Y2 - qb, X + qa, Y2, X + a, Y2}, " c ");
    contentsLine(ops, {X2 - a, Y2}, " l ");
    contentsLine(ops, {X2 - qa, Y2, X2, Y2 - qb, X2, Y2 - b}, " c ");
    contentsLine(ops, {X2, Y + b}, " l ");
    contentsLine(ops, {X2, Y + qb, X2 - qa, Y, X2 - a, Y}, " c ");
    contentsLine(ops, {X + a, Y}, " l ");
    contentsLine(ops, {X + qa, Y, X, Y + qb, X, Y + b}, " c ");
    contentsLine(ops, {X, Y2 - b}, " l");
}

}  // namespace

void PdfContents::addRoundRect(float x, float y, float w, float h, float cw, float ch, float penWidth,
                                    const Color& penColor) {
    shape(penWidth, penColor, nullptr, [&](QByteArray& ops) { contentsRoundRectPath(ops, x, y, w, h, cw, ch); });
}

void PdfContents::addFilledRoundRect(float x, float y, float w, float h, float cw, float ch, float penWidth,
                                          const Color& penColor, const Color& fillColor) {
    shape(penWidth, penColor, &fillColor, [&](QByteArray& ops) { contentsRoundRectPath(ops, x, y, w, h, cw, ch); });
}

void PdfContents::addOval(float x, float y, float w, float h, float penWidth, const Color& penColor) {
    shape(penWidth, penColor, nullptr, [&](QByteArray& ops) { contentsOvalPath(ops, x, y, w, h); });
}

void PdfContents::addFilledOval(float x, float y, float w, float h, float penWidth, const Color& penColor,
                                     const Color& fillColor) {
    shape(penWidth, penColor, &fillColor, [&](QByteArray& ops) { contentsOvalPath(ops, x, y, w, h); });
}

// Common frame of the closed shapes: colours and pen, then the path, then the painting. The path
// function is called only within this method, so the callers' lambdas may capture their arguments
// by reference.
void PdfContents::shape(float penWidth, const Color& penColor, const Color* fillColor,
                             const std::function<void(QByteArray&)>& path) {
    QByteArray ops;
    shapeStart(ops, penWidth, penColor, fillColor);
    path(ops);
    // Both operators close the path first; b then fills and strokes it, s only strokes.
    ops += fillColor ? "b\r\n" : "s\r\n";
    data() += ops;
}

void PdfContents::polygon(const QVector<float>& points, float penWidth, const Color& penColor,
                               const Color* fillColor) {
    // Coordinates start at index 1 and entry 0 is not read, so upper is the number of coordinates.
    const qsizetype upper = points.size() - 1;
    // Two points or fewer draw nothing. The smallest polygon has 7 entries: index 0 plus three
    // pairs, giving one m and two l operators.
    if (upper <= 4) return;
    // An x without its y is refused before the colour memory changes.
    if (upper % 2 != 0) throw OutOfBoundsException(QStringLiteral("A polygon point has no y value"));
    QByteArray ops;
    shapeStart(ops, penWidth, penColor, fillColor);
    contentsLine(ops, {points[1], points[2]}, " m ");
    for (qsizetype i = 3; i + 1 <= upper; i += 2) contentsLine(ops, {points[i], points[i + 1]}, " l ");
    ops += fillColor ? "b\r\n" : "s\r\n";
    data() += ops;
}

void PdfContents::addPolygon(const QVector<float>& points, float penWidth, const Color& penColor) {
    polygon(points, penWidth, penColor, nullptr);
}

void PdfContents::addFilledPolygon(const QVector<float>& points, float penWidth, const Color& penColor,
                                        const Color& fillColor) {
    polygon(points, penWidth, penColor, &fillColor);
}

void PdfContents::pack() {
    if (mPacked || mData.isEmpty()) return;
    QByteArray packed = PDF_Compressing(mData);
    // An empty result leaves the plain data in place and the contents unpacked.
    if (packed.isEmpty()) return;
    // The plain size is taken before mData is replaced, as uncompressing needs it later.
    mRawSize = mData.size();
    mData = std::move(packed);
    mData.squeeze();
    mPacked = true;
}

// Appending must go through here, or plain operators would land behind compressed bytes. After a
// write the contents stay unpacked until pack is called again.
QByteArray& PdfContents::data() {
    if (mPacked) {
        mData = Deflate::uncompress(mData, mRawSize);
        mPacked = false;
    }
    return mData;
}

QByteArray PdfContents::compileContentsStream() const {
    // Gives the plain operators in either state and leaves the stored form alone.
    return mPacked ? Deflate::uncompress(mData, mRawSize) : mData;
}

void PdfContents::getData(QIODevice& out) {
    // With compression switched off, packed contents are unpacked so that they go out plain.
    // Otherwise packed bytes are written as they are, and plain ones are compressed for the output
    // only.
    if (mPacked && !PDF_Compress) data();
    QByteArray packed;
    if (mPacked) packed = mData;
    else if (PDF_Compress) packed = PDF_Compressing(mData);
    // When compressing gave nothing, the plain bytes go out without a Filter entry.
    if (!packed.isEmpty()) {
        PDF_Write(out, "<< /Length " + QByteArray::number(packed.size()) + "/Filter /FlateDecode  >> stream\r\n");
        PDF_Write(out, packed);
    } else {
        PDF_Write(out, "<< /Length " + QByteArray::number(mData.size()) + "  >> stream\r\n");
        PDF_Write(out, mData);
    }
    // The line break before endstream is not part of the data and is not counted in Length.
    PDF_Write(out, QByteArrayLiteral("\r\nendstream\r\n"));
}
