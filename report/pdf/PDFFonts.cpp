/*
 * Writes the font dictionary of a PDF text font, its descriptor, an embedded TrueType program and
 * an array of widths. The constructor sorts a font by family name: a few families go out under
 * standard names without a descriptor, while other fonts need one before they can be written.
 * setFontFile makes that descriptor, so it has to run before setDescriptor, which fills it from
 * PDF-like key text, and before getData. Each getData gathers its object's text from the fields as
 * they stand at that moment, so changes must come before writing.
 */
#include <QFile>
#include <algorithm>
#include <cmath>
#include <QFileInfo>
#include <QFont>
#include <QIODevice>
#include <QRawFont>

#include "platform/Exceptions.h"
#include "platform/FontFiles.h"
#include "platform/TextEncoding.h"
#include "platform/fonts/FontSubset.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PDFObjects.h"
#include "report/pdf/PdfSyntax.h"
#include "report/util/ReportConvert.h"

using namespace PdfSyntax;

namespace {

// 33554432 bytes. The limit also bounds memory, since setFontFile holds the whole program in a
// byte array.
constexpr qint64 kMaxFontFileBytes = 32LL * 1024 * 1024;

// The run after the key's first occurrence up to the next blank, the end, or the key's next
// occurrence. Keys are matched ignoring letter case.
QString fontKeyValue(const QString& text, const QString& key, const QString& stop = QStringLiteral(" ")) {
    // With the key "/Ascent ", the text "/Ascent 905 /Descent -212" gives "905". The key carries
    // its own trailing blank or bracket, so the value starts right behind it.
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0) return QString();
    const qsizetype start = at + key.size();
    qsizetype end = text.size();
    if (!stop.isEmpty()) {
        const qsizetype s = text.indexOf(stop, start);
        if (s >= 0) end = std::min(end, s);
    }
    // Searching from the end of the first match keeps that match from ending its own value.
    const qsizetype again = text.indexOf(key, start, Qt::CaseInsensitive);
    if (again >= 0) end = std::min(end, again);
    return text.mid(start, end - start);
}

// Infinity and NaN become 0, so neither reaches the integer conversion in setData or a number
// written to the PDF.
double fontKeyNumber(const QString& text, const QString& key) {
    const double v = ReportConvert::ReadNumber(fontKeyValue(text, key));
    return std::isfinite(v) ? v : 0.0;
}

bool fontIsTrueTypeProgram(const QByteArray& bytes) {
    // The length 4 has to be given because the signature begins with a zero byte: read as a C
    // string it would be empty, and every file starts with an empty prefix. OpenType files with
    // CFF outlines begin with other bytes and are refused, as /FontFile2 holds TrueType only.
    return bytes.startsWith(QByteArray("\x00\x01\x00\x00", 4)) || bytes.startsWith("true");
}

// The name of the standard font a family the writer takes as standard is written under, in
// its style: only these fourteen names may go without a font program and descriptor. Empty
// for any other family.
QByteArray fontStandardName(const QString& family, bool bold, bool italic) {
    auto is = [&](const char* n) { return family.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // Bold counts 1 and italic 2, so the sum indexes both tables below: bold italic Courier is 3
    // and gives "Courier-BoldOblique". The order of the table entries must keep to this.
    const int style = (bold ? 1 : 0) + (italic ? 2 : 0);
    const char* const upright[] = {"-Roman", "-Bold", "-Italic", "-BoldItalic"};
    const char* const slanted[] = {"", "-Bold", "-Oblique", "-BoldOblique"};
    if (is("Times")) return QByteArray("Times") + upright[style];
    if (is("Arial") || is("Helvetica")) return QByteArray("Helvetica") + slanted[style];
    if (is("Courier")) return QByteArray("Courier") + slanted[style];
    // The two symbol fonts have a single standard name each, so the style is dropped.
    if (is("Symbol")) return "Symbol";
    if (is("Zapf Dingbats")) return "ZapfDingbats";
    return QByteArray();
}

// The widths of the codes 32 to 255 in thousandths of the size, as the face Qt measures the
// family with has them (Liberation Sans for Arial, the metrics of Helvetica): the reader's
// own standard font then sets the text as wide as it was laid out. Empty when the face
// cannot be read.
QByteArray fontStandardWidths(const QString& family, bool bold, bool italic) {
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    const QRawFont raw = QRawFont::fromFont(font);
    // A face that cannot be embedded (the URW Type 1 fonts where Liberation is missing) is
    // measured as the face that stands in for it.
    std::shared_ptr<const FontSubset::Face> face = FontSubset::faceOf(raw);
    if (!face) face = FontSubset::replacementOf(raw, U'a');
    if (!face) return QByteArray();
    // Scales font units to thousandths: with 2048 units per em, an advance of 1139 becomes 556.15
    // and is written rounded, as 556.
    const double k = 1000.0 / FontSubset::metricsOf(*face).unitsPerEm;
    static const TextEncoding ansi = TextEncoding::fromCode(TextEncoding::Windows1252);
    QByteArray widths = "[";
    for (int code = 32; code <= 255; ++code) {
        bool ok = true;
        const QString c = ansi.toUnicode(QByteArray(1, char(code)), &ok);
        // A code that does not decode to exactly one character takes the width of glyph 0 instead
        // of being skipped. The array must keep 224 entries, because a reader finds a width by its
        // code minus 32.
        const quint32 glyph = ok && c.size() == 1 ? FontSubset::glyphOf(*face, c.at(0).unicode()) : 0;
        widths += PDF_Format(std::round(FontSubset::advanceOf(*face, glyph) * k));
        widths += code % 16 == 15 ? "\r\n" : " ";
    }
    // The last separator is two characters long because 255 % 16 is 15. With another last code it
    // would be one blank, and this would cut a digit off the last width.
    widths.chop(2);
    return widths + ']';
}

}  // namespace

