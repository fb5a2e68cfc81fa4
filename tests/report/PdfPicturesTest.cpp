// Pictures on their way into a PDF: JPEG headers read without decoding (hostile ones
// included), JPEG data embedded as it is (DCTDecode), other pictures embedded at the size
// they are drawn at, and a spooled document that lets its pictures go page by page. Files
// are checked from outside with qpdf and pdfimages.

#include <QBuffer>
#include <functional>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/Exceptions.h"
#include "report/elements/ImageElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportPicture.h"
#include "report/pages/ReportPage.h"
#include "report/pages/ReportExportWalk.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PDFObjects.h"
#include "report/pdfexport/PdfExportFilter.h"
#include "report/util/JpegHeader.h"
#include "tests/support/ElementsTestSupport.h"
#include "tests/support/ReportTestSupport.h"

namespace {

// A picture with some structure, so that its JPEG data is not trivially small.
QImage picturesSample(int width, int height, QImage::Format format = QImage::Format_RGB32, int seed = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5 + seed * 3) % 256, ((x + y) * 3) % 256));
    return format == QImage::Format_RGB32 ? image : image.convertToFormat(format);
}

QByteArray picturesEncoded(const QImage& image, const char* format, int dotsPerMeter = 0, bool progressive = false) {
    QImage copy = image;
    if (dotsPerMeter > 0) {
        copy.setDotsPerMeterX(dotsPerMeter);
        copy.setDotsPerMeterY(dotsPerMeter);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (progressive) writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(copy)) << writer.errorString().toStdString();
    return buffer.data();
}

// The JPEG data with an EXIF block right after the start of image that turns it (6: a
// quarter turn clockwise), written in Intel byte order.
QByteArray picturesWithOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);                                      // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);                    // 0x0112, SHORT, 1
    tiff += char(orientation);
    tiff += QByteArray("\0\0\0", 3);
    tiff += QByteArray("\0\0\0\0", 4);                                    // no next directory
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((body.size() + 2) >> 8);
    segment += char((body.size() + 2) & 0xFF);
    segment += body;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The offset of the first frame marker's segment (FF Cn) in Qt-written data.
qsizetype picturesFrameAt(const QByteArray& jpeg) {
    for (qsizetype i = 2; i + 1 < jpeg.size(); ++i)
        if (quint8(jpeg[i]) == 0xFF && (quint8(jpeg[i + 1]) == 0xC0 || quint8(jpeg[i + 1]) == 0xC2)) return i;
    return -1;
}

// pdfimages -list: one row per image placed (width, height, colour, encoding).
QList<QList<QByteArray>> picturesListed(const QString& pdf) {
    const ReportToolRun run = runReportTool("pdfimages", {"-list", pdf});
    QList<QList<QByteArray>> rows;
    for (const QByteArray& line : run.out.trimmed().split('\n').mid(2)) rows << line.simplified().split(' ');
    return rows;
}

// The elements on one report page through the PDF export into pdf; false when it failed.
bool picturesExported(const std::vector<std::shared_ptr<ImageElement>>& elements, const QString& pdf) {
    auto page = std::make_shared<ReportPage>();
    for (const auto& element : elements) page->Element_Add(element);
    PdfExportFilter filter(FolderItem::fromNative(pdf));
    filter.PDF_ShowSaveDialog = false;
    ReportExportWalk::exportPages({page}, &filter);
    EXPECT_TRUE(filter.Outcome().isDone()) << filter.Outcome().message.toStdString();
    return filter.Outcome().isDone();
}

std::vector<PdfImage*> picturesImagesOf(PdfFile& doc) {
    std::vector<PdfImage*> images;
    for (const auto& object : doc.BodyObjects)
        if (auto* image = dynamic_cast<PdfImage*>(object.get())) images.push_back(image);
    return images;
}

}  // namespace

