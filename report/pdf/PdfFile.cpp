/*
 * Builds a PDF document as numbered objects and writes it out with its cross-reference table.
 * Drawing calls give y from the page's top; it is turned into PDF's upward y before the current
 * page's stream takes it. Text goes in with a simple font when WinAnsi holds it and EmbedTextFont
 * is off, else as glyphs shaped by PdfLineLayout. A file is written whole by Save, or, once
 * spoolTo has opened the target, page by page: NewPage then writes and frees the page being left,
 * and Save adds the rest. An object's slot in BodyObjects is its number, and its offset is noted
 * as it is written.
 */
#include "report/pdf/PdfFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/SystemLauncher.h"
#include "platform/db/OpenDatabases.h"
#include "report/controls/ReportHost.h"
#include "report/pdf/PDFShapedText.h"
#include "report/pdf/PdfSyntax.h"
#include "report/util/JpegHeader.h"
#include "report/util/ReportDate.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportFileDialogs.h"
#include "report/util/ReportExtensions.h"

using namespace PdfSyntax;

namespace {

// 72 points to the inch over 25.4 mm to the inch: a page 595 points wide is about 209.9 mm.
constexpr double kPointsPerMM = 2.8346456692913;

// Metrics at 72 units per inch, kept per family, size and style for the program's run.
const QFontMetricsF& pdfMetricsLookup(const QString& textFont, float size, bool bold, bool italic, bool underline) {
    // A style may follow the family after a dash: "Arial-BoldItalic" asks for Arial, bold and
    // italic. It can add to the flags passed in but not clear them, and what follows a second dash
    // is ignored.
    QString family = textFont;
    const qsizetype dash = textFont.indexOf(u'-');
    if (dash >= 0) {
        family = textFont.left(dash);
        const QString style = textFont.mid(dash + 1).section(u'-', 0, 0);
        bold = bold || style.contains(QLatin1String("bold"), Qt::CaseInsensitive);
        italic = italic || style.contains(QLatin1String("italic"), Qt::CaseInsensitive);
        underline = underline || style.contains(QLatin1String("underline"), Qt::CaseInsensitive);
    }
    // Nine significant digits tell any two float sizes apart, and the separator keeps family and
    // size from running together. The last character is the style as a digit: bold and underlined
    // is 1 + 4 = '5'.
    const QString key = family + u'\x1f' + QString::number(double(size), 'g', 9) + u'\x1f' +
                        QChar(u'0' + (bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0));
    // The metrics sit behind shared pointers and no entry is removed, so a reference handed out
    // stays valid when the hash grows and moves its values. pdfMetrics relies on this for the
    // pointer it keeps.
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        // The font is measured against this image's resolution, 72 dots per inch, so a pixel is a
        // point and the metrics need no conversion. It must outlive the call that makes it, as it
        // serves each later font too.
        static QImage surface = [] {
            QImage img(10, 10, QImage::Format_Mono);
            img.setDotsPerMeterX(qRound(72 / 0.0254));
            img.setDotsPerMeterY(qRound(72 / 0.0254));
            return img;
        }();
        QFont font(family);
        // Qt refuses a point size of zero or less, so 1 stands in for it.
        font.setPointSizeF(size > 0 ? double(size) : 1.0);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        it = cache.insert(key, std::make_shared<QFontMetricsF>(font, &surface));
    }
    return **it;
}

// The lookup above with the last answer kept: a run of text in one font asks once.
const QFontMetricsF& pdfMetrics(const QString& textFont, float size, bool bold, bool italic, bool underline) {
    // The name is compared as given, with its style suffix, so a repeated call neither splits the
    // name nor builds a key.
    static QString lastFont;
    static float lastSize = -1;
    static int lastStyle = -1;
    static const QFontMetricsF* last = nullptr;
    const int style = (bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0);
    if (!last || style != lastStyle || size != lastSize || textFont != lastFont) {
        last = &pdfMetricsLookup(textFont, size, bold, italic, underline);
        lastFont = textFont;
        lastSize = size;
        lastStyle = style;
    }
    return *last;
}

}  // namespace

// A failure here is logged and not passed on. The file then has no current page, and the drawing
// calls throw NilObjectException from currentPage(). The page tree has to exist before NewPage,
// which adds the page through the catalog.
PdfFile::PdfFile(qint64 width, qint64 height) {
    BodyObjects.emplace_back();   // index 0 holds no object
    try {
        mPageWidth = float(width);
        mPageHeight = float(height);
        CatalogDictionary = create<PdfCatalog>();
        CatalogDictionary->pageTreeDictionary = create<PdfPageTree>(nullptr);
        InfoObject = create<PdfInfo>();
        mCurrentPage = NewPage(mPageWidth, mPageHeight);
    } catch (...) {
        ReportHost::LogFailure(QStringLiteral("PdfFile.Constructor"));
    }
}

// These pointers lead into BodyObjects, so they are cleared first. The objects are then emptied,
// last made first, while all of them still exist, and destroyed after that. Slots of spooled pages
// are null, hence the test.
PdfFile::~PdfFile() {
    mCurrentPage = nullptr;
    CatalogDictionary = nullptr;
    InfoObject = nullptr;
    for (auto it = BodyObjects.rbegin(); it != BodyObjects.rend(); ++it)
        if (*it) (*it)->freeMem();
    BodyObjects.clear();
}

