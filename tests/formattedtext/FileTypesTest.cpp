// File kinds by extension, whole text files, and the hidden converter window with its
// two conversions to plain text.

#include "RtfSupport.h"
#include "formattedtext/FTConverterWindow.h"
#include "formattedtext/FTEditField.h"
#include "formattedtext/FTFileTypes.h"
#include "platform/TextEncoding.h"

#include <QTextEdit>
#include <sys/stat.h>

namespace {

// Runs the file helpers against real files and the two converters against short samples. The kind
// checks and the text reader are tried on files that exist, so makeFile writes one into the test's
// own temporary directory and hands back its path. Most tests walk a table of cases, and the case
// name is traced so that a failure tells which row it came from. The converter tests need no
// directory: they pass markup in and compare the plain text that comes out.
QString makeFile(const TestSupport::TempDir& dir, const QString& name, const QByteArray& bytes = "x") {
    const QString path = dir.file(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

}  // namespace

// This works on the name alone, so no file is needed. The case is kept ("report.final.RTF" gives
// "RTF"), and a leading dot counts like any other, so ".txt" gives "txt".
TEST(FileTypes, SuffixIsWhatFollowsTheLastDot) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("report.final.RTF"), QStringLiteral("RTF")},
        {QStringLiteral("README"), QString()},
        {QStringLiteral("name."), QString()},
        {QStringLiteral(".txt"), QStringLiteral("txt")},
        {QString(), QString()},
    };
    // A null and an empty QString compare equal, so "README" and "name." may answer with either.
    for (const auto& [name, suffix] : cases) EXPECT_EQ(FTUtilities::getSuffix(name), suffix) << name.toStdString();
}