TEST(JpegHeader, TheHeaderTellsSizeKindAndWhetherAPdfCanHoldTheData) {
    const QImage colour = picturesSample(30, 20);
    const QByteArray rgb = picturesEncoded(colour, "JPEG");
    const QByteArray grey = picturesEncoded(colour.convertToFormat(QImage::Format_Grayscale8), "JPEG");
    QByteArray twelveBits = rgb;
    twelveBits[picturesFrameAt(rgb) + 4] = char(12);
    const QByteArray photo = picturesEncoded(picturesSample(300, 200), "JPEG");
    QByteArray arithmetic = rgb;
    arithmetic[picturesFrameAt(rgb) + 1] = char(0xC9);
    const struct {
        const char* name;
        QByteArray bytes;
        bool valid;
        int width, height, components;
        bool passes;
    } cases[] = {
        {"colour", rgb, true, 30, 20, 3, true},
        {"grey", grey, true, 30, 20, 1, true},
        {"turned by its EXIF block", picturesWithOrientation(rgb, 6), true, 30, 20, 3, false},
        {"upright by its EXIF block", picturesWithOrientation(rgb, 1), true, 30, 20, 3, true},
        {"twelve bits a sample", twelveBits, true, 30, 20, 3, false},
        {"arithmetic coding", arithmetic, true, 30, 20, 3, false},
        {"a PNG", picturesEncoded(colour, "PNG"), false, 0, 0, 0, false},
        {"nothing", QByteArray(), false, 0, 0, 0, false},
        {"the start alone", QByteArray("\xFF\xD8\xFF", 3), false, 0, 0, 0, false},
        {"cut inside the frame", rgb.left(picturesFrameAt(rgb) + 6), false, 0, 0, 0, false},
        // Cut short after the frame: the header reads, the scans do not run to the end.
        {"cut to a third", photo.left(photo.size() / 3), true, 300, 200, 3, false},
        {"without its end of image", photo.chopped(2), true, 300, 200, 3, false},
        {"with bytes after its end", photo + QByteArray("trailing"), true, 300, 200, 3, true},
        {"a segment longer than the data", QByteArray("\xFF\xD8\xFF\xE0\xFF\xFF" "JFIF", 10), false, 0, 0, 0, false},
        {"no marker where one belongs", QByteArray("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\x12\x34", 10), false, 0, 0, 0,
         false},
    };
    for (const auto& c : cases) {
        const JpegHeader h = JpegHeader_Read(c.bytes);
        EXPECT_EQ(h.valid, c.valid) << c.name;
        EXPECT_EQ(h.passesToPdf(), c.passes) << c.name;
        if (!c.valid) continue;
        EXPECT_EQ(h.width, c.width) << c.name;
        EXPECT_EQ(h.height, c.height) << c.name;
        EXPECT_EQ(h.components, c.components) << c.name;
    }
    // Progressive data, when the writer can make it, goes into a PDF as it is too.
    QImageWriter probe(new QBuffer, "JPEG");
    if (probe.supportsOption(QImageIOHandler::ProgressiveScanWrite)) {
        const QByteArray progressive = picturesEncoded(colour, "JPEG", 0, true);
        const JpegHeader h = JpegHeader_Read(progressive);
        EXPECT_EQ(h.frameMarker, 0xC2);
        EXPECT_TRUE(h.passesToPdf());
        // Its later scans follow tables of their own; cut between them, it stays out.
        EXPECT_FALSE(JpegHeader_Read(progressive.left(progressive.size() * 2 / 3)).passesToPdf());
    }
    delete probe.device();
}

