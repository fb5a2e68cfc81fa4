#pragma once
// A PDF 1.3 document in memory: numbered body objects in creation order (an object's number
// is its place, fixed when it is made), a drawing interface in top-down page units of 1/72
// inch, text measured at 72 units per inch, and one forward pass that writes the file with
// its cross-reference table and trailer. A document that spools (spoolTo) writes each page
// and its stream into the target as soon as the next page begins and keeps only offsets;
// the rest follows at the save.
//
// Text: a line whose characters are all in Windows-1252 and whose font is a simple one (the
// standard fonts, the families the export gives widths for) is written as it stands with that
// font. Any other line is laid out by Qt as the preview lays it out (the font Qt picks for
// each character, fallback fonts included, shaped) and written as glyphs of embedded subset
// fonts that carry the characters behind each glyph (PdfGlyphFont); where a cluster's glyphs
// do not give its characters back in order (Indic vowel signs, a glyph met before for other
// characters), a marked span carries them as its /ActualText. A face Qt drew with that cannot
// be embedded (a Type 1 font, colour pictures) is replaced by the nearest installed face that
// can and has the character. Characters that no installed font can show, or only a font that
// cannot be embedded, are drawn as Qt draws them (an empty box) and counted
// (MissingCharacters; LostText says in which scripts and fonts, and what was replaced). An underlined font underlines its lines as the preview does. Pictures
// beyond 16384 pixels a side or 64 megapixels are not embedded and are counted
// (RefusedPictures); JPEG data goes in as it is, and other pictures with at most
// kPdfPictureResolution pixels an inch of the size drawn. Dates and the file identifier read
// Clock::instance().wallClock().

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Color.h"
#include "report/pdf/PDFObjects.h"
#include "report/pdf/PdfLostText.h"
#include "report/util/FolderItem.h"

class QIODevice;
class QSaveFile;
class PdfLineLayout;
struct PdfPlacedGlyph;

class PdfFile {
public:
    // A document with one page of that size in page units.
    PdfFile(qint64 width, qint64 height);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Each page's stream is compressed as soon as the next page begins, so a long document
    // keeps its finished pages compressed in memory (for a writer that will save compressed).
    bool PackFinishedPages = false;

    // Drawing state, read by each drawing call.
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    // Text in TextFont is drawn with the font Qt uses for it, embedded, also when every
    // character is in Windows-1252 (a family that is neither standard nor given widths).
    bool EmbedTextFont = false;
    Color FillColor = Colors::Black;
    Color ForeColor = Colors::Black;
    float PenWidth = 0;
    QString TextFont;
    float TextSize = 0;

    qint64 Page_Count() const { return mPageCount; }
    void Page_Add();
    void Page_Add(float width, float height);
    float PageWidth_Pixel() const { return mPageWidth; }
    float PageHeight_Pixel() const { return mPageHeight; }
    float PageWidth_MM() const;
    float PageHeight_MM() const;

    void PDF_Author(const QString& text);
    void PDF_Creator(const QString& text);
    void PDF_Keywords(const QString& text);
    void PDF_Producer(const QString& text);
    void PDF_Subject(const QString& text);
    void PDF_Title(const QString& text);

    // Drawing, in top-down page coordinates on the current page.
    void drawLine(float x1, float y1, float x2, float y2);
    void drawRect(float x, float y, float w, float h);
    void drawOval(float x, float y, float w, float h);
    void drawRoundRect(float x, float y, float w, float h, float cornerWidth, float cornerHeight);
    void fillRect(float x, float y, float w, float h);
    void fillOval(float x, float y, float w, float h);
    void fillRoundRect(float x, float y, float w, float h, float cornerWidth, float cornerHeight);
    // Points from index 1 (x1 y1 x2 y2 ...), index 0 unused; the caller's list stays as it is.
    void drawPolygon(const QVector<float>& points);
    void fillPolygon(const QVector<float>& points);
    void drawPicture(const QImage& picture, float x, float y);
    void drawPicture(const QImage& picture, float x, float y, float w, float h);
    void drawPicture(const QImage& picture, float x, float y, float w, float h, qint64 sx, qint64 sy, qint64 sw,
                     qint64 sh);
    // A picture file placed into the box at x, y. Each file is decoded once per document:
    // drawn again while its path, size and modification time stay the same, it reuses the
    // picture and its image object. A file that holds no picture fails as a missing picture
    // does; one beyond the size limits is refused and counted. JPEG data a PDF can hold goes
    // in as it is, never decoded.
    void drawPicture(const FolderItem& file, float x, float y, float w, float h);
    // JPEG data placed into the box at x, y: embedded as it is (DCTDecode) when a PDF can hold
    // it so, else decoded and drawn as a picture; data that holds no picture fails as a
    // missing picture does. The same data drawn again shares one image object.
    void drawJpeg(const QByteArray& jpeg, float x, float y, float w, float h);
    // y is the first baseline. Lines break at CR; the wrapping forms also at the width.
    void drawString(const QString& text, float x, float y, double angle = 0);
    void drawString(const QString& text, float x, float y, float width, double angle);
    void drawString(const QString& text, float x, float y, float width, float& height, double angle);

    // The font texts of the current TextFont (or the named font), Bold and Italic.
    void setFontData(const QString& text) { setFontData(TextFont, text); }
    void setFontData(const QString& fontName, const QString& text);
    void setFontDescriptor(const QString& text) { setFontDescriptor(TextFont, text); }
    void setFontDescriptor(const QString& fontName, const QString& text);
    void setFontFile(const QString& path) { setFontFile(TextFont, path); }
    void setFontFile(const QString& fontName, const QString& path);
    void setFontWidths(const QString& text) { setFontWidths(TextFont, text); }
    void setFontWidths(const QString& fontName, const QString& text);

