// Font, colour and style tables.

#include "RTFTestSupport.h"
#include "rtf/RTFStyles.h"
#include "rtf/RTFWriter.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Parses in its constructor, so a test can build a reader in one expression, even a const one, and
// query its tables. The tables therefore have to outlive the parse.
struct TableReader : RecordingReader {
    explicit TableReader(const QByteArray& rtf) { parse(rtf); }
};

}  // namespace

TEST(RTFReaderTables, FontTablesWithAndWithoutInnerGroups) {
    // The same two fonts, once with a group for each entry and once directly in the table, where
    // only the ";" and the next \f part them.
    for (const char* rtf : {"{\\fonttbl{\\f0\\fswiss\\fcharset0 Helvetica;}{\\f1 Times New Roman;}}",
                            "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1 Times New Roman;}"}) {
        TableReader r(rtf);
        EXPECT_EQ(r.LookUpFont(0).font, QStringLiteral("Helvetica")) << rtf;
        EXPECT_EQ(r.LookUpFont(0).characterSet, 0) << rtf;
        EXPECT_EQ(r.LookUpFont(1).font, QStringLiteral("Times New Roman")) << rtf;
        // No \fcharset reads as -1, which differs from an explicit 0. In the form without inner
        // groups this also shows that the 0 of \f0 does not carry over to \f1.
        EXPECT_EQ(r.LookUpFont(1).characterSet, -1) << rtf;
        // This number finds a Symbol font although neither table defines it, whereas an ordinary
        // unknown number such as 5 gives a font without name or character set.
        EXPECT_EQ(r.LookUpFont(2147483647).font, QStringLiteral("Symbol")) << rtf;
        EXPECT_EQ(r.LookUpFont(2147483647).characterSet, 77) << rtf;
        EXPECT_FALSE(r.LookUpFont(5).hasCharSet()) << rtf;
        EXPECT_TRUE(r.LookUpFont(5).font.isEmpty()) << rtf;
        EXPECT_TRUE(r.events.size() == 2) << rtf;  // start and end only
    }
}

