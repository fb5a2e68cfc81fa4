// Embedded fonts of shaped text. A document meets a face when a line is drawn with it (Qt's
// choice, fallback fonts included); from then on each glyph drawn is noted with its width
// and, once known, the characters it stands for. When the file is written the face is cut to
// those glyphs (ids kept, so the codes in the content streams stay right) and described:
//
//   Type 0 font   /Encoding /Identity-H, /DescendantFonts, /ToUnicode
//   CIDFont       /CIDFontType2 (TrueType outlines) or /CIDFontType0 (CFF), /W, /CIDToGIDMap
//   descriptor    metrics in thousandths, /FontFile2 or /FontFile3 (/OpenType)
//   font program  the subset, compressed
//   ToUnicode     a CMap from each glyph to its characters (UTF-16BE)
//
// The subset's name carries a six-letter tag made from the glyphs it holds, as readers expect
// of a subset. Numbers are written in the C locale, as everywhere in the file.

#include <QCryptographicHash>
#include <QIODevice>
#include <algorithm>

#include "platform/fonts/FontSubset.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PDFObjects.h"
#include "report/pdf/PdfSyntax.h"

using namespace PdfSyntax;

// One of the font's further objects; it writes what the font prepared.
class PdfGlyphFont::Part : public PdfObject {
public:
    Part(PdfFile& file, std::function<void(QIODevice&)> write) : PdfObject(file), mWrite(std::move(write)) {}

protected:
    void getData(QIODevice& out) override { mWrite(out); }

private:
    std::function<void(QIODevice&)> mWrite;
};

namespace {

// Glyph ids are written as two bytes, so no face may use more.
constexpr quint32 kGlyphFontMaxGlyphs = 65536;

QByteArray glyphFontHex(quint32 value) { return QByteArray::number(value, 16).rightJustified(4, '0').toUpper(); }

// A text as the hexadecimal UTF-16BE of a CMap destination.
QByteArray glyphFontUtf16Hex(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 4);
    for (QChar c : text) out += glyphFontHex(c.unicode());
    return out;
}

// A stream object's data, compressed when asked and that succeeds, with the extra keys given.
void glyphFontStream(QIODevice& out, const QByteArray& bytes, const QByteArray& keys, bool compress) {
    const QByteArray packed = compress ? PDF_Compressing(bytes) : QByteArray();
    const QByteArray& body = packed.isEmpty() ? bytes : packed;
    QByteArray head = "<< /Length " + QByteArray::number(body.size());
    if (!packed.isEmpty()) head += " /Filter /FlateDecode";
    head += keys + " >> stream\r\n";
    PDF_Write(out, head);
    PDF_Write(out, body);
    PDF_Write(out, QByteArrayLiteral("\r\nendstream\r\n"));
}

// A font name as a PDF name may carry it plainly: letters, digits and "-" only.
QByteArray glyphFontPlainName(const QString& name) {
    QByteArray out;
    for (QChar c : name)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-')
            out += char(c.unicode());
    return out.isEmpty() ? QByteArrayLiteral("Font") : out.left(100);
}

}  // namespace

PdfGlyphFont::PdfGlyphFont(PdfFile& file, std::shared_ptr<const FontSubset::Face> face,
                                     const QString& resourceName)
    : PdfObject(file), name(resourceName), mFace(std::move(face)) {
    type = "/Font ";
    mUnitsPerEm = FontSubset::metricsOf(*mFace).unitsPerEm;
    mCff = FontSubset::isCff(*mFace);
    mDescendant = file.create<Part>([this](QIODevice& out) { writeDescendant(out); });
    mDescriptor = file.create<Part>([this](QIODevice& out) { writeDescriptor(out); });
    mProgram = file.create<Part>([this](QIODevice& out) { writeProgram(out); });
    mToUnicode = file.create<Part>([this](QIODevice& out) { writeToUnicode(out); });
}

PdfGlyphFont::~PdfGlyphFont() = default;

float PdfGlyphFont::use(quint32 glyph) {
    if (glyph >= kGlyphFontMaxGlyphs) return 0;
    if (glyph >= mState.size()) {
        mState.resize(glyph + 1, 0);
        mWidths.resize(glyph + 1, 0.0f);
    }
    if (mState[glyph] == 0) {
        mState[glyph] = 1;
        mWidths[glyph] = float(FontSubset::advanceOf(*mFace, glyph) * 1000.0 / mUnitsPerEm);
        mPrepared = false;
    }
    return mWidths[glyph];
}

void PdfGlyphFont::setText(quint32 glyph, const QString& text) {
    if (glyph >= mState.size() || mState[glyph] != 1) return;
    mState[glyph] = 2;
    // Glyph 0 stands for whatever no font could show: it gives back no one character.
    if (glyph != 0 && !text.isEmpty()) mTexts.insert(glyph, text);
    mPrepared = false;
}

