// The parse loop: groups, ignorable groups, control symbols, decoding of text, hex runs
// and Unicode runs.

#include "RTFTestSupport.h"

#include <gtest/gtest.h>

namespace {

QStringList eventsOf(const QByteArray& rtf) {
    RecordingReader reader;
    reader.parse(rtf);
    return reader.events;
}

QString textOf(const QByteArray& rtf) {
    RecordingReader reader;
    reader.parse(rtf);
    return reader.text();
}

}  // namespace

TEST(RTFReaderLoop, EmptyTextStartsAndEnds) {
    EXPECT_EQ(eventsOf(""), QStringList({"start", "end"}));
}

TEST(RTFReaderLoop, GroupsRestoreCharacterAndParagraphState) {
    RecordingReader reader;
    reader.parse("{\\rtf1 {\\b\\qc bold} plain\\par}");
    ASSERT_EQ(reader.paragraphs.size(), 1);
    const auto& runs = reader.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].text, QStringLiteral("bold"));
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[1].text, QStringLiteral(" plain"));
    EXPECT_FALSE(runs[1].bold);
    EXPECT_EQ(reader.paragraphs[0].attributes.alignment, RTFUtilities::Left);
}

TEST(RTFReaderLoop, PardResetsParagraphFormattingOnlyAndPlainCharacterFormattingOnly) {
    RecordingReader reader;
    reader.parse("\\b\\qc\\li720 a\\pard b\\par\\qr\\plain c\\par");
    ASSERT_EQ(reader.paragraphs.size(), 2);
    const auto runs = reader.runs();
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[0].text, QStringLiteral("ab"));  // still bold after \pard
    EXPECT_EQ(reader.paragraphs[0].attributes.alignment, RTFUtilities::NoAlignment);
    EXPECT_EQ(reader.paragraphs[0].attributes.leftMargin, 0);
    EXPECT_FALSE(runs[1].bold);
    EXPECT_EQ(reader.paragraphs[1].attributes.alignment, RTFUtilities::Right);  // \plain keeps it
}

TEST(RTFReaderLoop, TheLastParagraphKeepsItsFormattingAfterItsGroupCloses) {
    RecordingReader reader;
    reader.parse("{\\rtf1 {\\pard \\qc \\li720 \\tx360 centred\\par}{\\pard \\qr \\sb120 last}}");
    ASSERT_EQ(reader.paragraphs.size(), 2);
    EXPECT_EQ(reader.paragraphs[0].attributes.alignment, RTFUtilities::Center);
    EXPECT_EQ(reader.paragraphs[0].attributes.leftMargin, 720);
    EXPECT_EQ(reader.paragraphs[0].attributes.tabStops, QList<qint64>({360}));
    EXPECT_EQ(reader.paragraphs[1].attributes.alignment, RTFUtilities::Right);
    EXPECT_EQ(reader.paragraphs[1].attributes.beforeSpace, 120);
}

TEST(RTFReaderLoop, IgnorableGroupsAreSkippedWhole) {
    EXPECT_EQ(eventsOf("a{\\*\\generator x\\{y\\~z{\\b q}}b"),
              QStringList({"start", "text:a", "text:b", "end"}));
    EXPECT_EQ(textOf("{\\*\\unknown {{deep}} text}after"), QStringLiteral("after"));
}

TEST(RTFReaderLoop, ControlSymbols) {
    EXPECT_EQ(eventsOf("a\\~b\\_c\\-d\\\\\\{\\}\\|"),
              QStringList({"start", "text:a", "nbsp", "text:b", "nbhyphen", "text:c", "hyphen", "text:d",
                           "esc:\\", "esc:{", "esc:}", "end"}));
    // A backslash before a line end is a paragraph end, for LF and CR alike.
    EXPECT_EQ(eventsOf("a\\\nb\\\r\nc"),
              QStringList({"start", "text:a", "par", "text:b", "par", "text:c", "end"}));
}

TEST(RTFReaderLoop, ExcessClosingBracesStillEnd) {
    RecordingReader reader;
    reader.parse("a}}b");
    EXPECT_EQ(reader.text(), QStringLiteral("ab"));
    EXPECT_EQ(reader.ends, 1);
}

TEST(RTFReaderText, HexRunsAreOneSegment) {
    EXPECT_EQ(eventsOf("\\ansi \\'e9\\'e8"), QStringList({"start", "text:\u00e9\u00e8", "end"}));
    EXPECT_EQ(eventsOf("\\ansi \\'e9x\\'e8"),
              QStringList({"start", "text:\u00e9", "text:x", "text:\u00e8", "end"}));
    // A multi-byte character written as escapes decodes whole.
    EXPECT_EQ(textOf("{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 \\'82\\'a0"), QStringLiteral("\u3042"));
}