    // Whether Windows-1252 holds every character of the text (a line in a simple font).
    static bool inWinAnsi(const QString& text);

    // Metrics of TextFont at TextSize, in page units.
    float stringWidth(const QString& text) const;
    float textAscent() const;
    float textHeight() const;

    // Writes the file: to the given target, or (ask) to the one chosen in the save dialog.
    // True only when the whole file is in place; any failure leaves an old target whole.
    // A file that fails to open afterwards is still saved.
    bool Save(const FolderItem& target, bool compress, bool launch, bool ask);
    bool PDFFile_Overwritten() const { return mFileOverwritten; }
    QString SavePath() const { return mSavePath; }

    // The whole file into out; throws on a failed write.
    void data(QIODevice& out);

    // Writes the document into that target while it grows: from here on a finished page and
    // its stream go into the file when the next page begins, and only their offsets stay in
    // memory. Save to the same target completes the file; until then the old target stays
    // whole, and a document dropped unsaved leaves it so. False, with nothing changed, when
    // the target cannot be opened or the document already spools.
    bool spoolTo(const FolderItem& target, bool compress);
    bool spooling() const { return mSpool != nullptr; }

    qint64 MissingCharacters() const { return mMissing; }
    qint64 RefusedPictures() const { return mRefusedPictures; }
    // What the document drew as boxes and with which fonts in place of others (the count
    // is MissingCharacters).
    PdfLostText LostText() const;

    // ---- for the body objects ----
    template <class T, class... Args>
    T* create(Args&&... args) {
        auto object = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* raw = object.get();
        // An object's number is its place in the list, known from the start, so a page
        // written early is referred to rightly.
        raw->objectNumber = qint64(BodyObjects.size());
        BodyObjects.push_back(std::move(object));
        return raw;
    }
    // Index 0 holds no object; nor does the place of an object already written by spooling.
    std::vector<std::unique_ptr<PdfObject>> BodyObjects;
    PdfCatalog* CatalogDictionary = nullptr;
    PdfInfo* InfoObject = nullptr;
    PdfPage* mCurrentPage = nullptr;
    qint64 mXrefLocation = 0;
    // The date text of the write under way (YYYYMMDDHHmmSS and the zone).
    const QByteArray& dateText() const { return mDateText; }
    void countMissing(qint64 n) { mMissing += n; }
    void noteReplacement(const QString& replaced, const QString& by) { mReplacements.noteReplacement(replaced, by); }
    void countRefusedPicture() { ++mRefusedPictures; }

    QByteArray xref() const;
    QByteArray trailer() const;
    QByteArray getUniqueIdentifier() const;
    static QByteArray padLeft(qint64 value, int digits);
    static QByteArray dateTextOf(const QDateTime& dt);

private:
    PdfPage* NewPage(float width, float height);
    PdfPage& currentPage() const;
    // The font resource of that name in the current Bold and Italic, made on first use.
    PdfFont& fontOfCurrentPage(const QString& fontName);
    PdfCatalog& catalog() const;
    void setAllObjectNumbers();
    void drawRawPDFData(const QByteArray& data);
    void drawLines(const QString& text, float x, float y, std::optional<float> width, float* height, double angle);
    // One line as shaped glyphs of embedded fonts; answers its width in page units.
    float drawShaped(const QString& line, float x, float baseline, double angle);
    // The underline of a line of that width, as Qt places it for the current font.
    void drawUnderline(float x, float baseline, float width, double angle);
    bool openTarget(const FolderItem& target, QSaveFile& out);
    void beginWrite(QIODevice& out);
    void writeObject(QIODevice& out, qint64 number);
    void endWrite(QIODevice& out);
    // Writes the current page and its stream into the spool and drops them; the image
    // objects made meanwhile go too (an image never changes once made), keeping only what
    // finds them again.
    void spoolCurrentPage();
    bool saveSpool(const FolderItem& target, bool launch);

    float mPageWidth = 0;
    float mPageHeight = 0;
    qint64 mPageCount = 0;
    bool mFileOverwritten = false;
    std::optional<QDateTime> mFileCreationDate;
    QString mSavePath;
    QString mTargetPath;
    QByteArray mDateText;
    QDateTime mWriteTime;
    qint64 mMissing = 0;
    PdfLostText mReplacements;
    qint64 mRefusedPictures = 0;
    // Picture files decoded for this document, by path.
    struct PictureFile {
        qint64 size = -1;
        QDateTime modified;
        QImage picture;
        QByteArray jpeg;    // the file's data instead of the picture, when it goes in as it is
    };
    QHash<QString, PictureFile> mPictureFiles;
    // The write under way: where the file starts in the device and each object's offset.
    qint64 mWriteStart = 0;
    std::vector<qint64> mOffsets;
    std::unique_ptr<QSaveFile> mSpool;
    bool mSpoolCompress = false;
    // The images of the resources already written into the spool, from the first.
    size_t mImagesSpooled = 0;
    // Shaped text: the layout with its kept words, and the buffers of the line under way.
    std::unique_ptr<PdfLineLayout> mLineLayout;
    std::vector<PdfPlacedGlyph> mPlacedGlyphs;
    std::vector<PdfGlyphRun> mGlyphRuns;
    std::vector<int> mSpanOf;
    std::vector<QString> mSpanTexts;
};
