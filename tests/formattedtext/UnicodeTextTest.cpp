// Text the editor takes in and walks through: what prepareText lets in, grapheme clusters
// under the caret, and right-to-left runs.

#include "FTTestSupport.h"
#include "formattedtext/FTUtilities.h"

namespace {

QString u16(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units) s.append(QChar(u));
    return s;
}

}  // namespace

// ---- prepareText ----------------------------------------------------------------------------

TEST(PrepareTextTest, DropsWhatNoFormatCanHold) {
    struct Case {
        const char* name;
        QString in;
        QString out;
    };
    const QString thumbsUp = QString::fromUcs4(U"\U0001F44D");
    const Case cases[] = {
        {"lone high surrogate", u16({u'a', 0xD83D, u'b'}), QStringLiteral("ab")},
        {"lone low surrogate", u16({u'a', 0xDC4D, u'b'}), QStringLiteral("ab")},
        {"pair in the wrong order", u16({0xDC4D, 0xD83D}), QString()},
        {"high surrogate at the end", u16({u'x', 0xD83D}), QStringLiteral("x")},
        {"U+FFFE and U+FFFF", u16({u'a', 0xFFFE, 0xFFFF, u'b'}), QStringLiteral("ab")},
        {"U+FDD0 and U+FDEF", u16({0xFDD0, u'a', 0xFDEF}), QStringLiteral("a")},
        {"U+1FFFE", QString::fromUcs4(U"a\U0001FFFEb"), QStringLiteral("ab")},
        {"U+10FFFF", QString::fromUcs4(U"\U0010FFFFz"), QStringLiteral("z")},
        {"neighbours of the noncharacters stay", u16({0xFDCF, 0xFDF0, 0xFFFD, 0xE000}),
         u16({0xFDCF, 0xFDF0, 0xFFFD, 0xE000})},
        {"a real pair stays", QStringLiteral("a") + thumbsUp, QStringLiteral("a") + thumbsUp},
        {"line ends and controls as before", QStringLiteral("a\r\nb\x01\td"), QStringLiteral("a\rb\td")},
    };
    for (const auto& c : cases) EXPECT_EQ(FTUtilities::prepareText(c.in), c.out) << c.name;
}

TEST_F(DocFixture, InsertedTextSurvivesAnEncodingRoundTrip) {
    doc->insertString(u16({u'o', 0xD800, u'k', 0xFFFF, u'\r', 0xDFFF}) + QString::fromUcs4(U"\U0002FFFF\U0001F600"));
    const QString text = doc->getText(at(0, 0), at(1, doc->getParagraph(1)->getLength()));
    EXPECT_EQ(text, QStringLiteral("ok\r") + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text);
}