// A table measures a picture from its header: what it learns there is what decoding gives.
TEST(JpegHeader, TheSizeFromTheHeaderIsTheSizeOfThePictureRead) {
    const QImage colour = picturesSample(61, 37);
    for (const int dotsPerMeter : {0, 2835, 3779, 3780, 3781, 5000, 11811, 39370}) {
        SCOPED_TRACE(dotsPerMeter);
        const QByteArray jpeg = picturesEncoded(colour, "JPEG", dotsPerMeter);
        const std::optional<ReportPictureSize> size = ReportPictures::readSize(jpeg);
        const ReportPictureRef picture = ReportPictures::readBytes(jpeg);
        ASSERT_TRUE(size.has_value());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(size->width, picture->image.width());
        EXPECT_EQ(size->height, picture->image.height());
        EXPECT_DOUBLE_EQ(size->horizontalResolution, picture->horizontalResolution);
        EXPECT_DOUBLE_EQ(size->verticalResolution, picture->verticalResolution);
        // The data travels with the picture, shared.
        EXPECT_EQ(picture->jpeg, jpeg);
    }
    // A PNG is decoded for its size; its picture carries no JPEG data.
    const QByteArray png = picturesEncoded(colour, "PNG", 5000);
    const std::optional<ReportPictureSize> size = ReportPictures::readSize(png);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 61);
    EXPECT_NEAR(size->horizontalResolution, 127, 0.01);
    EXPECT_TRUE(ReportPictures::readBytes(png)->jpeg.isEmpty());
    // Turned by its EXIF block: no data to pass on, whatever the decoder makes of it.
    EXPECT_TRUE(ReportPictures::readBytes(picturesWithOrientation(picturesEncoded(colour, "JPEG"), 6))->jpeg.isEmpty());
    EXPECT_FALSE(ReportPictures::readSize(QByteArray("\xFF\xD8\xFF", 3)).has_value());
}

// JPEG data goes into the PDF byte for byte as DCTDecode, once however often it is drawn.
TEST(PdfPictures, JpegDataPassesThroughAsItIs) {
    QTemporaryDir dir;
    const QByteArray jpeg = picturesEncoded(picturesSample(300, 200), "JPEG");
    const QByteArray grey = picturesEncoded(picturesSample(40, 30).convertToFormat(QImage::Format_Grayscale8), "JPEG");
    PdfFile doc(595, 842);
    doc.drawJpeg(jpeg, 10, 10, 150, 100);
    doc.Page_Add();
    doc.drawJpeg(jpeg, 20, 20, 75, 50);
    doc.drawJpeg(grey, 20, 200, 40, 30);
    const QString pdf = dir.filePath("jpeg.pdf");
    ASSERT_TRUE(doc.Save(FolderItem::fromNative(pdf), true, false, false));
    const QByteArray file = readBytes(pdf);
    EXPECT_EQ(file.count("/Filter /DCTDecode"), 2);
    EXPECT_TRUE(file.contains(jpeg));
    EXPECT_TRUE(file.contains(grey));
    EXPECT_TRUE(file.contains("/ColorSpace /DeviceGray "));
    EXPECT_EQ(runReportTool("qpdf", {"--check", pdf}).exitCode, 0);
    const auto rows = picturesListed(pdf);
    ASSERT_EQ(rows.size(), 3);
    for (const auto& row : rows) EXPECT_EQ(row.value(8), "jpeg") << row.join(' ').toStdString();
    EXPECT_EQ(rows[0].value(3), "300");
    EXPECT_EQ(rows[2].value(5), "gray");

    // Data no PDF reader shows as decoding does is decoded and written as samples.
    PdfFile turned(595, 842);
    turned.drawJpeg(picturesWithOrientation(jpeg, 6), 0, 0, 10, 10);
    const QString second = dir.filePath("turned.pdf");
    ASSERT_TRUE(turned.Save(FolderItem::fromNative(second), true, false, false));
    EXPECT_FALSE(readBytes(second).contains("/DCTDecode"));
    PdfFile broken(595, 842);
    EXPECT_THROW(broken.drawJpeg(QByteArray("\xFF\xD8\xFF\xD9", 4), 0, 0, 10, 10), NilObjectException);
}