// ---- font ----------------------------------------------------------------------------

PdfFont::PdfFont(PdfFile& file, const QString& fontName, bool isBold, bool isItalic,
                           const QString& resourceName)
    : PdfObject(file), baseFont(fontName), bold(isBold), italic(isItalic), name(resourceName) {
    type = "/Font ";
    auto is = [&](const char* n) { return fontName.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("Times") || is("Courier")) {
        isInStandard14 = true;
        subType = QStringLiteral("Type1 ");
        // getData writes /Widths for a standard font only with exactly this range, which is the
        // one fontStandardWidths covers.
        firstChar = 32;
        lastChar = 255;
    } else if (is("Arial") || is("Helvetica")) {
        isInStandard14 = true;
        subType = QStringLiteral("Type1 ");
        firstChar = 32;
        lastChar = 255;
    } else if (is("Symbol") || is("Zapf Dingbats")) {
        isInStandard14 = true;
        subType = QStringLiteral("Type1 ");
    } else {
        firstChar = 0;
        lastChar = 255;
    }
}

QString PdfFont::styleSuffix() const {
    if (bold && italic) return QStringLiteral(",BoldItalic");
    if (bold) return QStringLiteral(",Bold");
    if (italic) return QStringLiteral(",Italic");
    return QString();
}

// Replaces the subtype and code range chosen by the constructor. The standard font mark stays as
// it was, since it depends on the family name alone.
void PdfFont::setData(const QString& data) {
    const QString text = data.trimmed();
    subType = fontKeyValue(text, QStringLiteral("/Subtype /"));
    firstChar = ReportConvert::FloatToInt64(fontKeyNumber(text, QStringLiteral("/FirstChar ")));
    lastChar = ReportConvert::FloatToInt64(fontKeyNumber(text, QStringLiteral("/LastChar ")));
}

