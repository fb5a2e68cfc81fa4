// What one writer context and one named style write.

#include "RTFTestSupport.h"
#include "rtf/RTFContext.h"
#include "rtf/RTFKeyList.h"
#include "rtf/RTFStyles.h"
#include "rtf/RTFWriter.h"

#include <gtest/gtest.h>

namespace {

// A writer whose lists hold what the context uses, so lookups answer.
QByteArray rtfOf(const RTFContext& context, RTFWriter& writer) { return context.getRTF(writer); }

}  // namespace

// The order of the words is fixed by getRTF, not by the assignments: firstIndent is set first
// below and \fi still comes after \li and \ri.
TEST(RTFContext, WordsOfOneContext) {
    RTFWriter writer;
    writer.getRTF();  // numbers black 1 and the link colour 2
    // Lengths go from inches to twips at 1440 each, so 0.5 gives 720 and 0.1 gives 144. Line
    // spacing counts in lines of 240, so 1.5 gives \sl360 with \slmult1, and font sizes are
    // doubled to half-points. Spacing of zero or less and a negative font size write nothing.
    // Picture data takes the place of the text, and plain adds no word of its own.
    const struct { std::function<void(RTFContext&)> set; const char* rtf; } cases[] = {
        {[](RTFContext&) {}, ""},
        {[](RTFContext& c) { c.alignment = RTFUtilities::Full; }, "\\qj "},
        {[](RTFContext& c) { c.alignment = RTFUtilities::Center; }, "\\qc "},
        {[](RTFContext& c) { c.beforeSpace = 0; c.afterSpace = -1; c.lineSpacing = 0; }, ""},
        {[](RTFContext& c) { c.firstIndent = 0.5; c.leftMargin = -0.25; c.rightMargin = 1; }, "\\li-360 \\ri1440 \\fi720 "},
        {[](RTFContext& c) { c.lineSpacing = 1.5; c.beforeSpace = 0.1; }, "\\sb144 \\sl360 \\slmult1 "},
        {[](RTFContext& c) { c.fontSize = 12; }, "\\fs24 "},
        {[](RTFContext& c) { c.fontSize = -3; }, ""},
        {[](RTFContext& c) { c.setSuperscript(8); c.bold = true; }, "\\fs16 \\b \\super "},
        {[](RTFContext& c) { c.setSubscript(8); }, "\\fs16 \\sub "},
        {[](RTFContext& c) { c.addTabStop(0.5); c.addTabStop(1.0); }, "\\tx720 \\tx1440 "},
        {[](RTFContext& c) { c.pageBreak = true; c.text = "home"; }, "\\pagebb home"},
        {[](RTFContext& c) { c.pictData = "{\\pict}"; c.text = "t"; }, "{\\pict}"},
        {[](RTFContext& c) { c.italic = c.underline = c.strikeThrough = c.plain = true; }, "\\i \\ul \\strike "},
        {[](RTFContext& c) { c.useForegroundColor = true; c.useBackgroundColor = true; },
         "\\cf1 \\chshdng0\\chcbpat1 \\cb1 "},
        {[](RTFContext& c) { c.useParagraphBackgroundColor = true; }, "\\cbpat1 "},
        // A link's text keeps its own look inside the field's result.
        {[](RTFContext& c) { c.HyperLink = "http://h/"; c.bold = true; c.text = "Home"; },
         "{\\field{\\*\\fldinst{HYPERLINK \"http://h/\"}}{\\fldrslt \\b Home}}"},
        {[](RTFContext& c) { c.HyperLink = "http://h/"; c.setSuperscript(8); c.useBackgroundColor = true; c.text = "2"; },
         "{\\field{\\*\\fldinst{HYPERLINK \"http://h/\"}}{\\fldrslt \\fs16 \\chshdng0\\chcbpat1 \\cb1 \\super 2}}"},
        // Without text a link writes no field: readers would fill its empty result.
        {[](RTFContext& c) { c.HyperLink = "http://h/"; c.bold = true; }, "\\b "},
    };
    // A new context for each case keeps settings from leaking into the next; the writer is shared,
    // so the colour numbers stay the same.
    for (const auto& k : cases) {
        RTFContext context;
        k.set(context);
        EXPECT_EQ(rtfOf(context, writer), QByteArray(k.rtf)) << k.rtf;
    }
}

// A subcontext becomes a braced group behind the parent's own text, in the order of creation. One
// without text still writes its braces and attributes.
TEST(RTFContext, GroupsFollowTheirParagraph) {
    RTFWriter writer;
    writer.getRTF();
    RTFContext paragraph;
    paragraph.text = "p";
    paragraph.newSubcontext().text = "a";
    paragraph.newSubcontext().bold = true;
    EXPECT_EQ(paragraph.getRTF(writer), QByteArray("p{a}{\\b }"));
}

// Both searches go down into the subcontexts. A colour counts only when its flag is on, and its
// key is the three components joined by spaces; the parent and the group share 2 2 2, which is
// stored once.
TEST(RTFContext, CollectingColoursAndFonts) {
    RTFContext c;
    c.backgroundColor = Color(1, 1, 1);  // not used: its flag is off
    c.useForegroundColor = true;
    c.foregroundColor = Color(2, 2, 2);
    c.font = "F";
    RTFContext& g = c.newSubcontext();
    g.useForegroundColor = true;
    g.foregroundColor = Color(2, 2, 2);
    g.font = "G";
    RTFKeyList colours, fonts(true);
    c.findColors(colours);
    c.findFontNames(fonts);
    EXPECT_EQ(colours.keys(), QStringList({"2 2 2"}));
    EXPECT_EQ(fonts.keys(), QStringList({"F", "G"}));
}

