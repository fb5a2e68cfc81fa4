// The writer's document frame, its routing of calls and its escaping.

#include "RTFTestSupport.h"
#include "rtf/RTFStyles.h"
#include "rtf/RTFWriter.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// Entry 0 is empty, so black is number 1 and the blue for links number 2. Both are present even if
// the document uses no colour.
const QByteArray kColourTable = "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}";
// The setup written when no page call was made, in twips: margins of one inch on a page of 8.5 by
// 11.
const QByteArray kPageSetup = "\\margl1440 \\margr1440 \\margt1440 \\margb1440 \\paperw12240 \\paperh15840 ";

}  // namespace

TEST(RTFWriter, AnEmptyDocument) {
    RTFWriter w;
    // The frame is complete without any content: the font table is written even when empty, and
    // the page setup always follows the colours.
    EXPECT_EQ(w.getRTF(), "{\\rtf1 \\ansi \\deff0 {\\fonttbl }" + kColourTable + kPageSetup + "}");
}

TEST(RTFWriter, OneParagraphWithOneRun) {
    RTFWriter w;
    w.newParagraph();
    w.startGroup();
    w.setFont("Arial");
    w.setText(u"Hi");
    w.endGroup();
    // Font 0 is the default font ("\\deff0"); without one the fonts count from 1.
    EXPECT_EQ(w.getRTF(), "{\\rtf1 \\ansi \\deff0 {\\fonttbl {\\f1\\fnil Arial;}}" + kColourTable + kPageSetup +
                              "{\\pard {\\f1 Hi}}}");
    EXPECT_EQ(w.getFontNumber("arial"), QByteArray("\\f1"));  // font names ignore letter case
    EXPECT_EQ(w.GetHyperLinkColorNumber(), QByteArray("2"));
    EXPECT_THROW(w.getFontNumber("Courier"), KeyNotFoundException);
}

// "\par" goes inside the group of each paragraph that has a successor. The last one ends with the
// document, so no empty paragraph is added when the text is read.
TEST(RTFWriter, EveryParagraphButTheLastEndsWithPar) {
    RTFWriter w;
    w.newParagraph();
    w.setText(u"a");
    w.newParagraph();
    w.setText(u"b");
    EXPECT_TRUE(w.getRTF().endsWith("{\\pard a\\par}{\\pard b}}"));
}

TEST(RTFWriter, ColoursAndFontsAreNumberedInTheOrderOfFirstUse) {
    RTFWriter w;
    // A font set before any paragraph becomes the default and takes number 0, so the runs' fonts
    // start at 1.
    w.setFont("Default");
    w.newParagraph();
    // "Zed" comes twice but gets a single entry, number 1. The colours follow the fixed black:
    // (9,9,9) is 2, blue is 3 and (1,2,3) is 4. Blue was used by a run before the link colour was
    // needed, so links share number 3 instead of adding an entry.
    for (const auto& [font, colour] : {std::pair{"Zed", Color(9, 9, 9)}, {"Alpha", Color(0, 0, 255)},
                                       {"Zed", Color(1, 2, 3)}}) {
        w.startGroup();
        w.setFont(font);
        w.setForegroundColor(colour);
        w.setText(u"x");
        w.endGroup();
    }
    const QByteArray rtf = w.getRTF();
    EXPECT_TRUE(rtf.contains("{\\fonttbl {\\f0\\fnil Default;}{\\f1\\fnil Zed;}{\\f2\\fnil Alpha;}}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red0\\green0\\blue0;\\red9\\green9\\blue9;\\red0\\green0\\blue255;"
                             "\\red1\\green2\\blue3;}"))
        << rtf.constData();
    EXPECT_EQ(w.GetHyperLinkColorNumber(), QByteArray("3"));  // pure blue is in the table once
    EXPECT_EQ(w.getFontNumber("Default"), QByteArray("\\f0"));
    // getRTF() can be called repeatedly: a call must not leave entries in the tables that would
    // renumber the next one.
    EXPECT_EQ(rtf, w.getRTF());  // the same calls give the same text
}

