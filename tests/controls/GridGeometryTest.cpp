// Hit tests, cell rectangles, the cell editor's anchor and the selection set.

#include "tests/support/GridTestSupport.h"
#include "controls/grid/RowSelection.h"
#include "platform/Exceptions.h"
#include "tests/support/TestUiService.h"

#include <gtest/gtest.h>

using GridTest::Host;

namespace {

// The header takes y up to 20. Below it the row is the scroll bar's value plus (y - 20) / 20
// rounded down, so 39 gives 100, 40 gives 101 and 5000 gives 100 + 249 = 349. The grid's height
// does not limit the answer; the row count does.
TEST(GridGeometry, RowAtY) {
    Host h;
    h.columns({"100"});
    h.grid->setRowHeight(20);
    h.grid->setRowCount(1000);
    h.grid->SetScrollbarValues(-1, 100);
    struct Case { qint64 y; qint64 row; };
    const Case cases[] = {{0, -1}, {20, -1}, {21, 100}, {39, 100}, {40, 101}, {41, 101}, {60, 102}, {5000, 349}};
    for (const Case& c : cases) EXPECT_EQ(h.grid->RowAtY(c.y), c.row) << c.y;

    h.grid->SetScrollbarValues(-1, 100000);  // to the end: rows 986 .. 999 in view
    ASSERT_EQ(h.grid->VScrollBarValue(), 986);
    EXPECT_EQ(h.grid->RowAtY(281), 999);
    EXPECT_EQ(h.grid->RowAtY(301), -1) << "beyond the last row";
}

// A column still owns the pixel at its right edge. The frame takes x = 0, so widths 100 and 80
// cover x 1 to 101 and 102 to 181.
TEST(GridGeometry, ColumnAtX) {
    struct Case { qint64 x; qint64 column; };
    Host h;
    h.columns({"100", "80"});
    for (const Case& c : {Case{0, -1}, Case{1, 0}, Case{101, 0}, Case{102, 1}, Case{181, 1}, Case{182, -1}})
        EXPECT_EQ(h.grid->ColumnAtX(c.x), c.column) << c.x;

    TestUiService ui;
    // The answer is queued before the click because the click itself runs the menu. The hidden
    // column then takes no width, and column 1 starts at x = 1.
    ui.popupAnswers = {QStringLiteral("column0")};
    h.click(QPoint(5, 5), Qt::NoModifier, Qt::RightButton);
    ASSERT_TRUE(h.grid->columns()[0].hidden);
    for (qint64 x = 1; x <= 81; ++x) EXPECT_EQ(h.grid->ColumnAtX(x), 1) << x;
    EXPECT_EQ(h.grid->ColumnAtX(82), -1);
}

TEST(GridGeometry, ColumnAtXScrolled) {
    Host h(100, 318);  // 180 pixels of columns in 100: the horizontal bar is needed
    h.columns({"100", "80"});
    h.grid->SetScrollbarValues(50, -1);
    ASSERT_EQ(h.grid->originX(), 50);
    // Content x is x - 1 + 50 here: -49 maps to 0 and 51 to 100, so a negative x can still hit a
    // column.
    for (qint64 x = -49; x <= 51; ++x) EXPECT_EQ(h.grid->ColumnAtX(x), 0) << x;
    for (qint64 x = 52; x <= 131; ++x) EXPECT_EQ(h.grid->ColumnAtX(x), 1) << x;
}

TEST(GridGeometry, CellCoordinatesAndRect) {
    Host h(100, 318);
    h.columns({"100", "80", "60"});
    h.grid->setRowHeight(20);
    h.grid->setRowCount(1000);
    h.grid->SetScrollbarValues(30, 10);

    qint64 x = 0, y = 0;
    // Row 10 is first in view, so y is the 20 pixel header plus half a row. Row 12 gives 20 + 2 x
    // 20 + 10 = 70, and column 2 gives 100 + 80 + 9 = 189.
    h.grid->CellCoordinates(10, 0, x, y);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 30);
    h.grid->CellCoordinates(12, 2, x, y);
    EXPECT_EQ(x, 189) << "a content x: the scroll is not subtracted";
    EXPECT_EQ(y, 70);
    h.grid->setRowHeight(19);
    h.grid->CellCoordinates(10, 0, x, y);
    EXPECT_EQ(y, 29) << "9.5 truncated";
    h.grid->setRowHeight(20);

