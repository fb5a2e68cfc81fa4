#pragma once
// The body objects of a PDF document. Each becomes one numbered indirect object of the
// file; the document (PdfFile) owns them all in creation order, and the pointers
// between them (catalog to tree, tree to pages and back, page to its stream, resources to
// fonts and images, font to descriptor to font file) only observe.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QVector>
#include <QPointF>
#include <QRawFont>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Color.h"

class QIODevice;
class PdfFile;
namespace FontSubset {
class Face;
}
class PdfPageTree;
class PdfResources;
class PdfContents;

// Writes the bytes whole or throws IOException.
void PDF_Write(QIODevice& out, const QByteArray& bytes);

class PdfObject {
public:
    explicit PdfObject(PdfFile& file) : mFile(&file) {}
    virtual ~PdfObject() = default;
    PdfObject(const PdfObject&) = delete;
    PdfObject& operator=(const PdfObject&) = delete;

    qint64 objectNumber = 0;
    qint64 generationNumber = 0;
    qint64 byteOffset = 0;
    QByteArray type;

    // The whole object: "n g obj ", the content, " endobj" CR LF.
    void dataStream(QIODevice& out);
    void freeMem() { freeObject(); }
    QByteArray indirectReference() const;

protected:
    virtual void getData(QIODevice&) {}
    virtual void freeObject() {}
    PdfFile& file() const { return *mFile; }

private:
    PdfFile* mFile;
};

class PdfNamedObject : public PdfObject {
public:
    using PdfObject::PdfObject;
    QString name;
};

// A rectangle written inline as [llx lly urx ury].
struct PdfRectangle {
    float lowerLeftX = 0, lowerLeftY = 0, upperRightX = 0, upperRightY = 0;
    QByteArray dataStream() const;
};

class PdfPage;

class PdfCatalog : public PdfObject {
public:
    explicit PdfCatalog(PdfFile& file);
    PdfPageTree* pageTreeDictionary = nullptr;
    PdfPage* addNewPage(float width, float height);

protected:
    void getData(QIODevice& out) override;
    void freeObject() override { pageTreeDictionary = nullptr; }
};

class PdfPageNode : public PdfObject {
public:
    using PdfObject::PdfObject;
    std::optional<PdfRectangle> mediaBox;
    PdfPageTree* parent = nullptr;
    PdfResources* resources = nullptr;
    std::optional<PdfRectangle> getMediaBox() const;
    PdfResources* getResources() const;

protected:
    void freeObject() override;
    virtual void freePage() {}
};

class PdfFont;
class PdfImage;

class PdfPageTree : public PdfPageNode {
public:
    PdfPageTree(PdfFile& file, PdfPageTree* parentTree);
    // The pages' object numbers: a page written early is gone from memory.
    std::vector<qint64> kids;
    PdfPage* addNewPage(float width, float height);
    // The resource dictionary, made on the first font or image request.
    PdfResources& ensureResources();

protected:
    void getData(QIODevice& out) override;
    void freePage() override;
};

class PdfPage : public PdfPageNode {
public:
    PdfPage(PdfFile& file, float width, float height, PdfPageTree* tree);
    PdfContents* contents = nullptr;
    // Throws NilObjectException once the stream is gone.
    PdfContents& stream() const;

protected:
    void getData(QIODevice& out) override;
    void freePage() override;
};

// Glyphs of one embedded font as a line was shaped: each placed by its offset from the line's
// origin (page units, x to the right, y upwards) and advancing by its width in the font
// (thousandths of the size), times its horizontal scale. A run whose actualText is not empty
// opens a marked span that gives readers those characters for the glyphs up to the end of
// the run that closes it (spanEnds), where the glyphs' own characters would not give the text
// back.
struct PdfGlyphRun {
    QString fontName;
    std::vector<quint32> glyphs;
    std::vector<QPointF> offsets;
    std::vector<float> widths;
    QString actualText;
    bool spanEnds = false;
    // The glyphs drawn narrowed to this share of their width (a box fitted to its place).
    float scale = 1;
};

// One page's content stream, with its colour memory: a colour operator is written only
// when the colour changes.
class PdfContents : public PdfObject {
public:
    explicit PdfContents(PdfFile& file) : PdfObject(file) {}

    QByteArray oldFillColor;
    QByteArray oldPenColor;