// ---- pages ---------------------------------------------------------------------------

PdfPage* PdfFile::NewPage(float width, float height) {
    // The page being left is finished before the new one is added. After spooling, its object is
    // gone and mCurrentPage is null, so the caller must store the page returned here.
    if (mSpool && mCurrentPage) spoolCurrentPage();
    else if (PackFinishedPages && mCurrentPage && mCurrentPage->contents) mCurrentPage->contents->pack();
    mPageWidth = width;
    mPageHeight = height;
    ++mPageCount;
    return catalog().addNewPage(width, height);
}

void PdfFile::Page_Add() { mCurrentPage = NewPage(mPageWidth, mPageHeight); }

void PdfFile::Page_Add(float width, float height) { mCurrentPage = NewPage(width, height); }

float PdfFile::PageWidth_MM() const { return mPageWidth == 0 ? 0.0f : float(double(mPageWidth) / kPointsPerMM); }

float PdfFile::PageHeight_MM() const { return mPageHeight == 0 ? 0.0f : float(double(mPageHeight) / kPointsPerMM); }

PdfPage& PdfFile::currentPage() const {
    // The drawing calls take their page from here, so drawing without one ends in an exception and
    // not in a null access.
    if (!mCurrentPage) throw NilObjectException(QStringLiteral("The PDF document has no current page"));
    return *mCurrentPage;
}

PdfCatalog& PdfFile::catalog() const {
    if (!CatalogDictionary) throw NilObjectException(QStringLiteral("The PDF document has no catalog"));
    return *CatalogDictionary;
}

// ---- information ---------------------------------------------------------------------

void PdfFile::PDF_Author(const QString& text) { if (InfoObject) InfoObject->Info_Author = text; }
void PdfFile::PDF_Creator(const QString& text) { if (InfoObject) InfoObject->Info_Creator = text; }
void PdfFile::PDF_Keywords(const QString& text) { if (InfoObject) InfoObject->Info_Keywords = text; }
void PdfFile::PDF_Producer(const QString& text) { if (InfoObject) InfoObject->Info_Producer = text; }
void PdfFile::PDF_Subject(const QString& text) { if (InfoObject) InfoObject->Info_Subject = text; }
void PdfFile::PDF_Title(const QString& text) { if (InfoObject) InfoObject->Info_Title = text; }

// ---- drawing -------------------------------------------------------------------------

void PdfFile::drawLine(float x1, float y1, float x2, float y2) {
    // PDF counts y from the bottom: on a page 842 points high, y 100 becomes 742.
    currentPage().stream().addLine(x1, mPageHeight - y1, x2, mPageHeight - y2, PenWidth, ForeColor);
}

void PdfFile::drawRect(float x, float y, float w, float h) {
    // A box is placed by its lower left corner, so its height comes off as well: on a page 842
    // points high, y 100 with height 50 gives 692. The other boxes and the pictures follow the
    // same sum.
    currentPage().stream().addRect(x, mPageHeight - y - h, w, h, PenWidth, ForeColor);
}

void PdfFile::drawOval(float x, float y, float w, float h) {
    currentPage().stream().addOval(x, mPageHeight - y - h, w, h, PenWidth, ForeColor);
}

void PdfFile::drawRoundRect(float x, float y, float w, float h, float cw, float ch) {
    currentPage().stream().addRoundRect(x, mPageHeight - y - h, w, h, cw, ch, PenWidth, ForeColor);
}

void PdfFile::fillRect(float x, float y, float w, float h) {
    currentPage().stream().addFilledRect(x, mPageHeight - y - h, w, h, PenWidth, ForeColor, FillColor);
}

void PdfFile::fillOval(float x, float y, float w, float h) {
    currentPage().stream().addFilledOval(x, mPageHeight - y - h, w, h, PenWidth, ForeColor, FillColor);
}

void PdfFile::fillRoundRect(float x, float y, float w, float h, float cw, float ch) {
    currentPage().stream().addFilledRoundRect(x, mPageHeight - y - h, w, h, cw, ch, PenWidth, ForeColor, FillColor);
}

namespace {
// The list counts from 1: element 0 is no coordinate, x stands at the odd indexes and y at the
// even ones from 2 on. With height 842, {0, 10, 20, 30, 40} becomes {0, 10, 822, 30, 802}. The
// caller's list is left as it was.
QVector<float> pdfFlipped(const QVector<float>& points, float height) {
    QVector<float> flipped = points;
    for (qsizetype i = 2; i < flipped.size(); i += 2) flipped[i] = height - flipped[i];
    return flipped;
}
}  // namespace

void PdfFile::drawPolygon(const QVector<float>& points) {
    currentPage().stream().addPolygon(pdfFlipped(points, mPageHeight), PenWidth, ForeColor);
}

void PdfFile::fillPolygon(const QVector<float>& points) {
    currentPage().stream().addFilledPolygon(pdfFlipped(points, mPageHeight), PenWidth, ForeColor, FillColor);
}

