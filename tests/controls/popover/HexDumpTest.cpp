// The hex dump against xxd's (-g1 -c8 -u) dumps of the same bytes, kept in data/ with
// xxd's eight-digit offsets cut to our six; then labels, control bytes and the size cap.

#include "controls/popover/HexDump.h"
#include "controls/popover/HexView.h"

#include "PopOverTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray readFixture(const QString& name) {
    QFile f(TestSupport::dataPath(TABLORIA_TEST_DATA, name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// xxd's lines with the first two of their eight offset digits dropped.
QString asSixDigits(const QByteArray& xxd) {
    QString out;
    for (const QByteArray& line : xxd.split('\n'))
        if (!line.isEmpty()) out += QString::fromLatin1(line.mid(2)) + u'\n';
    return out;
}

TEST(HexDump, MatchesXxd) {
    for (int n : {0, 8, 9, 17}) {
        SCOPED_TRACE(n);
        const QByteArray bytes = readFixture(QStringLiteral("hex%1.bin").arg(n));
        ASSERT_EQ(bytes.size(), n);
        const QString dump = HexDump::dump(bytes);
        EXPECT_EQ(dump, asSixDigits(readFixture(QStringLiteral("hex%1.xxd").arg(n))));
        EXPECT_EQ(dump.count(u'\n'), (n + 7) / 8);
    }
}

TEST(HexDump, OffsetsAreSixUpperCaseDigits) {
    const QString dump = HexDump::dump(QByteArray(4096, '\n'));
    EXPECT_TRUE(dump.contains(QStringLiteral("\n000FF0: 0A 0A")));
    EXPECT_EQ(dump.count(u'\n'), 512);  // control bytes never break a line
    EXPECT_TRUE(dump.endsWith(QStringLiteral("0A  ........\n")));
}

TEST(HexDump, OnlyTheFirstBytesAreShown) {
    const QByteArray bytes(100, 'a');
    const QString dump = HexDump::dump(bytes, 16);
    EXPECT_EQ(dump,
              "000000: 61 61 61 61 61 61 61 61  aaaaaaaa\n"
              "000008: 61 61 61 61 61 61 61 61  aaaaaaaa\n"
              "(84 more bytes are not shown)\n");
    EXPECT_EQ(HexDump::kDefaultMaxBytes, 1 << 20);
}

TEST(HexDump, TheEditorShowsItInCourierAndHandsBackTheBytes) {
    PopOverTest::PopOverHost h;
    const QByteArray bytes = readFixture("hex17.bin");
    auto d = PopOverTest::blobCell(bytes);
    h.show(d);
    HexView* view = h.pop->HexField();
    EXPECT_EQ(view->text(0, view->lineCount()), HexDump::dump(bytes));
    EXPECT_EQ(view->perLine(), 8);
    EXPECT_EQ(view->font().family(), "Courier");
    EXPECT_EQ(h.pop->hexBytes(), bytes);
    EXPECT_EQ(view->bytes().constData(), d->currentBlob.constData()) << "the value is shared, not copied";
    EXPECT_TRUE(view->hasFocus() || !h.pop->isActiveWindow());
    EXPECT_EQ(view->selectionFirst(), -1) << "nothing selected";
    // An empty BLOB gives an empty view.
    h.show(PopOverTest::blobCell(QByteArray()));
    EXPECT_EQ(view->lineCount(), 0);
    // A text cell afterwards wraps and is editable again.
    h.show(PopOverTest::textCell("t"));
    EXPECT_FALSE(h.pop->DataField()->isReadOnly());
    EXPECT_EQ(h.pop->DataField()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(view->isVisible());
}

// A large value is shown whole: the view formats only the lines in sight, the last line is
// there to scroll to, and selected lines copy as the dump's text.
TEST(HexDump, TheEditorShowsALargeValueWholeAndCopiesSelectedLines) {
    PopOverTest::PopOverHost h;
    QByteArray bytes(8 << 20, 'b');
    bytes[bytes.size() - 1] = 'E';
    h.show(PopOverTest::blobCell(bytes));
    HexView* view = h.pop->HexField();
    EXPECT_EQ(view->lineCount(), 1 << 20);
    EXPECT_LT(view->visibleLineCount(), 20);
    view->scrollToLine(view->lineCount());
    EXPECT_GE(view->firstVisibleLine() + view->visibleLineCount(), view->lineCount());
    EXPECT_EQ(view->lineText(view->lineCount() - 1), "7FFFF8: 62 62 62 62 62 62 62 45  bbbbbbbE");
    view->selectLines(1, 2);
    EXPECT_EQ(view->selectedText(), "000008: 62 62 62 62 62 62 62 62  bbbbbbbb\n000010: 62 62 62 62 62 62 62 62  bbbbbbbb\n");
    view->selectLines(0, view->lineCount() - 1);
    EXPECT_EQ(view->selectedText().count(u'\n'), HexView::kCopyLines) << "a copy is bounded";
}

}  // namespace
