// Documents go through the writer's calls and come back from the reader's events.

#include "RTFTestSupport.h"
#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriter.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// One run as handed to the writer. Defaults mean that the matching call is not made: size 0, an
// empty font or link, an unset colour. A run with a non-null picture is written as a picture and
// its text is ignored.
struct DocRun {
    QString text;
    bool bold = false, italic = false, underline = false, strike = false;
    qint64 size = 0;
    // Only the sign counts when writing: above 0 is superscript, below 0 subscript. The reader
    // answers with exactly 1 or -1, so those are the values to use here.
    int script = 0;
    std::optional<Color> fg, bg;
    QString font, link;
    QImage picture;
};

// Indents, spaces and tab stops are in inches, while spacing is in lines. The reader gives back
// twips, so the test converts before comparing: 0.5 inch is 720 and 1.5 lines are 360.
struct DocParagraph {
    RTFUtilities::RTFAlignment alignment = RTFUtilities::NoAlignment;
    double left = 0, right = 0, first = 0, before = 0, after = 0, spacing = 0;
    bool pageBreak = false;
    QList<double> tabs;
    QList<DocRun> runs;
};

DocRun run(const QString& text) {
    DocRun r;
    r.text = text;
    return r;
}

// Width and height differ, and one corner pixel has its own colour, so swapped sides or a flipped
// image would be noticed.
QImage smallPicture() {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgb(10, 200, 30));
    picture.setPixel(0, 0, qRgb(250, 250, 0));
    return picture;
}

// Bold, italic, underline, colours, sizes, scripts, tabs, tab stops, indents, a page
// break, a link, a picture, emoji, Cyrillic and the characters RTF escapes.
QList<DocParagraph> roundTripDocument() {
    QList<DocParagraph> doc;
    DocParagraph p1;
    p1.alignment = RTFUtilities::Center;
    p1.before = 0.1;
    p1.after = 0.05;
    p1.spacing = 1.5;
    p1.runs << run("Plain ");
    // The comma makes the second part act on the run just appended. Where a line appends two runs,
    // only the later one gets the formatting.
    p1.runs << run("bold"), p1.runs.last().bold = true;
    p1.runs << run(" ") << run("italic"), p1.runs.last().italic = true;
    p1.runs << run(" ") << run("under"), p1.runs.last().underline = true;
    p1.runs << run(" ") << run("struck"), p1.runs.last().strike = true;
    doc << p1;

    DocParagraph p2;
    p2.alignment = RTFUtilities::Left;
    p2.left = 0.5, p2.right = 0.25, p2.first = -0.25;
    p2.tabs = {1.0, 2.5};
    DocRun name = run("Name");
    name.font = "Liberation Sans", name.size = 14;
    p2.runs << name << run("\t");
    p2.runs << run("red"), p2.runs.last().fg = Color(255, 0, 0);
    p2.runs << run("\t");
    p2.runs << run("marked"), p2.runs.last().bg = Color(255, 255, 0);
    // A raised or lowered run needs a size as well, since write() passes it to setSuperscript or
    // setSubscript as the argument.
    p2.runs << run(" E=mc") << run("2"), p2.runs.last().script = 1, p2.runs.last().size = 8;
    p2.runs << run(" H") << run("2"), p2.runs.last().script = -1, p2.runs.last().size = 8;
    p2.runs << run("O");
    doc << p2;

    DocParagraph p3;
    p3.pageBreak = true;
    p3.alignment = RTFUtilities::Right;
    p3.runs << run("See the ");
    // The target contains "&" and braces on purpose: unescaped braces would open and close groups
    // in the RTF and break the nesting.
    p3.runs << run(QString::fromUtf8("Caf\u00e9 menu")), p3.runs.last().link = "https://example.com/menu?a=1&b={2}";
    // The link's underline, colour and font are stated on the run, because expected() copies these
    // fields and adds nothing for a link.
    p3.runs.last().underline = true, p3.runs.last().fg = Color(0, 0, 255), p3.runs.last().font = "Liberation Sans";
    p3.runs << run(" today.");
    doc << p3;

    DocParagraph p4;
    p4.alignment = RTFUtilities::Full;
    // The emoji lies outside the 16-bit range and is written as two halves, which the reader must
    // join again. The braces and the backslash are RTF syntax and have to come back as plain text.
    p4.runs << run(QString::fromUtf8("Emoji \U0001F600, \u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430, {}\\ and \u00e9 "));
    DocRun picture;
    picture.picture = smallPicture();
    p4.runs << picture;
    doc << p4;

    DocParagraph p5;
    p5.left = 1.0;
    p5.runs << run("The end.");
    doc << p5;
    return doc;
}