    void addText(const QString& text, float x, float y, const QString& fontName, float fontSize, const Color& color,
                 double angle);
    // Shaped text: runs of glyphs of embedded fonts placed from the line's origin x, y.
    // The first count runs are written.
    void addGlyphRuns(const std::vector<PdfGlyphRun>& runs, size_t count, float x, float y, float fontSize,
                      const Color& color, double angle);
    void addImage(const QString& imageName, float x, float y, float width, float height);
    void addLine(float x1, float y1, float x2, float y2, float penWidth, const Color& penColor);
    void addRawData(const QByteArray& data);
    void addRect(float x, float y, float w, float h, float penWidth, const Color& penColor);
    void addFilledRect(float x, float y, float w, float h, float penWidth, const Color& penColor, const Color& fillColor);
    void addRoundRect(float x, float y, float w, float h, float cw, float ch, float penWidth, const Color& penColor);
    void addFilledRoundRect(float x, float y, float w, float h, float cw, float ch, float penWidth,
                            const Color& penColor, const Color& fillColor);
    void addOval(float x, float y, float w, float h, float penWidth, const Color& penColor);
    void addFilledOval(float x, float y, float w, float h, float penWidth, const Color& penColor, const Color& fillColor);
    // Points from index 1: x1 y1 x2 y2 ...; index 0 unused. Fewer than three points draw
    // nothing; an x without its y throws OutOfBoundsException before anything changes.
    void addPolygon(const QVector<float>& points, float penWidth, const Color& penColor);
    void addFilledPolygon(const QVector<float>& points, float penWidth, const Color& penColor, const Color& fillColor);

    // The stream's operators as written before compression.
    QByteArray compileContentsStream() const;
    // Compresses the operators now and keeps only the compressed bytes (a finished page of
    // a long document); a later add inflates them again, a save without compression too.
    void pack();

protected:
    void getData(QIODevice& out) override;
    void freeObject() override {
        mData.clear();
        mPacked = false;
    }

private:
    // The operators to append to, inflated first when packed.
    QByteArray& data();
    void penColorLine(QByteArray& ops, const Color& color);
    void fillColorLine(QByteArray& ops, const Color& color);
    void shapeStart(QByteArray& ops, float penWidth, const Color& penColor, const Color* fillColor);
    // One shape: colour and width lines, the path, then "s" (stroke) or "b" (fill and stroke).
    void shape(float penWidth, const Color& penColor, const Color* fillColor, const std::function<void(QByteArray&)>& path);
    void polygon(const QVector<float>& points, float penWidth, const Color& penColor, const Color* fillColor);
    // The colour text of the colour met last, so a run in one colour formats it once.
    const QByteArray& colourText(const Color& color);
    bool mPacked = false;
    qsizetype mRawSize = 0;
    QByteArray mData;
    Color mMemoColour;
    QByteArray mMemoText;
    bool mColourMemo = false;
    // "/name size Tf" CR LF of the font met last, so a run of lines in one font forms it once.
    QString mMemoFont;
    float mMemoFontSize = 0;
    QByteArray mMemoFontLine;
};

class PdfFontFile : public PdfObject {
public:
    explicit PdfFontFile(PdfFile& file) : PdfObject(file) {}
    QString FilePath;
    QByteArray program;   // read when the path was given

protected:
    void getData(QIODevice& out) override;
};

class PdfFontWidths : public PdfObject {
public:
    explicit PdfFontWidths(PdfFile& file) : PdfObject(file) {}
    std::vector<float> widths{0.0f};

protected:
    void getData(QIODevice& out) override;
    void freeObject() override { widths.clear(); }
};

class PdfFontDescriptor : public PdfObject {
public:
    explicit PdfFontDescriptor(PdfFile& file) : PdfObject(file) { type = "/FontDescriptor "; }

    float ascent = 0, avgWidth = 0, capHeight = 0, descent = 0;
    std::optional<PdfRectangle> fontBBox;
    QString fontFamily;
    PdfFontFile* FontFile = nullptr;
    QString fontName;
    QString fontStretch = QStringLiteral("/Normal");
    float fontWeight = 400;
    bool isAllCap = false, isFixedPitch = false, isForceBold = false, isItalic = false;
    bool isScript = false, isSerif = false, isSmallCap = false, isSymbolic = false;
    float italicAngle = 0, leading = 0, maxWidth = 0, missingWidths = 0, stemH = 0, stemV = 0, xHeight = 0;
    // ",Bold", ",Italic", ",BoldItalic" or empty: the style of the font it describes.
    QString styleSuffix;

