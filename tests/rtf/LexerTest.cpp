/*
 * Checks how RTFLexer cuts bytes into tokens, for the token shapes by writing a whole input out as
 * strings and comparing lists. NextToken fills the token it is given and returns false once
 * nothing more can be read, leaving End or Error as the kind. A token holds ranges, not text, so
 * GetText or GetData of the same lexer has to turn them into something readable. Rewind goes back
 * to the start of a token's span.
 */
#include "platform/Exceptions.h"
#include "rtf/RTFLexer.h"

#include <gtest/gtest.h>

namespace {

// Every token of an input as "Kind name|value", with the lexer's texts of the ranges.
QStringList tokens(const QByteArray& rtf) {
    // Indexed by kind, so the names must stand in the enum's order.
    static const char* const kNames[] = {"Word", "Symbol", "Open", "Close", "Text", "Hex", "End", "Error"};
    RTFLexer lexer(rtf);
    RTFLexer::Token t;
    QStringList out;
    while (lexer.NextToken(t))
        out << QString::fromLatin1(kNames[t.kind]) + u' ' + lexer.GetText(t.name) + u'|' + lexer.GetText(t.value);
    if (t.kind == RTFLexer::Error) out << QStringLiteral("Error (last)");
    return out;
}

struct LexCase {
    const char* input;
    QStringList expected;
};

}  // namespace

TEST(RTFLexer, CutsTokenShapes) {
    const LexCase cases[] = {
        {"{\\b bold}", {"Open |", "Word \\b|", "Text |bold", "Close |"}},
        {"\\b  two", {"Word \\b|", "Text | two"}},                     // one delimiter space only
        {"\\fi-36x", {"Word \\fi|-36", "Text |x"}},
        {"\\li-x", {"Word \\li|-", "Text |x"}},                        // a lone minus is the parameter
        {"\\abcdefghijklmnopqrstuvwxyzabcdefghijklmn",
         {"Word \\abcdefghijklmnopqrstuvwxyzabcdef|", "Text |ghijklmn"}},  // 32 letters at most
        {"\\1\\~ \\-", {"Symbol \\1|", "Symbol \\~|", "Text | ", "Symbol \\-|"}},
        // Word processors write words with capitals; each is one word, delimiter included.
        {"\\trftsWidth3 x", {"Word \\trftsWidth|3", "Text |x"}},
        {"\\clwWidth5211\\trftsWidthB3", {"Word \\clwWidth|5211", "Word \\trftsWidthB|3"}},
        {"\\ApplyBrkRules \\A x", {"Word \\ApplyBrkRules|", "Word \\A|", "Text |x"}},
        {"ab\r\ncd", {"Text |ab", "Text |cd"}},
        {"}\r\n", {"Close |"}},
        {"\\'e9", {"Hex \\'|e9"}},
        {"\\'g9", {"Error \\'|g", "Text |9"}},
        {"\\'eg", {"Error \\'|g"}},
        {"\\'e", {"Error \\'|e"}},
        {"\\bin3 {}\\x", {"Word \\bin|{}\\", "Text |x"}},
        {"\\bin3 {}", {"Error \\bin|3", "Open |", "Close |"}},           // past the end: read as RTF
        {"\\bin-5 ab", {"Error \\bin|-5", "Text |ab"}},
        {"\\bin99999999999999999999 ab", {"Error \\bin|99999999999999999999", "Text |ab"}},
        {"a\tb\x01", {"Text |a\tb\x01"}},
        {"abc\\", {"Text |abc", "Error (last)"}},
        {"", {}},
        {"\\par", {"Word \\par|"}},  // letters that end the buffer have no parameter range
    };
    for (const LexCase& c : cases) EXPECT_EQ(tokens(c.input), c.expected) << c.input;
}

TEST(RTFLexer, SpanCoversSkippedLineEndsAndTheDelimiter) {
    RTFLexer lexer("\r\n\\b1 x");
    RTFLexer::Token t;
    ASSERT_TRUE(lexer.NextToken(t));
    EXPECT_EQ(t.span.start, 0);
    // Two bytes of line end, \b, 1 and the delimiter space make 6; the name and value ranges start
    // inside that, at 2 and 4.
    EXPECT_EQ(t.span.length, 6);
    EXPECT_EQ(t.name.start, 2);
    EXPECT_EQ(t.value.start, 4);
    EXPECT_EQ(t.value.length, 1);
}

TEST(RTFLexer, RewindReadsTheSameTokenAgainAndEndStaysEnd) {
    RTFLexer lexer("a\n\\par b");
    RTFLexer::Token first, again, t;
    ASSERT_TRUE(lexer.NextToken(first));
    ASSERT_TRUE(lexer.NextToken(t));
    // The span of \par starts at 1, on the line end before it, and that is where reading resumes.
    lexer.Rewind(t);
    ASSERT_TRUE(lexer.NextToken(again));
    EXPECT_EQ(again.span.start, t.span.start);
    EXPECT_EQ(lexer.GetText(again.name), QStringLiteral("\\par"));
    ASSERT_TRUE(lexer.NextToken(t));
    EXPECT_FALSE(lexer.NextToken(t));
    EXPECT_EQ(t.kind, RTFLexer::End);
    EXPECT_FALSE(lexer.NextToken(t));
}

TEST(RTFLexer, RewindOutsideTheBufferThrowsAndMovesNothing) {
    RTFLexer lexer("abc");
    RTFLexer::Token bad;
    // 3 is the length of the buffer, so even the place just past the last byte is refused.
    bad.span.start = 3;
    EXPECT_THROW(lexer.Rewind(bad), RuntimeException);
    bad.span.start = -1;
    EXPECT_THROW(lexer.Rewind(bad), RuntimeException);
    EXPECT_EQ(lexer.offset(), 0);
}

TEST(RTFLexer, EmptyTextHasNoToken) {
    RTFLexer lexer("");
    RTFLexer::Token t;
    EXPECT_FALSE(lexer.NextToken(t));
    EXPECT_EQ(t.kind, RTFLexer::End);
}

TEST(RTFLexer, TheLexerKeepsItsOwnCopy) {
    QByteArray rtf("{\\b x}");
    RTFLexer lexer(rtf);
    // fill changes only the caller's array; the lexer must still read the old bytes.
    rtf.fill('?');
    RTFLexer::Token t;
    lexer.NextToken(t);
    ASSERT_TRUE(lexer.NextToken(t));
    EXPECT_EQ(lexer.GetData(t.name), QByteArray("\\b"));
}