// Without a size, one pixel takes one point: a picture 300 pixels wide covers 300 points, a little
// over four inches.
void PdfFile::drawPicture(const QImage& picture, float x, float y) {
    if (picture.isNull()) throw NilObjectException(QStringLiteral("No picture to draw"));
    drawPicture(picture, x, y, float(picture.width()), float(picture.height()), 0, 0, picture.width(), picture.height());
}

void PdfFile::drawPicture(const QImage& picture, float x, float y, float w, float h) {
    if (picture.isNull()) throw NilObjectException(QStringLiteral("No picture to draw"));
    drawPicture(picture, x, y, w, h, 0, 0, picture.width(), picture.height());
}

void PdfFile::drawPicture(const QImage& picture, float x, float y, float w, float h, qint64 sx, qint64 sy,
                               qint64 sw, qint64 sh) {
    PdfPage& page = currentPage();
    if (!page.parent) throw NilObjectException(QStringLiteral("The page has no page tree"));
    // Called for its check alone: without a catalog it throws before the resources are touched.
    catalog();
    // The pixels the box needs on paper; the resources never give more than the rectangle has.
    auto needed = [](float points) {
        // A box 144 points wide is two inches and needs twice kPdfPictureResolution in pixels. The
        // sign of a side does not matter, a tiny box still gets one pixel, and a size that is not
        // finite gives 1, as it has no integer value.
        const double pixels = std::ceil(std::fabs(double(points)) / 72.0 * kPdfPictureResolution);
        return std::isfinite(pixels) ? qint64(std::clamp(pixels, 1.0, double(kPdfMaxPictureSide))) : qint64(1);
    };
    const QString name =
        page.parent->ensureResources().getImageReferenceName(picture, sx, sy, sw, sh, needed(w), needed(h));
    // A rectangle without area, or a refused picture, places nothing.
    if (name.isEmpty()) return;
    page.stream().addImage(name, x, mPageHeight - y - h, w, h);
}

void PdfFile::drawPicture(const FolderItem& file, float x, float y, float w, float h) {
    if (file.isNone()) throw NilObjectException(QStringLiteral("No picture to draw"));
    const QFileInfo info(file.path());
    if (!info.isFile()) throw NilObjectException(QStringLiteral("No picture to draw"));
    // One entry per absolute path, holding either the decoded picture or the JPEG bytes. It serves
    // as long as the file's size and modification time match. A file that is refused or cannot be
    // read leaves the entry empty, so the next call tries it again.
    PictureFile& known = mPictureFiles[info.absoluteFilePath()];
    const QDateTime modified = info.lastModified();
    if ((known.picture.isNull() && known.jpeg.isEmpty()) || known.size != info.size() || known.modified != modified) {
        known = {};
        // JPEG data that can go in as it is is read, not decoded.
        QFile data(info.absoluteFilePath());
        // peek leaves the read position at the start, so readAll below still gets the whole file.
        // The size limit is tested before anything more is read; a larger file, or a JPEG that
        // does not pass, goes on to the decoder.
        if (data.open(QIODevice::ReadOnly) && JpegHeader_LooksLikeJpeg(data.peek(3)) &&
            info.size() <= kPdfMaxPicturePixels * 4) {
            const QByteArray bytes = data.readAll();
            if (JpegHeader_Read(bytes).passesToPdf()) {
                known = {info.size(), modified, QImage(), bytes};
                drawJpeg(known.jpeg, x, y, w, h);
                return;
            }
        }
        data.close();
        QImageReader reader(info.absoluteFilePath());
        // The size is invalid where the format cannot tell it ahead; such a picture is decoded
        // without the test below. The product is taken in 64 bits, as two large sides could
        // overflow an int.
        const QSize size = reader.size();
        // The size is read from the header first, so an oversized picture is never decoded.
        if (size.isValid() && (size.width() > kPdfMaxPictureSide || size.height() > kPdfMaxPictureSide ||
                               qint64(size.width()) * size.height() > kPdfMaxPicturePixels)) {
            countRefusedPicture();
            return;
        }
        QImage picture = reader.read();
        if (picture.isNull()) throw NilObjectException(QStringLiteral("The file holds no picture"));
        known = {info.size(), modified, std::move(picture), QByteArray()};
    }
    if (!known.jpeg.isEmpty()) drawJpeg(known.jpeg, x, y, w, h);
    else drawPicture(known.picture, x, y, w, h);
}

void PdfFile::drawJpeg(const QByteArray& jpeg, float x, float y, float w, float h) {
    // The header is read at each call, since the resource needs its width, height and number of
    // components. Data that does not pass is decoded here and goes the way of any other picture.
    const JpegHeader header = JpegHeader_Read(jpeg);
    if (!header.passesToPdf()) {
        // Data a reader could show otherwise than decoding does: its pixels go in.
        QImage picture = QImage::fromData(jpeg);
        if (picture.isNull()) throw NilObjectException(QStringLiteral("The data holds no picture"));
        drawPicture(picture, x, y, w, h);
        return;
    }
    PdfPage& page = currentPage();
    if (!page.parent) throw NilObjectException(QStringLiteral("The page has no page tree"));
    catalog();
    const QString name =
        page.parent->ensureResources().getJpegReferenceName(jpeg, header.width, header.height, header.components);
    if (name.isEmpty()) return;
    page.stream().addImage(name, x, mPageHeight - y - h, w, h);
}