TEST(RTFReaderText, CharacterSetsAndCodePagesPickTheEncoding) {
    const struct { const char* rtf; const char* text; } cases[] = {
        {"\\'e9", "\u00e9"},                                           // windows-1252 without any word
        {"\\ansi\\ansicpg1251 \\'cf", "\u041f"},
        {"\\ansi\\ansicpg99999 \\'e9", "\u00e9"},                      // no converter: windows-1252
        {"\\mac \\'8e", "\u00e9"},
        {"\\pc \\'82", "\u00e9"},
        {"\\pca \\'82", "\u00e9"},
        {"\\ansicpg1251 \\pc \\'cf", "\u041f"},                         // \ansicpg decides over \pc
        {"{\\fonttbl{\\f1\\fcharset204 R;}}\\f1 \\'cf\\'f0\\'e8", "\u041f\u0440\u0438"},
        {"{\\fonttbl{\\f1\\fcharset238 E;}}\\f1 \\'b9", "\u0105"},
        {"{\\fonttbl{\\f1\\fcharset999 X;}}\\f1 \\'e9", "\u00e9"},
        {"\\ansicpg1251{\\fonttbl{\\f1\\fcharset999 X;}}\\f1 \\'cf", "\u041f"},  // through \ansicpg
        {"\\ansicpg1251{\\fonttbl{\\f1\\fcharset0 X;}}\\f1 \\'cf", "\u00cf"},    // 0 is windows-1252
        {"{\\fonttbl{\\f1\\fcharset161 G;}}\\f1 \\'e1", "\u03b1"},
        {"{\\fonttbl{\\f1\\fcharset162 T;}}\\f1 \\'fd", "\u0131"},
        {"{\\fonttbl{\\f1\\fcharset177 H;}}\\f1 \\'e0", "\u05d0"},
        {"{\\fonttbl{\\f1\\fcharset178 A;}}\\f1 \\'c7", "\u0627"},
        {"{\\fonttbl{\\f1\\fcharset186 B;}}\\f1 \\'e0", "\u0105"},
        {"{\\fonttbl{\\f1\\fcharset222 T;}}\\f1 \\'a1", "\u0e01"},
        {"{\\fonttbl{\\f1\\fcharset129 K;}}\\f1 \\'b0\\'a1", "\uac00"},
        {"{\\fonttbl{\\f1\\fcharset134 C;}}\\f1 \\'c4\\'e3", "\u4f60"},
        {"{\\fonttbl{\\f1\\fcharset136 C;}}\\f1 \\'a7\\'41", "\u4f60"},
        {"{\\fonttbl{\\f1\\fcharset77 M;}}\\f1 \\'8e", "\u00e9"},
        {"{\\fonttbl{\\f1\\fcharset89 M;}}\\f1 \\'80", "\u0410"},       // Mac Cyrillic
        {"{\\fonttbl{\\f1\\fcharset1 D;}}\\ansicpg1253 \\f1 \\'e1", "\u03b1"},  // DEFAULT: the code page
        {"\\ansicpg1251 \\'cf\\'ff\\'98", "\u041f\u044f\ufffd"},         // no byte is dropped
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(RTFReaderText, UnicodeRuns) {
    const struct { const char* rtf; QStringList events; } cases[] = {
        {"\\u8364\\'80", {"text:\u20ac"}},
        {"\\u8364?\\u8364?", {"text:\u20ac\u20ac"}},
        {"\\u-4064?", {"text:\uf020"}},
        {"\\uc0\\u-10179 \\uc0\\u-8704 ", {"text:\U0001F600"}},            // halves joined
        {"\\u55357?\\u56832?", {"text:\U0001F600"}},
        {"\\u55357?x", {"text:\ufffd", "text:x"}},                         // a lone high half
        {"\\u56832?", {"text:\ufffd"}},
        {"\\u-1?", {"text:\uffff"}},
        {"\\u99999?", {"text:\U0001869F"}},
        {"\\u-2147483648?", {"text:\ufffd"}},
        {"\\uc2\\u233\\par\\'e9x", {"text:\u00e9", "text:x"}},              // a word and an escape as fallback
        {"\\uc3\\u233 abcdef", {"text:\u00e9", "text:def"}},               // the rest of a run follows
        {"\\u233{\\b x}", {"text:\u00e9", "text:x"}},                      // a brace ends the fallback
        {"\\uc0\\u233 abc", {"text:\u00e9", "text:abc"}},
    };
    for (const auto& c : cases) {
        QStringList expected = c.events;
        expected.prepend("start");
        expected.append("end");
        EXPECT_EQ(eventsOf(c.rtf), expected) << c.rtf;
    }
}

TEST(RTFReaderText, TheRestOfAPartlySkippedRunKeepsTheState) {
    RecordingReader reader;
    reader.parse("{\\b\\uc1\\u233 xyz}plain");
    const auto runs = reader.runs();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].text, QStringLiteral("\u00e9yz"));
    EXPECT_TRUE(runs[0].bold);
    EXPECT_FALSE(runs[1].bold);
}

