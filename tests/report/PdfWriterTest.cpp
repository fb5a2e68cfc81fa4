// The PDF writer: its objects byte for byte, whole files checked from outside with qpdf and
// poppler, and saving that leaves an old file whole.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>
#include <clocale>

#include "platform/Clock.h"
#include "platform/Deflate.h"
#include "platform/Exceptions.h"
#include "platform/FontFiles.h"
#include "platform/SystemLauncher.h"
#include "report/controls/ReportControls.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PdfSyntax.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/ReportTestSupport.h"

using namespace PdfSyntax;

namespace {

QByteArray objectBytes(PdfObject& object) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.dataStream(buffer);
    return buffer.data();
}

QByteArray documentBytes(PdfFile& doc) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.data(buffer);
    return buffer.data();
}

QByteArray pageStream(const PdfFile& doc) { return doc.mCurrentPage->stream().compileContentsStream(); }

// A wall clock pinned at 2024-03-05 14:07:09, one hour ahead of UTC.
class PinnedClock {
public:
    PinnedClock() {
        mClock.setWallClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::OffsetFromUTC, 3600));
    }

private:
    ManualClock mClock;
    ScopedClock mScope{mClock};
};

}  // namespace

TEST(PdfGlobals, NumbersColoursAndNames) {
    const struct {
        double value;
        const char* text;
    } numbers[] = {{0, "0"}, {595, "595"}, {0.5, "0.5"}, {-2.25, "-2.25"}, {1.234567, "1.23457"}, {1.0 / 3, "0.33333"},
                   {128.0 / 255, "0.50196"}, {0.000004, "0"}, {-0.000004, "0"}, {0.123456, "0.12346"}, {12, "12"},
                   {1e-05, "0.00001"}, {1e20, "100000000000000000000"}, {std::nan(""), "0"},
                   {std::numeric_limits<double>::infinity(), "0"}, {-std::numeric_limits<double>::infinity(), "0"}};
    auto check = [&] {
        for (const auto& n : numbers) EXPECT_EQ(PDF_Format(n.value), n.text) << n.value;
        EXPECT_EQ(PDF_RGBStringForColor(Color(255, 128, 0)), "1 0.50196 0");
        EXPECT_EQ(PDF_RGBStringForColor(Color::fromInteger(0xFF000000)), "0 0 0");
        EXPECT_EQ(PDF_FormatSingle(595.5f), "595.5");
    };
    check();
    // A decimal-comma locale changes nothing.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string oldLocale = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    check();
    std::setlocale(LC_NUMERIC, oldLocale.c_str());
    QLocale::setDefault(before);

    EXPECT_EQ(PDF_Header(), QByteArray("%PDF-1.3\r\n"));
    EXPECT_EQ(PDF_Name("Century Gothic,Bold"), "Century#20Gothic,Bold");
    EXPECT_EQ(PDF_Name("A(b)/c#"), "A#28b#29#2Fc#23");
    EXPECT_EQ(PDF_Compressing(QByteArray()), QByteArray());
    const QByteArray text(5000, 'a');
    EXPECT_EQ(Deflate::uncompress(PDF_Compressing(text), 10000), text);
    EXPECT_EQ(ReportControls::Color_Gray(50), Color(127, 127, 127));
    EXPECT_EQ(ReportControls::Color_Gray(-1), Color(96, 96, 96));
}