// Nothing is converted here: the data must already use PDF's own operators and its upward y.
void PdfFile::drawRawPDFData(const QByteArray& data) { currentPage().stream().addRawData(data); }

// Without a width the text breaks at carriage returns alone; with one, drawLines also wraps it
// between words.
void PdfFile::drawString(const QString& text, float x, float y, double angle) {
    drawLines(text, x, y, std::nullopt, nullptr, angle);
}

void PdfFile::drawString(const QString& text, float x, float y, float width, double angle) {
    drawLines(text, x, y, width, nullptr, angle);
}

void PdfFile::drawString(const QString& text, float x, float y, float width, float& height, double angle) {
    drawLines(text, x, y, width, &height, angle);
}

namespace {

}  // namespace

// True when each character has a place in the WinAnsi encoding, so the simple font can write the
// line. The cases listed are those the encoding puts at 0x80 to 0x9F; the control characters with
// those codes in Unicode fail. The euro sign (0x20AC) passes, Ł (0x0141) does not, and neither
// does a character above 0xFFFF, whose surrogate halves match nothing. Empty text passes.
bool PdfFile::inWinAnsi(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) continue;
        switch (u) {
        case 0x20AC: case 0x201A: case 0x0192: case 0x201E: case 0x2026: case 0x2020: case 0x2021:
        case 0x02C6: case 0x2030: case 0x0160: case 0x2039: case 0x0152: case 0x017D: case 0x2018:
        case 0x2019: case 0x201C: case 0x201D: case 0x2022: case 0x2013: case 0x2014: case 0x02DC:
        case 0x2122: case 0x0161: case 0x203A: case 0x0153: case 0x017E: case 0x0178:
            continue;
        default:
            return false;
        }
    }
    return true;
}