TEST(RTFReaderText, AGroupCountsTheSkipCount) {
    // "\uc" belongs to the character state: it ends with its group.
    EXPECT_EQ(textOf("{\\uc2 \\u233 ab}\\u233 cd"), QStringLiteral("\u00e9\u00e9d"));
}

// Regression: bullets that symbol fonts draw at private-use code points ("\u61623", Word's
// list bullet, and bytes of a Symbol or Wingdings font) showed as empty boxes.
TEST(RTFReaderText, SymbolFontBulletsBecomeTheBulletsTheyShow) {
    const char kFonts[] = "{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2 Wingdings;}}";
    const struct { const char* body; const char* text; } cases[] = {
        {"\\u61623?", "\u2022"},                       // U+F0B7 in any font: the Symbol bullet
        {"\\u-3913?", "\u2022"},                       // the same written negative
        {"\\u61589?", "\u2022"},                       // U+F095: windows-1252's bullet byte
        {"\\f1 \\u61623\\'b7", "\u2022"},
        {"\\f1 \\'b7", "\u2022"},                      // the byte in the Symbol font
        {"\\f2 \\'a7", "\u25aa"},                      // Wingdings' small square
        {"\\f2 \\u61607?", "\u25aa"},
        {"\\f2 \\u61656?\\u61692?", "\u27a2\u2714"},   // arrowhead, check mark
        {"\\f0 \\'b7", "\u00b7"},                      // a middle dot in an ordinary font stays one
        {"\\f0 \\u61472?", "\uf020"},                  // a private-use character that is no bullet
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(QByteArray("{\\rtf1\\ansi") + kFonts + c.body + "}"), QString::fromUtf8(c.text)) << c.body;
}

// Regression: "\ansicpg1200" (UTF-16) decoded the ASCII bytes of the text in pairs.
TEST(RTFReaderText, ACodePageThatDoesNotReadAsciiIsIgnored) {
    const struct { const char* rtf; const char* text; } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1200 utf16 A \\'e9}", "utf16 A \u00e9"},
        {"{\\rtf1\\ansi\\ansicpg1201 utf16 A \\'e9}", "utf16 A \u00e9"},
        {"{\\rtf1\\ansi\\ansicpg65000 +AGE- \\'e9}", "+AGE- \u00e9"},     // UTF-7
        {"{\\rtf1\\ansi\\ansicpg1251\\ansicpg1200 \\'cf}", "\u00cf"},      // the last word counts
        {"{\\rtf1\\ansi\\ansicpg65001 caf\\'c3\\'a9}", "caf\u00e9"},       // UTF-8 reads ASCII
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

// Regression: "\uc2000000000" made every following "\u" skip the rest of its group.
TEST(RTFReaderText, ADamagedSkipCountKeepsTheTextAfterIt) {
    const struct { const char* rtf; const char* text; } cases[] = {
        {"{\\rtf1 a\\uc2000000000 \\u8364?rest of the text\\par next}", "a\u20acrest of the text\nnext"},
        {"{\\rtf1 a\\uc-1 \\u8364?rest}", "a\u20acrest"},
        {"{\\rtf1 a\\uc2\\uc99 \\u8364??rest}", "a\u20acrest"},   // the count in force stays
        {"{\\rtf1 a\\uc9 \\u8364 123456789rest}", "a\u20acrest"},  // nine is still a count
        {"{\\rtf1\\uc0 \\u8364\\uc10 \\u8364 rest}", "\u20ac\u20acrest"},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

// Regression: "{*\generator ...}", the ignorable mark written without its backslash, put
// the generator's name into the body.
TEST(RTFReaderLoop, AGroupMarkedIgnorableWithoutItsBackslashIsSkipped) {
    const struct { const char* rtf; const char* text; } cases[] = {
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{*\\generator Riched20 10.0.19041;}\\f0 body}", "body"},
        {"{\\rtf1{*\\generator Msftedit 5.41;{\\b nested}}body}", "body"},
        {"{\\rtf1 a{*}b}", "a*b"},                 // a star alone is text
        {"{\\rtf1 a{* b}c}", "a* bc"},
        {"{\\rtf1 a{x*\\b b}c}", "ax*bc"},         // only at the start of a group
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}