TEST(RTFReaderTables, FontNamesGatherTheirTextAndSkipIgnorableGroups) {
    const struct { const char* rtf; const char* name; } cases[] = {
        {"{\\fonttbl{\\f0{\\*\\panose 02020603}Arial;}}", "Arial"},
        {"{\\fonttbl{\\f0\\froman Liberation Serif{\\*\\falt Times New Roman};}}", "Liberation Serif"},
        {"{\\fonttbl{\\f0 Caf\\'e9 Sans;}}", "Caf\u00e9 Sans"},
        {"{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}}", "\u0410\u0440\u0438\u0430\u043b"},
        {"{\\fonttbl{\\f0 A\\'3bB\\{\\};}}", "A;B{}"},                 // an escaped ";" is part of the name
        {"{\\fonttbl{\\f0 M\\u252 ?ller;}}", "M\u00fcller"},
        {"{\\fonttbl{\\f0 Mono\r\nspace;}}", "Monospace"},
        {"{\\fonttbl{\\f0\\fcharset204 }}", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TableReader(c.rtf).LookUpFont(0).font, QString::fromUtf8(c.name)) << c.rtf;
}

TEST(RTFReaderTables, LookedUpFontsAreCopies) {
    TableReader r("{\\fonttbl{\\f0 Arial;}}");
    RTFFont copy = r.LookUpFont(0);
    // A caller may change the font it was given; the second lookup must still find the table's own
    // name.
    copy.font = QStringLiteral("Changed");
    EXPECT_EQ(r.LookUpFont(0).font, QStringLiteral("Arial"));
}

TEST(RTFReaderTables, ColourTables) {
    // An empty first entry takes no index: in the first case red is colour 0 and blue is colour 1.
    // In the case of the missing part, the first ";" closes no entry because blue has not been
    // set; red 9 and green 9 are held until \blue7 completes them as (9, 9, 7). Out-of-range
    // values are limited, 300 to 255 and -5 to 0.
    const struct { const char* rtf; QList<Color> colours; } cases[] = {
        {"{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}", {Color(255, 0, 0), Color(0, 0, 255)}},
        {"{\\colortbl\\red1\\green2\\blue3;}", {Color(1, 2, 3)}},          // no empty first entry
        {"{\\colortbl;}", {Colors::Black}},
        {"{\\colortbl}", {Colors::Black}},
        {"{\\colortbl;\\red9\\green9;\\blue7;}", {Color(9, 9, 7)}},        // a missing part waits
        {"{\\colortbl;\\red300\\green-5\\blue0;}", {Color(255, 0, 0)}},    // clamped to bytes
    };
    for (const auto& c : cases) {
        TableReader r(c.rtf);
        for (int i = 0; i < c.colours.size(); ++i) EXPECT_EQ(r.LookUpColor(i), c.colours[i]) << c.rtf;
        // One past the last entry and -1 are both out of range and read as black, so a damaged
        // colour number still gives a usable colour.
        EXPECT_EQ(r.LookUpColor(c.colours.size()), Colors::Black) << c.rtf;
        EXPECT_EQ(r.LookUpColor(-1), Colors::Black) << c.rtf;
    }
}

TEST(RTFReaderTables, StylesheetEntries) {
    // The colour and font tables stand before the stylesheet, whose entries refer to them through
    // \cf1 and \f1. The \cs10 entry is read although its group is marked ignorable.
    TableReader r("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\fonttbl{\\f1 Arial;}}"
                  "{\\stylesheet{\\s0\\ql Normal;}{\\s1\\qc\\b\\fs28\\f1\\li720\\fi-360\\sb240\\sl360\\slmult1 heading 1;}"
                  "{\\*\\cs10\\additive\\i\\cf1 Emphasis;}{\\s2\\b0\\ul Not \\'e9 bold;}{\\s3 }}}");
    const auto paragraphs = r.getParagraphStyles();
    // Four entries carry \s, but {\s3 } has no name and makes no style. The character style goes
    // into a list of its own.
    ASSERT_EQ(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[0]->getStyleName(), QStringLiteral("Normal"));
    EXPECT_EQ(paragraphs[0]->getStyleNumber(), 0);
    // Alignments are numbers here: \ql reads as 1 and, in the next style, \qc as 2.
    EXPECT_EQ(paragraphs[0]->getAlignment(), 1);
    const auto& h = *paragraphs[1];
    EXPECT_EQ(h.getStyleName(), QStringLiteral("heading 1"));
    EXPECT_EQ(h.getStyleNumber(), 1);
    EXPECT_EQ(h.getAlignment(), 2);
    EXPECT_TRUE(h.getBold());
    // \fs counts half points, so 28 means 14 points.
    EXPECT_EQ(h.getFontSize(), 14);
    EXPECT_EQ(h.getFontName(), QStringLiteral("Arial"));
    // Margins, indents and paragraph spacing are held in inches, at 1440 twips each: 720 / 1440 =
    // 0.5 and -360 / 1440 = -0.25. Line spacing below is the exception and stays in twips.
    EXPECT_DOUBLE_EQ(h.getLeftMargin(), 0.5);
    EXPECT_DOUBLE_EQ(h.getFirstIndent(), -0.25);
    EXPECT_DOUBLE_EQ(h.getBeforeSpace(), 240.0 / 1440);
    EXPECT_DOUBLE_EQ(h.getLineSpacing(), 360);  // twips; \slmult1 does not undo \sl
    // The entry has no word for the right margin, so it counts as undefined, which is not the same
    // as a margin of 0.
    EXPECT_FALSE(h.isRightMarginDefined());
    const auto& n = *paragraphs[2];
    EXPECT_EQ(n.getStyleName(), QStringLiteral("Not \u00e9 bold"));
    EXPECT_TRUE(n.isBoldDefined());
    EXPECT_FALSE(n.getBold());  // "\b0" defines bold as off
    const auto characters = r.getCharacterStyles();
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0]->getStyleName(), QStringLiteral("Emphasis"));
    EXPECT_EQ(characters[0]->getStyleNumber(), 10);
    EXPECT_TRUE(characters[0]->getItalic());
    EXPECT_EQ(characters[0]->getTextColor(), Color(255, 0, 0));
    // The lookup ignores case and returns the name as the stylesheet spells it; an unknown name
    // gives an empty string.
    EXPECT_EQ(r.LookUpStyle("HEADING 1"), QStringLiteral("heading 1"));
    EXPECT_EQ(r.LookUpStyle("none"), QString());
}

