// String helpers, in characters (code points), letter case ignored unless exact.

#include "report/util/ReportDecode.h"
#include "report/util/ReportMath.h"
#include "report/util/ReportStrings.h"
#include "tests/support/ReportTestSupport.h"

using namespace ReportStrings;

TEST(ReportStrings, CountsPositionsAndPadding) {
    EXPECT_EQ(CountString("a.b.c", "."), 2);
    // Matches may overlap: "aa" is found at the first and at the second character.
    EXPECT_EQ(CountString("aaa", "aa"), 2);
    EXPECT_EQ(CountString("", "a"), 0);
    // An empty search text counts the characters instead.
    EXPECT_EQ(CountString("abc", ""), 3);
    EXPECT_EQ(CountString("AbA", "a"), 2);
    // A character outside the BMP is one character.
    EXPECT_EQ(CountString(QString::fromUtf8("x\xf0\x9f\x98\x80y"), ""), 3);

    EXPECT_EQ(DeleteString("abcdef", 2, 3), "aef");
    // Positions start at 1. From 0, three places cover 0, 1 and 2, so only "a" and "b" are
    // removed.
    EXPECT_EQ(DeleteString("abcdef", 0, 3), "cdef");
    EXPECT_EQ(DeleteString("abcdef", 7, 1), "abcdef");
    EXPECT_EQ(DeleteString("abcdef", 2, 0), "abcdef");

    EXPECT_EQ(FillUpString("7", "0", 2, false), "07");
    EXPECT_EQ(FillUpString("123", "0", 2, false), "123");
    EXPECT_EQ(FillUpString("ab", "0", 32, true), "ab" + QString(30, '0'));
    // The filler is put in whole once per missing character: two are missing, so "xy" comes twice
    // and the result is longer than 3.
    EXPECT_EQ(FillUpString("a", "xy", 3, false), "xyxya");
    EXPECT_EQ(FillUpString("a", "", 3, false), "a");
    EXPECT_EQ(FillUpString(QString::fromUtf8("\xf0\x9f\x98\x80"), "0", 2, false), QString::fromUtf8("0\xf0\x9f\x98\x80"));

    // The result counts from 1 and 0 means not found; the last backslash is the fifth character.
    EXPECT_EQ(InStrRight("C:\\a\\b", "\\"), 5);
    EXPECT_EQ(InStrRight("abc", "x"), 0);
    EXPECT_EQ(InStrRight("", "x"), 0);
    EXPECT_EQ(InStrRight("abc", ""), 3);
    EXPECT_EQ(RepeatString("ab", 3), "ababab");
    EXPECT_EQ(RepeatString("ab", -1), "");
}

TEST(ReportStrings, FieldsAndEnds) {
    const struct {
        const char *text, *value;
        qint64 index;
        const char *sep, *result;
    } writes[] = {{"a,b", "x", 4, ",", "a,b,,x"}, {"a b", "B", 2, " ", "a B"}, {"a,b", "q", 0, ",", "a,b"},
                  {"a,b", "", 5, ",", "a,b"},   {"a,b", "b", 2, ",", "a,b"}};
    // Index 4 on two fields adds an empty third one, while an empty value past the end adds
    // nothing. "B" over "b" is written although only the case differs, and index 0 changes
    // nothing.
    for (const auto& c : writes) EXPECT_EQ(NthFieldWrite(c.text, c.value, c.index, c.sep), c.result) << c.text;
    const QString six(QChar(6));
    // An empty separator stands for character 6.
    EXPECT_EQ(NthFieldWrite("a" + six + "b", "c", 2, ""), "a" + six + "c");

    EXPECT_EQ(ReadQuotedString("\"abc\"", ""), "abc");
    // Without a closing quote the text stays as it is, yet a lone quote gives an empty text.
    EXPECT_EQ(ReadQuotedString("\"abc", ""), "\"abc");
    EXPECT_EQ(ReadQuotedString("\"", ""), "");
    EXPECT_EQ(ReadQuotedString("'x'", "'"), "x");
    // A quote mark of two characters is not stripped.
    EXPECT_EQ(ReadQuotedString("''x''", "''"), "''x''");

    QString t = "name=value";
    // The field is cut out of t itself, so repeated calls walk through a list. Without a separator
    // the whole text is returned and t is left empty.
    EXPECT_EQ(RemoveFirstField(t, "="), "name");
    EXPECT_EQ(t, "value");
    t = "novalue";
    EXPECT_EQ(RemoveFirstField(t, "="), "novalue");
    EXPECT_EQ(t, "");
    t = "a, b";
    EXPECT_EQ(RemoveFirstField(t, ", "), "a");
    // Only one character is dropped at the separator, so the blank of ", " stays in the rest.
    EXPECT_EQ(t, " b");
    t = "aXb";
    EXPECT_EQ(RemoveFirstField(t, "x"), "a");

    // With true, trailing blanks go first, so ",50" stands at the end and is removed. With false,
    // the blank hides it.
    EXPECT_EQ(RemoveRightChar("1,50 ", ",50", true), "1");
    EXPECT_EQ(RemoveRightChar("1,50 ", ",50", false), "1,50 ");
    EXPECT_EQ(RemoveRightChar("abc ", "", true), "abc");
    EXPECT_EQ(RemoveRightChar("fileTXT", "txt", false), "file");
    // The character is removed repeatedly from the end until another one stands there.
    EXPECT_EQ(RemoveRightChars("2,500", "0"), "2,5");
    EXPECT_EQ(RemoveRightChars("100", "0"), "1");
    EXPECT_EQ(RemoveRightChars("100", ""), "100");

    // The second text is a set of characters, cut from both ends; the comma inside stays.
    EXPECT_EQ(TrimChars("-/a,b;", "-/,;"), "a,b");
    EXPECT_EQ(TrimChars("--", "-/,;"), "");
    // The leading blank is not in the set and so protects the "-" behind it.
    EXPECT_EQ(TrimChars(" -a", "-/,;"), " -a");
    EXPECT_EQ(TrimChars("[pic.png]", "[]"), "pic.png");
}

