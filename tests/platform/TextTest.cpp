/*
 * Checks the string helpers that work on QString: CodePoints, which counts, cuts and searches by
 * whole code points instead of UTF-16 units, and Text, which compares without regard to case,
 * converts line endings, reads and writes numbers, and makes invisible characters in names
 * readable. Most tests run a table of inputs through one function. The string kEmoji is shared by
 * the code point tests and by the name tests, where it must come through unchanged. The number
 * test switches process-wide locale settings, so it has to put them back before other tests run.
 */
#include "platform/Text.h"
#include "platform/VisibleText.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <clocale>

namespace {

// Six code points in nine UTF-16 units: a, b and c take one unit each and the three others two
// each. The literals are broken before "b" and "c" because those letters are hex digits and would
// otherwise be read as part of the \x escape before them.
const QString kEmoji = QString::fromUtf8("a\xF0\x9F\x98\x80" "b\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD" "c");  // a😀b👍🏽c

TEST(CodePoints, CountAndCutNeverSplitAPair) {
    EXPECT_EQ(kEmoji.size(), 9);
    EXPECT_EQ(CodePoints::length(kEmoji), 6);
    EXPECT_EQ(CodePoints::at(kEmoji, 1), U'\U0001F600');
    EXPECT_EQ(CodePoints::at(kEmoji, 4), U'\U0001F3FD');
    // An index past the last code point gives 0, not an error.
    EXPECT_EQ(CodePoints::at(kEmoji, 6), 0u);

    struct Case { int start, count; const char* expected; };
    // Start and count are in code points. A count of -1 means up to the end, a count that is too
    // large is cut off, and a negative start is moved to 0 without shortening the count: {-3, 1}
    // still gives "a".
    const Case cases[] = {
        {0, 2, "a\xF0\x9F\x98\x80"},
        {1, 1, "\xF0\x9F\x98\x80"},
        {2, -1, "b\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD" "c"},
        {3, 2, "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
        {5, 10, "c"},
        {6, 1, ""},
        {-3, 1, "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodePoints::mid(kEmoji, c.start, c.count), QString::fromUtf8(c.expected)) << c.start << "," << c.count;

    EXPECT_EQ(CodePoints::left(kEmoji, 2), QString::fromUtf8("a\xF0\x9F\x98\x80"));
    // Only surrogate pairs are kept whole. The skin tone is a code point of its own, so this cut
    // separates it from the thumb it modifies.
    EXPECT_EQ(CodePoints::right(kEmoji, 2), QString::fromUtf8("\xF0\x9F\x8F\xBD" "c"));
    // Mid1 counts from 1, so position 2 is what mid calls index 1.
    EXPECT_EQ(CodePoints::Mid1(kEmoji, 2, 1), QString::fromUtf8("\xF0\x9F\x98\x80"));
}

TEST(CodePoints, IndexConversionsAndSearch) {
    // "a" takes one unit and the emoji two, so code point 2 starts at unit 3. An index past the
    // end gives the length, 9.
    EXPECT_EQ(CodePoints::toUtf16Index(kEmoji, 2), 3);
    EXPECT_EQ(CodePoints::toUtf16Index(kEmoji, 99), 9);
    EXPECT_EQ(CodePoints::fromUtf16Index(kEmoji, 3), 2);
    EXPECT_EQ(CodePoints::fromUtf16Index(kEmoji, 2), 1);  // inside the pair: the pair's index
    EXPECT_EQ(CodePoints::indexOf(kEmoji, u"b"), 2);
    // The result counts from the start of the text, not from the position where the search began.
    EXPECT_EQ(CodePoints::indexOf(kEmoji, u"c", 3), 5);
    EXPECT_EQ(CodePoints::indexOf(kEmoji, u"a", 1), -1);
    // InStr1 takes and returns positions from 1 and reports 0 when nothing is found, where indexOf
    // reports -1. Mixing the two up would turn "not found" into a position or the reverse.
    EXPECT_EQ(CodePoints::InStr1(1, kEmoji, u"b"), 3);
    EXPECT_EQ(CodePoints::InStr1(1, kEmoji, u"z"), 0);
    // A lone low surrogate in the needle must not match the second half of a pair.
    const QString low(QChar(QChar::lowSurrogate(0x1F600)));
    // A search by single units would find this half at unit 2, inside the first emoji.
    EXPECT_EQ(CodePoints::indexOf(kEmoji, low), -1);
    EXPECT_EQ(CodePoints::indexOfIgnoreCase(QStringLiteral("xABc"), u"bC"), 2);
    QString s;
    CodePoints::append(s, U'\U0001F600');
    EXPECT_EQ(s.size(), 2);
    EXPECT_EQ(CodePoints::fromCodePoint(U'é'), QStringLiteral("é"));
}

TEST(Text, CaseInsensitiveMatching) {
    EXPECT_TRUE(Text::equalsIgnoreCase(u"Customers", u"CUSTOMERS"));
    EXPECT_FALSE(Text::equalsIgnoreCase(u"Customer", u"Customers"));
    EXPECT_EQ(Text::compareIgnoreCase(u"abc", u"ABD"), -1);
    EXPECT_EQ(Text::indexOfIgnoreCase(u"Select * FROM t", u"from"), 9);
    EXPECT_TRUE(Text::startsWithIgnoreCase(u"sqlite_master", u"SQLITE_"));
    EXPECT_TRUE(Text::endsWithIgnoreCase(u"x.SQLITE", u".sqlite"));
    // Names that count as equal must have equal hashes, or a hashed container would look for them
    // in different places.
    EXPECT_EQ(Text::HashIgnoreCase{}(QStringLiteral("Name")), Text::HashIgnoreCase{}(QStringLiteral("NAME")));
    std::map<QString, int, Text::LessIgnoreCase> m{{QStringLiteral("Alpha"), 1}};
    EXPECT_EQ(m.count(QStringLiteral("ALPHA")), 1u);
}

TEST(Text, LineEndings) {
    struct Case { const char16_t* in; const char16_t* platform; const char16_t* editor; };
    // "\r\n" is one break, but "\n\r" is two, since only a CR followed directly by an LF is
    // joined. Replacing each character separately would double the breaks in the first and third
    // rows.
    const Case cases[] = {
        {u"a\r\nb", u"a\nb", u"a\rb"},
        {u"a\rb\nc", u"a\nb\nc", u"a\rb\rc"},
        {u"\r\n\r\n", u"\n\n", u"\r\r"},
        {u"\n\r", u"\n\n", u"\r\r"},
        {u"none", u"none", u"none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text::toPlatformLineEndings(QStringView(c.in)), QString::fromUtf16(c.platform));
        EXPECT_EQ(Text::toEditorLineEndings(QStringView(c.in)), QString::fromUtf16(c.editor));
    }
    EXPECT_EQ(Text::convertLineEndings(u"a\rb", u"\r\n"), QStringLiteral("a\r\nb"));
}

// Run under a decimal-comma locale as well: numbers in files must not change.
class NumbersC : public ::testing::TestWithParam<const char*> {};

TEST_P(NumbersC, FormatAndParseIgnoreTheUsersLocale) {
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The text setlocale returns may be overwritten by the next call, so it is copied before the
    // locale is changed.
    std::string saved = old ? old : "C";
    // Qt's default locale and the C library's are separate settings, so both are changed. If this
    // locale isn't installed, setlocale returns null and leaves the C library's setting as it was.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    EXPECT_EQ(Text::formatNumberC(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(Text::formatNumberC(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(Text::formatNumberC(-2.0), QStringLiteral("-2"));
    EXPECT_EQ(Text::formatNumberC(1e21), QStringLiteral("1e+21"));
    EXPECT_EQ(Text::formatNumberC(3.14159, 2), QStringLiteral("3.14"));
    // Rounding to two places leaves zero, and the minus sign must go with it: "0.00", not "-0.00".
    EXPECT_EQ(Text::formatNumberC(-0.001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(Text::formatNumberC(72.0, 0), QStringLiteral("72"));
    EXPECT_EQ(Text::formatIntegerC(-1234567), QStringLiteral("-1234567"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(Text::parseNumberC(u" 2.25 ", &ok), 2.25);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(Text::parseNumberC(u"+1e3", &ok), 1000.0);
    // A comma makes the whole text invalid. Stopping at it and returning 2 with ok set would hide
    // the lost fraction.
    Text::parseNumberC(u"2,25", &ok);
    EXPECT_FALSE(ok);
    Text::parseNumberC(u"", &ok);
    EXPECT_FALSE(ok);

    // Both settings belong to the whole process. The EXPECT checks above don't leave the test on
    // failure, so this is reached after a mismatch too. Qt's default is set to the C locale,
    // whatever it was before.
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(QLocale::c());
}

INSTANTIATE_TEST_SUITE_P(Locales, NumbersC, ::testing::Values("C", "de_DE"));

TEST(Text, BidirectionalControlsInNamesAreMadeVisible) {
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral("customers"), QStringLiteral("customers")},
        {QStringLiteral("evil\u202Etxt.exe"), QStringLiteral("evil\\u202Etxt.exe")},
        {QStringLiteral("a\u202Ab\u202Bc\u202Cd\u202De"), QStringLiteral("a\\u202Ab\\u202Bc\\u202Cd\\u202De")},
        {QStringLiteral("x\u2066y\u2067z\u2068w\u2069"), QStringLiteral("x\\u2066y\\u2067z\\u2068w\\u2069")},
        {QStringLiteral("\u200E\u200F\u061C"), QStringLiteral("\\u200E\\u200F\\u061C")},
        // Right-to-left letters and other characters stay as they are.
        {QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D table"), QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D table")},
        {kEmoji, kEmoji},
        {QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>")},
    };
    // withVisibleBidi leaves markup alone, as the "<b>" row shows; escaping it is left to
    // plainToolTip.
    for (const auto& c : cases) EXPECT_EQ(Text::withVisibleBidi(c.name), c.shown) << c.name.toStdString();
    EXPECT_EQ(Text::plainToolTip(QStringLiteral("<b>a</b>\u202E")),
              QStringLiteral("<p style='white-space:pre'>&lt;b&gt;a&lt;/b&gt;\\u202E</p>"));
    // An empty text stays empty instead of being wrapped in a paragraph, so that no blank tool tip
    // appears.
    EXPECT_EQ(Text::plainToolTip(QString()), QString());
}

TEST(Text, NamesOnOneLineShowLineBreaksAndControlsAsEscapes) {
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral("customers"), QStringLiteral("customers")},
        {QStringLiteral("two\nlines"), QStringLiteral("two\\nlines")},
        {QStringLiteral("cr\r lf\r\n tab\t"), QStringLiteral("cr\\r lf\\r\\n tab\\t")},
        {QStringLiteral("bell\a nul") + QChar(0) + QStringLiteral(" del\x7F"),
         QStringLiteral("bell\\u0007 nul\\u0000 del\\u007F")},
        {QStringLiteral("para\u2029line\u2028next\u0085"), QStringLiteral("para\\u2029line\\u2028next\\u0085")},
        {QStringLiteral("evil\u202Etxt.exe"), QStringLiteral("evil\\u202Etxt.exe")},
        {kEmoji, kEmoji},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::oneLineName(c.name), c.shown) << c.name.toStdString();
}

}  // namespace
