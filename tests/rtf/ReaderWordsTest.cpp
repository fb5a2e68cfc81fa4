// Control words of the document body: one row per word and what it leaves in the state.

#include "RTFTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The semicolon right after "\colortbl" closes an empty entry 0, so index 1 is red and index 2 is
// blue. Index 3 lies past the end, which the "\cf3" row relies on.
const char kColours[] = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

// One table row. The check gets the last run that the input produced, and the label is printed
// when the check fails, since the lambda itself says nothing about which word broke.
struct StyleCase {
    QByteArray rtf;  // text "x" at the end carries the state
    std::function<bool(const RecordedRun&)> check;
    const char* what;
};

// Like StyleCase, but the check looks at the attributes recorded for the first paragraph instead
// of a run.
struct ParagraphCase {
    QByteArray rtf;  // ends with "x\par"
    std::function<bool(const RTFParagraphAttributes&)> check;
    const char* what;
};

// Parses with a fresh reader, so no state passes from one row to the next. Only the last run is
// returned because the words under test come before the final "x"; any earlier run is set-up.
// Input that gives no run yields a default RecordedRun, which avoids calling last() on an empty
// list.
RecordedRun lastRun(const QByteArray& rtf) {
    RecordingReader reader;
    reader.parse(rtf);
    const auto runs = reader.runs();
    return runs.isEmpty() ? RecordedRun() : runs.last();
}

}  // namespace

// Each word is judged by the state it leaves on the text behind it. Toggles go off only with the
// exact parameter 0: "\b2" and even "\b00" leave bold on. The parameter of "\super" is a switch as
// well, not a level, so "\super2" still gives level 1.
TEST(RTFReaderWords, CharacterFormatting) {
    // A QByteArray rather than the plain array, because two C strings cannot be joined with +.
    const QByteArray c(kColours);
    // "\fs" counts half points and rounds up: 24 gives 12, and 21 gives 10.5, so 11. The huge
    // value is first clamped to 2147483647, whose half rounds to 1073741824. Colour indexes 0 and
    // 3 both give black, while text with no colour word has no colour at all. An unknown font
    // number clears the font here: "\f7" does not keep the Arial set by "\f2".
    const StyleCase cases[] = {
        {"\\b x", [](auto& r) { return r.bold; }, "\\b"},
        {"\\b1 x", [](auto& r) { return r.bold; }, "\\b1"},
        {"\\b2 x", [](auto& r) { return r.bold; }, "\\b2"},
        {"\\b00 x", [](auto& r) { return r.bold; }, "\\b00"},
        {"\\b\\b0 x", [](auto& r) { return !r.bold; }, "\\b0"},
        {"\\i x", [](auto& r) { return r.italic; }, "\\i"},
        {"\\ul\\ul0 x", [](auto& r) { return !r.underline; }, "\\ul0"},
        {"\\ul\\ulnone x", [](auto& r) { return !r.underline; }, "\\ulnone"},
        {"\\strike x", [](auto& r) { return r.strike; }, "\\strike"},
        {"\\super x", [](auto& r) { return r.scriptLevel == 1; }, "\\super"},
        {"\\super2 x", [](auto& r) { return r.scriptLevel == 1; }, "\\super2"},
        {"\\super0 x", [](auto& r) { return r.scriptLevel == 0; }, "\\super0"},
        {"\\sub x", [](auto& r) { return r.scriptLevel == -1; }, "\\sub"},
        {"\\super\\nosupersub x", [](auto& r) { return r.scriptLevel == 0; }, "\\nosupersub"},
        {"\\fs24 x", [](auto& r) { return r.fontSize == 12; }, "\\fs24"},
        {"\\fs x", [](auto& r) { return r.fontSize == 0; }, "\\fs"},
        {"\\fs21 x", [](auto& r) { return r.fontSize == 11; }, "\\fs21"},
        {"\\fs99999999999 x", [](auto& r) { return r.fontSize == 1073741824; }, "\\fs clamped"},
        {c + "\\cf1 x", [](auto& r) { return r.textColor == Color(255, 0, 0); }, "\\cf1"},
        {c + "\\cf2 x", [](auto& r) { return r.textColor == Color(0, 0, 255); }, "\\cf2"},
        {c + "\\cf0 x", [](auto& r) { return r.textColor == Colors::Black; }, "\\cf0"},
        {c + "\\cf3 x", [](auto& r) { return r.textColor == Colors::Black; }, "\\cf3"},
        {c + "\\cb1 x", [](auto& r) { return r.backgroundColor == Color(255, 0, 0); }, "\\cb1"},
        {"x", [](auto& r) { return !r.textColor && !r.backgroundColor; }, "no colour"},
        {"\\b\\i\\cb1\\plain x", [](auto& r) { return !r.bold && !r.italic && !r.backgroundColor; }, "\\plain"},
        {"{\\fonttbl{\\f2 Arial;}}\\f2 x", [](auto& r) { return r.font == "Arial"; }, "\\f2"},
        {"{\\fonttbl{\\f2 Arial;}}\\f2\\f7 x", [](auto& r) { return r.font.isEmpty(); }, "\\f7 absent"},
        {"\\b\\deff0\\xyzzy12 x", [](auto& r) { return r.bold; }, "unknown words change nothing"},
    };
    // The label is streamed so that a failing row can be found; EXPECT lets the remaining rows
    // run.
    for (const StyleCase& k : cases) EXPECT_TRUE(k.check(lastRun(k.rtf))) << k.what;
}