// Regression: without a default font, "\\deff0" named the first run's font, so a reader
// that honours it gave that font to every run written without one.
TEST(RTFWriter, TextWithoutAFontReadsBackWithoutOne) {
    RTFWriter w;
    w.newParagraph();
    w.startGroup(), w.setFont("Liberation Serif"), w.setText(u"serif"), w.endGroup();
    // This run has no setFont. Its name must read back empty, which holds only if "\deff0" points
    // to no entry, with "Liberation Serif" numbered 1.
    w.startGroup(), w.setText(u"plain"), w.endGroup();
    RecordingReader r;
    r.parse(w.getRTF());
    const auto runs = r.runs();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].font, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(runs[1].font, QString());
}

// Style 0 is the one a paragraph without "\\s" is in: only the style named normal holds it,
// so that no other style takes over every unstyled paragraph when the text is read.
TEST(RTFWriter, Stylesheet) {
    // The three cases are no normal style, one that exists and one that is not registered. An
    // unknown name behaves like none, so numbering starts at 1. Paragraph and character styles
    // share one sequence, which is why "Strong" moves from 3 to 2 when "Quote" takes 0.
    const struct {
        const char* normal;
        const char* sheet;
        const char* paragraph;
    } cases[] = {
        {"", "{\\stylesheet {\\s1 \\qc Body;}{\\s2 Quote\\'3B \\{odd\\};}{\\*\\cs3 \\additive \\b \\cf2 Strong;}}",
         "{\\pard \\s1 \\qc \\cs3 \\b \\cf2 t}"},
        {"QUOTE; {odd}",
         "{\\stylesheet {\\s0 Quote\\'3B \\{odd\\};}{\\s1 \\qc Body;}{\\*\\cs2 \\additive \\b \\cf2 Strong;}}",
         "{\\pard \\s1 \\qc \\cs2 \\b \\cf2 t}"},
        {"missing", "{\\stylesheet {\\s1 \\qc Body;}{\\s2 Quote", "{\\pard \\s1 \\qc \\cs3 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.normal);
        RTFWriter w;
        auto body = std::make_shared<RTFParagraphStyle>("Body");
        body->setAlignment(2);
        // The semicolon ends a name in the stylesheet, so it is written as \'3B, and the braces
        // are escaped as in text.
        auto quote = std::make_shared<RTFParagraphStyle>("Quote; {odd}");
        auto strong = std::make_shared<RTFCharacterStyle>("Strong");
        strong->setBold(true);
        // Red is the first colour after the fixed black, hence "\cf2" in the expected text.
        strong->setTextColor(Color(255, 0, 0));
        w.addParagraphStyle(body);
        w.addParagraphStyle(quote);
        w.addCharacterStyle(strong);
        w.setNormalParagraphStyle(QString::fromUtf8(c.normal));
        w.newParagraph();
        // Styles are found regardless of letter case. The paragraph gets the style's number and
        // also its formatting words, so a reader that ignores stylesheets still shows the right
        // look.
        w.setParagraphStyle("body");
        w.setCharacterStyle("STRONG");
        w.setText(u"t");
        const QByteArray rtf = w.getRTF();
        EXPECT_TRUE(rtf.contains(c.sheet)) << rtf.constData();
        EXPECT_TRUE(rtf.contains(c.paragraph)) << rtf.constData();
        // An unknown style gives an empty result, whereas getFontNumber throws for an unknown
        // font.
        EXPECT_EQ(w.getCharacterStyle("Nothing"), QByteArray());
    }

    RTFWriter plain;
    EXPECT_FALSE(plain.getRTF().contains("stylesheet"));
}

// Groups do not nest: starting one while another is open closes the first. The paragraph's own
// content is kept apart and written ahead of its groups, so "para" comes first in the output
// although it was set after "second".
TEST(RTFWriter, GroupsAndTheirContexts) {
    RTFWriter w;
    w.newParagraph();
    w.startGroup();
    w.setBold();
    w.startGroup();  // beside the first, not inside it
    w.setText(u"second");
    w.endGroup();
    w.setText(u"para");
    w.startGroup();
    w.setItalic();
    w.newParagraph();  // closes the open group
    w.setText(u"next");
    EXPECT_TRUE(w.getRTF().endsWith("{\\pard para{\\b }{second}{\\i }\\par}{\\pard next}}"));
}

TEST(RTFWriter, CallsBeforeTheFirstParagraphAreNoContent) {
    RTFWriter w;
    w.setBold();
    w.setText(u"invisible");
    // Only from here on is there a paragraph to hold content. The earlier bold and text leave no
    // trace, not even on "seen".
    w.newParagraph();
    w.setText(u"seen");
    EXPECT_TRUE(w.getRTF().endsWith(kPageSetup + "{\\pard seen}}"));
}

TEST(RTFWriter, TextEscaping) {
    const struct { const char16_t* text; const char* rtf; } cases[] = {
        {u"\\{}", "\\\\\\{\\}"},
        {u"\u00ff\u00e9", "\\'FF\\'E9"},
        {u"\u0100\u7fff\u8000\uffff", "\\uc0\\u256 \\uc0\\u32767 \\uc0\\u-32768 \\uc0\\u-1 "},
        {u"\U0001F600", "\\uc0\\u-10179 \\uc0\\u-8704 "},   // two halves
        {u"a\tb", "a\\tab b"},                              // a tab as the format's word
        {u"\r\n\x01", "\\'0D\\'0A\\'01"},                     // line ends survive as bytes
        {u"\u0080\u009f", "\\uc0\\u128 \\uc0\\u159 "},         // not windows-1252 bytes
        {u";\"", ";\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RTFWriter::escapeText(QString::fromUtf16(c.text)), QByteArray(c.rtf)) << c.rtf;
    // In a name the semicolon is escaped too, while the last row above shows that ordinary text
    // leaves it alone.
    EXPECT_EQ(RTFWriter::escapeName(u"a;b\\"), QByteArray("a\\'3Bb\\\\"));
    // The target stands in quotes within the field, so a quote inside it would end it early; %22
    // is its URL form.
    EXPECT_EQ(RTFWriter::escapeLinkTarget(u"http://x/?q=\"a\"&b={1}"), QByteArray("http://x/?q=%22a%22&b=\\{1\\}"));
}

TEST(RTFWriter, NumbersDoNotFollowTheUsersLocale) {
    // Builds the same document each time from fractional values, which is where a decimal comma or
    // a grouping mark could slip in.
    const auto write = [] {
        RTFWriter w;
        w.setPageSize(8.27, 11.69);
        w.setDocumentMargins(0.75, 0.75, 0.5, 0.5);
        w.newParagraph();
        w.setLineSpacing(1.2345);
        w.setLeftMargin(0.5);
        w.addTabStop(1.25);
        w.setText(u"x");
        return w.getRTF();
    };
    const QByteArray plain = write();
    // 1.2345 lines times 240 is 296.28, cut to 296. The page width of 8.27 inches is 11908.8
    // twips, cut to 11908.
    EXPECT_TRUE(plain.contains("\\sl296 \\slmult1 ")) << plain.constData();
    EXPECT_TRUE(plain.contains("\\paperw11908 ")) << plain.constData();
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a string, because the buffer that setlocale returns may be overwritten by the
    // next call.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    // Qt's default locale and the C library's are separate, so both are switched. If the system
    // lacks this one, setlocale changes nothing and only the Qt side is exercised.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const QByteArray german = write();
    // Both locales are restored before the comparison, since they are process-wide and would
    // affect later tests.
    std::setlocale(LC_ALL, savedC.c_str());
    QLocale::setDefault(saved);
    EXPECT_EQ(german, plain);
}