    QByteArray constructFlags() const;

protected:
    void getData(QIODevice& out) override;
    void freeObject() override {
        fontBBox.reset();
        FontFile = nullptr;
    }
};

// A simple font of Windows-1252 text. The families taken as standard (Times, Arial or
// Helvetica, Courier, Symbol, Zapf Dingbats) are written under the standard font's own name
// in their style (Times-Bold, Helvetica-Oblique), which readers know without any data; the
// text families also give their widths, those of the face the text was measured with. Any
// other family comes with a descriptor and the widths its caller gave.
class PdfFont : public PdfObject {
public:
    PdfFont(PdfFile& file, const QString& fontName, bool bold, bool italic, const QString& resourceName);

    QString baseFont;
    bool bold = false;
    qint64 firstChar = 0;
    PdfFontDescriptor* fontDescriptor = nullptr;
    bool isInStandard14 = false;
    bool italic = false;
    qint64 lastChar = 0;
    QString name;
    QString subType;
    QString Widths;

    void setData(const QString& data);
    // Throws NilObjectException for a standard font, which has no descriptor.
    void setDescriptor(const QString& data);
    // Embeds the file when it is a TrueType file of at most 32 MB in a font folder; the
    // first path given stays.
    void setFontFile(const QString& path);
    void setWidths(const QString& widths) { Widths = widths; }
    QString styleSuffix() const;

protected:
    void getData(QIODevice& out) override;
    void freeObject() override { fontDescriptor = nullptr; }
};

// A font embedded for shaped text: a Type 0 font over one CIDFont whose character codes are
// the glyph ids of one face (Identity-H, CIDToGIDMap Identity), written as a subset of the
// glyphs the document used, with their widths (/W) and the characters behind each glyph
// (/ToUnicode), so that text extraction and search give back what was written. The four
// objects it needs (the CIDFont, its descriptor, the font program and the map) take the
// numbers after its own, made with it; what they hold is settled when the file is written.
class PdfGlyphFont : public PdfObject {
public:
    PdfGlyphFont(PdfFile& file, std::shared_ptr<const FontSubset::Face> face, const QString& resourceName);
    ~PdfGlyphFont() override;

    QString name;
    const FontSubset::Face& face() const { return *mFace; }
    int unitsPerEm() const { return mUnitsPerEm; }
    // Notes the glyph as used and answers its width in thousandths of the size.
    float use(quint32 glyph);
    // Whether the characters behind the glyph are known.
    bool knowsText(quint32 glyph) const { return glyph < mState.size() && mState[glyph] == 2; }
    // The characters behind a used glyph; the first given stays.
    void setText(quint32 glyph, const QString& text);
    // What the document says a glyph stands for (empty when nothing).
    QString textOf(quint32 glyph) const { return mTexts.value(glyph); }

protected:
    void getData(QIODevice& out) override;

private:
    class Part;
    // Everything the file says of the font, made once before the first of its objects.
    void prepare();
    void writeDescendant(QIODevice& out);
    void writeDescriptor(QIODevice& out);
    void writeProgram(QIODevice& out);
    void writeToUnicode(QIODevice& out);

    std::shared_ptr<const FontSubset::Face> mFace;
    int mUnitsPerEm = 1000;
    // Per glyph id: 0 unused, 1 used, 2 used with its characters known.
    std::vector<unsigned char> mState;
    std::vector<float> mWidths;
    QHash<quint32, QString> mTexts;
    Part* mDescendant = nullptr;
    Part* mDescriptor = nullptr;
    Part* mProgram = nullptr;
    Part* mToUnicode = nullptr;
    bool mPrepared = false;
    QByteArray mBaseFont;   // with its subset tag
    QByteArray mProgramBytes;
    bool mCff = false;
};