void PdfGlyphFont::prepare() {
    if (mPrepared) return;
    std::vector<quint32> glyphs;
    for (quint32 g = 0; g < mState.size(); ++g)
        if (mState[g] != 0) glyphs.push_back(g);
    FontSubset::Program program = FontSubset::subset(*mFace, glyphs);
    if (program.bytes.isEmpty()) program = FontSubset::whole(*mFace);
    mProgramBytes = program.bytes;
    mCff = program.cff;
    const FontSubset::Metrics m = FontSubset::metricsOf(*mFace);
    // The tag names this subset: the same glyphs of the same face give the same tag.
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(m.postScriptName.toUtf8());
    for (quint32 g : glyphs) hash.addData(QByteArrayView(reinterpret_cast<const char*>(&g), sizeof g));
    const QByteArray digest = hash.result();
    QByteArray tag;
    for (int i = 0; i < 6; ++i) tag += char('A' + static_cast<unsigned char>(digest.at(i)) % 26);
    mBaseFont = tag + '+' + glyphFontPlainName(m.postScriptName);
    mPrepared = true;
}

void PdfGlyphFont::getData(QIODevice& out) {
    prepare();
    QByteArray s = "<< /Type /Font /Subtype /Type0 /BaseFont /" + mBaseFont + " /Encoding /Identity-H\r\n";
    s += "/DescendantFonts [" + mDescendant->indirectReference() + "] /ToUnicode " + mToUnicode->indirectReference() +
         " >>";
    PDF_Write(out, s);
}

void PdfGlyphFont::writeDescendant(QIODevice& out) {
    prepare();
    QByteArray s = "<< /Type /Font /Subtype /" + QByteArray(mCff ? "CIDFontType0" : "CIDFontType2") + " /BaseFont /" +
                   mBaseFont + "\r\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>\r\n";
    s += "/FontDescriptor " + mDescriptor->indirectReference() + " /DW 1000";
    if (!mCff) s += " /CIDToGIDMap /Identity";
    // Every glyph used, with its width; neighbouring ids share one array.
    s += "\r\n/W [";
    quint32 g = 0;
    int perLine = 0;
    while (g < mState.size()) {
        if (mState[g] == 0) {
            ++g;
            continue;
        }
        s += QByteArray::number(g) + " [";
        bool first = true;
        while (g < mState.size() && mState[g] != 0) {
            if (!first) s += ' ';
            s += PDF_Format(mWidths[g]);
            first = false;
            ++g;
        }
        s += ']';
        if (++perLine % 16 == 0) s += "\r\n";
        else s += ' ';
    }
    s += "] >>";
    PDF_Write(out, s);
}

void PdfGlyphFont::writeDescriptor(QIODevice& out) {
    prepare();
    const FontSubset::Metrics m = FontSubset::metricsOf(*mFace);
    const double k = 1000.0 / m.unitsPerEm;
    // Symbolic: the glyphs are reached by id, not through a standard encoding.
    int flags = 4;
    if (m.fixedPitch) flags += 1;
    if (m.italicAngle != 0) flags += 64;
    QByteArray s = "<< /Type /FontDescriptor /FontName /" + mBaseFont + " /Flags " + QByteArray::number(flags) + "\r\n";
    s += "/FontBBox [" + PDF_Format(m.xMin * k) + ' ' + PDF_Format(m.yMin * k) + ' ' + PDF_Format(m.xMax * k) + ' ' +
         PDF_Format(m.yMax * k) + "]\r\n";
    s += "/ItalicAngle " + PDF_Format(m.italicAngle) + " /Ascent " + PDF_Format(m.ascender * k) + " /Descent " +
         PDF_Format(m.descender * k) + " /CapHeight " + PDF_Format(m.capHeight * k) + " /StemV 80\r\n";
    s += (mCff ? "/FontFile3 " : "/FontFile2 ") + mProgram->indirectReference() + " >>";
    PDF_Write(out, s);
}

void PdfGlyphFont::writeProgram(QIODevice& out) {
    prepare();
    const QByteArray keys = mCff ? QByteArrayLiteral(" /Subtype /OpenType")
                                 : " /Length1 " + QByteArray::number(mProgramBytes.size());
    // A font program is compressed whatever the document's setting, as font files are.
    glyphFontStream(out, mProgramBytes, keys, true);
}

void PdfGlyphFont::writeToUnicode(QIODevice& out) {
    QByteArray s =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<quint32> glyphs;
    glyphs.reserve(size_t(mTexts.size()));
    for (auto it = mTexts.cbegin(); it != mTexts.cend(); ++it) glyphs.push_back(it.key());
    std::sort(glyphs.begin(), glyphs.end());
    // At most 100 entries to a block, as the CMap format asks.
    for (size_t at = 0; at < glyphs.size(); at += 100) {
        const size_t n = std::min<size_t>(100, glyphs.size() - at);
        s += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t i = at; i < at + n; ++i)
            s += '<' + glyphFontHex(glyphs[i]) + "> <" + glyphFontUtf16Hex(mTexts.value(glyphs[i])) + ">\n";
        s += "endbfchar\n";
    }
    s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    glyphFontStream(out, s, QByteArray(), PDF_Compress);
}
