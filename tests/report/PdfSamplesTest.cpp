// The PDF writer's samples read back from outside: qpdf checks them, poppler renders and
// extracts their text, fonts, pictures and information.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "tests/support/ReportTestSupport.h"
#include "tests/tools/reportcli/PdfSamples.h"

namespace {

using SampleToolRun = ReportToolRun;

SampleToolRun runSampleTool(const QString& program, const QStringList& args) { return runReportTool(program, args); }

// The page rendered at 72 dpi, one pixel a page unit.
QImage renderedPage(const QString& pdf, int page, const QString& prefix) {
    // With -singlefile pdftoppm adds no page number to the name, so the picture is exactly prefix
    // + ".png"; -f and -l both name the page, so just that one is drawn.
    const SampleToolRun r = runSampleTool("pdftoppm", {"-r", "72", "-png", "-f", QString::number(page), "-l",
                                                       QString::number(page), "-singlefile", pdf, prefix});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, QByteArray()) << pdf.toStdString();
    // A file that can't be loaded gives a null image, not an error, so a caller has to look at the
    // result.
    return QImage(prefix + ".png");
}

// Rewrites a PDF in qpdf's QDF form, with streams unpacked where qpdf can decode them, so that two
// files can be compared by content rather than by packing. The file identifier is cut out, since
// it may differ between files that are otherwise equal.
QByteArray qdfWithoutId(const QString& pdf, const QString& out) {
    const SampleToolRun r = runSampleTool("qpdf", {"--qdf", "--object-streams=disable", pdf, out});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QByteArray bytes = readBytes(out);
    const qsizetype at = bytes.indexOf("/ID [<");
    // Both ends go: for "/ID [<ab><cd>]" at 100 the bracket is at 113, and 113 - 100 + 1 = 14
    // bytes are removed.
    if (at >= 0) bytes.remove(at, bytes.indexOf(']', at) - at + 1);
    return bytes;
}

// The samples are written once for the whole suite and shared by its tests, which also put their
// own output in the same folder. Such output needs names that don't clash with a sample.
class PdfSamplesFromOutside : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sDir = new QTemporaryDir;
        QString error;
        sFiles = PdfSamples::write(sDir->path(), &error);
        ASSERT_FALSE(sFiles.isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the folder, with the samples and all that the
        // tests wrote there.
        delete sDir;
        sDir = nullptr;
    }
    static QString sample(const char* name) { return sDir->filePath(QString::fromLatin1(name) + ".pdf"); }
    static inline QTemporaryDir* sDir = nullptr;
    static inline QStringList sFiles;
};

}  // namespace

TEST_F(PdfSamplesFromOutside, CleanForQpdfAndPoppler) {
    // Four names, text, shapes, pictures and fonts, each with a "plain-" twin, make eight.
    ASSERT_EQ(sFiles.size(), 8);
    for (const QString& file : sFiles) {
        const SampleToolRun check = runSampleTool("qpdf", {"--check", file});
        EXPECT_EQ(check.exitCode, 0) << file.toStdString() << check.out.toStdString() << check.err.toStdString();
        const SampleToolRun text = runSampleTool("pdftotext", {file, "-"});
        EXPECT_EQ(text.exitCode, 0);
        // Poppler can report a damaged file on stderr and still exit with 0, so silence is checked
        // as well as the exit code.
        EXPECT_EQ(text.err, QByteArray()) << file.toStdString();
        const SampleToolRun render = runSampleTool("pdftoppm", {"-r", "36", file, sDir->filePath("probe")});
        EXPECT_EQ(render.err, QByteArray()) << file.toStdString();
        // Object 0 heads the free list of a PDF and can't hold resources; such a reference would
        // mean the number was written before it was given.
        EXPECT_FALSE(readBytes(file).contains("/Resources 0 0 R")) << file.toStdString();
    }
}

