// Presses, clicks, header sorting and the column menu, column resizing, the wheel and
// ClickNext.

#include "tests/support/GridTestSupport.h"
#include "tests/support/TestUiService.h"

#include <gtest/gtest.h>

using GridTest::Host;

namespace {

// One record serves both the click and the double click callbacks. The double click callback
// passes no mouse or contextual flags, so its records carry a fixed true and false.
struct Click {
    qint64 row, column, type;
    QString rowID, table;
    bool byMouse, contextual;
};

// A grid of 100 rows, columns 100, 100, 100 wide (types 0, 1, 2), that records its
// owner events. Row r's slot starts at y = 20 + 18 r.
struct Owner : Host {
    std::vector<Click> clicks;
    std::vector<Click> doubleClicks;
    std::vector<std::pair<QString, bool>> sorts;
    QString table = QStringLiteral("t");

    // The callbacks capture this, so an Owner must stay where it was built: a copy would still
    // record into the first one.
    explicit Owner(int w = 498, int h = 318) : Host(w, h) {
        columns({"100", "100", "100"});
        grid->setRowCount(100);
        // Reads the member at each call, so a test can change or clear the table name halfway
        // through.
        grid->GetTableName = [this] { return table; };
        // The ID is the row index plus one, so an index passed where the ID belongs shows up: row
        // 4 must report "5".
        grid->GetRowID = [](qint64 row) { return QString::number(row + 1); };
        grid->CellClick = [this](qint64 r, qint64 c, qint64 t, const QString& id, const QString& tn, bool m, bool ctx) {
            clicks.push_back({r, c, t, id, tn, m, ctx});
        };
        grid->CellDoubleClick = [this](qint64 r, qint64 c, qint64 t, const QString& id, const QString& tn) {
            doubleClicks.push_back({r, c, t, id, tn, true, false});
        };
        grid->SortBy = [this](const QString& name, bool asc) { sorts.emplace_back(name, asc); };
    }
    // A point 5 pixels into the row's slot, valid while the grid is not scrolled: row 4 gives y =
    // 20 + 72 + 5 = 97. The default x lies in column 0, 150 lies in column 1, and 400 is past the
    // columns, which end at 300.
    static QPoint row(qint64 r, int x = 50) { return QPoint(x, int(20 + 18 * r + 5)); }
};

TEST(GridMouse, SingleSelectionIgnoresModifiers) {
    Owner o;
    o.press(Owner::row(2));
    o.release(Owner::row(2));
    o.press(Owner::row(4), Qt::ShiftModifier);
    // Checked before the release: the press alone selects, and without allowsMultiSelect Shift
    // adds no range from row 2.
    EXPECT_EQ(o.grid->selectedRows(), std::vector<qint64>{4});
    // Same row but column 1, while the press was in column 0. The one click counted below is still
    // that of row 2.
    o.release(Owner::row(4, 150));
    ASSERT_EQ(o.clicks.size(), 1u) << "the release left the pressed cell";
    o.click(Owner::row(4, 150), Qt::ShiftModifier);
    ASSERT_EQ(o.clicks.size(), 2u);
    const Click& c = o.clicks.back();
    EXPECT_EQ(c.row, 4);
    EXPECT_EQ(c.column, 1);
    EXPECT_EQ(c.type, 1);
    EXPECT_EQ(c.rowID, QStringLiteral("5"));
    EXPECT_EQ(c.table, QStringLiteral("t"));
    EXPECT_TRUE(c.byMouse);
    EXPECT_FALSE(c.contextual);
}

TEST(GridMouse, MultipleSelectionWithShiftAndControl) {
    Owner o;
    o.grid->allowsMultiSelect = true;
    // The steps run on one grid, so each expected selection builds on the step before it and their
    // order matters. The clicks field is the running total, not the number raised by that step.
    struct Step { qint64 row; Qt::KeyboardModifiers keys; std::vector<qint64> selection; size_t clicks; };
    const Step steps[] = {
        {2, Qt::NoModifier, {2}, 1},
        {6, Qt::ShiftModifier, {2, 3, 4, 5, 6}, 1},          // adds 2..6, no click
        {4, Qt::ShiftModifier, {2, 3, 4, 5, 6}, 1},          // anchor moved to 6: adds 6..4
        {9, Qt::ShiftModifier, {2, 3, 4, 5, 6, 7, 8, 9}, 1}, // anchor 4: adds 4..9
        {3, Qt::ControlModifier, {2, 4, 5, 6, 7, 8, 9}, 1},  // toggles off
        {12, Qt::ControlModifier, {2, 4, 5, 6, 7, 8, 9, 12}, 1},
        {1, Qt::NoModifier, {1}, 2},                         // a plain press starts over
    };
    for (const Step& s : steps) {
        o.click(Owner::row(s.row), s.keys);
        EXPECT_EQ(o.grid->selectedRows(), s.selection) << s.row;
        EXPECT_EQ(o.clicks.size(), s.clicks) << s.row;
        // Holds for the Control step that toggles row 3 off as well: SelectedRow is the row last
        // clicked, whether or not it is still selected.
        EXPECT_EQ(o.grid->SelectedRow(), s.row);
    }
}

TEST(GridMouse, ShiftWithoutAnchorSelectsTheRow) {
    Owner o;
    o.grid->allowsMultiSelect = true;
    o.click(QPoint(10, 5));  // header: no clicked row any more
    // With no anchor there is no range to add, so row 7 is selected alone and not everything from
    // the top down to it.
    o.click(Owner::row(7), Qt::ShiftModifier);
    EXPECT_EQ(o.grid->selectedRows(), std::vector<qint64>{7});
}

TEST(GridMouse, ReleaseElsewhereRaisesNothing) {
    Owner o;
    o.press(Owner::row(3));
    o.release(Owner::row(4));
    EXPECT_TRUE(o.clicks.empty());
    // The press has already selected row 3, and letting go over row 4 neither moves nor undoes
    // that. Only the click needs both ends in the same cell.
    EXPECT_EQ(o.grid->selectedRows(), std::vector<qint64>{3});
}

TEST(GridMouse, ContextualClickOnACell) {
    Owner o;
    o.grid->allowsMultiSelect = true;
    // Gives the right click something to replace: row 9 must go even though several rows may be
    // selected.
    o.grid->setSelected(9, true);
    o.click(Owner::row(5), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(o.grid->selectedRows(), std::vector<qint64>{5});
    ASSERT_EQ(o.clicks.size(), 1u);
    EXPECT_TRUE(o.clicks[0].contextual);
}

TEST(GridMouse, PressBelowTheRowsOrRightOfTheColumns) {
    Owner o;
    // Three rows end at y = 20 + 3 x 18 = 74, so the press at row 10's place, y = 205, meets no
    // row.
    o.grid->setRowCount(3);
    o.grid->setSelected(1, true);
    o.click(Owner::row(10));
    EXPECT_EQ(o.grid->selCount(), 0);
    EXPECT_EQ(o.grid->SelectedRow(), -1);
    o.click(Owner::row(1, 400));
    EXPECT_EQ(o.grid->selectedRows(), std::vector<qint64>{1}) << "right of the last column selects the row";
    // Covers both presses: a row can be selected without a cell under the pointer, but CellClick
    // needs a cell.
    EXPECT_TRUE(o.clicks.empty());
}

TEST(GridMouse, PressRefusedWhilePopOverShows) {
    Owner o;
    o.click(Owner::row(2));
    // Set only after row 2 was clicked, so the checks can tell a refused press, which leaves row 2
    // in place, from one that clears the selection.
    o.grid->PopOverControlVisible = true;
    o.click(Owner::row(6));
    EXPECT_EQ(o.grid->SelectedRow(), 2);
    EXPECT_EQ(o.grid->selectedRows(), std::vector<qint64>{2});
    EXPECT_EQ(o.clicks.size(), 1u);
}

TEST(GridMouse, HeaderSort) {
    Owner o;
    // The steps share one grid: repeated clicks on column 2 flip the direction, and moving to
    // column 0 starts ascending again.
    struct Step { int x; std::pair<QString, bool> sort; qint64 sorted; };
    const Step steps[] = {
        {250, {"c2", true}, 2},
        {250, {"c2", false}, 2},
        {250, {"c2", true}, 2},
        {50, {"c0", true}, 0},
    };
    for (const Step& s : steps) {
        o.click(QPoint(s.x, 5));
        // Stops the test here if nothing was recorded, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(o.sorts.empty());
        EXPECT_EQ(o.sorts.back(), s.sort) << s.x;
        EXPECT_EQ(o.grid->sortedColumn(), s.sorted);
    }
    const size_t before = o.sorts.size();
    // Clears the sorted column without calling SortBy, so an owner is not told of it by that
    // callback.
    o.click(QPoint(400, 5));  // right of the last column
    EXPECT_EQ(o.grid->sortedColumn(), -1);
    EXPECT_EQ(o.sorts.size(), before);
    o.click(QPoint(50, 20));  // the line under the header does nothing
    EXPECT_EQ(o.grid->sortedColumn(), -1);
}

TEST(GridMouse, SortNamesComeBeforeTitles) {
    Owner o;
    // The second list of names holds the sort names. The first is empty, so the title "Name" is
    // used; the second is passed on with its quotes and takes the place of "Age".
    o.grid->SetColumnsInfo(2, QStringLiteral("100,100"), GridTest::names({"Name", "Age"}),
                           GridTest::names({"", "\"age\""}), QString(), 0);
    o.click(QPoint(50, 5));
    o.click(QPoint(150, 5));
    ASSERT_EQ(o.sorts.size(), 2u);
    EXPECT_EQ(o.sorts[0].first, QStringLiteral("Name"));
    EXPECT_EQ(o.sorts[1].first, QStringLiteral("\"age\""));
}

TEST(GridMouse, ColumnMenuHidesAndShowsEvenWhenNotSortable) {
    // Declared before the grid so that it is destroyed after it.
    TestUiService ui;
    Owner o;
    o.grid->Sortable = false;
    o.click(QPoint(150, 5));
    EXPECT_TRUE(o.sorts.empty());
    EXPECT_EQ(o.grid->sortedColumn(), -1);

    // An answer names a column by its index and serves one popup, so it has to be set again for
    // the third right click below.
    ui.popupAnswers = {QStringLiteral("column1")};
    o.click(QPoint(150, 5), Qt::NoModifier, Qt::RightButton);
    ASSERT_EQ(ui.askedOf("popup").size(), 1u);
    EXPECT_EQ(ui.askedOf("popup")[0].options, (QStringList{"c0", "c1", "c2"}));
    EXPECT_TRUE(o.grid->columns()[1].hidden);
    // With column 1 gone, column 2 moves left to 100..199. The right clicks below therefore land
    // on column 2, yet the answer still brings back column 1: the choice decides, not the column
    // under the pointer.
    EXPECT_EQ(o.grid->ColumnAtX(150), 2) << "a hidden column takes no room";

    o.click(QPoint(150, 5), Qt::NoModifier, Qt::RightButton);  // dismissed: nothing changes
    EXPECT_TRUE(o.grid->columns()[1].hidden);
    ui.popupAnswers = {QStringLiteral("column1")};
    o.click(QPoint(150, 5), Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(o.grid->columns()[1].hidden);
}

TEST(GridMouse, ColumnMenuFindsColumnsWithRepeatedOrEmptyTitles) {
    TestUiService ui;
    Owner o;
    // Titles cannot tell these columns apart, so the menu has to go by index. Both clicks land on
    // column 0, which must stay visible.
    o.grid->SetColumnsInfo(3, QStringLiteral("100,100,100"), GridTest::names({"a", "a", ""}), QString(), QString(), 0);
    ui.popupAnswers = {QStringLiteral("column1"), QStringLiteral("column2")};
    o.click(QPoint(50, 5), Qt::NoModifier, Qt::RightButton);
    o.click(QPoint(50, 5), Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(o.grid->columns()[0].hidden);
    EXPECT_TRUE(o.grid->columns()[1].hidden);
    EXPECT_TRUE(o.grid->columns()[2].hidden);
}

TEST(GridMouse, DividerCursor) {
    Owner o;
    o.render();  // the dividers are listed by the header drawing
    ASSERT_EQ(o.grid->dividers(), QStringLiteral("100,200,300,"));
    o.move(QPoint(100, 5));
    EXPECT_FALSE(o.grid->resizeCursorShown()) << "columns are not resizable";

    o.grid->ColumnsResizable = true;
    o.grid->VerticalSeparators = false;
    struct Case { QPoint p; bool shown; };
    // The divider at 100 can be caught one pixel to either side, 99 to 101. Without separators it
    // reaches down to y = 20 and no further.
    const Case cases[] = {{{98, 5}, false}, {{99, 5}, true},   {{100, 5}, true},  {{101, 20}, true},
                          {{102, 5}, false}, {{200, 10}, true}, {{100, 21}, false}};
    for (const Case& c : cases) {
        // Moves off the divider first, so that no case passes on a cursor left over from the one
        // before.
        o.move(QPoint(50, 5));
        o.move(c.p);
        EXPECT_EQ(o.grid->resizeCursorShown(), c.shown) << c.p.x() << "," << c.p.y();
    }
    o.grid->VerticalSeparators = true;
    o.move(QPoint(100, 200));
    EXPECT_TRUE(o.grid->resizeCursorShown()) << "over the rows too with separators";
    EXPECT_EQ(o.canvas()->cursor().shape(), Qt::SizeHorCursor);
    o.leave();
    EXPECT_FALSE(o.grid->resizeCursorShown());
    EXPECT_EQ(o.canvas()->cursor().shape(), Qt::ArrowCursor);
}

TEST(GridMouse, ResizeDrag) {
    Owner o;
    // The width 0 makes the second column automatic: it takes up the room the first one leaves.
    o.grid->SetColumnsInfo(2, QStringLiteral("120,0"), GridTest::names({"a", "b"}), QString(), QString(), 0);
    o.grid->ColumnsResizable = true;
    o.render();
    const qint64 autoBefore = o.grid->columns()[1].width;
    o.move(QPoint(120, 5));
    ASSERT_TRUE(o.grid->resizeCursorShown());
    o.press(QPoint(120, 5));
    struct Step { int x; qint64 width; };
    // Column 0 starts at x = 0 and is held exactly at its edge, so its width equals the pointer's
    // x. The move to 40 is refused and leaves 50, and the drag stays alive, so going back to 90
    // works again.
    for (const Step& s : {Step{90, 90}, Step{50, 50}, Step{40, 50}, Step{90, 90}, Step{160, 160}}) {
        o.drag(QPoint(s.x, 5));
        EXPECT_EQ(o.grid->columns()[0].width, s.width) << s.x;
    }
    o.release(QPoint(160, 5));
    // Column 0 went from 120 to 160, and those 40 pixels come out of the automatic column.
    EXPECT_EQ(o.grid->columns()[1].width, autoBefore - 40) << "the automatic column gives way";
    EXPECT_TRUE(o.clicks.empty());
}

TEST(GridMouse, LastColumnResizesWhenBothBarsShow) {
    Owner o;  // 100 rows: the vertical bar shows
    // The columns take 900 pixels, far more than the grid's 498, which brings up the horizontal
    // bar.
    o.grid->SetColumnsInfo(3, QStringLiteral("300,300,300"), GridTest::names({"a", "b", "c"}), QString(), QString(),
                           0);
    o.grid->ColumnsResizable = true;
    ASSERT_TRUE(o.grid->ScrollbarHorizontal());
    ASSERT_TRUE(o.grid->ScrollbarVertical());
    o.grid->SetScrollbarValues(1'000'000, -1);  // fully right
    // Must follow the scrolling, because drawing the header lists the dividers at their scrolled
    // places.
    o.render();
    const QStringList dividers = o.grid->dividers().split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_FALSE(dividers.isEmpty());
    const int last = dividers.last().toInt();
    EXPECT_LT(last + 1, o.canvas()->width()) << "the divider and its light edge show";
    o.move(QPoint(last, 5));
    ASSERT_TRUE(o.grid->resizeCursorShown());
    o.press(QPoint(last, 5));
    o.drag(QPoint(last - 40, 5));
    o.release(QPoint(last - 40, 5));
    EXPECT_EQ(o.grid->columns()[2].width, 260);
}

TEST(GridMouse, OneLongDragBelowTheMinimumIsIgnoredWhole) {
    Owner o;
    o.grid->SetColumnsInfo(2, QStringLiteral("120,100"), GridTest::names({"a", "b"}), QString(), QString(), 0);
    o.grid->ColumnsResizable = true;
    o.render();
    o.move(QPoint(120, 5));
    o.press(QPoint(120, 5));
    o.drag(QPoint(90, 5));
    // One jump from 90 to 40. The width stays at 90, the last accepted one, and is not brought
    // down to the minimum.
    o.drag(QPoint(40, 5));
    EXPECT_EQ(o.grid->columns()[0].width, 90);
}

TEST(GridMouse, ResizingAPercentageColumnFixesIt) {
    Owner o;
    o.grid->SetColumnsInfo(2, QStringLiteral("40%,100"), GridTest::names({"a", "b"}), QString(), QString(), 0);
    o.grid->ColumnsResizable = true;
    o.render();
    // The pixel width of 40% depends on the grid's size, so the edge is read back and not written
    // as a number.
    const int edge = int(o.grid->columns()[0].width);
    o.move(QPoint(edge, 5));
    o.press(QPoint(edge, 5));
    o.drag(QPoint(edge + 10, 5));
    o.release(QPoint(edge + 10, 5));
    // A percent of -1 marks a column without a percentage; from here its width is in pixels.
    EXPECT_EQ(o.grid->columns()[0].percent, -1);
    EXPECT_EQ(o.grid->columns()[0].width, edge + 10);
}

TEST(GridMouse, DoubleClick) {
    Owner o;
    o.doubleClick(Owner::row(3, 150));
    ASSERT_EQ(o.doubleClicks.size(), 1u);
    EXPECT_EQ(o.doubleClicks[0].row, 3);
    EXPECT_EQ(o.doubleClicks[0].column, 1);
    EXPECT_EQ(o.doubleClicks[0].rowID, QStringLiteral("4"));
    EXPECT_EQ(o.grid->selectedRows(), std::vector<qint64>{3});

    o.table.clear();
    o.doubleClick(Owner::row(3, 150));
    EXPECT_EQ(o.doubleClicks.size(), 1u) << "no table name, no double click";
    // Puts the table name back so that the row ID is the only thing missing in the next case.
    o.table = QStringLiteral("t");
    o.grid->GetRowID = [](qint64) { return QString(); };
    o.doubleClick(Owner::row(3, 150));
    EXPECT_EQ(o.doubleClicks.size(), 1u) << "no row id, no double click";
    o.doubleClick(Owner::row(3, 400));
    EXPECT_EQ(o.doubleClicks.size(), 1u);
}

TEST(GridMouse, Wheel) {
    Owner o(498, 318);
    // Five rows need 90 pixels and fit, so there is nothing to scroll.
    o.grid->setRowCount(5);  // no vertical bar
    o.wheel(QPoint(0, -120));
    EXPECT_EQ(o.grid->VScrollBarValue(), 0);
    o.grid->setRowCount(100);
    // Taken from the platform's setting, as it differs between machines. With 3 lines a notch,
    // which is 120 units, the values below are 3, 6 and 0.
    const int lines = QApplication::wheelScrollLines();
    o.wheel(QPoint(0, -120));
    EXPECT_EQ(o.grid->VScrollBarValue(), lines);
    o.wheel(QPoint(0, -60));
    o.wheel(QPoint(0, -60));
    EXPECT_EQ(o.grid->VScrollBarValue(), 2 * lines) << "half notches add up";
    o.wheel(QPoint(0, 240));
    EXPECT_EQ(o.grid->VScrollBarValue(), 0);
}

TEST(GridMouse, ClickNext) {
    Owner o(200, 318);  // 300 pixels of columns: the horizontal bar is needed
    o.grid->SetScrollbarValues(120, -1);
    o.click(Owner::row(7, 10));
    ASSERT_EQ(o.grid->SelectedRow(), 7);
    // Drops the mouse click so that the counts below cover ClickNext alone.
    o.clicks.clear();

    o.grid->ClickNext(7, 2);  // last column: on to row 8, column 0
    ASSERT_EQ(o.clicks.size(), 1u);
    EXPECT_EQ(o.clicks[0].row, 8);
    EXPECT_EQ(o.clicks[0].column, 0);
    EXPECT_EQ(o.clicks[0].rowID, QStringLiteral("9"));
    EXPECT_FALSE(o.clicks[0].byMouse);
    EXPECT_TRUE(o.clicks[0].contextual);
    // Column 0 starts at the left edge, so the grid scrolls back to show it.
    EXPECT_EQ(o.grid->HScrollBarValue(), 0);
    EXPECT_EQ(o.grid->SelectedRow(), 8);

    o.grid->ClickNext(8, 0);
    EXPECT_EQ(o.clicks.back().column, 1);
    EXPECT_EQ(o.grid->SelectedRow(), 8);
    o.grid->ClickNext(8, 1);  // column 2 starts at 200, beyond the 182-wide canvas
    EXPECT_EQ(o.clicks.back().column, 2);
    EXPECT_EQ(o.grid->HScrollBarValue(), 110);
    // SelectedRow moved on to 8 while the selected rows stay at 7: the two are kept separately.
    EXPECT_EQ(o.grid->selectedRows(), std::vector<qint64>{7}) << "the selection is not changed";
}

TEST(GridMouse, ClickNextFollowsDown) {
    Owner o;
    // The slot ends worked out below only mean something for a canvas of this height.
    ASSERT_EQ(o.canvas()->height(), 316);
    o.grid->ClickNext(14, 2);  // row 15's slot ends at 20 + 16 x 18 = 308, inside
    EXPECT_EQ(o.grid->VScrollBarValue(), 0);
    o.grid->ClickNext(15, 2);  // row 16's ends at 326, below the canvas
    // One row is enough: scrolled by 18 pixels, row 16's slot ends at 308, inside the 316.
    EXPECT_EQ(o.grid->VScrollBarValue(), 1);
    o.grid->ClickNext(3, 2);
    // Row 4 is already in view with the first row scrolled off, so the bar stays put.
    EXPECT_EQ(o.grid->VScrollBarValue(), 1);
}

TEST(GridMouse, ClickNextPastTheLastCellRaisesNothing) {
    Owner o;
    // Row 99 and column 2 are the last of each, so there is no cell to move on to.
    o.grid->ClickNext(99, 2);
    EXPECT_TRUE(o.clicks.empty());
    o.grid->ClickNext(5, 7);  // no such column
    EXPECT_TRUE(o.clicks.empty());
}

}  // namespace