// Replays the document as writer calls. Page measures are in inches, so 8.5 becomes a width of
// 12240 twips and 0.75 a margin of 1080.
QByteArray write(const QList<DocParagraph>& doc) {
    RTFWriter w;
    w.setPageSize(8.5, 11);
    w.setDocumentMargins(1, 1, 0.75, 0.75);
    for (const DocParagraph& p : doc) {
        // Must come before the paragraph's other calls: they apply to the paragraph that is
        // current, and content given before the first one is lost.
        w.newParagraph();
        if (p.pageBreak) w.setPageBreak();
        w.setAlignment(p.alignment);
        w.setBeforeSpace(p.before);
        w.setAfterSpace(p.after);
        w.setLineSpacing(p.spacing);
        w.setLeftMargin(p.left);
        w.setRightMargin(p.right);
        w.setFirstIndent(p.first);
        for (const double tab : p.tabs) w.addTabStop(tab);
        for (const DocRun& r : p.runs) {
            // Each run gets a group of its own, so its formatting ends with endGroup() and the
            // next run starts plain.
            w.startGroup();
            if (!r.font.isEmpty()) w.setFont(r.font);
            // The script calls take the size themselves, so setFontSize is reached only for runs
            // on the baseline, and there only if a size is given.
            if (r.script > 0) w.setSuperscript(r.size);
            else if (r.script < 0) w.setSubscript(r.size);
            else if (r.size > 0) w.setFontSize(r.size);
            if (r.bold) w.setBold();
            if (r.italic) w.setItalic();
            if (!r.link.isEmpty()) w.setHyperLink(r.link);
            // Tests whether a colour is present, not its value, so black would be written too.
            if (r.bg) w.setBackgroundColor(*r.bg);
            if (r.strike) w.setStrikeThrough();
            if (r.underline) w.setUnderline();
            if (r.fg) w.setForegroundColor(*r.fg);
            if (r.picture.isNull()) w.setText(r.text);
            else w.setPicture(RTFUtilities::convertPNG(r.picture));
            w.endGroup();
        }
    }
    return w.getRTF();
}

// What the reader should give for a run: what was written, a link's look included.
RecordedRun expected(const DocRun& r) {
    RecordedRun e;
    e.text = r.text;
    e.link = r.link;
    e.bold = r.bold, e.italic = r.italic, e.underline = r.underline, e.strike = r.strike;
    e.fontSize = r.size, e.scriptLevel = r.script, e.font = r.font;
    e.textColor = r.fg, e.backgroundColor = r.bg;
    // Only the dimensions are compared run by run; the pixels are checked separately at the end of
    // the round trip.
    if (!r.picture.isNull()) e.picture = r.picture.size();
    return e;
}

// Joins neighbours that look alike, because the reader does not report a group boundary as such:
// "a" and "b", both plain, come back as one run "ab". Without this, the run counts would depend on
// how the document was cut up.
QList<RecordedRun> merged(const QList<RecordedRun>& runs) {
    QList<RecordedRun> out;
    for (const RecordedRun& r : runs) {
        if (!out.isEmpty() && out.last().sameLook(r)) out.last().text += r.text;
        else out << r;
    }
    return out;
}

// Compares field by field, so a failure names the attribute that was lost. The run's text
// identifies it, except when the text itself differs, where the paragraph's number is given.
void expectSameRun(const RecordedRun& a, const RecordedRun& b, int paragraph) {
    EXPECT_EQ(a.text, b.text) << paragraph;
    EXPECT_EQ(a.bold, b.bold) << a.text.toStdString();
    EXPECT_EQ(a.italic, b.italic) << a.text.toStdString();
    EXPECT_EQ(a.underline, b.underline) << a.text.toStdString();
    EXPECT_EQ(a.strike, b.strike) << a.text.toStdString();
    EXPECT_EQ(a.fontSize, b.fontSize) << a.text.toStdString();
    EXPECT_EQ(a.scriptLevel, b.scriptLevel) << a.text.toStdString();
    EXPECT_EQ(a.font, b.font) << a.text.toStdString();
    EXPECT_EQ(a.link, b.link) << a.text.toStdString();
    EXPECT_EQ(a.textColor, b.textColor) << a.text.toStdString();
    EXPECT_EQ(a.backgroundColor, b.backgroundColor) << a.text.toStdString();
    EXPECT_EQ(a.picture, b.picture) << a.text.toStdString();
}

}  // namespace