    const QRect r = h.grid->cellRect(11, 1);
    EXPECT_EQ(r, QRect(100 - 30, 40, 80, 20));
    const QRect above = h.grid->cellRect(3, 1);
    EXPECT_EQ(above, QRect(70, 0, 80, 20)) << "a row above the first has top 0";

    EXPECT_THROW(h.grid->cellRect(0, 3), OutOfBoundsException);
    EXPECT_THROW(h.grid->CellCoordinates(0, -1, x, y), OutOfBoundsException);
}

// The upper bound is the last valid index, not a count, so an empty list passes -1 and even index
// 0 is refused.
TEST(GridGeometry, CheckIndex) {
    struct Case { qint64 index, upper; bool ok; };
    for (const Case& c : {Case{0, -1, false}, Case{3, 3, true}, Case{-1, 5, false}, Case{0, 0, true}, Case{6, 5, false}})
        EXPECT_EQ(InfiniteListBox::CheckIndex(c.index, c.upper), c.ok) << c.index << " " << c.upper;
}

TEST(GridSelection, Assignment) {
    Host h;
    EXPECT_FALSE(h.grid->selected(0)) << "columns never set";
    EXPECT_EQ(h.grid->selCount(), 0);
    h.columns({"100"});
    h.grid->setSelected(5, false);
    EXPECT_EQ(h.grid->selCount(), 0);
    h.grid->setSelected(-1, true);
    EXPECT_EQ(h.grid->selCount(), 0);
    h.grid->setSelected(5, true);
    h.grid->setSelected(5, true);
    EXPECT_EQ(h.grid->selCount(), 1);
    h.grid->setSelected(1'000'000, true);  // beyond RowCount is not refused
    EXPECT_EQ(h.grid->selectedRows(), (std::vector<qint64>{5, 1'000'000}));
    h.grid->setSelected(5, false);
    EXPECT_FALSE(h.grid->selected(5));
}

// The clicked row and the selection set are separate state: y = 5 is in the header and resets only
// the first.
TEST(GridSelection, HeaderClickForgetsTheClickedRowOnly) {
    Host h;
    h.columns({"100", "100"});
    h.grid->setRowCount(10);
    h.click(QPoint(10, 30));
    ASSERT_EQ(h.grid->SelectedRow(), 0);
    h.click(QPoint(10, 5));
    EXPECT_EQ(h.grid->SelectedRow(), -1);
    EXPECT_EQ(h.grid->selCount(), 1);
}

TEST(RowSelection, RangesMergeAndSplit) {
    RowSelection s;
    // The bounds may come in either order. Rows 11 and 4 only touch 5 to 10, yet they join it,
    // which keeps the ranges as few as possible.
    s.addRange(10, 5);
    s.add(11);
    s.add(4);
    EXPECT_EQ(s.ranges(), (std::vector<std::pair<qint64, qint64>>{{4, 11}}));
    EXPECT_EQ(s.count(), 8);
    s.remove(7);
    EXPECT_EQ(s.ranges(), (std::vector<std::pair<qint64, qint64>>{{4, 6}, {8, 11}}));
    s.toggle(7);
    EXPECT_EQ(s.count(), 8);
    s.addRange(20, 30);
    // One range can swallow several: 0 to 25 covers 4 to 11 and overlaps 20 to 30, leaving 31 rows
    // in one piece.
    s.addRange(0, 25);
    EXPECT_EQ(s.ranges(), (std::vector<std::pair<qint64, qint64>>{{0, 30}}));
    s.addRange(-5, -1);
    EXPECT_EQ(s.count(), 31);
    s.remove(0);
    s.remove(30);
    s.remove(99);
    EXPECT_EQ(s.rows().front(), 1);
    EXPECT_EQ(s.rows().back(), 29);
    EXPECT_FALSE(s.contains(0));
    EXPECT_TRUE(s.contains(15));
}

TEST(RowSelection, MillionsOfRowsAreOneRange) {
    RowSelection s;
    s.addRange(0, 9'999'999);
    s.toggle(5'000'000);
    EXPECT_EQ(s.count(), 9'999'999);
    EXPECT_EQ(s.ranges().size(), 2u);
    // The count must stay the same here, so the huge range is dropped whole and not cut to fit.
    s.addRange(std::numeric_limits<qint64>::max() - 1, std::numeric_limits<qint64>::max());
    EXPECT_EQ(s.count(), 9'999'999) << "rows beyond any row count are ignored";
}

}  // namespace