TEST(PdfDocument, EmptyDocumentLayout) {
    PinnedClock clock;
    PdfFile doc(595, 842);
    EXPECT_EQ(doc.Page_Count(), 1);
    EXPECT_NEAR(doc.PageWidth_MM(), 209.903, 0.001);
    EXPECT_NEAR(doc.PageHeight_MM(), 297.039, 0.001);
    const QByteArray file = documentBytes(doc);
    ASSERT_TRUE(file.startsWith("%PDF-1.3\r\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\r\n\r\n"));
    EXPECT_EQ(doc.BodyObjects[1]->byteOffset, 10);
    EXPECT_TRUE(file.contains("2 0 obj << /Type /Pages /Kids [ 4 0 R ] /Count 1 >> endobj\r\n"));
    EXPECT_TRUE(file.contains("4 0 obj << /Type /Page /Parent  2 0 R/MediaBox [0 0 595 842] "
                              "/Resources << /ProcSet [/PDF] >> /Contents 5 0 R  >> endobj\r\n"));
    EXPECT_TRUE(file.contains("5 0 obj << /Length 0  >> stream\r\n\r\nendstream\r\n endobj\r\n"));
    const qsizetype xrefAt = file.indexOf("xref\r\n");
    EXPECT_EQ(xrefAt, doc.mXrefLocation);
    EXPECT_EQ(file.mid(xrefAt, 32), QByteArray("xref\r\n0 6 \r\n0000000000 65535 f\r\n"));
    for (int k = 1; k <= 5; ++k) {
        const QByteArray entry = file.mid(xrefAt + 12 + 20 * k, 20);
        const qint64 offset = entry.left(10).toLongLong();
        EXPECT_EQ(entry.mid(10), " 00000 n\r\n");
        EXPECT_TRUE(file.mid(offset).startsWith(QByteArray::number(k) + " 0 obj ")) << k;
    }
    EXPECT_TRUE(file.contains("trailer\r\n<<\r\n/Size 6\r\n/Root 1 0 R\r\n/Info 3 0 R\r\n/ID[<"));
    EXPECT_TRUE(file.endsWith(">]\r\n>>\r\nstartxref\r\n" + QByteArray::number(xrefAt) + "\r\n%%EOF\r\n"));
    // The identifier: two MD5 parts.
    const QByteArray id = doc.getUniqueIdentifier();
    EXPECT_EQ(id.size(), 2 + 32 + 2 + 32 + 2);
    // Saving the same document again numbers and writes it the same way.
    EXPECT_EQ(documentBytes(doc), file);
}

TEST(PdfDocument, ContentStreamOperators) {
    PdfFile doc(595, 842);
    PdfContents& s = doc.mCurrentPage->stream();
    s.addText("text", 10, 20, "F1", 12, Colors::Black, 0);
    s.addText("a\\b(x) \\(", 10, 20, "F1", 12, Colors::Black, 1.5708);
    EXPECT_EQ(s.compileContentsStream(), QByteArray("BT\r\n/F1 12 Tf\r\n1 0 0 1 10 20 Tm\r\n0 0 0 rg\r\n(text)Tj\r\nET\r\n"
                                                    "BT\r\n/F1 12 Tf\r\n1 0 0 1 10 20 Tm\r\n(a\\\\b\\(x\\) \\\\\\()Tj\r\nET\r\n"));
    PdfFile d2(595, 842);
    PdfContents& r = d2.mCurrentPage->stream();
    r.addRect(10, 20, 30, 40, 1, Color(255, 0, 0));
    EXPECT_EQ(r.compileContentsStream(), QByteArray("1 0 0 RG\r\n1 w 0 j \r\n10 20 m \r\n40 20 l \r\n40 60 l \r\n10 60 l \r\n10 20 l\r\ns\r\n"));
    PdfFile d3(595, 842);
    PdfContents& o = d3.mCurrentPage->stream();
    o.addOval(0, 0, 200, 100, 1, Colors::Black);
    EXPECT_EQ(o.compileContentsStream(),
              QByteArray("0 0 0 RG\r\n1 w 0 j \r\n0 50 m \r\n0 22.5 45 0 100 0 c \r\n155 0 200 22.5 200 50 c \r\n"
                         "200 77.5 155 100 100 100 c \r\n45 100 0 77.5 0 50 c \r\ns\r\n"));
    PdfFile d4(595, 842);
    PdfContents& rr = d4.mCurrentPage->stream();
    rr.addRoundRect(0, 0, 100, 50, 20, 10, 1, Colors::Black);
    EXPECT_EQ(rr.compileContentsStream(),
              QByteArray("0 0 0 RG\r\n1 w 0 j \r\n0 45 m \r\n0 47.5 5 50 10 50 c \r\n90 50 l \r\n95 50 100 47.5 100 45 c \r\n"
                         "100 5 l \r\n100 2.5 95 0 90 0 c \r\n10 0 l \r\n5 0 0 2.5 0 5 c \r\n0 45 l\r\ns\r\n"));
    // Line: its own stroking memory, closed with "s".
    PdfFile d5(595, 842);
    PdfContents& l = d5.mCurrentPage->stream();
    l.addText("t", 0, 0, "F1", 10, Colors::Black, 3.14);
    l.addLine(1, 2, 3, 4, 0.5, Colors::Black);
    EXPECT_TRUE(l.compileContentsStream().contains("-1 0 0 -1 0 0 Tm"));
    EXPECT_TRUE(l.compileContentsStream().endsWith("0 0 0 RG\r\n0.5 w 0 j \r\n1 2 m \r\n3 4 l\r\ns\r\n"));
    // A filled shape whose fill the text set writes no "rg".
    l.addFilledRect(0, 0, 1, 1, 1, Colors::Black, Colors::Black);
    EXPECT_TRUE(l.compileContentsStream().endsWith("1 w 0 j \r\n0 0 m \r\n1 0 l \r\n1 1 l \r\n0 1 l \r\n0 0 l\r\nb\r\n"));
}