void PdfFont::setDescriptor(const QString& data) {
    // Only setFontFile creates the descriptor in this class's methods here, so it must have been
    // called first, even if its path was then refused.
    if (!fontDescriptor) throw NilObjectException(QStringLiteral("The font has no descriptor"));
    PdfFontDescriptor& d = *fontDescriptor;
    const QString text = data.trimmed();
    // Name and slant come from the font itself and not from the text, so the descriptor agrees
    // with /BaseFont.
    d.isItalic = italic;
    d.fontName = baseFont;
    d.ascent = float(fontKeyNumber(text, QStringLiteral("/Ascent ")));
    d.descent = float(fontKeyNumber(text, QStringLiteral("/Descent ")));
    d.leading = float(fontKeyNumber(text, QStringLiteral("/Leading ")));
    d.maxWidth = float(fontKeyNumber(text, QStringLiteral("/MaxWidth ")));
    d.stemH = float(fontKeyNumber(text, QStringLiteral("/StemH ")));
    d.stemV = float(fontKeyNumber(text, QStringLiteral("/StemV ")));
    d.capHeight = float(fontKeyNumber(text, QStringLiteral("/CapHeight ")));
    d.italicAngle = float(fontKeyNumber(text, QStringLiteral("/ItalicAngle ")));
    d.missingWidths = float(fontKeyNumber(text, QStringLiteral("/MissingWidth ")));
    d.avgWidth = float(fontKeyNumber(text, QStringLiteral("/AvgWidth ")));
    d.xHeight = float(fontKeyNumber(text, QStringLiteral("/XHeight ")));
    // The value ends at the closing bracket, so a family name with blanks such as "Open Sans" is
    // kept whole.
    d.fontFamily = fontKeyValue(text, QStringLiteral("/FontFamily ("), QStringLiteral(")"));
    d.fontWeight = float(fontKeyNumber(text, QStringLiteral("/FontWeight ")));
    // The value keeps its leading slash, as in "/Normal"; the descriptor's getData takes it off
    // again.
    d.fontStretch = fontKeyValue(text, QStringLiteral("/FontStretch "));
    const QStringList box = fontKeyValue(text, QStringLiteral("/FontBBox ["), QStringLiteral(" ]"))
                                .split(u' ', Qt::SkipEmptyParts);
    // Numbers missing from the end of the box count as 0, so a short list never indexes past its
    // end.
    auto boxValue = [&](int i) { return i < box.size() ? float(ReportConvert::ReadNumber(box[i])) : 0.0f; };
    d.fontBBox = PdfRectangle{boxValue(0), boxValue(1), boxValue(2), boxValue(3)};
}

void PdfFont::setFontFile(const QString& path) {
    // The descriptor is made before the file is checked, because getData needs one even when
    // nothing gets embedded. It then simply has no /FontFile2.
    if (!fontDescriptor) {
        fontDescriptor = file().create<PdfFontDescriptor>();
        fontDescriptor->fontName = baseFont;
        fontDescriptor->isItalic = italic;
        fontDescriptor->styleSuffix = styleSuffix();
    }
    // The first program embedded stays; later calls with another path change nothing.
    if (fontDescriptor->FontFile) return;
    // Only a TrueType file from the system's font folders is embedded, read now.
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isFile() || info.size() > kMaxFontFileBytes || !FontFiles::isInFontFolder(path)) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    // Reading one byte past the limit reveals a file that grew after its size was checked, without
    // loading all of it.
    const QByteArray bytes = f.read(kMaxFontFileBytes + 1);
    if (bytes.size() > kMaxFontFileBytes || !fontIsTrueTypeProgram(bytes)) return;
    PdfFontFile* fontFile = file().create<PdfFontFile>();
    fontFile->FilePath = path;
    // The bytes are kept here, so writing the document does not depend on the file still being
    // there.
    fontFile->program = bytes;
    fontDescriptor->FontFile = fontFile;
}

void PdfFont::getData(QIODevice& out) {
    const QString suffix = styleSuffix();
    QByteArray s = "<< \r\n/Type " + type + "\r\n/Name /" + PDF_Name(name) + "\r\n";
    const QByteArray standard = isInStandard14 ? fontStandardName(baseFont, bold, italic) : QByteArray();
    // Bold Arial is written as "Helvetica-Bold", while a bold "Open Sans" becomes "OpenSans,Bold".
    s += "/BaseFont /" + (standard.isEmpty() ? PDF_Name(QString(baseFont).remove(u' ') + suffix) : standard) + "\r\n";
    s += "/Subtype /" + PDF_Encode(subType) + "\r\n";
    s += "/Encoding /WinAnsiEncoding";
    // A last code of 0 means no usable range, and both keys are left out together.
    if (firstChar >= 0 && lastChar != 0)
        s += "\r\n/FirstChar " + QByteArray::number(firstChar) + "\r\n/LastChar " + QByteArray::number(lastChar);
    // A text font gives its widths too, so every reader sets it as it was laid out.
    if (isInStandard14 && firstChar == 32 && lastChar == 255) {
        const QByteArray widths = fontStandardWidths(baseFont, bold, italic);
        if (!widths.isEmpty()) s += "\r\n/Widths " + widths;
    }
    if (!isInStandard14) {
        // The text is still only in memory here, so the exception leaves no half-written
        // dictionary in the output.
        if (!fontDescriptor) throw NilObjectException(QStringLiteral("The font has no descriptor"));
        // The descriptor names the font as /BaseFont does, style included.
        fontDescriptor->styleSuffix = suffix;
        s += " \r\n/FontDescriptor " + fontDescriptor->indirectReference() + "\r\n/Widths " + PDF_Encode(Widths);
    }
    s += "\r\n >>";
    PDF_Write(out, s);
}