// Paragraph measures come through as the numbers in the text, not halved as "\fs" is and not
// converted to inches. Whoever consumes the attributes has to do the conversion.
TEST(RTFReaderWords, ParagraphFormattingStaysInTwips) {
    // "\sl-360" gives 360, so the sign is dropped, and "\slmult2" does not change the number.
    // "\tqr" adds no stop of its own: only the two "\tx" positions are listed. A fresh document
    // starts as Left, but "\pard" resets to NoAlignment, so the two states can be told apart.
    // Values outside 32 bits are clamped to the nearest limit: 99999999999 becomes 2147483647 and
    // the negative one -2147483648.
    const ParagraphCase cases[] = {
        {"\\li720 x\\par", [](auto& p) { return p.leftMargin == 720; }, "\\li"},
        {"\\ri360 x\\par", [](auto& p) { return p.rightMargin == 360; }, "\\ri"},
        {"\\fi-360 x\\par", [](auto& p) { return p.firstIndent == -360; }, "\\fi"},
        {"\\sb120\\sa240 x\\par", [](auto& p) { return p.beforeSpace == 120 && p.afterspace == 240; }, "\\sb \\sa"},
        {"\\sl-360 x\\par", [](auto& p) { return p.lineSpacing == 360; }, "\\sl"},
        {"\\sl360\\slmult2 x\\par", [](auto& p) { return p.lineSpacing == 360; }, "\\slmult"},
        {"\\ql x\\par", [](auto& p) { return p.alignment == RTFUtilities::Left; }, "\\ql"},
        {"\\qc x\\par", [](auto& p) { return p.alignment == RTFUtilities::Center; }, "\\qc"},
        {"\\qr x\\par", [](auto& p) { return p.alignment == RTFUtilities::Right; }, "\\qr"},
        {"\\qj x\\par", [](auto& p) { return p.alignment == RTFUtilities::Full; }, "\\qj"},
        {"\\qf x\\par", [](auto& p) { return p.alignment == RTFUtilities::Full; }, "\\qf"},
        {"\\pagebb x\\par", [](auto& p) { return p.pageBreak; }, "\\pagebb"},
        {"\\tx720\\tqr\\tx1440 x\\par", [](auto& p) { return p.tabStops == QList<qint64>({720, 1440}); }, "\\tx"},
        {QByteArray(kColours) + "\\cbpat2 x\\par", [](auto& p) { return p.backgroundColor == Color(0, 0, 255); },
         "\\cbpat"},
        {"x\\par", [](auto& p) { return p.backgroundColor == Colors::White && p.alignment == RTFUtilities::Left; },
         "defaults"},
        {"\\qc\\li720\\tx9\\pard x\\par",
         [](auto& p) { return p.alignment == RTFUtilities::NoAlignment && p.leftMargin == 0 && p.tabStops.isEmpty(); },
         "\\pard"},
        {"\\li99999999999 x\\par", [](auto& p) { return p.leftMargin == 2147483647.0; }, "clamped up"},
        {"\\li-99999999999 x\\par", [](auto& p) { return p.leftMargin == -2147483648.0; }, "clamped down"},
    };
    for (const ParagraphCase& k : cases) {
        RecordingReader reader;
        reader.parse(k.rtf);
        // ASSERT leaves the test here, because first() must not be called on an empty list.
        ASSERT_FALSE(reader.paragraphs.isEmpty()) << k.what;
        EXPECT_TRUE(k.check(reader.paragraphs.first().attributes)) << k.what;
    }
}