TEST(PdfDocument, DrawingFlipsWithoutTouchingTheCallersPoints) {
    PdfFile doc(595, 842);
    doc.PenWidth = 1;
    doc.drawLine(10, 20, 110, 20);
    EXPECT_TRUE(pageStream(doc).contains("10 822 m \r\n110 822 l\r\n"));
    doc.drawRect(10, 20, 100, 50);
    EXPECT_TRUE(pageStream(doc).contains("10 772 m \r\n110 772 l "));
    const QVector<float> points{0, 10, 20, 30, 40, 50, 60};
    doc.drawPolygon(points);
    doc.drawPolygon(points);
    EXPECT_EQ(points, (QVector<float>{0, 10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(pageStream(doc).count("10 822 m \r\n30 802 l \r\n50 782 l \r\ns\r\n"), 2);
    // An x without its y changes nothing, colour memory included.
    doc.ForeColor = Color(0, 255, 0);
    const QByteArray before = pageStream(doc);
    EXPECT_THROW(doc.drawPolygon({0, 1, 2, 3, 4, 5, 6, 7}), OutOfBoundsException);
    EXPECT_EQ(pageStream(doc), before);
    doc.drawPolygon({0, 1, 2, 3, 4});   // two points: nothing
    EXPECT_EQ(pageStream(doc), before);
    doc.drawLine(0, 0, 1, 1);
    EXPECT_TRUE(pageStream(doc).mid(before.size()).startsWith("0 1 0 RG\r\n"));
}

TEST(PdfDocument, FontDictionariesAndDescriptor) {
    PdfFile doc(595, 842);
    doc.Bold = true;
    doc.TextFont = "Times";
    doc.TextSize = 12;
    doc.drawString("x", 0, 0);
    doc.TextFont = "Century Gothic";
    doc.setFontData("/Subtype /TrueType /FirstChar 30 /LastChar 255");
    doc.setFontWidths("[1 2]");
    doc.setFontDescriptor("/FontStretch /Normal /Ascent 1005 /CapHeight 718 /Descent -220 /Flags 262176 /ItalicAngle 0 "
                          "/StemV 134 /MissingWidth 485 /FontWeight 700 /XHeight 531 /FontBBox [-115 -307 1260 1122 ] "
                          "/AvgWidth 485 /MaxWidth 1375 /Leading 212 /FontFamily (Century Gothic,Bold)");
    // 6 resources, 7 F1 Times, 8 F2, 9 its descriptor.
    PdfFile* d = &doc;
    documentBytes(*d);
    // Times in bold goes under its standard name, with the widths of the font it was measured
    // with (Liberation Serif Bold, the metrics of Times-Bold): 224 of them, the blank first.
    const QByteArray times = objectBytes(*doc.BodyObjects[7]);
    const QByteArray head("7 0 obj << \r\n/Type /Font \r\n/Name /F1\r\n/BaseFont /Times-Bold\r\n"
                          "/Subtype /Type1 \r\n/Encoding /WinAnsiEncoding\r\n/FirstChar 32\r\n"
                          "/LastChar 255\r\n/Widths [250 333 555 500 ");
    EXPECT_TRUE(times.startsWith(head)) << times.toStdString();
    EXPECT_TRUE(times.endsWith("]\r\n >> endobj\r\n")) << times.toStdString();
    const QByteArray widths = times.mid(times.indexOf('[') + 1, times.indexOf(']') - times.indexOf('[') - 1);
    EXPECT_EQ(widths.simplified().split(' ').size(), 224);
    EXPECT_EQ(objectBytes(*doc.BodyObjects[8]),
              QByteArray("8 0 obj << \r\n/Type /Font \r\n/Name /F2\r\n/BaseFont /CenturyGothic,Bold\r\n/Subtype /TrueType\r\n"
                         "/Encoding /WinAnsiEncoding\r\n/FirstChar 30\r\n/LastChar 255 \r\n/FontDescriptor 9 0 R\r\n"
                         "/Widths [1 2]\r\n >> endobj\r\n"));
    // The descriptor names the font as /BaseFont does; a second write adds no second suffix.
    const QByteArray descriptor("9 0 obj << \r\n/Type  /FontDescriptor\r\n/FontName /CenturyGothic,Bold\r\n"
                                "/FontFamily (Century Gothic,Bold)\r\n/Flags 32\r\n/FontBBox [-115 -307 1260 1122]\r\n"
                                "/MissingWidth 485\r\n/StemV 134\r\n/CapHeight 718\r\n/XHeight 531\r\n/Ascent 1005\r\n"
                                "/Descent -220\r\n/Leading 212\r\n/MaxWidth 1375\r\n/AvgWidth 485\r\n/ItalicAngle 0\r\n"
                                "/FontWeight 700\r\n/FontStretch /Normal\r\n >> endobj\r\n");
    EXPECT_EQ(objectBytes(*doc.BodyObjects[9]), descriptor);
    documentBytes(*d);
    EXPECT_EQ(objectBytes(*doc.BodyObjects[9]), descriptor);
    EXPECT_TRUE(objectBytes(*doc.BodyObjects[6]).startsWith("6 0 obj << /Font << /F1 7 0 R /F2 8 0 R >> /ProcSet [/PDF /Text /ImageC ] \r\n>>"));
    // Helvetica is registered as Arial; a comma name always makes a new font.
    doc.Bold = false;
    doc.TextFont = "Helvetica";
    doc.drawString("y", 0, 0);
    doc.TextFont = "arial";
    doc.drawString("y", 0, 0);
    EXPECT_EQ(pageStream(doc).count("/F3 12 Tf"), 2);
}

TEST(PdfDocument, PicturesOncePerContentAndRectangle) {
    PdfFile doc(595, 842);
    QImage red(200, 100, QImage::Format_ARGB32);
    red.fill(Qt::red);
    doc.drawPicture(red, 50, 60);
    EXPECT_TRUE(pageStream(doc).contains("q\r\n200 0 0 100 50 682 cm\r\n/Im1 Do\r\nQ\r\n"));
    doc.Page_Add();
    QImage copy = red.copy();   // equal pixels, another cache key
    doc.drawPicture(copy, 0, 0, 20, 10);
    doc.drawPicture(red, 0, 0, 20, 10, 0, 0, 10, 10);   // a crop is an image of its own
    doc.drawPicture(red, 0, 0, 20, 10, 0, 0, 0, 10);    // no area: nothing
    EXPECT_TRUE(pageStream(doc).contains("/Im1 Do"));
    EXPECT_TRUE(pageStream(doc).contains("/Im2 Do"));
    EXPECT_FALSE(pageStream(doc).contains("/Im3"));
    EXPECT_FALSE(pageStream(doc).contains("/ Do"));
    // Transparent pixels and parts beyond the picture come out white.
    QImage clear(2, 1, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.setPixel(0, 0, qRgba(255, 0, 0, 255));
    PdfImage image(doc, clear, 0, 0, 3, 1, "ImX");
    EXPECT_EQ(image.imageBitmap(), QByteArray("\xFF\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF", 9));
    // Too big to embed: refused and counted.
    QImage huge(16385, 1, QImage::Format_RGB32);
    doc.drawPicture(huge, 0, 0);
    EXPECT_EQ(doc.RefusedPictures(), 1);
}

// A picture file drawn on every page is decoded once and embedded once; a file that
// changed is read again; a file that holds no picture fails as a missing picture does.
TEST(PdfDocument, PictureFilesAreDecodedOncePerDocument) {
    QTemporaryDir dir;
    const QString logo = dir.filePath("logo.png");
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(logo, "PNG"));
    const QDateTime stamp = QFileInfo(logo).lastModified();
    const qint64 size = QFileInfo(logo).size();

    PdfFile doc(595, 842);
    doc.drawPicture(FolderItem::fromNative(logo), 10, 10, 40, 20);
    // The same path, size and time: the picture is not read again, so bytes that are no
    // picture at all go unnoticed.
    writeBytes(logo, QByteArray(size, 'x'));
    {
        QFile f(logo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    for (int page = 0; page < 3; ++page) {
        doc.Page_Add();
        doc.drawPicture(FolderItem::fromNative(logo), 10, 10, 40, 20);
        EXPECT_TRUE(pageStream(doc).contains("/Im1 Do"));
    }
    // Changed: read again, a picture of its own.
    QImage blue(30, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(logo, "PNG"));
    {
        QFile f(logo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp.addSecs(60), QFileDevice::FileModificationTime));
    }
    doc.drawPicture(FolderItem::fromNative(logo), 10, 10, 30, 20);
    EXPECT_TRUE(pageStream(doc).contains("/Im2 Do"));

    const QString notAPicture = dir.filePath("notes.png");
    writeBytes(notAPicture, "no picture here");
    EXPECT_THROW(doc.drawPicture(FolderItem::fromNative(notAPicture), 0, 0, 10, 10), NilObjectException);
    EXPECT_THROW(doc.drawPicture(FolderItem::fromNative(dir.filePath("missing.png")), 0, 0, 10, 10),
                 NilObjectException);
    EXPECT_THROW(doc.drawPicture(FolderItem::fromNative(dir.path()), 0, 0, 10, 10), NilObjectException);
    // Too big by its header: refused before it is decoded.
    const QString wide = dir.filePath("wide.png");
    ASSERT_TRUE(QImage(16385, 1, QImage::Format_Mono).save(wide, "PNG"));
    doc.drawPicture(FolderItem::fromNative(wide), 0, 0, 10, 10);
    EXPECT_EQ(doc.RefusedPictures(), 1);
    EXPECT_FALSE(pageStream(doc).contains("/Im3"));

    const QString pdf = dir.filePath("pictures.pdf");
    ASSERT_TRUE(doc.Save(FolderItem::fromNative(pdf), true, false, false));
    EXPECT_EQ(readBytes(pdf).count("/Subtype /Image"), 2);
    QProcess list;
    list.start("pdfimages", {"-list", pdf});
    ASSERT_TRUE(list.waitForFinished(60000));
    // Two lines of heading, then one line an image placed: the first image on all four pages.
    const QList<QByteArray> rows = list.readAllStandardOutput().trimmed().split('\n').mid(2);
    ASSERT_EQ(rows.size(), 5);
    QSet<QByteArray> objects;
    for (const QByteArray& row : rows) objects << row.simplified().split(' ').value(10);
    EXPECT_EQ(objects.size(), 2);
}

TEST(PdfDocument, InformationDatesAndMissingCharacters) {
    PinnedClock clock;
    PdfFile doc(595, 842);
    doc.PDF_Title("first");
    doc.PDF_Title("\u20AC ( \"");
    doc.PDF_Author("a\\b");
    doc.TextFont = "Times";
    doc.TextSize = 10;
    doc.drawString("\u4E2D\u6587 ok \u20AC", 0, 0);
    EXPECT_EQ(doc.MissingCharacters(), 0) << "embedded fonts hold every character";
    const QByteArray file = documentBytes(doc);
    EXPECT_TRUE(file.contains("3 0 obj << \r\n/Producer ()\r\n/Author (a\\\\b)\r\n/CreationDate (D:20240305140709+01'00')\r\n"));
    EXPECT_TRUE(file.contains(QByteArray("/Title (\xFE\xFF\x20\xAC\x00 \x00\\(\x00 \x00\")\r\n/ModDate (D:20240305140709+01'00')\r\n >>", 63)));
    EXPECT_EQ(PdfFile::dateTextOf(QDateTime(QDate(2024, 1, 2), QTime(0, 0), Qt::OffsetFromUTC, -5 * 3600 - 1800)),
              "20240102-05'30'");
}

TEST(PdfSave, ReplacesWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    writeBytes(path, "old");
    QList<QUrl> opened;
    SystemLauncher::setOpener([&](const QUrl& url) {
        opened << url;
        return false;   // a viewer that fails: the file is saved all the same
    });
    PdfFile doc(595, 842);
    EXPECT_TRUE(doc.Save(FolderItem::fromNative(path), true, true, false));
    SystemLauncher::setOpener({});
    EXPECT_TRUE(doc.PDFFile_Overwritten());
    EXPECT_EQ(doc.SavePath(), path);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_TRUE(readBytes(path).startsWith("%PDF-1.3"));

    // A failure while writing: False, and the old file as it was.
    const QString old = dir.filePath("report.pdf");
    writeBytes(old, "keep me");
    PdfFile broken(595, 842);
    broken.mCurrentPage->parent = nullptr;   // the page can no longer be written
    EXPECT_FALSE(broken.Save(FolderItem::fromNative(old), true, false, false));
    EXPECT_EQ(readBytes(old), "keep me");
    EXPECT_FALSE(doc.Save(FolderItem(), true, false, false));
}

// Targets that no user can write, root included: below a regular file, below a folder
// name longer than the file system takes, and a folder in the target's place. The save
// answers False and what is there stays as it was.
TEST(PdfSave, UnwritableTargetsAnswerFalse) {
    QTemporaryDir dir;
    const QString blocker = dir.filePath("blocker");
    writeBytes(blocker, "keep me");
    const QString folder = dir.filePath("report.pdf");
    QDir().mkdir(folder);
    writeBytes(folder + "/inside.txt", "keep me too");
    const QString longName(300, u'x');
    const QString cases[] = {blocker + "/report.pdf", dir.filePath(longName) + "/report.pdf",
                             dir.filePath(longName + ".pdf"), folder};
    for (const QString& target : cases) {
        PdfFile doc(595, 842);
        doc.TextFont = "Helvetica";
        doc.TextSize = 10;
        doc.drawString("text", 10, 10);
        EXPECT_FALSE(doc.Save(FolderItem::fromNative(target), true, false, false)) << target.toStdString();
        EXPECT_TRUE(doc.SavePath().isEmpty());
    }
    EXPECT_EQ(readBytes(blocker), "keep me");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(readBytes(folder + "/inside.txt"), "keep me too");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"blocker", "report.pdf"}));

    // A read-only folder refuses too where permissions bind (root writes there).
    const QString locked = dir.filePath("locked");
    QDir().mkdir(locked);
    const QString inLocked = locked + "/report.pdf";
    writeBytes(inLocked, "keep me");
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(locked).isWritable()) {
        PdfFile doc(595, 842);
        EXPECT_FALSE(doc.Save(FolderItem::fromNative(inLocked), true, false, false));
        EXPECT_EQ(readBytes(inLocked), "keep me");
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A document written into its target page by page while it grows reads as the one written
// whole at the end: every page, its text and a font first used on a later page; qpdf finds
// the cross references right. Until the save the old target stays whole, a document dropped
// unsaved leaves nothing behind, and the save refuses another target.
TEST(PdfSave, PagesWrittenAsTheyFinishMakeTheSameDocument) {
    PinnedClock pinned;
    QTemporaryDir dir;
    auto draw = [](PdfFile& doc) {
        for (int page = 1; page <= 3; ++page) {
            if (page > 1) doc.Page_Add();
            if (page == 1) continue;   // the first page holds no text and names no fonts
            doc.TextFont = page == 2 ? "Helvetica" : "Times";
            doc.TextSize = 12;
            doc.drawString(QStringLiteral("page %1 line").arg(page), 40, 60);
            doc.drawLine(40, 70, 200, 70);
        }
    };
    for (const bool compress : {true, false}) {
        const QString whole = dir.filePath(QStringLiteral("whole%1.pdf").arg(compress));
        const QString spooled = dir.filePath(QStringLiteral("spooled%1.pdf").arg(compress));
        writeBytes(spooled, "old");
        PdfFile a(595, 842);
        draw(a);
        ASSERT_TRUE(a.Save(FolderItem::fromNative(whole), compress, false, false));
        PdfFile b(595, 842);
        ASSERT_TRUE(b.spoolTo(FolderItem::fromNative(spooled), compress));
        EXPECT_FALSE(b.spoolTo(FolderItem::fromNative(spooled), compress));
        draw(b);
        EXPECT_EQ(readBytes(spooled), "old");
        ASSERT_TRUE(b.Save(FolderItem::fromNative(spooled), compress, false, false));
        EXPECT_TRUE(b.PDFFile_Overwritten());
        const ReportToolRun check = runReportTool("qpdf", {"--check", spooled});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
        const ReportToolRun textA = runReportTool("pdftotext", {"-layout", whole, "-"});
        const ReportToolRun textB = runReportTool("pdftotext", {"-layout", spooled, "-"});
        EXPECT_TRUE(textB.out.contains("page 3 line"));
        EXPECT_EQ(textA.out, textB.out);
        const ReportToolRun info = runReportTool("pdfinfo", {spooled});
        EXPECT_TRUE(info.out.contains("Pages:           3")) << info.out.toStdString();
    }

    const QString kept = dir.filePath("kept.pdf");
    writeBytes(kept, "keep me");
    {
        PdfFile dropped(595, 842);
        ASSERT_TRUE(dropped.spoolTo(FolderItem::fromNative(kept), true));
        draw(dropped);
        EXPECT_FALSE(dropped.Save(FolderItem::fromNative(dir.filePath("elsewhere.pdf")), true, false, false));
    }
    {
        PdfFile dropped(595, 842);
        ASSERT_TRUE(dropped.spoolTo(FolderItem::fromNative(kept), true));
        draw(dropped);
    }
    EXPECT_EQ(readBytes(kept), "keep me");
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(left, QStringList({"kept.pdf", "spooled0.pdf", "spooled1.pdf", "whole0.pdf", "whole1.pdf"}));
    PdfFile unwritable(595, 842);
    EXPECT_FALSE(unwritable.spoolTo(FolderItem::fromNative(dir.filePath("missing/x.pdf")), true));
    EXPECT_FALSE(unwritable.spooling());
}

// The save renames the spooled pages over the target, maybe long after the spool began: a
// database opened meanwhile at that file, attached there as a new file, or at the database
// whose journal's name the target bears, is asked about again at that moment and refused;
// the database stays as it was and no file is left at the target or beside it.
TEST(PdfSave, ASpooledDocumentIsNotRenamedOverADatabaseOpenedMeanwhile) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("existing.db");
    SqliteTool::run(existing, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    SqliteTool::run(dir.filePath("m.db"), "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    const struct {
        const char* name;
        QString target;
        QString opened;    // the database the connection opens meanwhile
        QString attached;  // and what it attaches, if anything
    } cases[] = {
        {"a database opened there", existing, existing, QString()},
        {"a new file attached there", dir.filePath("attached.db"), existing, dir.filePath("attached.db")},
        {"its journal's name", dir.filePath("m.db-journal"), dir.filePath("m.db"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        PdfFile doc(595, 842);
        ASSERT_TRUE(doc.spoolTo(FolderItem::fromNative(c.target), true));
        doc.Page_Add();
        SQLite3Database db(c.opened);
        ASSERT_TRUE(db.Connect());
        if (!c.attached.isEmpty()) {
            ASSERT_TRUE(db.AttachDatabase(c.attached, "a"));
        }
        db.SQLExecute("SELECT count(*) FROM t;");
        EXPECT_FALSE(doc.Save(FolderItem::fromNative(c.target), true, false, false));
        db.Close();
        QStringList expected = before;
        if (!c.attached.isEmpty()) expected << QFileInfo(c.attached).fileName();
        expected.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                  expected);
        EXPECT_EQ(SqliteTool::run(c.opened, "SELECT a FROM t;"), "1\n");
    }
}

TEST(PdfDocument, OnlyTrueTypeFilesOfTheFontFoldersAreEmbedded) {
    const QString ttf = FontFiles::find("Liberation Sans", false, false);
    if (ttf.isEmpty()) GTEST_SKIP() << "Liberation Sans is not installed";
    QTemporaryDir dir;
    const QString outside = dir.filePath("copy.ttf");
    ASSERT_TRUE(QFile::copy(ttf, outside));
    const QString notAFont = dir.filePath("x.ttf");
    writeBytes(notAFont, "not a font");
    const struct {
        QString path;
        bool embedded;
    } cases[] = {{ttf, true}, {outside, false}, {notAFont, false}, {dir.filePath("missing.ttf"), false}, {"relative.ttf", false}};
    for (const auto& c : cases) {
        PdfFile doc(595, 842);
        doc.TextFont = "Liberation Sans";
        doc.setFontFile(c.path);
        if (c.embedded) doc.setFontFile(FontFiles::find("Liberation Sans", true, false));   // never replaces the first
        const QByteArray file = documentBytes(doc);
        EXPECT_EQ(file.contains("/FontFile2 "), c.embedded) << c.path.toStdString();
        EXPECT_EQ(file.count("/Length1 " + QByteArray::number(QFileInfo(ttf).size()) + " >>"), c.embedded ? 1 : 0)
            << c.path.toStdString();
    }
}

TEST(PdfDocument, WrappedTextAndItsHeight) {
    PdfFile doc(595, 842);
    doc.TextFont = "Times";
    doc.TextSize = 12;
    const float line = doc.textHeight();
    ASSERT_GT(line, 10);
    float height = -1;
    doc.drawString("aaa bbb ccc", 10, 100, 1.0f, height, 0);   // every word alone on its line
    EXPECT_FLOAT_EQ(height, 2 * line);
    EXPECT_EQ(pageStream(doc).count(" Tj\r\n"), 0);
    EXPECT_EQ(pageStream(doc).count(")Tj\r\n"), 3);
    EXPECT_TRUE(pageStream(doc).contains("1 0 0 1 10 742 Tm\r\n0 0 0 rg\r\n(aaa)Tj"));
    doc.drawString("one line", 10, 100, 1000.0f, height, 0);
    EXPECT_FLOAT_EQ(height, 0);
    EXPECT_TRUE(pageStream(doc).contains("(one line)Tj"));
    // Paragraphs break at CR; a LF stays part of the text.
    doc.drawString("x\r\ny", 10, 100);
    EXPECT_TRUE(pageStream(doc).contains("(\ny)Tj"));
    // Metrics at 72 units per inch: twice the size, twice the width.
    const float w12 = doc.stringWidth("Hello");
    doc.TextSize = 24;
    EXPECT_NEAR(doc.stringWidth("Hello"), 2 * w12, 0.5);
    doc.TextFont = "Times-Bold";
    EXPECT_GT(doc.stringWidth("Hello"), 2 * w12);
}