TEST_F(PdfSamplesFromOutside, TextFontsAndInformation) {
    const SampleToolRun text = runSampleTool("pdftotext", {sample("text"), "-"});
    // Only the start is compared, because pdftotext ends each page with a form feed.
    EXPECT_TRUE(QString::fromUtf8(text.out).startsWith(PdfSamples::sampleText())) << text.out.toStdString();

    const SampleToolRun info = runSampleTool("pdfinfo", {sample("text")});
    const QString infoText = QString::fromUtf8(info.out);
    EXPECT_TRUE(infoText.contains(QRegularExpression("Title: +" + QRegularExpression::escape(PdfSamples::sampleTitle()) + "\n")))
        << info.out.toStdString();
    EXPECT_TRUE(infoText.contains(QRegularExpression("CreationDate: +Tue Mar  5 13:07:09 2024 UTC")));
    EXPECT_TRUE(infoText.contains(QRegularExpression("ModDate: +Tue Mar  5 13:07:09 2024 UTC")));

    const SampleToolRun fonts = runSampleTool("pdffonts", {sample("fonts")});
    EXPECT_TRUE(fonts.out.contains("Times-Bold                           Type 1")) << fonts.out.toStdString();
    const QString ttf = PdfSamples::embeddedFontFile();
    // The skip leaves the test here, so the checks above count even without the font.
    if (ttf.isEmpty()) GTEST_SKIP() << "Liberation Sans is not installed";
    EXPECT_TRUE(QString::fromUtf8(fonts.out).contains(QRegularExpression("LiberationSans +TrueType +WinAnsi +yes")))
        << fonts.out.toStdString();
    // The embedded program is the file, byte for byte.
    const QRegularExpressionMatch m = QRegularExpression("/FontFile2 (\\d+) 0 R").match(QString::fromLatin1(readBytes(sample("fonts"))));
    ASSERT_TRUE(m.hasMatch());
    const SampleToolRun program = runSampleTool("qpdf", {"--show-object=" + m.captured(1), "--filtered-stream-data", sample("fonts")});
    EXPECT_EQ(program.out, readBytes(ttf));
}

TEST_F(PdfSamplesFromOutside, RenderedShapesAndPictures) {
    const QImage shapes = renderedPage(sample("shapes"), 1, sDir->filePath("shapes"));
    ASSERT_FALSE(shapes.isNull());
    // Image rows count down from the top, while PDF's own y axis runs up from the bottom.
    EXPECT_EQ(shapes.pixelColor(150, 125), QColor(255, 0, 0));    // inside the filled rectangle
    EXPECT_EQ(shapes.pixelColor(250, 125), QColor(255, 255, 255));   // beside it
    const QImage landscape = renderedPage(sample("shapes"), 2, sDir->filePath("landscape"));
    EXPECT_EQ(landscape.size(), QSize(842, 595));

    const QImage pictures = renderedPage(sample("pictures"), 1, sDir->filePath("pictures"));
    EXPECT_EQ(pictures.pixelColor(97, 225), QColor(0, 0, 255));
    EXPECT_EQ(pictures.pixelColor(147, 225), QColor(255, 255, 255));   // the clear half is paper

    // One image for the picture on both pages, another for its crop.
    const SampleToolRun list = runSampleTool("pdfimages", {"-list", sample("pictures")});
    QStringList objects;
    // The first two lines are headings. Once runs of blanks are collapsed, field 10, counted from
    // 0, is the object number.
    for (const QString& line : QString::fromUtf8(list.out).split('\n').mid(2))
        if (!line.trimmed().isEmpty()) objects << line.simplified().section(' ', 10, 10);
    EXPECT_EQ(objects.size(), 4) << list.out.toStdString();
    // Four placements but three objects: numbers such as 8, 9, 8, 10 would pass, with the first
    // and third the same image.
    EXPECT_EQ(QSet<QString>(objects.begin(), objects.end()).size(), 3) << list.out.toStdString();
    EXPECT_EQ(objects.value(0), objects.value(2));
}

TEST_F(PdfSamplesFromOutside, CompressionChangesNoStream) {
    for (const char* name : {"text", "shapes", "pictures", "fonts"}) {
        const QByteArray packed = qdfWithoutId(sample(name), sDir->filePath("a.qdf"));
        const QByteArray plain = qdfWithoutId(sDir->filePath(QString("plain-") + name + ".pdf"), sDir->filePath("b.qdf"));
        // Without this, two empty results would compare as equal.
        EXPECT_FALSE(packed.isEmpty());
        EXPECT_EQ(packed, plain) << name;
        // Page streams are compressed only when asked; pictures and font programs always are.
        EXPECT_TRUE(readBytes(sample(name)).contains("/Filter /FlateDecode  >> stream")) << name;
        // The two blanks before ">>" matter: this exact ending marks a page stream, so the
        // compressed pictures and fonts in a plain file don't match.
        EXPECT_FALSE(readBytes(sDir->filePath(QString("plain-") + name + ".pdf")).contains("/Filter /FlateDecode  >> stream")) << name;
    }
}
