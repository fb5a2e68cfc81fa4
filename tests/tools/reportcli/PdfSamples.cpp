/*
 * Builds four small PDF documents, one per drawing function, and saves each twice, compressed and
 * plain. write pins the clock, then for each file makes a new PdfFile, fills in its document
 * information, runs the drawing function and saves. The drawing functions set fonts, pens and
 * colours on the document before the calls meant to use them, so the order of their lines matters.
 */
#include "tests/tools/reportcli/PdfSamples.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "platform/Clock.h"
#include "platform/FontFiles.h"
#include "platform/TextEncoding.h"
#include "report/pdf/PdfFile.h"

namespace PdfSamples {

// The backslash has to be escaped in a PDF literal string, and the euro sign is in Windows-1252
// but not in Latin-1.
QString sampleText() { return QStringLiteral("a\\b(x) Gr\u00FC\u00DFe \u20AC"); }
// The parenthesis is never closed, so a PDF literal string must escape it.
QString sampleTitle() { return QStringLiteral("\u20AC ( \""); }
QString embeddedFontFile() { return FontFiles::find(QStringLiteral("Liberation Sans"), false, false); }

namespace {

// Opaque throughout, although the format has an alpha channel: the fill covers every pixel.
QImage sampleLogo() {
    QImage logo(120, 40, QImage::Format_ARGB32);
    logo.fill(QColor(0, 90, 200));
    QPainter p(&logo);
    p.fillRect(10, 10, 40, 20, Qt::yellow);
    p.fillRect(70, 10, 40, 20, Qt::darkGreen);
    return logo;
}

// Left half opaque blue, right half clear: the clear half must come out as paper.
QImage halfClearPicture() {
    QImage picture(100, 50, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.fillRect(0, 0, 50, 50, QColor(0, 0, 255));
    return picture;
}

// The samples share this information except for the subject, which is the sample's name.
void sampleInfo(PdfFile& doc, const QString& subject) {
    doc.PDF_Title(sampleTitle());
    doc.PDF_Author(QStringLiteral("Tabloria"));
    doc.PDF_Creator(QStringLiteral("reportcli"));
    doc.PDF_Producer(QStringLiteral("Tabloria PDF writer"));
    doc.PDF_Subject(subject);
    doc.PDF_Keywords(QStringLiteral("sample"));
}

void writeText(PdfFile& doc) {
    doc.TextFont = QStringLiteral("Times");
    doc.Bold = true;
    doc.TextSize = 14;
    doc.drawString(sampleText(), 72, 100);
    doc.Bold = false;
    doc.TextSize = 11;
    doc.ForeColor = Color(0, 0, 128);
    doc.drawString(QStringLiteral("A paragraph wrapped to a width of two hundred points, in Times at eleven points."), 72,
                   140, 200.0f, 0.0);
}

void writeShapes(PdfFile& doc) {
    doc.PenWidth = 1;
    doc.ForeColor = Color(255, 0, 0);
    doc.FillColor = Color(255, 0, 0);
    doc.fillRect(100, 100, 100, 50);   // red from 100,100 to 200,150
    doc.ForeColor = Colors::Black;
    doc.drawLine(72, 200, 400, 200);
    doc.drawOval(100, 250, 150, 80);
    doc.FillColor = Color(0, 160, 0);
    doc.fillOval(300, 250, 80, 80);
    doc.drawRoundRect(100, 380, 200, 60, 20, 20);
    // Three corners, 350,400, 450,400 and 400,480, after a leading 0 that is no coordinate.
    doc.fillPolygon({0, 350, 400, 450, 400, 400, 480});
    doc.Page_Add(842, 595);   // a landscape page
    doc.PenWidth = 3;
    doc.ForeColor = Color(0, 0, 200);
    // Leaves 50 free on each side: 50 + 742 + 50 = 842 and 50 + 495 + 50 = 595.
    doc.drawRect(50, 50, 742, 495);
}

void writePictures(PdfFile& doc) {
    const QImage logo = sampleLogo();
    doc.drawPicture(logo, 72, 72);
    doc.drawPicture(halfClearPicture(), 72, 200);   // blue 72..122, clear 122..172 at y 200..250
    doc.Page_Add();
    // copy() gives the pixels a buffer of their own, so only their equal content ties this picture
    // to the first logo.
    doc.drawPicture(logo.copy(), 72, 72, 240, 80);            // the same picture: the same image
    doc.drawPicture(logo, 72, 200, 40, 40, 0, 0, 40, 40);     // its crop: another image
}

void writeFonts(PdfFile& doc) {
    doc.TextSize = 16;
    doc.TextFont = QStringLiteral("Times");
    doc.Bold = true;
    doc.drawString(QStringLiteral("Times bold, a standard font"), 72, 100);
    doc.Bold = false;
    const QString file = embeddedFontFile();
    // Without the font the sample keeps just its line in Times and is still saved.
    if (file.isEmpty()) return;
    doc.TextFont = QStringLiteral("Liberation Sans");
    // Widths at 1000 units of the Windows-1252 codes 32 to 255.
    QFont font(QStringLiteral("Liberation Sans"));
    // At 1000 pixels to the em, an advance in pixels is already the width in thousandths that PDF
    // expects.
    font.setPixelSize(1000);
    const QFontMetricsF fm(font);
    const TextEncoding ansi = TextEncoding::fromCode(TextEncoding::Windows1252);
    QStringList widths;
    // Gives 224 widths, one for each code from FirstChar to LastChar below; change the range in
    // both places.
    for (int code = 32; code <= 255; ++code) {
        const QString ch = ansi.toUnicode(QByteArray(1, char(code)));
        widths << QString::number(qRound(fm.horizontalAdvance(ch)));
    }
    doc.setFontData(QStringLiteral("/Subtype /TrueType /FirstChar 32 /LastChar 255"));
    doc.setFontWidths(u'[' + widths.join(u' ') + u']');
    // These metrics are written out by hand, not read from the file, so another font needs its
    // own.
    doc.setFontDescriptor(QStringLiteral("/FontStretch /Normal /Ascent 905 /CapHeight 716 /Descent -212 /ItalicAngle 0 "
                                         "/StemV 80 /MissingWidth 750 /FontWeight 400 /XHeight 519 "
                                         "/FontBBox [-544 -303 1302 980 ] /AvgWidth 441 /MaxWidth 1302 "
                                         "/FontFamily (Liberation Sans)"));
    doc.setFontFile(file);
    doc.drawString(QStringLiteral("Liberation Sans, embedded"), 72, 140);
}

}  // namespace

QStringList write(const QString& folder, QString* error) {
    QStringList written;
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("cannot make the folder ") + folder;
        return {};
    }
    // Declared before pinned, so that it is destroyed after it. The offset of 3600 seconds is
    // +01:00.
    ManualClock clock;
    clock.setWallClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::OffsetFromUTC, 3600));
    ScopedClock pinned(clock);
    const struct {
        const char* name;
        void (*draw)(PdfFile&);
    } samples[] = {{"text", writeText}, {"shapes", writeShapes}, {"pictures", writePictures}, {"fonts", writeFonts}};
    for (const auto& sample : samples) {
        for (const bool compress : {true, false}) {
            // A new document for each of the 4 x 2 files, so no pen, font or page carries over.
            PdfFile doc(595, 842);
            sampleInfo(doc, QString::fromLatin1(sample.name));
            sample.draw(doc);
            // Absolute, so that a folder given relative to the current one is not joined twice.
            const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(compress ? "" : "plain-") +
                                                               sample.name + QStringLiteral(".pdf"));
            // A failure drops the paths gathered so far, but files already saved stay in the
            // folder.
            if (!doc.Save(FolderItem::fromNative(path), compress, false, false)) {
                if (error) *error = QStringLiteral("cannot write ") + path;
                return {};
            }
            written << path;
        }
    }
    return written;
}

}  // namespace PdfSamples
