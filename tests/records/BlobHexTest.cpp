/*
 * Fixes the exact text of a hex dump: sixteen bytes to a line, each line ended by "\n", with an
 * offset, the hex pairs and the readable characters.
 */
#include <gtest/gtest.h>

#include "records/BlobHex.h"

TEST(BlobHex, LinesOfSixteenBytes) {
    const QByteArray abc = "ABCDEFGHIJKLMNOPQRST";  // 20 bytes
    const QString twenty = BlobHex::dump(abc);
    const QStringList lines = twenty.split(u'\n');
    ASSERT_EQ(lines.size(), 3);  // two lines and the empty text after the last "\n"
    EXPECT_EQ(lines[0], "000000: 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP");
    // Twelve missing bytes are padded with three spaces each, so the text column stays aligned.
    EXPECT_EQ(lines[1], "000010: 51 52 53 54                                      QRST");
    EXPECT_TRUE(lines[2].isEmpty());

    struct Case {
        int size;
        int lines;
    };
    // The count is the size divided by 16, rounded up: 17 gives 2, and 0 gives no line.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{16, 1}, Case{17, 2}, Case{32, 2}, Case{33, 3}})
        EXPECT_EQ(BlobHex::dump(QByteArray(c.size, 'x')).count(u'\n'), c.lines) << c.size;
}

TEST(BlobHex, ControlBytesShowAsFullStops) {
    // The explicit 5 is needed, as the zero byte would otherwise end the array after two bytes.
    const QString line = BlobHex::dump(QByteArray("a\n\x00\x7F\xFF", 5));
    EXPECT_TRUE(line.endsWith(QStringLiteral("  a....\n"))) << line.toStdString();
}

TEST(BlobHex, OffsetsKeepTheirSixLowDigits) {
    EXPECT_EQ(BlobHex::offsetText(0), "000000");
    EXPECT_EQ(BlobHex::offsetText(16), "000010");
    EXPECT_EQ(BlobHex::offsetText(0xFFFFF0), "FFFFF0");
    EXPECT_EQ(BlobHex::offsetText(0x1000000), "000000");
    EXPECT_EQ(BlobHex::offsetText(0x1000010), "000010");
    const QByteArray big(0x1000000 + 20, 'z');
    const QString dump = BlobHex::dump(big, big.size());
    // Starting at size - 2 skips the final "\n" and finds the one before the last line, whose
    // offset 0x1000010 shows as 000010.
    const qsizetype last = dump.lastIndexOf(u'\n', dump.size() - 2);
    EXPECT_TRUE(dump.mid(last + 1).startsWith(QStringLiteral("000010: "))) << dump.mid(last + 1).toStdString();
}

TEST(BlobHex, OnlyTheFirstBytesAreDumped) {
    EXPECT_EQ(BlobHex::dump(QByteArray(100, 'x'), 32).count(u'\n'), 2);
}