TEST(ReportStrings, FoldingForFileNames) {
    EXPECT_EQ(ReplaceUmlauts(QString::fromUtf8("M\xc3\xbcller \xc3\x84rger"), false), "Mueller Aerger");
    // With true, accents are folded as well as umlauts. The literal is split before the "e"
    // because it is a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(ReplaceUmlauts(QString::fromUtf8("Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9""e"), true), "Creme brulee");
    EXPECT_EQ(ReplaceUmlauts(QString::fromUtf8("stra\xc3\x9f""e"), true), QString::fromUtf8("stra\xc3\x9f""e"));
    EXPECT_EQ(ReplaceAccents(QString::fromUtf8("\xc3\xa1\xc3\xa7")), QString::fromUtf8("\xc3\xa1\xc3\xa7"));
    // What the code page cannot hold becomes "?", and a "?" of the text stays a "?".
    EXPECT_EQ(ReplaceAccents(QString::fromUtf8("a?\xc4\x9a")), "a??");
    EXPECT_EQ(ReplaceAccents(QString::fromUtf8("\xc5\xa0")), "S");
}

TEST(ReportDecode, TwoFieldsAndLists) {
    QString rest;
    EXPECT_EQ(ReportDecode::SplitAtFirst("abc", rest, "="), "abc");
    EXPECT_EQ(rest, "");
    EXPECT_EQ(ReportDecode::SplitAtFirst("a=b=c", rest, "="), "a");
    EXPECT_EQ(rest, "b=c");
    // A separator at the start gives an empty first field, not the whole text.
    EXPECT_EQ(ReportDecode::SplitAtFirst("=b", rest, "="), "");
    EXPECT_EQ(rest, "b");

    EXPECT_EQ(ReportDecode::List_Decode("a\r\n\r\nb"), QStringList({"a", "", "b"}));
    // Only the CR LF pair separates entries; a lone line feed stays inside its entry.
    EXPECT_EQ(ReportDecode::List_Decode("a\nb"), QStringList({"a\nb"}));
    // Blanks and empty lines at the end of the text are dropped, while the empty entry in the
    // middle above is kept.
    EXPECT_EQ(ReportDecode::List_Decode("a\r\nb \r\n  "), QStringList({"a", "b"}));
    EXPECT_TRUE(ReportDecode::List_Decode("").isEmpty());
    EXPECT_EQ(ReportDecode::List_Encode({}), "");
    EXPECT_EQ(ReportDecode::List_Encode({"x", "y"}), "x\r\ny");
    EXPECT_EQ(ReportDecode::List_Encode({QString::fromUtf8("\xe2\x82\xac\xe2\x98\x83")}), QString::fromUtf8("\xe2\x82\xac?"));
}

TEST(ReportMath, RoundingTable) {
    // Code 2 or -2 rounds to two decimals, 10 to whole numbers, and 12 to 15 to halves, thirds,
    // quarters and twentieths: 0.07 * 20 = 1.4, rounded 1, gives 0.05. Codes 0, 7 and 11 leave the
    // value alone. Ties go upwards, so -2.5 gives -2. The down flag affects ties only: 2.5 gives
    // 2, but 2.51 still gives 3.
    const struct {
        double value;
        qint64 code;
        bool down;
        double result;
    } cases[] = {{3.14159, 0, false, 3.14159}, {3.14159, 7, false, 3.14159}, {3.14159, 11, false, 3.14159},
                 {3.14159, -2, false, 3.14}, {0.125, 18, false, 0.125}, {0.3, 13, false, 1.0 / 3},
                 {0.07, 15, false, 0.05}, {0.145, 2, false, 0.15}, {0.035, 2, true, 0.03}, {2.5, 10, false, 3},
                 {-2.5, 10, false, -2}, {1.3, 12, false, 1.5}, {1.2, 14, false, 1.25}, {2.5, 10, true, 2},
                 {2.51, 10, true, 3}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReportMath::RoundToSteps(c.value, c.code, c.down), c.result) << c.value << " " << c.code;
    // The part is measured from the next lower whole number: -1.25 - (-2) = 0.75, so it is not
    // negative here.
    EXPECT_EQ(ReportMath::FractionalPart(-1.25), 0.75);
    EXPECT_DOUBLE_EQ(ReportMath::Math_AVG({1, 2, 4}), 7.0 / 3);
    // An empty list gives 0 instead of a division by zero.
    EXPECT_EQ(ReportMath::Math_AVG({}), 0);
    EXPECT_EQ(ReportMath::Math_Sum({}), 0);
    // The sign of the code is ignored here: -15 means the same twentieths as 15 in the table.
    EXPECT_EQ(ReportMath::StepsPerUnit(-15), 20);
}