TEST(FileTypes, KindsCompareTheLowerCasedExtensionExactly) {
    TestSupport::TempDir dir;
    struct Case {
        const char* name;
        bool picture;
        bool text;
    };
    // The near misses guard against a substring search: "pn" is part of "png", "tm" of "htm" and
    // "ext" of "text", yet none may match. "tif" is refused although "Tiff" is accepted.
    const Case cases[] = {
        {"a.png", true, false},   {"a.JPEG", true, false},  {"a.jpg", true, false},
        {"a.gif", true, false},   {"a.Tiff", true, false},  {"a.tif", false, false},
        {"a.pn", false, false},   {"a.bmp", false, false},  {"notes.htm", false, true},
        {"notes.text", false, true}, {"notes.RTF", false, true}, {"notes.md", false, false},
        {"notes.tm", false, false}, {"notes.ext", false, false}, {"notes", false, false},
        {"notes.", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeFile(dir, QString::fromLatin1(c.name));
        EXPECT_EQ(FTUtilities::isPictureFile(path), c.picture);
        EXPECT_EQ(FTUtilities::isTextfile(path), c.text);
    }
    // The extension comes back with its case kept; lower-casing belongs to the kind checks, which
    // accept "a.JPEG" above.
    EXPECT_EQ(FTUtilities::ExtractExtension(makeFile(dir, QStringLiteral("photo.JPG"))), QStringLiteral("JPG"));
    // No file, and a file that does not exist, have no kind.
    for (const QString& path : {QString(), dir.file(QStringLiteral("missing.png"))}) {
        EXPECT_EQ(FTUtilities::ExtractExtension(path), QString());
        EXPECT_FALSE(FTUtilities::isPictureFile(path));
        EXPECT_FALSE(FTUtilities::isTextfile(path));
    }
}

TEST(FileTypes, ReadTextFileDecodesUtf8ElseWindows1252) {
    TestSupport::TempDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // C3 A9 is a valid UTF-8 pair and gives é. In the third file E9 is followed by a space, which
    // UTF-8 does not allow, so the whole file is read as Windows-1252, where E9 is é and 80 is €.
    // The byte order mark is dropped and CR LF stays as it is. When editing, mind that a hex
    // escape swallows a following letter from a to f.
    const Case cases[] = {
        {"utf8.txt", QByteArray("caf\xC3\xA9\r\nna\xC3\xAFve"), QStringLiteral("café\r\nnaïve")},
        {"bom.txt", QByteArray("\xEF\xBB\xBFsans BOM"), QStringLiteral("sans BOM")},
        {"cp1252.txt", QByteArray("caf\xE9 \x80 5"), QStringLiteral("café € 5")},
        {"empty.txt", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content shows that the result is replaced, also for the empty file, which counts
        // as a success with empty text.
        QString text = QStringLiteral("before");
        EXPECT_TRUE(FTUtilities::readTextFile(makeFile(dir, QString::fromLatin1(c.name), c.bytes), text));
        EXPECT_EQ(text, c.text);
    }
}

TEST(FileTypes, ReadTextFileRefusesWhatIsNoSmallRegularFile) {
    TestSupport::TempDir dir;
    const QString fifo = dir.file(QStringLiteral("pipe.txt"));
    // Opening a pipe for reading normally blocks until a writer comes, so the reader has to refuse
    // it without waiting, or this test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = dir.file(QStringLiteral("large.txt"));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing gives the file its length without writing content. The block closes it before
        // it is read.
        ASSERT_TRUE(f.resize(FTUtilities::kMaxTextFileBytes + 1));
    }
    const QString justFits = dir.file(QStringLiteral("fits.txt"));
    {
        QFile f(justFits);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The limit is inclusive: exactly kMaxTextFileBytes is read, one byte more is refused.
        ASSERT_TRUE(f.resize(FTUtilities::kMaxTextFileBytes));
    }
    for (const QString& path : {QString(), dir.file(QStringLiteral("missing.txt")), dir.path(), fifo, large}) {
        QString text = QStringLiteral("unchanged");
        EXPECT_FALSE(FTUtilities::readTextFile(path, text)) << path.toStdString();
        // A refusal must leave the caller's text as it was.
        EXPECT_EQ(text, QStringLiteral("unchanged"));
    }
    QString text;
    EXPECT_TRUE(FTUtilities::readTextFile(justFits, text));
    // The file holds only zero bytes, and each decodes to one character, so the character count
    // equals the byte count.
    EXPECT_EQ(text.size(), FTUtilities::kMaxTextFileBytes);
}

// ---- the converter window ---------------------------------------------------------------------------

TEST(ConverterWindow, IsHiddenWithAnOpenField) {
    FTConverterWindow window;
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("FT Converter"));
    EXPECT_EQ(window.size(), QSize(300, 300));
    ASSERT_TRUE(window.Target());
    // Open and visible are separate states: the field must be open for use while neither it nor
    // its window is on the screen.
    EXPECT_TRUE(window.Target()->isOpen());
    EXPECT_FALSE(window.Target()->isVisible());
    EXPECT_EQ(window.Target()->geometry(), QRect(20, 14, 260, 103));
    EXPECT_EQ(window.Target()->DefaultFont(), QStringLiteral("Arial"));
    EXPECT_EQ(window.Target()->DefaultFontSize(), 12);
    EXPECT_TRUE(window.Target()->AllowPictures);
    EXPECT_FALSE(window.Target()->ShowPilcrows);
    ASSERT_TRUE(window.TargetTextArea());
    EXPECT_EQ(window.TargetTextArea()->geometry(), QRect(100, 154, 100, 100));
}

TEST(ConverterWindow, RtfAndXmlToPlainText) {
    // A paragraph break becomes a single carriage return. The space after a control word only ends
    // that word, so "a\tab b" gives a, tab, b with no space.
    EXPECT_EQ(FTUtilities::convertRTFToText("{\\rtf1\\ansi first\\par second}"), QStringLiteral("first\rsecond"));
    EXPECT_EQ(FTUtilities::convertRTFToText("{\\rtf1 a\\tab b}"), QStringLiteral("a\tb"));
    EXPECT_EQ(FTUtilities::convertRTFToText(rtfFixture(QStringLiteral("picture.rtf"))),
              QStringLiteral("Before   after\r"));
    EXPECT_EQ(FTUtilities::convertRTFToText(rtfFixture(QStringLiteral("cyrillic.rtf"))),
              QStringLiteral("Привет, мир\r"));

    FormattedText source;
    // A round trip: the text goes out as the document's XML and must come back with its break and
    // tab.
    source.setText(QStringLiteral("one\r\ttwo"));
    EXPECT_EQ(FTUtilities::convertXMLToText(source.getDoc()->getXML()), QStringLiteral("one\r\ttwo"));
    // Malformed XML has to end in an exception, of whatever type, not in an empty text.
    EXPECT_ANY_THROW(FTUtilities::convertXMLToText(QStringLiteral("<not closed")));
}
