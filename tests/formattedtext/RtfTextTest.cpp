// The plain text of RTF, collected from the RTF reader's events: the text a document read
// from the RTF holds, taken without building or laying out a document, and within limits.

#include "formattedtext/FTConverterWindow.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace {

// A /proc/self/status value in KiB (VmRSS, VmHWM).
qint64 statusKiB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key)) + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Forgets the peak resident size, so VmHWM measures from here.
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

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
    ASSERT_TRUE(resetPeak());
    const qint64 before = statusKiB("VmRSS:");
    const QString text = FTUtilities::convertRTFToText(rtf);
    const qint64 grown = statusKiB("VmHWM:") - before;
    EXPECT_EQ(text, expected);
    // The text itself is 3.4 MB; the RTF 2.6 MB.
    EXPECT_LT(grown * 1024, 8 * rtf.size()) << grown << " KiB";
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