// Other pictures are embedded with at most 288 pixels an inch of the size they are drawn at;
// one made before with enough pixels serves a smaller drawing.
TEST(PdfPictures, PicturesAreScaledToTheirPrintedSize) {
    QTemporaryDir dir;
    const QImage big = picturesSample(2000, 1000);
    PdfFile doc(595, 842);
    doc.drawPicture(big, 10, 10, 100, 50);     // 400 x 200 pixels are enough
    doc.drawPicture(big, 10, 100, 50, 25);     // served by the first
    doc.Page_Add();
    doc.drawPicture(big, 10, 10, 500, 250);    // needs all 2000 x 1000
    doc.drawPicture(big, 10, 10, 100, 50);     // served by the first again
    const auto images = picturesImagesOf(doc);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->width, 400);
    EXPECT_EQ(images[0]->height, 200);
    EXPECT_EQ(images[1]->width, 2000);
    const QString pdf = dir.filePath("scaled.pdf");
    ASSERT_TRUE(doc.Save(FolderItem::fromNative(pdf), true, false, false));
    EXPECT_EQ(runReportTool("qpdf", {"--check", pdf}).exitCode, 0);
    const auto rows = picturesListed(pdf);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].value(3), "400");
    EXPECT_EQ(rows[1].value(3), "400");
    EXPECT_EQ(rows[2].value(3), "2000");
    EXPECT_EQ(rows[3].value(3), "400");
}

// A document written while it grows writes each page's new pictures with the page and keeps
// none of their data; a picture drawn again later still refers to the object written.
TEST(PdfPictures, ASpooledDocumentLetsItsPicturesGoPageByPage) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("spooled.pdf");
    const QByteArray logo = picturesEncoded(picturesSample(120, 40, QImage::Format_RGB32, 99), "JPEG");
    PdfFile doc(595, 842);
    ASSERT_TRUE(doc.spoolTo(FolderItem::fromNative(pdf), true));
    for (int page = 0; page < 30; ++page) {
        if (page > 0) doc.Page_Add();
        doc.drawJpeg(logo, 10, 10, 60, 20);
        doc.drawJpeg(picturesEncoded(picturesSample(64, 48, QImage::Format_RGB32, page), "JPEG"), 10, 100, 64, 48);
        doc.drawPicture(picturesSample(32, 32, QImage::Format_RGB32, page + 1000), 100, 100, 32, 32);
    }
    // Every picture but the last page's is in the file already, and its data is gone.
    const auto images = picturesImagesOf(doc);
    ASSERT_EQ(images.size(), 1u + 30u + 30u);
    int held = 0;
    for (const PdfImage* image : images) held += image->jpeg.isEmpty() && image->image.isNull() ? 0 : 1;
    EXPECT_EQ(held, 2);
    ASSERT_TRUE(doc.Save(FolderItem::fromNative(pdf), true, false, false));
    EXPECT_EQ(runReportTool("qpdf", {"--check", pdf}).exitCode, 0);
    const auto rows = picturesListed(pdf);
    EXPECT_EQ(rows.size(), 90);
    EXPECT_EQ(readBytes(pdf).count("/Subtype /Image"), 61);
    const ReportToolRun info = runReportTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.out.simplified().contains("Pages: 30")) << info.out.toStdString();
}

