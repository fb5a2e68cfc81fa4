// The plain text of RTF, collected from the RTF reader's events: the text a document read
// from the RTF holds, taken without building or laying out a document, and within limits.

#include "formattedtext/FTConverterWindow.h"
#include "tests/support/PeakMemory.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace {

using FTUtilities::RtfTextOutcome;

}  // namespace

// Regression: the text of RTF was taken by reading it into a hidden editor and laying it
// out: 50 MB of paragraphs cost 22 s and 2.3 GB. The text comes from the reader's events.
TEST(RtfText, TheTextOfALargeRtfIsTakenWithinAMemoryBound) {
    constexpr int kParagraphs = 60000;
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}";
    QString expected;
    for (int i = 0; i < kParagraphs; ++i) {
        rtf += "{\\b\\cf1 row " + QByteArray::number(i) + "}\\tab caf\\'e9 \\u8364?\\~x\\par\n";
        expected += QStringLiteral("row %1\tcaf\u00e9 \u20ac\u00a0x\r").arg(i);
    }
    rtf += "}";
    QString text;
    const qint64 grown = PeakMemory::peakGrowth([&] { text = FTUtilities::convertRTFToText(rtf); });
    ASSERT_GE(grown, 0);
    EXPECT_EQ(text, expected);
    // The text itself is 3.4 MB; the RTF 2.6 MB.
    EXPECT_LT(grown, 8 * rtf.size()) << grown << " bytes";
}

TEST(RtfText, ReadingStopsPastALimitAndAnswersNoText) {
    const struct {
        const char* rtf;
        qsizetype maxCharacters, maxParagraphEnds;
        RtfTextOutcome outcome;
        QString text;
    } cases[] = {
        // Paragraph ends count as characters, as in any text.
        {"{\\rtf1 abc\\par de}", 6, 2, RtfTextOutcome::Read, QStringLiteral("abc\rde")},
        {"{\\rtf1 abc\\par def}", 6, 2, RtfTextOutcome::TooManyCharacters, QString()},
        {"{\\rtf1 a\\par b\\line c}", 100, 2, RtfTextOutcome::TooManyParagraphs, QString()},
        {"{\\rtf1 a\\cell b\\cell\\row c}", 100, 1, RtfTextOutcome::TooManyParagraphs, QString()},
        {"{\\rtf1 a\\cell b\\cell\\row c}", 100, 2, RtfTextOutcome::Read, QStringLiteral("a\tb\rc")},
        // What a document would leave out costs nothing: control characters, the optional hyphen.
        {"{\\rtf1 a\\u1?\\-b}", 2, 1, RtfTextOutcome::Read, QStringLiteral("ab")},
    };
    for (const auto& c : cases) {
        QString text = QStringLiteral("old");
        EXPECT_EQ(FTUtilities::readRtfText(c.rtf, c.maxCharacters, c.maxParagraphEnds, text), c.outcome) << c.rtf;
        EXPECT_EQ(text, c.text) << c.rtf;
    }
}