namespace {

// The font Qt lays a line out with: the measuring family, style and size, as the preview
// draws it (whole pixels at 72 units per inch, no hinting).
QFont pdfLayoutFont(const QString& textFont, int pixelSize, bool bold, bool italic) {
    // The name is split as in pdfMetricsLookup. The two must stay alike, or lines would be
    // measured in one font and drawn in another. Underline is left out here, because drawUnderline
    // strokes it as a line of its own.
    QString family = textFont;
    const qsizetype dash = textFont.indexOf(u'-');
    if (dash >= 0) {
        family = textFont.left(dash);
        const QString style = textFont.mid(dash + 1).section(u'-', 0, 0);
        bold = bold || style.contains(QLatin1String("bold"), Qt::CaseInsensitive);
        italic = italic || style.contains(QLatin1String("italic"), Qt::CaseInsensitive);
    }
    QFont font(family);
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

}  // namespace

void PdfFile::drawLines(const QString& text, float x, float y, std::optional<float> width, float* height,
                             double angle) {
    PdfPage& page = currentPage();
    if (!page.parent) throw NilObjectException(QStringLiteral("The page has no page tree"));
    catalog();
    // The simple font is made when a line first needs it, so a document of shaped text only
    // names no font it does not embed.
    QString fontName;
    float baseline = mPageHeight - y;
    // The font cannot change during the call: its line height is asked once.
    const float lineHeight = textHeight();
    // Draws one line at the baseline and moves the baseline down, for an empty line too, so blank
    // paragraphs keep their height. With a line height of 14 on a page 842 points high, y 100
    // gives baselines 742, 728 and 714. The underline takes the measured width of simple text, but
    // the laid-out width of shaped text, whose fallback fonts can differ.
    auto drawOne = [&](const QString& line) {
        if (!EmbedTextFont && inWinAnsi(line)) {
            if (fontName.isEmpty()) fontName = page.parent->ensureResources().getFontReferenceName(TextFont, Bold, Italic);
            currentPage().stream().addText(line, x, baseline, fontName, TextSize, ForeColor, angle);
            if (Underline && !line.isEmpty()) drawUnderline(x, baseline, stringWidth(line), angle);
        } else {
            const float drawn = drawShaped(line, x, baseline, angle);
            if (Underline && drawn > 0) drawUnderline(x, baseline, drawn, angle);
        }
        baseline -= lineHeight;
    };
    // One line without a break needs no list.
    if (!width && !text.contains(u'\r')) {
        drawOne(text);
        // The baseline already stands one line below the last one drawn, so a line height is added
        // back. The height is thus the distance from the first baseline to the last: 0 for one
        // line, 28 for three lines of 14.
        if (height) *height = (mPageHeight - y) - (baseline + lineHeight);
        return;
    }
    const QStringList paragraphs = text.split(u'\r');
    for (const QString& paragraph : paragraphs) {
        if (!width) {
            drawOne(paragraph);
            continue;
        }
        const QFontMetricsF& fm = pdfMetrics(TextFont, TextSize, Bold, Italic, Underline);
        // An empty paragraph splits into one empty word, so it still draws its line. Blanks in a
        // row give empty words between them, which bring the blanks back when the words are
        // joined.
        QStringList words = paragraph.split(u' ');
        while (!words.isEmpty()) {
            QString line;
            // The flag is needed because a first word can itself be empty: a paragraph that starts
            // with a blank takes "" first, then joins the next word to it and so keeps the blank.
            bool empty = true;
            while (!words.isEmpty()) {
                // The text measured starts with a blank that the drawn line lacks. With a blank of
                // 3, a width of 100 and words of 40 and 55, the two measure 101 and are broken
                // apart, though drawn they would take 98.
                const QString candidate = line + u' ' + words.first();
                const double measured = TextSize > 0 ? fm.horizontalAdvance(candidate) : 0.0;
                if (measured >= *width) break;
                line = empty ? words.first() : line + u' ' + words.first();
                empty = false;
                words.removeFirst();
            }
            // A word too wide for the line goes on a line of its own, uncut. Without this step no
            // word would leave the list and the loop would not end.
            if (empty && !words.isEmpty()) line = words.takeFirst();
            drawOne(line);
        }
    }
    if (height) *height = (mPageHeight - y) - (baseline + lineHeight);
}

float PdfFile::drawShaped(const QString& line, float x, float baseline, double angle) {
    // The result is the width drawn, in points; 0 tells drawLines to draw no underline.
    if (line.isEmpty() || TextSize <= 0) return 0;
    PdfPage& page = currentPage();
    PdfResources& resources = page.parent->ensureResources();
    // Laid out at the whole pixel size the preview uses, then scaled to the size asked.
    const int pixels = std::max(1, int(std::lround(TextSize)));
    // Size 10.4 is laid out at 10 pixels with k 1.04, so a glyph at pixel 50 lands at 52 points.
    // Size 0.3 is laid out at 1 pixel with k 0.3.
    const double k = double(TextSize) / pixels;
    // One layout serves the whole document: it keeps the words it has shaped, and LostText reads
    // what its lines lost.
    if (!mLineLayout) mLineLayout = std::make_unique<PdfLineLayout>();
    std::vector<PdfPlacedGlyph>& glyphs = mPlacedGlyphs;
    double width = 0;
    qint64 missing = 0;
    mLineLayout->layOut(line, pdfLayoutFont(TextFont, pixels, Bold, Italic), resources, glyphs, width, missing);
    countMissing(missing);
    // One run per stretch of one font and one span, in the order the glyphs are seen; a span
    // gives readers the characters its glyphs do not.
    pdfActualTexts(line, glyphs, mSpanOf, mSpanTexts);
    std::vector<PdfGlyphRun>& runs = mGlyphRuns;
    // The runs are kept from line to line for their memory. Just the first `used` of them belong
    // to this line; those after it still hold older text.
    size_t used = 0;
    const PdfGlyphFont* current = nullptr;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const PdfPlacedGlyph& g = glyphs[i];
        const int span = mSpanOf[i];
        const bool spanStarts = span >= 0 && (i == 0 || mSpanOf[i - 1] != span);
        const bool spanChanges = i > 0 && mSpanOf[i - 1] != span;
        // A change of font, of span or of scale starts a run. Testing `used` first keeps runs[used
        // - 1] from being read before there is a run.
        if (used == 0 || g.font != current || spanChanges || g.scale != runs[used - 1].scale) {
            if (used == runs.size()) runs.emplace_back();
            PdfGlyphRun& run = runs[used++];
            run.fontName = g.font->name;
            run.glyphs.clear();
            run.offsets.clear();
            run.widths.clear();
            // A span can cover several runs, but its text goes to the first alone, or readers
            // would get it twice. If glyphs 3 to 5 share a span and glyph 5 comes from another
            // font, the run of 3 and 4 carries the text and the run of 5 ends the span.
            run.actualText = spanStarts ? mSpanTexts[size_t(span)] : QString();
            run.scale = g.scale;
            current = g.font;
        }
        PdfGlyphRun& run = runs[used - 1];
        // Set anew for each glyph, so the run's last glyph decides. That is enough, as a run never
        // reaches past its span.
        run.spanEnds = span >= 0 && (i + 1 == glyphs.size() || mSpanOf[i + 1] != span);
        run.glyphs.push_back(g.glyph);
        // Positions are in layout pixels and take the factor k. Widths are in thousandths of the
        // font size, so they hold at any size.
        run.offsets.emplace_back(g.x * k, g.y * k);
        run.widths.push_back(g.width);
    }
    page.stream().addGlyphRuns(runs, used, x, baseline, TextSize, ForeColor, angle);
    return float(width * k);
}

// The layout tells which scripts and fonts were lost, while the number of boxes is this file's own
// count and replaces the layout's. Before any line is shaped there is no layout, and the answer
// starts empty.
PdfLostText PdfFile::LostText() const {
    PdfLostText lost = mLineLayout ? mLineLayout->lost() : PdfLostText();
    lost.boxes = mMissing;
    lost.merge(mReplacements);
    return lost;
}