// ---- descriptor ----------------------------------------------------------------------

QByteArray PdfFontDescriptor::constructFlags() const {
    // Each value is a separate bit, so adding works like combining them. Exactly one of symbolic
    // (4) and nonsymbolic (32) is set: a nonsymbolic serif italic gives 2 + 32 + 64 = 98.
    qint64 flags = 0;
    if (isFixedPitch) flags += 1;
    if (isSerif) flags += 2;
    flags += isSymbolic ? 4 : 32;
    if (isScript) flags += 8;
    if (isItalic) flags += 64;
    if (isAllCap) flags += 65536;
    if (isSmallCap) flags += 131072;
    if (isForceBold) flags += 262144;
    return QByteArray::number(flags);
}

// Optional measures equal to 0 are left out, while those a descriptor must have, such as /StemV
// and /Ascent, are written even at 0.
void PdfFontDescriptor::getData(QIODevice& out) {
    const QByteArray le = "\r\n";
    QByteArray s = "<< " + le + "/Type  /FontDescriptor" + le;
    if (FontFile) s += "/FontFile2 " + FontFile->indirectReference() + le;
    s += "/FontName /" + PDF_Name(QString(fontName).remove(u' ') + styleSuffix) + le;
    // Escaping keeps a bracket or backslash in the family name from breaking the string literal.
    if (!fontFamily.isEmpty()) s += "/FontFamily (" + PDF_EscapeLiteral(PDF_Encode(fontFamily)) + ")" + le;
    s += "/Flags " + constructFlags() + le;
    // Without a box, a default rectangle is written so that the key is still present.
    s += "/FontBBox " + fontBBox.value_or(PdfRectangle{}).dataStream() + le;
    if (missingWidths != 0) s += "/MissingWidth " + PDF_Format(missingWidths) + le;
    s += "/StemV " + PDF_Format(stemV) + le;
    s += "/CapHeight " + PDF_Format(capHeight) + le;
    if (xHeight != 0) s += "/XHeight " + PDF_Format(xHeight) + le;
    s += "/Ascent " + PDF_Format(ascent) + le;
    s += "/Descent " + PDF_Format(descent) + le;
    if (leading != 0) s += "/Leading " + PDF_Format(leading) + le;
    if (maxWidth != 0) s += "/MaxWidth " + PDF_Format(maxWidth) + le;
    if (avgWidth != 0) s += "/AvgWidth " + PDF_Format(avgWidth) + le;
    s += "/ItalicAngle " + PDF_Format(italicAngle) + le;
    if (fontWeight != 0) s += "/FontWeight " + PDF_Format(fontWeight) + le;
    // The default is stored in the field with its slash, and the next line strips one slash, so
    // both forms of the value are written with a single one.
    if (fontStretch.isEmpty()) fontStretch = QStringLiteral("/Normal");
    s += "/FontStretch /" + PDF_Name(fontStretch.mid(fontStretch.startsWith(u'/') ? 1 : 0)) + le;
    s += " >>";
    PDF_Write(out, s);
}

// ---- font file and widths -------------------------------------------------------------

void PdfFontFile::getData(QIODevice& out) {
    const QByteArray packed = PDF_Compressing(program);
    const QByteArray n = QByteArray::number(program.size());
    // An empty result means compression gave nothing, and the program is then written as it is,
    // without a filter.
    if (!packed.isEmpty()) {
        // /Length counts the bytes stored and /Length1 those after unpacking: 100000 bytes packed
        // to 60000 give 60000 and 100000.
        PDF_Write(out, "<< /Length " + QByteArray::number(packed.size()) + "/Filter /FlateDecode  /Length1 " + n +
                           " >> stream\r\n");
        PDF_Write(out, packed);
    } else {
        PDF_Write(out, "<< /Length " + n + " /Length1 " + n + " >> stream\r\n");
        PDF_Write(out, program);
    }
    // The line break before endstream is not part of the data and is not counted in /Length.
    PDF_Write(out, QByteArrayLiteral("\r\nendstream\r\n"));
}

void PdfFontWidths::getData(QIODevice& out) {
    QByteArray s = "[";
    // The blank after the last width is allowed in a PDF array, and without widths the result is
    // an empty array.
    for (float w : widths) s += PDF_Format(w) + ' ';
    s += "]\r\n";
    PDF_Write(out, s);
}
