// The BLOB viewer's hex view: 16 bytes a line, the whole value, each line made only when
// it is asked for.

#include <gtest/gtest.h>

#include "controls/popover/HexView.h"

namespace {
QString dumpOf(const QByteArray& bytes) {
    HexView view(16);
    view.setBytes(bytes);
    return view.text(0, view.lineCount());
}
}  // namespace

TEST(ViewerHex, LinesOfSixteenBytes) {
    const QByteArray abc = "ABCDEFGHIJKLMNOPQRST";  // 20 bytes
    const QString twenty = dumpOf(abc);
    const QStringList lines = twenty.split(u'\n');
    ASSERT_EQ(lines.size(), 3);  // two lines and the empty text after the last "\n"
    EXPECT_EQ(lines[0], "000000: 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP");
    EXPECT_EQ(lines[1], "000010: 51 52 53 54                                      QRST");
    EXPECT_TRUE(lines[2].isEmpty());

    struct Case {
        int size;
        int lines;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{16, 1}, Case{17, 2}, Case{32, 2}, Case{33, 3}})
        EXPECT_EQ(dumpOf(QByteArray(c.size, 'x')).count(u'\n'), c.lines) << c.size;
}

TEST(ViewerHex, ControlBytesShowAsFullStops) {
    const QString line = dumpOf(QByteArray("a\n\x00\x7F\xFF", 5));
    EXPECT_TRUE(line.endsWith(QStringLiteral("  a....\n"))) << line.toStdString();
}

TEST(ViewerHex, OffsetsKeepTheirSixLowDigits) {
    HexView view(16);
    const QByteArray big(0x1000000 + 20, 'z');
    view.setBytes(big);
    const struct {
        qint64 line;
        const char* start;
    } cases[] = {{0, "000000: "}, {1, "000010: "}, {0xFFFFF, "FFFFF0: "}, {0x100000, "000000: "}, {0x100001, "000010: "}};
    for (const auto& c : cases) EXPECT_TRUE(view.lineText(c.line).startsWith(QLatin1String(c.start))) << c.start;
    EXPECT_EQ(view.lineCount(), 0x100002);
    EXPECT_TRUE(view.lineText(view.lineCount()).isEmpty());
}

// The whole value can be read, past the 16 MiB that a text of the dump was once cut at.
TEST(ViewerHex, TheLastLineOfALargeValueIsReached) {
    QByteArray big(40 << 20, 'a');
    big[big.size() - 1] = 'Z';
    HexView view(16);
    view.resize(400, 300);
    view.setBytes(big);
    EXPECT_EQ(view.bytes().constData(), big.constData()) << "the bytes are shared, not copied";
    view.scrollToLine(view.lineCount());
    EXPECT_GE(view.firstVisibleLine() + view.visibleLineCount(), view.lineCount());
    EXPECT_TRUE(view.lineText(view.lineCount() - 1).endsWith(QLatin1String("aaaaaaaaaaaaaaaZ")));
}