// One picture (or a rectangle of it) as an RGB image XObject, or JPEG data as it is.
class PdfImage : public PdfNamedObject {
public:
    // The working copy starts white, the paper, and the rectangle of the picture is drawn
    // over it, so transparent pixels and parts beyond the picture come out white. With an
    // output size (outWidth x outHeight, both at least 1) the rectangle is re-sampled to it.
    PdfImage(PdfFile& file, const QImage& picture, qint64 x, qint64 y, qint64 width, qint64 height,
                  const QString& resourceName, qint64 outWidth = 0, qint64 outHeight = 0);
    // JPEG data written as it is (DCTDecode), of that size and number of components (1 grey,
    // 3 colour); the caller has checked that a PDF can hold it (JpegHeader::passesToPdf).
    PdfImage(PdfFile& file, const QByteArray& jpegData, qint64 width, qint64 height, int components,
                  const QString& resourceName);
    QImage image;
    QByteArray jpeg;
    int components = 3;
    qint64 width = 0, height = 0;
    // Width x height x 3 bytes, top row first; throws OutOfMemoryException when the buffer
    // cannot be had.
    QByteArray imageBitmap() const;

protected:
    void getData(QIODevice& out) override;
    void freeObject() override {
        image = QImage();
        jpeg.clear();
    }
};

class PdfResources : public PdfObject {
public:
    explicit PdfResources(PdfFile& file) : PdfObject(file) {}
    std::vector<PdfFont*> fontDictionaries;
    std::vector<PdfImage*> xObjectDictionaries;

    QString getFontReferenceName(const QString& name, bool bold, bool italic);
    // The embedded font of a face Qt drew with, made on first use; null when the face has
    // no outlines that can be embedded.
    PdfGlyphFont* glyphFont(const QRawFont& font);
    // The embedded font of the face that stands in for a face Qt drew with that cannot be
    // embedded, for one character (FontSubset::replacementOf); null when no installed face
    // can. The document notes which font was replaced by which.
    PdfGlyphFont* replacementFont(const QRawFont& font, char32_t character);
    // The embedded font whose glyph 0 draws the box of a character no font has, for a line
    // set in font: the face itself when its .notdef draws, else the nearest installed face
    // whose .notdef does (FontSubset::boxFaceOf); null when none does.
    PdfGlyphFont* boxFont(const QRawFont& font);
    std::vector<PdfGlyphFont*> glyphFonts;
    // The image's resource name, or empty when nothing is to be drawn: a rectangle without
    // area, or a picture over the size limits (counted by the document). The image holds the
    // rectangle at outWidth x outHeight pixels when those are given and smaller; an image
    // made before of the same pixels and rectangle serves when it has at least that many.
    QString getImageReferenceName(const QImage& picture, qint64 sx, qint64 sy, qint64 sw, qint64 sh,
                                  qint64 outWidth = 0, qint64 outHeight = 0);
    // The resource name of JPEG data embedded as it is; the same data gives the same name.
    QString getJpegReferenceName(const QByteArray& jpegData, qint64 width, qint64 height, int components);
    PdfFont& font(const QString& name, bool bold, bool italic);
    static bool checkFontIsIn14(const QString& name);

protected:
    void getData(QIODevice& out) override;
    void freeObject() override;

private:
    // What a picture is found again by: a digest of its pixels (or of its JPEG data) and the
    // rectangle taken from it. No source is kept: an image written out early lets its data
    // go and is still found by its digest.
    struct ImageKey {
        qint64 x, y, w, h;
        PdfImage* image;
    };
    QByteArray pixelDigest(const QImage& picture);
    // By digest: a document of many pictures finds one without a walk over all of them.
    QHash<QByteArray, std::vector<ImageKey>> mImageKeys;
    // The next font's number: simple and embedded fonts share one row of names.
    QString nextFontName() const;
    // The embedded font of a face, made on first use.
    PdfGlyphFont* glyphFontOf(const std::shared_ptr<const FontSubset::Face>& face);
    std::vector<std::pair<QRawFont, PdfGlyphFont*>> mGlyphFontsByRaw;
    PdfFont* mLastFont = nullptr;
    QString mLastFontQuery;
    bool mLastFontBold = false;
    bool mLastFontItalic = false;
    QHash<qint64, QByteArray> mDigestByCacheKey;
};

class PdfInfo : public PdfObject {
public:
    explicit PdfInfo(PdfFile& file) : PdfObject(file) {}
    QString Info_Author, Info_Creator, Info_Keywords, Info_Producer, Info_Subject, Info_Title;

protected:
    void getData(QIODevice& out) override;
};
