// Columns, width rules, scroll bar needs and ranges, the visible column range and scrolling.

#include "tests/support/GridTestSupport.h"
#include "tests/support/TestUiService.h"

#include <gtest/gtest.h>

using GridTest::Host;
using GridTest::names;

namespace {

std::vector<qint64> widthsOf(const InfiniteListBox& g) {
    std::vector<qint64> out;
    for (const auto& c : g.columns()) out.push_back(c.width);
    return out;
}

// A count of zero still leaves a usable grid: one visible column with percent 0 and type 0, and
// the name lookup works on it.
TEST(GridColumns, CountZeroGivesOneAutomaticUntitledColumn) {
    Host h;
    h.grid->SetColumnsInfo(0, QString(), QString(), QString(), QString(), 100);
    ASSERT_EQ(h.grid->ColumnCount(), 1);
    const auto& c = h.grid->columns()[0];
    EXPECT_EQ(c.percent, 0);
    EXPECT_EQ(c.type, 0);
    EXPECT_FALSE(c.hidden);
    EXPECT_EQ(h.grid->ColumnName(0), QString());
}

TEST(GridColumns, WidthRules) {
    // Canvas width 480 needs a 498-wide grid with its vertical bar shown (W - 18); 481 a
    // 499-wide one. Available width 496 is a 480 canvas with no vertical bar (W - 2 = 480).
    struct Case {
        const char* what;
        int gridWidth;
        qint64 rows;
        QStringList widths;
        std::vector<qint64> expected;
        qint64 requested;
        bool horizontalBar;
    };
    // Automatic columns share what the fixed ones leave, rounded down: (480 - 80) / 2 = 200, and
    // 481 / 2 = 240 with the odd pixel unused. Ten columns would get 48 each, are raised to 50,
    // and their 500 pixels need the horizontal bar. Only the exact text "0" is automatic; " 0" is
    // a fixed width of 0. The 30% column gets 148 of 496, but the automatic one still takes all
    // 480 and the requested width stays 480, so no bar appears.
    const Case cases[] = {
        {"fixed and automatic share", 498, 1000, {"80", "0", "0"}, {80, 200, 200}, 480, false},
        {"automatic minimum", 498, 1000, QString("0,0,0,0,0,0,0,0,0,0").split(','), std::vector<qint64>(10, 50), 500, true},
        {"one pixel left over", 499, 1000, {"0", "0"}, {240, 240}, 480, false},
        {"blank and zero is fixed", 498, 1000, {" 0", "0"}, {0, 480}, 480, false},
        {"not a number is fixed 0", 498, 1000, {"abc", "12px"}, {0, 12}, 12, false},
        {"percentage does not share", 482, 0, {"30%", "0"}, {148, 480}, 480, false},
    };
    for (const Case& c : cases) {
        Host h(c.gridWidth, 318);
        h.grid->setRowCount(c.rows);
        h.columns(c.widths);
        EXPECT_EQ(widthsOf(*h.grid), c.expected) << c.what;
        EXPECT_EQ(h.grid->requestedWidth(), c.requested) << c.what;
        EXPECT_EQ(h.grid->ScrollbarHorizontal(), c.horizontalBar) << c.what;
    }
}

TEST(GridColumns, PercentageColumnsUseTheirMinimum) {
    Host h(482, 318);  // canvas 480, no vertical bar: available 496
    struct Case { const char* rule; qint64 width; double percent; };
    // The share is taken from 496 and rounded down: 25% is 124 and 50% is 248. 10% would be 49 and
    // 12% would be 59, so both come out as 100. Blanks around the number and a doubled percent
    // sign do not change the parsed percentage.
    const Case cases[] = {{"25%", 124, 25}, {"10%", 100, 10}, {"12%%", 100, 12}, {" 50 % ", 248, 50}};
    for (const Case& c : cases) {
        h.grid->SetColumnsInfo(1, QString::fromLatin1(c.rule), QStringLiteral("a"), QString(), QString(), 100);
        EXPECT_EQ(h.grid->columns()[0].width, c.width) << c.rule;
        EXPECT_EQ(h.grid->columns()[0].percent, c.percent) << c.rule;
    }
}

// Lists shorter than the column count are padded, not refused: the third column has no title and
// no width. A type is read as a number and cut to a whole one, so 91.7 becomes 91 and x becomes 0.
// A name index outside 0 to 2 gives an empty string and does not throw.
TEST(GridColumns, NamesSortNamesAndTypes) {
    Host h;
    h.grid->SetColumnsInfo(3, QStringLiteral("10,20"), names({"id", "name"}), QString(), QStringLiteral("90,91.7,x"), 0);
    EXPECT_EQ(h.grid->ColumnName(0), QStringLiteral("id"));
    EXPECT_EQ(h.grid->ColumnName(2), QString()) << "missing titles are empty";
    EXPECT_EQ(h.grid->ColumnName(-1), QString());
    EXPECT_EQ(h.grid->ColumnName(3), QString());
    EXPECT_EQ(h.grid->columns()[1].type, 91);
    EXPECT_EQ(h.grid->columns()[2].type, 0);
    EXPECT_EQ(h.grid->columns()[2].percent, 0) << "missing width is automatic";
}

TEST(GridColumns, SetColumnsInfoStartsAFreshColumnSet) {
    Host h;
    h.columns({"100", "100"});
    h.grid->setRowCount(50);
    h.grid->setSelected(3, true);
    h.click(QPoint(10, 5));  // sort by column 0
    ASSERT_EQ(h.grid->sortedColumn(), 0);
    h.grid->SetScrollbarValues(-1, 10);
    ASSERT_EQ(h.grid->VScrollBarValue(), 10);

    // The same column rules are passed again, so the resets below come from the call itself and
    // not from a change in the columns.
    h.columns({"100", "100"});
    EXPECT_EQ(h.grid->selCount(), 0);
    EXPECT_EQ(h.grid->sortedColumn(), -1);
    EXPECT_EQ(h.grid->SelectedRow(), -1);
    EXPECT_EQ(h.grid->VScrollBarValue(), 0);
    EXPECT_EQ(h.grid->RowCount(), 50) << "the row count belongs to the owner";
}

TEST(GridLayout, VerticalBarNeed) {
    struct Case { qint64 rows; bool vertical; };
    // A 318 high grid has a 316 pixel canvas, and 296 of it is left below the header. Sixteen rows
    // of 18 take 288 and fit; seventeen take 306 and do not. The vertical bar then costs the
    // canvas 16 pixels of width.
    for (const Case c : {Case{0, false}, Case{16, false}, Case{17, true}}) {
        Host h(498, 318);
        h.columns({"100"});
        h.grid->setRowCount(c.rows);
        EXPECT_EQ(h.grid->ScrollbarVertical(), c.vertical) << c.rows;
        EXPECT_EQ(!h.grid->VScrollBar->isHidden(), c.vertical);
        EXPECT_EQ(h.canvas()->width(), c.vertical ? 480 : 496);
    }
}

TEST(GridLayout, HorizontalBarNeed) {
    struct Case { qint64 rows; QString width; bool horizontal; };
    // The columns may be 18 pixels wider than the canvas before the bar is needed: 496 + 18 = 514
    // without a vertical bar, 480 + 18 = 498 with one. The bar then takes 16 pixels of canvas
    // height.
    const Case cases[] = {{0, "514", false}, {0, "515", true}, {1000, "498", false}, {1000, "499", true}};
    for (const Case& c : cases) {
        Host h(498, 318);
        h.grid->setRowCount(c.rows);
        h.columns({c.width});
        EXPECT_EQ(h.grid->ScrollbarHorizontal(), c.horizontal) << c.width.toStdString();
        EXPECT_EQ(h.canvas()->height(), c.horizontal ? 300 : 316);
    }
}

// Both bars are shown, so the canvas is 480 x 300. Below the header 280 / 18 gives 15 whole rows,
// hence a last top row of 1000 - 15 = 985. The horizontal maximum is 1000 - 480 + 2 = 522. The
// page steps, 147 and 78, are 15 percent of the maximums, rounded down.
TEST(GridLayout, ScrollRanges) {
    Host h(498, 318);
    h.columns({"1000"});
    h.grid->setRowCount(1000);
    EXPECT_EQ(h.grid->HScrollBar->maximum(), 522) << "far enough to show the last divider beside the bar";
    EXPECT_EQ(h.grid->HScrollBar->pageStep(), 78);
    ASSERT_EQ(h.canvas()->height(), 300);
    EXPECT_EQ(h.grid->VScrollBar->maximum(), 985);
    EXPECT_EQ(h.grid->VScrollBar->pageStep(), 147);
    EXPECT_EQ(h.grid->HScrollBar->singleStep(), 2);
    EXPECT_EQ(h.grid->VScrollBar->singleStep(), 1);
}

TEST(GridLayout, HorizontalRangeWithAndWithoutTheVerticalBar) {
    // Fully scrolled right, the last divider (content x = the columns' width) and its light
    // edge one pixel right of it lie inside the canvas.
    struct Case { qint64 rows; qint64 max; int canvasWidth; };
    for (const Case c : {Case{3, 518, 496}, Case{1000, 522, 480}}) {
        Host h(498, 318);
        h.columns({"1000"});
        h.grid->setRowCount(c.rows);
        ASSERT_EQ(h.canvas()->width(), c.canvasWidth) << c.rows;
        EXPECT_EQ(h.grid->HScrollBar->maximum(), c.max) << c.rows;
        // At 522 the light edge lands on 1000 - 522 + 1 = 479, the last pixel of the 480 wide
        // canvas, so a smaller maximum would cut it off. At 518 it lands on 483, well inside 496.
        EXPECT_LE(1000 - c.max + 1, c.canvasWidth - 1) << c.rows;
    }
}

TEST(GridLayout, ChildrenFollowTheBars) {
    Host h(498, 318);
    h.columns({"1000"});
    h.grid->setRowCount(1000);
    EXPECT_EQ(h.canvas()->geometry(), QRect(1, 1, 480, 300));
    // The vertical bar starts below the 20 pixel box that stands beside the header, and ends above
    // the horizontal bar: 318 - 22 is its height without that bar, and 16 more go when it shows.
    EXPECT_EQ(h.grid->VScrollBar->geometry(), QRect(481, 21, 16, 318 - 38));
    EXPECT_EQ(h.grid->ScrollTopBox->geometry(), QRect(481, 1, 16, 20));
    EXPECT_EQ(h.grid->ScrollIntersectionBox->geometry(), QRect(482, 302, 16, 16));
    EXPECT_FALSE(h.grid->ScrollIntersectionBox->isHidden());
    EXPECT_EQ(h.grid->HScrollBar->geometry().right() + 1, h.grid->ScrollIntersectionBox->x())
        << "the horizontal bar ends where the corner box begins";

    // Dropping the vertical bar must also give its space back: the canvas grows to 496 and the
    // horizontal bar runs on to the grid's right edge, 1 + 497 = 498.
    h.grid->setRowCount(3);  // only the horizontal bar
    EXPECT_TRUE(h.grid->ScrollIntersectionBox->isHidden());
    EXPECT_TRUE(h.grid->ScrollTopBox->isHidden());
    EXPECT_EQ(h.grid->HScrollBar->width(), 497);
    EXPECT_EQ(h.canvas()->geometry(), QRect(1, 1, 496, 300));

    h.grid->resize(600, 400);
    EXPECT_EQ(h.canvas()->geometry(), QRect(1, 1, 598, 382));
    EXPECT_EQ(h.grid->HScrollBar->geometry(), QRect(1, 383, 599, 16));
}

// No rows means no vertical bar, so the two columns share 496 and then 696: 248 becomes 348.
TEST(GridLayout, ResizeRecomputesAutomaticWidths) {
    Host h(498, 318);
    h.columns({"0", "0"});
    const qint64 before = h.grid->columns()[0].width;
    h.grid->resize(698, 318);
    EXPECT_EQ(h.grid->columns()[0].width, before + 100);
}

TEST(GridLayout, VisibleColumnRange) {
    TestUiService ui;
    Host h(138, 318);  // canvas width 120 with the vertical bar
    h.grid->setRowCount(1000);
    h.columns({"100", "100", "100", "100"});
    ui.popupAnswers = {QStringLiteral("column1")};
    // The click lands on the header of column 0, yet column 1 is hidden: the menu answer picks the
    // column, not the click position.
    h.click(QPoint(5, 5), Qt::NoModifier, Qt::RightButton);  // hide column 1 from the header menu
    ASSERT_TRUE(h.grid->columns()[1].hidden);
    ASSERT_EQ(h.canvas()->width(), 120);
    // Without column 1, column 2 covers content 100 to 200 and column 3 covers 200 to 300. The
    // view runs from 150 to 270, so it starts in column 2 and ends in column 3. The saved x is the
    // left edge of the start column, not the scroll position.
    h.grid->SetScrollbarValues(150, -1);
    EXPECT_EQ(h.grid->originX(), 150);
    EXPECT_EQ(h.grid->startColumn(), 2);
    EXPECT_EQ(h.grid->savedX(), 100);
    EXPECT_EQ(h.grid->endColumn(), 3);
}

// Before the first SetColumnsInfo the count is -1, unlike the one column that a count of zero
// gives. The end lies below the start, so a loop over the visible range does nothing.
TEST(GridLayout, ColumnRangeBeforeAnyColumns) {
    Host h;
    EXPECT_EQ(h.grid->ColumnCount(), -1);
    EXPECT_EQ(h.grid->startColumn(), 0);
    EXPECT_EQ(h.grid->endColumn(), -2);
}

TEST(GridLayout, ScrolledReportsRowsAndPixels) {
    Host h;
    h.columns({"1000"});
    h.grid->setRowCount(1000);
    std::vector<std::pair<qint64, qint64>> seen;
    // The deltas are old value minus new value, so scrolling down or right reports negative
    // numbers: 0 to 5 is -5. The vertical delta counts rows, the horizontal one pixels.
    h.grid->Scrolled = [&](qint64 dx, qint64 dy) { seen.emplace_back(dx, dy); };
    h.grid->VScrollBar->setValue(5);
    h.grid->VScrollBar->setValue(0);
    h.grid->HScrollBar->setValue(30);
    using P = std::pair<qint64, qint64>;
    EXPECT_EQ(seen, (std::vector<P>{{0, -5}, {0, 5}, {-30, 0}}));
    EXPECT_EQ(h.grid->originX(), 30);
}

// A negative argument means leave that bar alone, which lets a caller move one bar without knowing
// the other's value.
TEST(GridLayout, SetScrollbarValuesIgnoresNegativesAndUnneededBars) {
    Host h;
    h.columns({"100"});
    h.grid->setRowCount(1000);
    h.grid->SetScrollbarValues(-1, 10);
    EXPECT_EQ(h.grid->VScrollBarValue(), 10);
    EXPECT_EQ(h.grid->HScrollBarValue(), 0);
    h.grid->SetScrollbarValues(40, -1);
    EXPECT_EQ(h.grid->HScrollBarValue(), 0) << "no horizontal bar is needed";
    EXPECT_EQ(h.grid->VScrollBarValue(), 10);
    h.grid->SetScrollbarValues(-1, 5000);
    EXPECT_EQ(h.grid->VScrollBarValue(), h.grid->VScrollBar->maximum()) << "the bar limits the value";
}

TEST(GridLayout, FewerRowsThanTheScrollPositionShowTheLastPage) {
    // Scrolled to row 50 of 100, then given fewer rows: the last page of rows shows, from
    // row 0 when they all fit; rows are drawn and hit again.
    struct Case { qint64 rows; qint64 first; bool vertical; };
    // Sixteen rows fit, so 30 rows put 30 - 16 = 14 at the top, while 10 rows or 1 row all fit
    // from row 0 and the vertical bar goes.
    for (const Case c : {Case{10, 0, false}, Case{30, 14, true}, Case{1, 0, false}}) {
        Host h(498, 318);
        h.columns({"100"});
        h.grid->setRowCount(100);
        h.grid->SetScrollbarValues(-1, 50);
        ASSERT_EQ(h.grid->VScrollBarValue(), 50);
        std::vector<qint64> scrolled, asked;
        // The handlers are set after the first scroll, so only the move caused by the smaller row
        // count is recorded. It must be reported exactly once, as 50 - 14 = 36 for 30 rows.
        h.grid->Scrolled = [&](qint64, qint64 dy) { scrolled.push_back(dy); };
        h.grid->GetData = [&](qint64 r, qint64, qint64, QString&, Color&, qint64&, qint64&, QImage&) {
            asked.push_back(r);
            return false;
        };
        h.grid->setRowCount(c.rows);
        EXPECT_EQ(h.grid->VScrollBarValue(), c.first) << c.rows;
        EXPECT_EQ(h.grid->ScrollbarVertical(), c.vertical) << c.rows;
        EXPECT_EQ(scrolled, std::vector<qint64>{50 - c.first}) << c.rows << ": the owner follows";
        (void)h.render();
        ASSERT_FALSE(asked.empty()) << c.rows;
        EXPECT_EQ(asked.front(), c.first) << c.rows;
        EXPECT_EQ(asked.back(), c.rows - 1) << c.rows;
        EXPECT_EQ(h.grid->RowAtY(21), c.first) << c.rows;
        h.grid->setRowCount(100);
        EXPECT_EQ(h.grid->VScrollBarValue(), c.first) << c.rows << ": more rows change nothing";
    }
}

TEST(GridLayout, RowHeightBelowOneIsOne) {
    Host h;
    h.columns({"100"});
    h.grid->setRowCount(100);
    h.grid->setRowHeight(0);
    EXPECT_EQ(h.grid->RowHeight(), 1);
    h.grid->setRowHeight(-20);
    EXPECT_EQ(h.grid->RowHeight(), 1);
    // With rows one pixel high, y = 25 is 5 rows below the 20 pixel header.
    EXPECT_EQ(h.grid->RowAtY(25), 5);
    (void)h.render();  // no division by zero anywhere in a paint
}

// Rows are counted in qint64 but a QScrollBar holds an int, so the maximum is capped at the
// largest int. The render checks that painting copes with such a count.
TEST(GridLayout, HugeRowCountsStayInRange) {
    Host h;
    h.columns({"100"});
    h.grid->setRowCount(std::numeric_limits<qint64>::max());
    EXPECT_TRUE(h.grid->ScrollbarVertical());
    EXPECT_EQ(h.grid->VScrollBar->maximum(), std::numeric_limits<int>::max());
    h.grid->SetScrollbarValues(-1, std::numeric_limits<qint64>::max());
    EXPECT_EQ(h.grid->VScrollBarValue(), std::numeric_limits<int>::max());
    (void)h.render();
}

TEST(GridLayout, OpenResetsFontAndPopOverAndRaisesOpen) {
    QWidget window;
    // The grid is built without Host so that its fields can be set before the window is first
    // shown; opening must overwrite these values.
    auto* grid = new InfiniteListBox(&window);
    int opened = 0;
    grid->Open = [&] { ++opened; };
    grid->TextFont = QStringLiteral("System");
    grid->TextSize = 14;
    grid->PopOverControlVisible = true;
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(grid->TextFont, QStringLiteral("SmallSystem"));
    EXPECT_EQ(grid->TextSize, 0);
    EXPECT_FALSE(grid->PopOverControlVisible);
    window.hide();
    window.show();
    EXPECT_EQ(opened, 1) << "Open comes once";
}

TEST(GridLayout, LaidOutWhileHiddenAtAnotherSize) {
    QWidget window;
    window.resize(240, 160);
    auto* grid = new InfiniteListBox(&window);
    grid->resize(240, 160);
    grid->SetColumnsInfo(1, QStringLiteral("100"), QStringLiteral("a"), QString(), QString(), 0);
    grid->setRowCount(30);
    window.show();
    QApplication::processEvents();
    // The canvas is 240 - 18 = 222 wide beside the vertical bar. With no horizontal bar, the
    // vertical one keeps the full 160 - 22 = 138 pixels.
    EXPECT_EQ(grid->VScrollBar->geometry(), QRect(223, 21, 16, 160 - 22));
    EXPECT_EQ(grid->CanvasListBox->geometry(), QRect(1, 1, 222, 158));
}
TEST(GridLayout, PaintCatchesALayoutThatFellBehind) {
    QWidget window;
    auto* grid = new InfiniteListBox(&window);
    grid->SetColumnsInfo(1, QStringLiteral("0"), QStringLiteral("a"), QString(), QString(), 0);
    window.show();
    QApplication::processEvents();
    grid->setAttribute(Qt::WA_WState_Hidden);  // a resize that sends no event, as while hidden
    grid->resize(700, 400);
    grid->setAttribute(Qt::WA_WState_Hidden, false);
    QImage img(grid->CanvasListBox->size(), QImage::Format_RGB32);
    grid->CanvasListBox->render(&img);  // this paint finds the inputs changed and schedules a pass
    // The paint only schedules the layout pass, so the events must run before the new sizes can be
    // checked. The canvas is then 700 - 2 by 400 - 2, and the automatic column fills its width.
    QApplication::processEvents();
    EXPECT_EQ(grid->CanvasListBox->geometry(), QRect(1, 1, 698, 398));
    EXPECT_EQ(grid->columns()[0].width, 698);
}
}  // namespace