void PdfFile::drawUnderline(float x, float baseline, float width, double angle) {
    if (TextSize <= 0 || width <= 0) return;
    const QFontMetricsF& fm = pdfMetrics(TextFont, TextSize, Bold, Italic, false);
    const float thickness = float(std::max(0.1, fm.lineWidth()));
    // Where Qt strokes the line of an upright text: on the middle of the pixel row below the
    // font's underline position, unless that falls below the descent.
    double offset = fm.underlinePos();
    // With an underline position of 1.2 and a descent of 3, the line goes to 2.5. With a descent
    // of 2 that would be too low, and 1.2 stays.
    if (std::ceil(offset) + 0.5 <= fm.descent()) offset = std::ceil(offset) + 0.5;
    const float below = float(offset);
    double ax = 0, ay = -below, bx = width, by = -below;
    // The ends are offsets from the start of the text. The angles are compared exactly, so a half
    // or quarter turn takes effect for the values 3.14, 1.57 and -1.57 alone; any other angle
    // leaves the line level.
    if (angle == 3.14) {
        ax = -ax, ay = -ay, bx = -bx, by = -by;
    } else if (angle == -1.57 || angle == 1.57) {
        // For 1.57 the text runs down the page and its underside faces left: the line goes from
        // (-below, 0) to (-below, -width). For -1.57 it runs up, from (below, 0) to (below,
        // width).
        const double s = angle == 1.57 ? -1 : 1;
        const double rx1 = -s * ay, ry1 = s * ax, rx2 = -s * by, ry2 = s * bx;
        ax = rx1, ay = ry1, bx = rx2, by = ry2;
    }
    currentPage().stream().addLine(float(x + ax), float(baseline + ay), float(x + bx), float(baseline + by), thickness,
                                   ForeColor);
}

// ---- fonts and metrics ---------------------------------------------------------------

PdfFont& PdfFile::fontOfCurrentPage(const QString& fontName) {
    // The font is looked up with the Bold and Italic set at the moment, so these must be right
    // before any of the setters below is called.
    PdfPage& page = currentPage();
    if (!page.parent) throw NilObjectException(QStringLiteral("The page has no page tree"));
    return page.parent->ensureResources().font(fontName, Bold, Italic);
}

void PdfFile::setFontData(const QString& fontName, const QString& text) { fontOfCurrentPage(fontName).setData(text); }

void PdfFile::setFontDescriptor(const QString& fontName, const QString& text) {
    fontOfCurrentPage(fontName).setDescriptor(text);
}

void PdfFile::setFontFile(const QString& fontName, const QString& path) { fontOfCurrentPage(fontName).setFontFile(path); }

void PdfFile::setFontWidths(const QString& fontName, const QString& text) { fontOfCurrentPage(fontName).setWidths(text); }

float PdfFile::stringWidth(const QString& text) const {
    // The lookup would measure a size of zero or less as 1 point, so it is not asked.
    if (TextSize <= 0) return 0;
    return float(pdfMetrics(TextFont, TextSize, Bold, Italic, Underline).horizontalAdvance(text));
}

float PdfFile::textAscent() const {
    if (TextSize <= 0) return 0;
    return float(pdfMetrics(TextFont, TextSize, Bold, Italic, Underline).ascent());
}

float PdfFile::textHeight() const {
    if (TextSize <= 0) return 0;
    return float(pdfMetrics(TextFont, TextSize, Bold, Italic, Underline).lineSpacing());
}

// ---- writing -------------------------------------------------------------------------

void PdfFile::setAllObjectNumbers() {
    // Numbers follow the slots. A slot freed by spooling stays empty and is not closed up, so
    // references already written keep naming the right object.
    for (size_t k = 1; k < BodyObjects.size(); ++k)
        if (BodyObjects[k]) BodyObjects[k]->objectNumber = qint64(k);
}

QByteArray PdfFile::dateTextOf(const QDateTime& dt) {
    QByteArray s = ReportConvert::DateTimeToAlpha(ReportDate::fromDateTime(dt)).remove(u' ').toLatin1();
    // The offset from UTC is split by its absolute value and the sign put in front: 19800 seconds
    // give +05'30', and -12600 give -03'30'.
    const int offset = dt.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    s += offset < 0 ? '-' : '+';
    s += QByteArray::number(minutes / 60).rightJustified(2, '0') + '\'' +
         QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
    return s;
}

void PdfFile::data(QIODevice& out) {
    if (BodyObjects.size() < 2) return;
    beginWrite(out);
    // The count is asked at each turn, so an object added while others are being written is
    // written as well.
    for (qint64 k = 1; k < qint64(BodyObjects.size()); ++k) writeObject(out, k);
    endWrite(out);
}

void PdfFile::beginWrite(QIODevice& out) {
    setAllObjectNumbers();
    mWriteTime = Clock::instance().wallClock();
    mDateText = dateTextOf(mWriteTime);
    // Offsets count from where the document starts, not from the start of the device, which may
    // already hold other data.
    mWriteStart = out.pos();
    mOffsets.assign(BodyObjects.size(), 0);
    PDF_Write(out, PDF_Header());
}