TEST(RTFReaderTables, ALaterStyleOfTheSameNameReplacesTheEarlierInItsPlace) {
    // "A" and "a" are the same name, since case does not count. The third entry takes over
    // position 0 with its own number 2 and its own spelling, while "B" stays at position 1.
    TableReader r("{\\stylesheet{\\s0 A;}{\\s1 B;}{\\s2\\qr a;}}");
    const auto styles = r.getParagraphStyles();
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0]->getStyleNumber(), 2);
    EXPECT_EQ(styles[1]->getStyleName(), QStringLiteral("B"));
    EXPECT_EQ(r.LookUpStyle("A"), QStringLiteral("a"));
}

TEST(RTFReaderTables, SlmultAloneMeansSingleSpacing) {
    TableReader r("{\\stylesheet{\\s0\\slmult1 One;}}");
    ASSERT_EQ(r.getParagraphStyles().size(), 1u);
    // Without \sl the entry gets 240 twips, one line of 12 points. With \sl360 in the stylesheet
    // test above, the \sl value stands.
    EXPECT_DOUBLE_EQ(r.getParagraphStyles()[0]->getLineSpacing(), 240);
}

TEST(RTFReaderTables, TablesRaiseNoEventsAndTheBodyFollows) {
    TableReader r("{\\rtf1{\\fonttbl{\\f0 A;}}{\\colortbl;\\red1\\green1\\blue1;}{\\stylesheet{\\s0 N;}}"
                  "{\\info{\\title T}}body}");
    // The names "A" and "N" and the title "T" are all text inside their groups; none of it may
    // reach the body.
    EXPECT_EQ(r.events, QStringList({"start", "text:body", "end"}));
}

// Regression: "\uc" inside a table entry was taken for a style word, so the fallback count
// stayed 1 and the blank after a name's "\uc0\u..." character was skipped as its fallback:
// a style named "Верхний колонтитул Знак" came back as "Верхнийколонтитул Знак".
TEST(RTFReaderTables, NamesReadTheirUnicodeFallbackCountAsTheBodyDoes) {
    const QString header = QStringLiteral("\u0412\u0435\u0440\u0445\u043d\u0438\u0439 "
                                          "\u043a\u043e\u043b\u043e\u043d\u0442\u0438\u0442\u0443\u043b "
                                          "\u0417\u043d\u0430\u043a");
    // As the writer puts a name: "\uc0\u1042 " for each character past Latin-1.
    const QByteArray written = RTFWriter::escapeName(header);
    ASSERT_TRUE(written.startsWith("\\uc0\\u1042 "));
    // Takes the last style because one case has two entries and checks the second. A reader
    // without styles gives an empty name, so the comparison fails cleanly and back() is not called
    // on an empty list.
    const auto paragraphStyle = [](const TableReader& r) {
        const auto styles = r.getParagraphStyles();
        return styles.empty() ? QString() : styles.back()->getStyleName();
    };
    const auto characterStyle = [](const TableReader& r) {
        const auto styles = r.getCharacterStyles();
        return styles.empty() ? QString() : styles.back()->getStyleName();
    };
    const auto font = [](const TableReader& r) { return r.LookUpFont(0).font; };
    const struct {
        const char* what;
        QByteArray rtf;
        std::function<QString(const TableReader&)> name;
        QString expected;
    } cases[] = {
        {"paragraph style", "{\\stylesheet{\\s1\\qc " + written + ";}}", paragraphStyle, header},
        {"character style", "{\\stylesheet{\\*\\cs10\\additive\\b " + written + ";}}", characterStyle, header},
        {"font", "{\\fonttbl{\\f0\\fswiss " + written + ";}}", font, header},
        {"entry without a group", "{\\stylesheet\\s1 " + written + ";}", paragraphStyle, header},
        // Two fallback characters after each: both go, the blank after them stays.
        {"\\uc2", "{\\stylesheet{\\s1 A\\uc2\\u233 ee B;}}", paragraphStyle, QStringLiteral("A\u00e9 B")},
        // The count ends with its entry's group: the next entry skips one again.
        {"count of an earlier entry", "{\\stylesheet{\\s1\\uc0 X;}{\\s2 A\\u233 e B;}}", paragraphStyle,
         QStringLiteral("A\u00e9 B")},
        // A count readers never write is damage and leaves the count in force.
        {"\\uc99", "{\\stylesheet{\\s1 A\\uc99\\u233 e B;}}", paragraphStyle, QStringLiteral("A\u00e9 B")},
    };
    for (const auto& c : cases) {
        const TableReader r(c.rtf);
        EXPECT_EQ(c.name(r), c.expected) << c.what << ": " << c.rtf.constData();
    }
}