// A page break belongs to one paragraph only: "\pagebb" marks the paragraph of "a", and its end
// resets the flag, so "b" does not start another page.
TEST(RTFReaderWords, ParagraphEndsClearThePageBreak) {
    RecordingReader reader;
    reader.parse("\\pagebb a\\par b\\line c");
    // "\line" is reported as "par" just like "\par". The last text has no closing word, so "end"
    // follows it without a "par".
    EXPECT_EQ(reader.events, QStringList({"start", "text:a", "par", "text:b", "par", "text:c", "end"}));
    EXPECT_TRUE(reader.paragraphs[0].attributes.pageBreak);
    EXPECT_FALSE(reader.paragraphs[1].attributes.pageBreak);
}

// The count of stops is capped so that input cannot grow the list without limit. Words beyond the
// cap are ignored and the paragraph itself is still delivered.
TEST(RTFReaderWords, TabStopsPerParagraphAreBounded) {
    QByteArray rtf;
    // Builds "\tx0\tx1...\tx999". The positions all differ, so a shorter list can only come from
    // the cap and not from merging equal stops.
    for (int i = 0; i < 1000; ++i) rtf += "\\tx" + QByteArray::number(i);
    RecordingReader reader;
    reader.parse(rtf + " x\\par");
    EXPECT_EQ(reader.paragraphs[0].attributes.tabStops.size(), RTFParagraphAttributes::kMaxTabStops);
}

TEST(RTFReaderWords, SpecialCharacters) {
    RecordingReader reader;
    // No spaces are needed between the words, since the next backslash ends each one, and the end
    // of the input ends the last. A space here would only be swallowed as a delimiter.
    reader.parse("\\tab\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\endash\\emdash\\emspace\\enspace\\qmspace");
    // The four quote words give the straight ASCII quotes ' and ", whereas bullet, dashes and wide
    // spaces give their Unicode characters.
    EXPECT_EQ(reader.text(), QStringLiteral("\t''\"\"\u2022\u2013\u2014\u2003\u2002\u2001"));
}

TEST(RTFReaderWords, PageSetupAndDroppedDestinations) {
    RecordingReader reader;
    // The maths group and the info group are skipped with everything nested in them. The "y"
    // matters: it follows the inner group's closing brace but is still inside "\mmath", so the
    // skipping must last until the outer brace. Text resumes with "b" and "c".
    reader.parse("{\\rtf1\\paperw11906\\paperh16838\\margl1134\\margr567\\margt100\\margb200 "
                 "a{\\mmath {\\mr x}y}b{\\info{\\title T}{\\author A}}c}");
    EXPECT_EQ(reader.text(), QStringLiteral("abc"));
    EXPECT_EQ(reader.document.pageWidth, 11906);
    EXPECT_EQ(reader.document.pageHeight, 16838);
    EXPECT_EQ(reader.document.leftMargin, 1134);
    EXPECT_EQ(reader.document.rightMargin, 567);
    EXPECT_EQ(reader.document.topMargin, 100);
    EXPECT_EQ(reader.document.bottomMargin, 200);

    // Without page words the document keeps its defaults in twips: 12240 by 15840 is 8.5 by 11
    // inches, and 1440 is a margin of one inch.
    RecordingReader blank;
    blank.parse("x");
    EXPECT_EQ(blank.document.pageWidth, 12240);
    EXPECT_EQ(blank.document.pageHeight, 15840);
    EXPECT_EQ(blank.document.leftMargin, 1440);
}