void PdfFile::writeObject(QIODevice& out, qint64 number) {
    PdfObject* object = BodyObjects[size_t(number)].get();
    if (!object) return;
    // Objects made after beginWrite, such as the later pages of a spool, lie past the end of the
    // table. New entries start at 0, which can stand for "not written" because the header occupies
    // that place.
    if (mOffsets.size() < BodyObjects.size()) mOffsets.resize(BodyObjects.size(), 0);
    // Taken before the object is written, as the cross-reference entry must point at its first
    // byte.
    object->byteOffset = out.pos() - mWriteStart;
    mOffsets[size_t(number)] = object->byteOffset;
    object->dataStream(out);
    PDF_Write(out, QByteArrayLiteral("\r\n"));
}

void PdfFile::endWrite(QIODevice& out) {
    if (mOffsets.size() < BodyObjects.size()) mOffsets.resize(BodyObjects.size(), 0);
    // Taken before the table is written: the trailer built below gives this place to readers and
    // mixes it into the identifier.
    mXrefLocation = out.pos() - mWriteStart;
    PDF_Write(out, xref() + "\r\n" + trailer());
}

bool PdfFile::openTarget(const FolderItem& target, QSaveFile& out) {
    // A database open in the program is never written over; the caller says why
    // (PdfExportFilter::savePDF).
    if (!OpenDatabases::WriteRefusal(target.path()).isEmpty()) return false;
    const QFileInfo info(target.path());
    // Asked while the old file is still in place. Its birth time goes into the first part of the
    // trailer's identifier.
    mFileOverwritten = info.exists();
    mFileCreationDate.reset();
    if (info.exists() && info.birthTime().isValid()) mFileCreationDate = info.birthTime();
    // The old file stays whole until the new one is complete.
    bool opened = false;
    for (int attempt = 1; attempt <= 5 && !opened; ++attempt) {
        opened = out.open(QIODevice::WriteOnly);
        if (!opened) ReportExtensions::PauseAfterAttempt(attempt);
    }
    // Noted when the file has opened: saveSpool compares the final target with it, and the
    // identifier includes it.
    if (opened) mTargetPath = QFileInfo(target.path()).absoluteFilePath();
    return opened;
}

bool PdfFile::spoolTo(const FolderItem& target, bool compress) {
    // Refused when a spool is already running, without a target, or when no object was made.
    if (mSpool || target.isNone() || BodyObjects.size() < 2) return false;
    try {
        auto out = std::make_unique<QSaveFile>(target.path());
        if (!openTarget(target, *out)) return false;
        const bool wasCompressing = PDF_Compress;
        PDF_Compress = compress;
        beginWrite(*out);
        PDF_Compress = wasCompressing;
        // Kept only once the header is written. NewPage looks at mSpool, so after a failure the
        // pages simply stay in memory until the save.
        mSpool = std::move(out);
        mSpoolCompress = compress;
        return true;
    } catch (...) {
        ReportHost::LogFailure(QStringLiteral("PdfFile.spoolTo"));
        return false;
    }
}

void PdfFile::spoolCurrentPage() {
    PdfPage* page = mCurrentPage;
    // Both numbers are read now, because they are the slots to empty after the objects have been
    // written.
    const qint64 pageNumber = page->objectNumber;
    const qint64 streamNumber = page->contents ? page->contents->objectNumber : 0;
    // The spool writes with the setting it was started with, whatever PDF_Compress says now; the
    // old value returns on both ways out.
    const bool wasCompressing = PDF_Compress;
    PDF_Compress = mSpoolCompress;
    try {
        writeObject(*mSpool, pageNumber);
        if (streamNumber > 0) writeObject(*mSpool, streamNumber);
    } catch (...) {
        PDF_Compress = wasCompressing;
        throw;
    }
    PDF_Compress = wasCompressing;
    // Cleared before the page is destroyed, so the pointer never leads to a freed page.
    mCurrentPage = nullptr;
    for (const qint64 k : {streamNumber, pageNumber}) {
        if (k <= 0) continue;
        BodyObjects[size_t(k)]->freeMem();
        // The empty slot keeps its number, and its offset stays in mOffsets, from which the
        // cross-reference table is made at the end.
        BodyObjects[size_t(k)].reset();
    }
    // The images made for the pages so far: written now and emptied; the resources still
    // name them, and a later page drawing the same picture refers to the object written.
    const PdfPageTree* tree = CatalogDictionary ? CatalogDictionary->pageTreeDictionary : nullptr;
    if (!tree || !tree->resources) return;
    const std::vector<PdfImage*>& images = tree->resources->xObjectDictionaries;
    // The index goes on from the last page, so each image is handled once. This needs the list to
    // grow at its end alone. It moves on after the write, so an image whose write threw is not
    // counted as done.
    for (; mImagesSpooled < images.size(); ++mImagesSpooled) {
        PdfImage* image = images[mImagesSpooled];
        if (!image || image->objectNumber <= 0) continue;
        writeObject(*mSpool, image->objectNumber);
        image->freeMem();
    }
}