// The export filter hands a picture read from JPEG data (a table's cell, a logo file) to the
// PDF as that data.
TEST(PdfPictures, APictureReadFromJpegIsExportedAsJpeg) {
    PrintGlobals::instance().reset();
    QTemporaryDir dir;
    const QByteArray jpeg = picturesEncoded(picturesSample(400, 300), "JPEG");
    const QString logoPath = dir.filePath("logo.jpg");
    writeBytes(logoPath, picturesEncoded(picturesSample(200, 80, QImage::Format_RGB32, 7), "JPEG"));
    auto cell = std::make_shared<ImageElement>();
    cell->Picture = ReportPictures::readBytes(jpeg);
    ASSERT_NE(cell->Picture, nullptr);
    cell->ScaleTo(40, 30);
    auto logo = std::make_shared<ImageElement>();
    logo->Picture = ReportPictures::readFile(logoPath);
    ASSERT_NE(logo->Picture, nullptr);
    logo->Top_Pixel = 200;
    const QString pdf = dir.filePath("exported.pdf");
    ASSERT_TRUE(picturesExported({cell, logo}, pdf));
    const QByteArray file = readBytes(pdf);
    EXPECT_EQ(file.count("/Filter /DCTDecode"), 2);
    EXPECT_TRUE(file.contains(jpeg));
    EXPECT_FALSE(file.contains("/Filter /FlateDecode /Width"));
    EXPECT_LT(file.size(), jpeg.size() + readBytes(logoPath).size() + 20000);
    EXPECT_EQ(runReportTool("qpdf", {"--check", pdf}).exitCode, 0);
    PrintGlobals::instance().reset();
}

// A JPEG cut short reads its header and decodes to what the screen shows (its lower part
// grey), but a reader's decoder refuses the data: it never goes into the file as it is, on
// any way in. A picture turned by its EXIF block goes in as the screen shows it.
TEST(PdfPictures, DamagedOrTurnedJpegDataGoesInAsTheScreenShowsIt) {
    PrintGlobals::instance().reset();
    QTemporaryDir dir;
    const QByteArray whole = picturesEncoded(picturesSample(300, 200), "JPEG");
    const QByteArray cut = whole.left(whole.size() / 3);
    const QByteArray turned = picturesWithOrientation(picturesEncoded(picturesSample(30, 20), "JPEG"), 6);
    const QString cutPath = dir.filePath("cut.jpg");
    writeBytes(cutPath, cut);
    const ReportPictureRef shown = ReportPictures::readBytes(cut);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->jpeg.isEmpty());
    const ReportPictureRef turnedShown = ReportPictures::readBytes(turned);
    ASSERT_NE(turnedShown, nullptr);
    const struct {
        const char* what;
        std::function<void(PdfFile&)> draw;
        QSize size;   // of the picture in the file: the screen's
    } cases[] = {
        {"data", [&](PdfFile& doc) { doc.drawJpeg(cut, 10, 10, 150, 100); }, shown->image.size()},
        {"file", [&](PdfFile& doc) { doc.drawPicture(FolderItem::fromNative(cutPath), 10, 10, 300, 200); },
         shown->image.size()},
        {"turned", [&](PdfFile& doc) { doc.drawJpeg(turned, 10, 10, 30, 20); }, turnedShown->image.size()},
    };
    for (const auto& c : cases) {
        const QString pdf = dir.filePath("damaged.pdf");
        PdfFile doc(595, 842);
        c.draw(doc);
        ASSERT_TRUE(doc.Save(FolderItem::fromNative(pdf), true, false, false)) << c.what;
        const ReportToolRun check = runReportTool("qpdf", {"--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << c.what << check.out.toStdString() << check.err.toStdString();
        EXPECT_FALSE(readBytes(pdf).contains("/DCTDecode")) << c.what;
        const auto rows = picturesListed(pdf);
        ASSERT_EQ(rows.size(), 1) << c.what;
        EXPECT_EQ(rows[0].value(3).toInt(), c.size.width()) << c.what;
        EXPECT_EQ(rows[0].value(4).toInt(), c.size.height()) << c.what;
    }
    // The same picture on a report page goes in as its samples too.
    auto cell = std::make_shared<ImageElement>();
    cell->Picture = shown;
    const QString exported = dir.filePath("exported.pdf");
    ASSERT_TRUE(picturesExported({cell}, exported));
    EXPECT_EQ(runReportTool("qpdf", {"--check", exported}).exitCode, 0);
    EXPECT_FALSE(readBytes(exported).contains("/DCTDecode"));
    PrintGlobals::instance().reset();
}