// Regression: "\deff" was ignored, so text without "\f" (most of a Word document's body
// after "\plain") came out in the editor's font instead of the document's.
TEST(RTFReaderWords, TheDefaultFontAppliesWhereNoOtherIsGiven) {
    // Three fonts for the rows below. The third one carries a character set, which is what the
    // byte decoding at the end of the test depends on.
    const char kTable[] = "{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}{\\f2\\fcharset204 Cyr;}}";
    // "\deff" stands before the font table, so its number cannot be turned into a name at the
    // point where it is read. "\f9" falls back to the default font because no such font exists; if
    // the default number is itself unknown, or absent, the font name stays empty.
    const struct { QByteArray rtf; const char* font; const char* what; } cases[] = {
        {QByteArray("{\\rtf1\\deff0") + kTable + "x}", "Times New Roman", "no \\f"},
        {QByteArray("{\\rtf1\\deff1") + kTable + "x}", "Arial", "\\deff1"},
        {QByteArray("{\\rtf1\\deff0") + kTable + "\\f1 x}", "Arial", "\\f given"},
        {QByteArray("{\\rtf1\\deff0") + kTable + "{\\f1 a}x}", "Times New Roman", "after the group of \\f1"},
        {QByteArray("{\\rtf1\\deff0") + kTable + "\\f1\\plain x}", "Times New Roman", "after \\plain"},
        {QByteArray("{\\rtf1\\deff0") + kTable + "\\f9 x}", "Times New Roman", "\\f of no font"},
        {QByteArray("{\\rtf1\\deff7") + kTable + "x}", "", "\\deff of no font"},
        {QByteArray("{\\rtf1") + kTable + "x}", "", "no \\deff"},
    };
    for (const auto& c : cases) EXPECT_EQ(lastRun(c.rtf).font, QString::fromUtf8(c.font)) << c.what;
    // The default font's character set decodes the text too.
    RecordingReader reader;
    // Bytes CF and F0 are the Cyrillic letters U+041F and U+0440 in windows-1251, but other
    // characters in windows-1252. No "\f" is given, so the right result shows that the charset was
    // taken from font 2 through "\deff2".
    reader.parse(QByteArray("{\\rtf1\\ansi\\deff2") + kTable + "\\'cf\\'f0}");
    EXPECT_EQ(reader.text(), QStringLiteral("\u041f\u0440"));
}

// Regression: marked text ("\highlight", and "\chcbpat" as word processors write shading)
// lost its colour.
TEST(RTFReaderWords, HighlightWordsGiveTheCharacterBackground) {
    const QByteArray c(kColours);
    // All these words feed the one background colour that "\cb" sets too, so repeating the same
    // index is harmless. Index 0 removes the background instead of giving black, which differs
    // from "\cf0". The last row checks that the closing brace restores the state from before the
    // group.
    const StyleCase cases[] = {
        {c + "\\highlight1 x", [](auto& r) { return r.backgroundColor == Color(255, 0, 0); }, "\\highlight1"},
        {c + "\\chcbpat2 x", [](auto& r) { return r.backgroundColor == Color(0, 0, 255); }, "\\chcbpat2"},
        {c + "\\chshdng0\\chcbpat1 \\cb1 x", [](auto& r) { return r.backgroundColor == Color(255, 0, 0); },
         "as the writer writes it"},
        {c + "\\highlight1\\highlight0 x", [](auto& r) { return !r.backgroundColor; }, "\\highlight0"},
        {c + "\\chcbpat1\\chcbpat0 x", [](auto& r) { return !r.backgroundColor; }, "\\chcbpat0"},
        {c + "{\\highlight1 a}x", [](auto& r) { return !r.backgroundColor; }, "ends with its group"},
    };
    for (const StyleCase& k : cases) EXPECT_TRUE(k.check(lastRun(k.rtf))) << k.what;
}

// Regression: a footnote's mark read as a plain digit and joined the word before it
// ("region1"). It reads as superscript digits, which stay a mark in plain text too.
TEST(RTFReaderWords, AFootnoteMarkStaysApartFromTheWordBeforeIt) {
    RecordingReader reader;
    // The body holds ten marks, so numbering reaches two digits. The "\chftn" inside a footnote is
    // dropped with the footnote's text and must not advance the count, or the second mark would
    // read as 3.
    reader.parse("{\\rtf1 region{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} A note.} and more"
                 "{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} B.}"
                 "{\\super\\chftn}{\\footnote x}{\\super\\chftn}{\\footnote x}{\\super\\chftn}{\\footnote x}"
                 "{\\super\\chftn}{\\footnote x}{\\super\\chftn}{\\footnote x}{\\super\\chftn}{\\footnote x}"
                 "{\\super\\chftn}{\\footnote x}{\\super\\chftn}{\\footnote x}.}");
    // Superscript 1, 2 and 3 are U+00B9, U+00B2 and U+00B3, while 0 and 4 to 9 sit in the block
    // from U+2070. The tenth mark is therefore U+00B9 followed by U+2070.
    EXPECT_EQ(reader.text(), QStringLiteral("region\u00b9 and more\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079"
                                            "\u00b9\u2070."));
    // Raised by its digits, not once more: the marks look like the text around them.
    EXPECT_EQ(reader.runs().size(), 1);
}