bool PdfFile::saveSpool(const FolderItem& target, bool launch) {
    // The spool is used up by this call whatever comes of it. If `out` goes without a commit,
    // QSaveFile drops what was written and the old file stays.
    std::unique_ptr<QSaveFile> out = std::move(mSpool);
    // The pages already written belong to the target chosen at the start.
    if (target.isNone() || QFileInfo(target.path()).absoluteFilePath() != mTargetPath) return false;
    const bool wasCompressing = PDF_Compress;
    PDF_Compress = mSpoolCompress;
    try {
        // What is left is written now: the last page, those finished before the spool began, and
        // shared objects such as the catalog and the page tree, which had to wait until the pages
        // were known.
        for (qint64 k = 1; k < qint64(BodyObjects.size()); ++k) {
            // An image written with its page is in the file already.
            if (size_t(k) < mOffsets.size() && mOffsets[size_t(k)] > 0) continue;
            writeObject(*out, k);
        }
        endWrite(*out);
    } catch (...) {
        PDF_Compress = wasCompressing;
        throw;
    }
    PDF_Compress = wasCompressing;
    // Asked again as the file is replaced: the pages took their time.
    if (!OpenDatabases::CommitUnlessHeld(*out)) return false;
    mSavePath = QDir::toNativeSeparators(target.path());
    if (launch) SystemLauncher::openFile(mSavePath);
    return true;
}

QByteArray PdfFile::padLeft(qint64 value, int digits) {
    // Pads but does not cut: 1234 to ten digits gives 0000001234.
    return QByteArray::number(value).rightJustified(digits, '0');
}

QByteArray PdfFile::xref() const {
    const qint64 n = qint64(BodyObjects.size()) - 1;
    if (n < 1) return QByteArray();
    // Each entry must be exactly 20 bytes, line end included, because readers work out an entry's
    // place from its number. The first entry is object 0, the head of the free list, hence n + 1
    // entries.
    QByteArray s = "xref\r\n0 " + QByteArray::number(n + 1) + " \r\n0000000000 65535 f\r\n";
    s.reserve(s.size() + n * 20);
    for (qint64 k = 1; k <= n; ++k)
        s += padLeft(size_t(k) < mOffsets.size() ? mOffsets[size_t(k)] : 0, 10) + " 00000 n\r\n";
    return s;
}

QByteArray PdfFile::getUniqueIdentifier() const {
    // Each part is the MD5 of a date, the cross-reference offset and the target's path.
    auto part = [&](const QByteArray& date) {
        QCryptographicHash md5(QCryptographicHash::Md5);
        md5.addData(date);
        md5.addData(QByteArrayView("|"));
        md5.addData(QByteArray::number(mXrefLocation));
        md5.addData(QByteArrayView("|"));
        md5.addData(mTargetPath.toUtf8());
        return md5.result().toHex();
    };
    // The first part uses the birth time of the file being replaced, and an empty date when there
    // was none; the second uses the present time. Each is 32 hex digits, which the angle brackets
    // make a PDF string. mXrefLocation must be set by then.
    const QByteArray created = mFileCreationDate ? dateTextOf(*mFileCreationDate) : QByteArray();
    return "[<" + part(created) + "><" + part(dateTextOf(Clock::instance().wallClock())) + ">]";
}

QByteArray PdfFile::trailer() const {
    const qint64 n = qint64(BodyObjects.size()) - 1;
    const QByteArray id = getUniqueIdentifier();
    // /Size is the highest object number plus one: 12 objects give 13.
    QByteArray s = "trailer\r\n<<\r\n/Size " + QByteArray::number(n + 1) + "\r\n";
    s += "/Root " + (CatalogDictionary ? CatalogDictionary->indirectReference() : QByteArray("0 0 R")) + "\r\n";
    s += "/Info " + (InfoObject ? InfoObject->indirectReference() : QByteArray("0 0 R")) + "\r\n";
    s += "/ID" + id + "\r\n>>\r\nstartxref\r\n" + QByteArray::number(mXrefLocation) + "\r\n%%EOF\r\n";
    return s;
}

bool PdfFile::Save(const FolderItem& given, bool compress, bool launch, bool ask) {
    try {
        FolderItem target = given;
        if (ask) {
            const auto type = ReportPdfFileTypes::PDF();
            target = ReportFileDialogs::ChooseSaveFile(given.parent(), given.name(), type ? type->qtFilter() : QString(),
                                              QStringLiteral("Speichern als PDF"),
                                              type ? type->extensions : QStringLiteral(".pdf"), nullptr);
        }
        if (target.isNone()) return false;
        // With a spool, `compress` has no effect here, since its pages are already written with
        // the setting given to spoolTo.
        if (mSpool) return saveSpool(target, launch);
        QSaveFile out(target.path());
        if (!openTarget(target, out)) return false;
        PDF_Compress = compress;
        data(out);
        if (!OpenDatabases::CommitUnlessHeld(out)) return false;
        mSavePath = QDir::toNativeSeparators(target.path());
        if (launch) SystemLauncher::openFile(mSavePath);
        return true;
    } catch (...) {
        // Exceptions passed on by saveSpool end here too. The target is replaced at the commit and
        // not before, so a failure while writing leaves the old file in place.
        ReportHost::LogFailure(QStringLiteral("PdfFile.Save"));
        return false;
    }
}