TEST(RTFContext, CompareCopyAndDump) {
    RTFContext a, b;
    a.text = "long text";
    b.text = "other";
    a.leftMargin = 1;
    EXPECT_EQ(a.compare(b), 0);  // text and indents are not compared
    a.bold = true;
    EXPECT_EQ(a.compare(b), -1);
    RTFContext tab, letter;
    tab.text = "\t";
    letter.text = "a";
    letter.bold = true;
    // Next to a context that holds just a tab, a bold letter compares as equal, though a
    // difference in bold gave -1 above.
    EXPECT_EQ(tab.compare(letter), 0);
    b.font = "arial";
    a.font = "Arial";
    // The look is copied, here bold and font, but text and leftMargin stay with the target. They
    // need their own checks because compare ignores both.
    b.copyAttributes(a);
    EXPECT_EQ(b.compare(a), 0);
    EXPECT_EQ(b.text, QByteArray("other"));
    EXPECT_EQ(b.leftMargin, 0);
    EXPECT_TRUE(a.dump().startsWith("  bold\n  font = Arial\n  font size = 0\n"));
}

TEST(RTFStyles, CharacterWords) {
    RTFWriter writer;
    auto bold = std::make_shared<RTFCharacterStyle>("B");
    bold->setBold(true);
    bold->setItalic(true);
    bold->setUnderline(true);
    bold->setStrikeThrough(true);
    bold->setFontSize(11);
    bold->setTextColor(Color(255, 0, 0));
    writer.addCharacterStyle(bold);
    auto empty = std::make_shared<RTFCharacterStyle>("E");
    writer.addCharacterStyle(empty);
    // The style has to be added before this call, which numbers the colours: red becomes 2, and
    // getAttributes looks that number up.
    writer.getRTF();
    EXPECT_EQ(bold->getAttributes(writer), QByteArray("\\fs22 \\b \\i \\ul \\strike \\cf2 "));
    EXPECT_EQ(empty->getAttributes(writer), QByteArray());
    EXPECT_FALSE(empty->isBoldDefined());
}

TEST(RTFStyles, FromTheReadersAttributes) {
    RTFStyleAttributes attributes;
    attributes.textColor = Color(9, 9, 9);  // not used: no flag
    attributes.font.font = "Arial";
    attributes.fontSize = 10;
    const RTFCharacterStyle style(attributes);
    // Taken from the reader's record, bold counts as defined even when it is off, whereas a colour
    // is defined only if its use flag was set.
    EXPECT_TRUE(style.isBoldDefined());
    EXPECT_FALSE(style.getBold());
    EXPECT_FALSE(style.isTextColorDefined());
    EXPECT_FALSE(style.isBackgroundColorDefined());
    EXPECT_EQ(style.getFontName(), QStringLiteral("Arial"));
    EXPECT_TRUE(style.getStyleName().isEmpty());
}

TEST(RTFStyles, ParagraphWords) {
    // Here \fi comes before \li, unlike in a context. Alignments 0 and 4 both write \ql. A
    // paragraph background writes no word here, and neither does a space before of 0.
    const struct { std::function<void(RTFParagraphStyle&)> set; const char* rtf; } cases[] = {
        {[](RTFParagraphStyle&) {}, ""},
        {[](RTFParagraphStyle& s) { s.setAlignment(0); }, "\\ql "},
        {[](RTFParagraphStyle& s) { s.setAlignment(4); }, "\\ql "},
        {[](RTFParagraphStyle& s) { s.setLeftMargin(0.5); s.setFirstIndent(-0.25); }, "\\fi-360 \\li720 "},
        {[](RTFParagraphStyle& s) { s.setBeforeSpace(0); }, ""},
        {[](RTFParagraphStyle& s) { s.setLineSpacing(1.5); }, "\\sl360 \\slmult1 "},
        {[](RTFParagraphStyle& s) { s.setAlignment(2); s.setBold(true); }, "\\qc \\b "},
        {[](RTFParagraphStyle& s) { s.setParagraphBackgroundColor(Color(1, 2, 3)); }, ""},
    };
    for (const auto& k : cases) {
        RTFWriter writer;
        auto style = std::make_shared<RTFParagraphStyle>("P");
        k.set(*style);
        writer.addParagraphStyle(style);
        writer.getRTF();
        EXPECT_EQ(style->getAttributes(writer), QByteArray(k.rtf)) << k.rtf;
    }
}

// Text and background colours go into one list, so the same colour used as text in one style and
// as background in another is one key; a style without colours adds none.
TEST(RTFStyles, ColoursAreRegisteredOnce) {
    RTFKeyList colours;
    RTFCharacterStyle a("a"), b("b"), none("n");
    a.setTextColor(Color(1, 1, 1));
    b.setBackgroundColor(Color(1, 1, 1));
    a.findColors(colours);
    b.findColors(colours);
    none.findColors(colours);
    EXPECT_EQ(colours.count(), 1);
}