TEST(RTFRoundTrip, TheWritersDocumentComesBackUnchanged) {
    const QList<DocParagraph> doc = roundTripDocument();
    RecordingReader reader;
    reader.parse(write(doc));
    // The loop below indexes both lists with the same i, so a differing count has to stop the
    // test. The run counts are guarded in the same way.
    ASSERT_EQ(reader.paragraphs.size(), doc.size());
    for (int i = 0; i < doc.size(); ++i) {
        const DocParagraph& p = doc[i];
        const RTFParagraphAttributes& a = reader.paragraphs[i].attributes;
        EXPECT_EQ(a.alignment, p.alignment) << i;
        EXPECT_EQ(a.leftMargin, RTFUtilities::inchesToTWIPS(p.left)) << i;
        EXPECT_EQ(a.rightMargin, RTFUtilities::inchesToTWIPS(p.right)) << i;
        EXPECT_EQ(a.firstIndent, RTFUtilities::inchesToTWIPS(p.first)) << i;
        EXPECT_EQ(a.beforeSpace, RTFUtilities::inchesToTWIPS(p.before)) << i;
        EXPECT_EQ(a.afterspace, RTFUtilities::inchesToTWIPS(p.after)) << i;
        // A single line is 240 twips, so a spacing of 1.5 is read as 360 and an unset spacing as
        // 0.
        EXPECT_EQ(a.lineSpacing, p.spacing * 240) << i;
        EXPECT_EQ(a.pageBreak, p.pageBreak) << i;
        QList<qint64> tabs;
        for (const double t : p.tabs) tabs << RTFUtilities::inchesToTWIPS(t);
        EXPECT_EQ(a.tabStops, tabs) << i;

        QList<RecordedRun> want;
        for (const DocRun& r : p.runs) want << expected(r);
        want = merged(want);
        const QList<RecordedRun>& got = reader.paragraphs[i].runs;
        ASSERT_EQ(got.size(), want.size()) << i;
        for (int k = 0; k < want.size(); ++k) expectSameRun(got[k], want[k], i);
    }
    ASSERT_EQ(reader.pictures.size(), 1);
    // Checks the marked corner and the opposite one, which holds the fill colour.
    EXPECT_EQ(reader.pictures[0].pixel(0, 0), qRgb(250, 250, 0));
    EXPECT_EQ(reader.pictures[0].pixel(2, 1), qRgb(10, 200, 30));
    EXPECT_EQ(reader.document.topMargin, 1080);
    EXPECT_EQ(reader.document.pageWidth, 12240);
}

TEST(RTFRoundTrip, TheWrittenTextIsTheCheckedFixture) {
    // written.rtf was opened once in LibreOffice (see data/README.md); a change of the
    // writer's output shows here and asks for that check again.
    const QByteArray rtf = write(roundTripDocument());
    const QByteArray fixture = readFixture("written.rtf");
    // On a mismatch the new bytes go to the temporary directory, ready to be opened and compared;
    // the fixture itself is left alone.
    if (rtf != fixture) {
        QFile out(QDir::temp().filePath("written.rtf"));
        if (out.open(QIODevice::WriteOnly)) out.write(rtf);
        ADD_FAILURE() << "writer output differs from data/written.rtf; the new output is in "
                      << out.fileName().toStdString();
    }
    // Tabs and line feeds are removed first, so the check does not depend on how the writer lays
    // out its output.
    EXPECT_TRUE(QByteArray(rtf).replace("\t", "").replace("\n", "").contains("\\pagebb ")) << "page break";
    // The cast is needed where char is signed: byte E9 would be negative there and pass as less
    // than 0x80.
    for (const char c : rtf) EXPECT_TRUE(uchar(c) < 0x80) << "7-bit output";
}

TEST(RTFRoundTrip, LibreOfficeReadsTheSameLines) {
    // written.txt is LibreOffice's plain text of written.rtf.
    QString text = QString::fromUtf8(readFixture("written.txt"));
    // A byte order mark, carriage returns and trailing empty lines belong to the text export and
    // not to the document, so they go before the comparison. Empty lines in the middle stay, since
    // they stand for paragraphs.
    text.remove(QChar(0xFEFF));
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) line.remove(u'\r');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    RecordingReader reader;
    reader.parse(readFixture("written.rtf"));
    QStringList ours;
    // One line per paragraph, with its runs joined. Picture runs add nothing, as they have no
    // counterpart in plain text; a run without a picture has an invalid QSize.
    for (const auto& p : reader.paragraphs) {
        QString line;
        for (const auto& r : p.runs)
            if (!r.picture.isValid()) line += r.text;
        ours << line;
    }
    EXPECT_EQ(lines, ours);
}
