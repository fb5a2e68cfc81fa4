// Clicks, presses, double clicks, drags, hover and focus on a shown source list, driven with
// QTest events on its viewport.

#include "SourceListTestSupport.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Shows a source list, sends mouse, key, focus and pointer events to it and compares the events it
// raises, its selection, its rows and its item tree with what is expected. Shown is the small list
// most tests use and Long the one for scrolling and rebuilds; both are filled by their Open
// handler, which has to be set before show(). The log's take() returns the events since the last
// call and empties it, so tests call it after their setup to drop what that raised. Rows are 20
// pixels high, and the points are in viewport coordinates.
constexpr int kListWidth = 240;

// The middle of the row, less what is scrolled off above: row 4 is at y = 90, and at y = 10 when
// the list is scrolled by 80.
QPoint rowPoint(int row, int x = 120, int scroll = 0) { return QPoint(x, row * 20 + 10 - scroll); }

// Style 1, as the main window lays it out. Section "Tables" (collapsible): T1 (with T1a,
// T1b), T2, T3, T4. Section "Fixed" (not collapsible): F1.
struct Shown {
    TestableSourceList list;
    EventLog log;
    SourceListItemPtr t1 = makeItem("T1"), t1a = makeItem("T1a"), t1b = makeItem("T1b");
    SourceListItemPtr t2 = makeItem("T2"), t3 = makeItem("T3"), t4 = makeItem("T4"), f1 = makeItem("F1");

    explicit Shown(int height = 300) {
        list.Style = 1;
        list.setEnableDragReorder(true);
        list.Open = [this] {
            list.SetSetupPhase(true);
            list.AppendSection("Tables", true, true);
            for (auto& item : {t1, t2, t3, t4}) list.AppendItem(item, "Tables");
            // 0 is the place of T1 among the items of Tables, so T1 has to be appended before its
            // children.
            list.AppendItem(t1a, "Tables", 0);
            list.AppendItem(t1b, "Tables", 0);
            list.AppendSection("Fixed", false, true);
            list.AppendItem(f1, "Fixed");
            t1->setExpanded(true);  // appended items start collapsed
            list.SetSetupPhase(false);
        };
        list.resize(kListWidth, height);
        list.show();
        // Attached after show(), so the events raised while the list was filled are not in the
        // log.
        log.attach(list);
    }
    QWidget* vp() { return list.viewport(); }
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(vp(), b, {}, p); }
    // Reads the order from the item tree and not from the rows, so a test can tell a moved item
    // from rows that were merely drawn in another order.
    QStringList children(const SourceListItemPtr& parent) {
        QStringList out;
        for (auto& c : parent->Children) out << c->Name;
        return out;
    }
};
}  // namespace

TEST(SourceListInput, RowsAsBuilt) {
    Shown s;
    EXPECT_EQ(s.list.rows(), (QStringList{"Tables", "T1", "T1a", "T1b", "T2", "T3", "T4", "Fixed", "F1"}));
    // The nine rows take 180 of the 300 pixels, so there is no scroll bar and the zones measured
    // from kListWidth hold. Tests with a lower list must ask for cellWidth() instead.
    EXPECT_EQ(s.list.cellWidth(), kListWidth) << "no frame, no scroll bar";
}

TEST(SourceListInput, ClickOnItemSelectsIt) {
    Shown s;
    s.click(rowPoint(4));
    EXPECT_EQ(s.log.take(), QStringList{"SelectedItem T2"});
    EXPECT_EQ(s.list.ListIndex(), 4);
    EXPECT_EQ(s.list.LastItemClicked, s.t2);
    EXPECT_EQ(s.list.GetSelectedItem(), s.t2);
}

TEST(SourceListInput, ClickOnTriangleTogglesWithoutSelecting) {
    Shown s;
    s.click(rowPoint(1, 7));  // T1's triangle at indent 0
    EXPECT_EQ(s.list.rows(), (QStringList{"Tables", "T1", "T2", "T3", "T4", "Fixed", "F1"}));
    // NoSelection is raised as well because nothing is selected; with a selected row that stays, a
    // toggle raises its own event only.
    EXPECT_EQ(s.log.take(), (QStringList{"CollapsedItem T1", "NoSelection"}));
    EXPECT_EQ(s.list.ListIndex(), -1);
    // T1 is still row 1 after its children have gone, so the same triangle can be clicked again.
    s.click(rowPoint(1, 11));  // the zone's right bound is inside
    EXPECT_EQ(s.log.take(), (QStringList{"ExpandedItem T1", "NoSelection"}));
    s.click(rowPoint(1, 12));  // just outside: a plain click on the row
    EXPECT_EQ(s.log.take(), QStringList{"SelectedItem T1"});
}

TEST(SourceListInput, ClickOnSectionTriangleAndLeftEdge) {
    Shown s;
    s.click(QPoint(5, 8));  // style 1 section triangle: 3..11 x 6..14
    EXPECT_EQ(s.list.rows(), (QStringList{"Tables", "Fixed", "F1"}));
    EXPECT_EQ(s.log.take(), (QStringList{"CollapsedItem Tables", "NoSelection"}));
    // x = 0 is left of the triangle's zone and y = 18 below it, so nothing toggles.
    s.click(QPoint(0, 18));  // left of a section's indent: deselects only
    EXPECT_EQ(s.log.take(), QStringList{"NoSelection"});
    s.click(QPoint(100, 10));  // the section's row elsewhere: the list box selects it
    // The list box and the source list differ here: the row index is 0, yet GetSelectedItem()
    // gives null and the event is NoSelection. Code that needs the selected item must not go by
    // the index alone.
    EXPECT_EQ(s.list.ListIndex(), 0);
    EXPECT_EQ(s.log.take(), QStringList{"NoSelection"}) << "a section is never a selection";
    EXPECT_EQ(s.list.GetSelectedItem(), nullptr);
}

TEST(SourceListInput, ContextualClickPressesNothing) {
    Shown s;
    s.t2->setEjectButton(true);
    s.click(rowPoint(4), Qt::LeftButton);
    s.log.take();
    // The three places are where a triangle would be, the eject button and the plain row. With the
    // right button each gives the same single event.
    for (int x : {7, kListWidth - 10, 120}) {
        s.click(rowPoint(4, x), Qt::RightButton);
        EXPECT_EQ(s.log.take(), QStringList{"ContextualClickedItem T2"}) << x;
        // The left click above had selected row 4. The contextual click takes that selection away
        // without a NoSelection event.
        EXPECT_EQ(s.list.ListIndex(), -1);
    }
    s.click(rowPoint(1, 7), Qt::RightButton);  // on T1's triangle
    EXPECT_EQ(s.log.take(), QStringList{"ContextualClickedItem T1"});
    EXPECT_EQ(s.list.ListCount(), 9) << "nothing toggled";
}

TEST(SourceListInput, EjectButtonZone) {
    Shown s;
    s.t3->setEjectButton(true);
    struct Case {
        int x;
        QString expected;
    };
    // The zone is W - 20 <= x < W - 5. With a width of 240, x = 220 and 234 press the button,
    // while 219 and 235 are clicks on the row.
    const std::vector<Case> cases = {
        {kListWidth - 21, "SelectedItem T3"},
        {kListWidth - 20, "ClickedEjectButton T3"},
        {kListWidth - 6, "ClickedEjectButton T3"},
        {kListWidth - 5, "SelectedItem T3"},
    };
    for (const Case& c : cases) {
        // Both the selection and the last clicked item are cleared, so each case starts as if
        // nothing had been chosen, and take() then drops what the clearing raised.
        s.list.setListIndex(-1);
        s.list.LastItemClicked = nullptr;
        s.log.take();
        s.click(rowPoint(5, c.x));
        EXPECT_EQ(s.log.take(), QStringList{c.expected}) << c.x;
        EXPECT_EQ(s.list.ListIndex(), c.expected.startsWith("Selected") ? 5 : -1) << c.x;
    }
}

TEST(SourceListInput, CustomButtonZones) {
    Shown s;
    s.t2->Button = true;
    s.t2->ButtonImage = testIcon(12, 12);
    // Plain case: W - 12 - 5 < x < W - 5.
    s.click(rowPoint(4, kListWidth - 10));
    EXPECT_EQ(s.log.take(), QStringList{"ClickedButton T2"});
    EXPECT_EQ(s.list.ListIndex(), -1);
    // x = 223 is exactly W - 17, and the bound is exclusive, so this is a click on the row.
    s.click(rowPoint(4, kListWidth - 17));
    EXPECT_EQ(s.log.take(), QStringList{"SelectedItem T2"});

    // Beside a badge the zone moves left by the badge's width.
    s.t2->BadgeCount = 7;
    const int bw = s.t2->BadgeWidth();
    // The picture now ends 10 pixels left of the badge's width from the edge; another 6 is half of
    // its 12 pixels, so the click lands in its middle.
    s.click(rowPoint(4, kListWidth - bw - 10 - 6));
    EXPECT_EQ(s.log.take(), QStringList{"ClickedButton T2"});

    // Beside an eject button it sits 26 pixels in.
    s.t2->setEjectButton(true);
    // T2 still has its badge count, but a row with an eject button shows no badge, so the badge's
    // width plays no part in the offset. The picture reaches from x = 202 to 214 and the click is
    // at 208.
    s.click(rowPoint(4, kListWidth - 26 - 6));
    EXPECT_EQ(s.log.take(), QStringList{"ClickedButton T2"});

    // Inactive: the click is a click on the row.
    s.t2->ButtonActive = false;
    s.list.LastItemClicked = nullptr;
    s.list.setListIndex(-1);
    // The same point that pressed the button a moment ago.
    s.click(rowPoint(4, kListWidth - 26 - 6));
    EXPECT_EQ(s.log.take(), QStringList{"SelectedItem T2"});
    EXPECT_EQ(s.list.ListIndex(), 4);
}

TEST(SourceListInput, CustomButtonCanAlsoSelect) {
    Shown s;
    s.list.ClickedButtonTriggerASelectedItem = true;
    s.t2->Button = true;
    s.t2->ButtonImage = testIcon(12, 12);
    s.click(rowPoint(5));
    s.log.take();
    s.click(rowPoint(4, kListWidth - 10));
    EXPECT_EQ(s.log.take(), (QStringList{"ClickedButton T2", "SelectedItem T2"}));
    // The event names T2 while the list box stays on T3, so an owner that turns this option on
    // must use the item in the event and not the selected row.
    EXPECT_EQ(s.list.ListIndex(), 5) << "the list box's selection stays as it was";
}

TEST(SourceListInput, PressOnEmptySpaceKeepsTheLastItem) {
    Shown s;
    // The rows end at y = 180, so this point is below the last one.
    const QPoint below(120, 250);
    s.click(below);  // nothing chosen yet
    EXPECT_EQ(s.list.ListIndex(), -1);
    EXPECT_EQ(s.list.ErrorCode(), 2) << "the lookup of no last item";
    s.click(rowPoint(5));
    s.list.setListIndex(-1);
    s.log.take();
    s.click(below);
    // The row of the last clicked item is selected again, and without an event, since from the
    // owner's side nothing new was chosen.
    EXPECT_EQ(s.list.ListIndex(), 5);
    EXPECT_TRUE(s.log.take().isEmpty());
    s.list.setListIndex(-1);
    s.click(rowPoint(7));  // a section that cannot collapse behaves like empty space
    EXPECT_EQ(s.list.ListIndex(), 5);
}

TEST(SourceListInput, DoubleClickReportsTheLastItem) {
    Shown s;
    s.list.open();
    // QTest sends an ordinary press and release before the double click itself, so the selection
    // comes first and the double click then reports the item it set.
    QTest::mouseDClick(s.vp(), Qt::LeftButton, {}, rowPoint(5));
    const QStringList events = s.log.take();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events.contains("DoubleClickedItem T3")) << events.join(", ").toStdString();
    EXPECT_EQ(events.first(), "SelectedItem T3");
}

TEST(SourceListInput, DoubleClickBeforeAnyChoiceRaisesNothing) {
    Shown s;
    // A bare double click event with no press before it: no item was chosen, so there is none to
    // report.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(120, 250), QPointF(s.vp()->mapToGlobal(QPoint(120, 250))),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.vp(), &dbl);
    EXPECT_TRUE(s.log.take().isEmpty());
}

TEST(SourceListInput, KeyboardMovesTheSelection) {
    Shown s;
    s.click(rowPoint(4));
    s.log.take();
    // Keys go to the list itself, which has the keyboard focus, and not to its viewport as the
    // mouse events do.
    QTest::keyClick(&s.list, Qt::Key_Down);
    EXPECT_EQ(s.log.take(), QStringList{"SelectedItem T3"});
    QTest::keyClick(&s.list, Qt::Key_Home);
    EXPECT_EQ(s.log.take(), QStringList{"SelectedItem T1"}) << "the first item, not the section above it";
}

TEST(SourceListInput, KeysSkipSectionHeaders) {
    // Rows: 0 Tables, 1 T1, 2 T1a, 3 T1b, 4 T2, 5 T3, 6 T4, 7 Fixed, 8 F1, and with an empty
    // last section 9 Empty.
    struct Case {
        const char* what;
        int from;  // -1: nothing selected
        Qt::Key key;
        int to;
        bool emptySection = false;
    };
    // A key that would land on a header goes on to the next item in its direction: Up from F1 (8)
    // passes Fixed (7) and stops at T4 (6). If no item follows that way, the nearest one before
    // the header is taken: End would reach Empty (9) and comes back to 8, and Up from T1 stays at
    // 1.
    const std::vector<Case> cases = {
        {"Home", 4, Qt::Key_Home, 1},
        {"Up from the first item stays", 1, Qt::Key_Up, 1},
        {"Up over a header", 8, Qt::Key_Up, 6},
        {"Down over a header", 6, Qt::Key_Down, 8},
        {"Page up to the top", 8, Qt::Key_PageUp, 1},
        {"Up with nothing selected", -1, Qt::Key_Up, 8},
        {"Down with nothing selected", -1, Qt::Key_Down, 1},
        {"End before an empty section", 4, Qt::Key_End, 8, true},
        {"Down onto an empty last section stays", 8, Qt::Key_Down, 8, true},
        {"Page down onto an empty last section", 1, Qt::Key_PageDown, 8, true},
    };
    for (const Case& c : cases) {
        Shown s;
        if (c.emptySection) s.list.AppendSection("Empty", true, true);
        if (c.from >= 0) s.list.setListIndex(c.from);
        QTest::keyClick(&s.list, c.key);
        EXPECT_EQ(s.list.ListIndex(), c.to) << c.what;
        EXPECT_NE(s.list.GetSelectedItem(), nullptr) << c.what;
        // A header selected even for a moment on the way would raise NoSelection, so this catches
        // a detour that the final row does not show.
        EXPECT_FALSE(s.log.take().contains("NoSelection")) << c.what;
    }
}

TEST(SourceListInput, KeysSelectNothingWithoutItems) {
    Shown s;
    s.list.Clear();
    s.list.AppendSection("Empty", true, true);
    // Drops what Clear() and the new section raised, so the empty log at the end speaks for the
    // keys alone.
    s.log.take();
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Up, Qt::Key_Down, Qt::Key_End}) {
        QTest::keyClick(&s.list, key);
        EXPECT_EQ(s.list.ListIndex(), -1) << key;
    }
    EXPECT_TRUE(s.log.take().isEmpty());
}

// ---- dragging ----

namespace {
void drag(Shown& s, int fromRow, int toRow, int scroll = 0) {
    QTest::mousePress(s.vp(), Qt::LeftButton, {}, rowPoint(fromRow, 120, scroll));
    // Moves 20 pixels sideways within the row first. That is more than Qt's usual distance for
    // starting a drag, so the drag has begun on the source row before the pointer reaches the
    // target.
    QTest::mouseMove(s.vp(), rowPoint(fromRow, 140, scroll));
    QTest::mouseMove(s.vp(), rowPoint(toRow, 140, scroll));
    QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, rowPoint(toRow, 140, scroll));
}
}  // namespace

TEST(SourceListInput, DragMovesAmongSiblings) {
    // Rows: 0 Tables, 1 T1, 2 T1a, 3 T1b, 4 T2, 5 T3, 6 T4.
    struct Case {
        int from, to;
        QStringList order;
    };
    const std::vector<Case> cases = {
        {4, 6, {"T1", "T3", "T4", "T2"}},  // down: after the target
        {6, 4, {"T1", "T4", "T2", "T3"}},  // up: before the target
        {1, 5, {"T2", "T3", "T1", "T4"}},  // the sub-tree moves along
    };
    for (const Case& c : cases) {
        Shown s;
        // Looked up before the drag, since afterwards the row number belongs to another item.
        const SourceListItemPtr moved = s.list.ItemAtRowNumber(c.from);
        drag(s, c.from, c.to);
        EXPECT_EQ(s.children(s.list.GetSection("Tables")), c.order) << c.from << "->" << c.to;
        // Cleared once a drop was taken; after a refused one the item is kept, as RefusedDrops
        // checks.
        EXPECT_EQ(s.list.mItemBeingDragged, nullptr);
        // Exactly one row with that name: the item was moved, neither doubled nor lost.
        EXPECT_EQ(s.list.rows().count(moved->Name), 1);
        EXPECT_TRUE(s.log.take().contains("DraggingItem " + moved->Name));
    }
    Shown s;
    drag(s, 1, 5);
    // T1 stays expanded, so its two children follow it in the rows.
    EXPECT_EQ(s.list.rows(), (QStringList{"Tables", "T2", "T3", "T1", "T1a", "T1b", "T4", "Fixed", "F1"}));
}

TEST(SourceListInput, RefusedDrops) {
    struct Case {
        const char* what;
        int from, to;
        std::function<void(Shown&)> prepare;
    };
    // Drops are taken among items with the same parent. Row 2 is T1a, a level deeper than T2, row
    // 8 is F1 in the other section, and row 12 is at y = 250, past the nine rows. The last two
    // cases use drops that work until reordering is switched off on the section or on the parent
    // item.
    const std::vector<Case> cases = {
        {"onto a child of a sibling", 4, 2, {}},
        {"onto a section row", 4, 0, {}},
        {"into another section", 4, 8, {}},
        {"below the last row", 4, 12, {}},
        {"a section", 0, 4, {}},
        {"section forbids", 4, 6, [](Shown& s) { s.list.GetSection("Tables")->AllowChildDragReordering = false; }},
        {"parent forbids", 2, 3, [](Shown& s) { s.t1->AllowChildDragReordering = false; }},
    };
    for (const Case& c : cases) {
        Shown s;
        // An empty std::function throws when called, so the cases without a preparation must skip
        // it.
        if (c.prepare) c.prepare(s);
        const QStringList before = s.list.rows();
        const SourceListItemPtr dragged = s.list.ItemAtRowNumber(c.from);
        drag(s, c.from, c.to);
        EXPECT_EQ(s.list.rows(), before) << c.what;
        EXPECT_EQ(s.list.mItemBeingDragged, dragged) << c.what << ": kept after a refusal";
    }
}

TEST(SourceListInput, SecondLevelItemsReorderUnderTheirParent) {
    Shown s;
    // Row 3 is T1b and row 2 is T1a; as the drag goes up, T1b lands before it.
    drag(s, 3, 2);
    EXPECT_EQ(s.children(s.t1), (QStringList{"T1b", "T1a"}));
}

TEST(SourceListInput, DropOutsideTheListMovesNothing) {
    struct Case {
        const char* what;
        int height;
        QPoint release;
    };
    // Each release has the y of a row that would take the drop: 130 is T4's, 110 is T3's. Going by
    // y alone would move T1. In the third case the view is 90 high, so y = 110 belongs to a row
    // that exists but is not visible.
    const std::vector<Case> cases = {
        {"right of the list, level with T4", 300, QPoint(kListWidth + 30, rowPoint(6).y())},
        {"left of the list, level with T3", 300, QPoint(-20, rowPoint(5).y())},
        {"below a scrolled list, under its last rows", 90, QPoint(140, 110)},
    };
    for (const Case& c : cases) {
        Shown s(c.height);
        const QStringList rows = s.list.rows();
        QTest::mousePress(s.vp(), Qt::LeftButton, {}, rowPoint(1));
        QTest::mouseMove(s.vp(), rowPoint(1, 140));
        QTest::mouseMove(s.vp(), c.release);
        QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, c.release);
        EXPECT_EQ(s.children(s.list.GetSection("Tables")), (QStringList{"T1", "T2", "T3", "T4"})) << c.what;
        EXPECT_EQ(s.list.rows(), rows) << c.what;
        EXPECT_FALSE(s.list.isDragging()) << c.what;
    }
}

TEST(SourceListInput, DropLineOnlyWhereTheDropIsTaken) {
    // Dragging T2 (row 4): a drop on T4 (row 6) is taken and shows the line at its bottom; one
    // on a section, on a child of a sibling or in another section shows none.
    struct Case {
        const char* what;
        int row;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"sibling below", 6, true}, {"sibling above", 1, true},    {"own section's header", 0, false},
        {"child of a sibling", 2, false}, {"other section", 8, false}, {"itself", 4, false},
    };
    for (const Case& c : cases) {
        Shown s;
        QTest::mousePress(s.vp(), Qt::LeftButton, {}, rowPoint(4));
        QTest::mouseMove(s.vp(), rowPoint(4, 140));
        QTest::mouseMove(s.vp(), rowPoint(c.row, 140));
        // The picture is only worth checking during a drag; without one, the cases that expect no
        // line would pass for the wrong reason.
        ASSERT_TRUE(s.list.isDragging()) << c.what;
        const QImage img = s.vp()->grab().toImage();
        const QRgb line = s.list.palette().color(QPalette::Highlight).rgb();
        // An item dragged down lands after the target, so the line takes the row's last two
        // pixels: 138 and 139 for row 6. Dragged up it lands before, and the line takes the first
        // two: 20 and 21 for row 1.
        const int y = c.row > 4 ? c.row * 20 + 18 : c.row * 20;  // where the line lies for that row
        int pixels = 0;
        for (int x = 0; x < img.width(); ++x) pixels += img.pixel(x, y) == line && img.pixel(x, y + 1) == line;
        // The line must span the full width to count as shown. For the refused rows one column
        // without it is enough to pass.
        EXPECT_EQ(pixels == img.width(), c.shown) << c.what << ": " << pixels;
        QTest::keyClick(&s.list, Qt::Key_Escape);
    }
}

TEST(SourceListInput, NoDragUnlessTheOwnerAllowsIt) {
    Shown s;
    s.list.setEnableDragReorder(false);
    // The same gesture that puts T2 after T4 in DragMovesAmongSiblings.
    drag(s, 4, 6);
    EXPECT_EQ(s.list.mItemBeingDragged, nullptr);
    EXPECT_EQ(s.children(s.list.GetSection("Tables")), (QStringList{"T1", "T2", "T3", "T4"}));
}

// ---- scrolled ----

TEST(SourceListInput, ScrolledClicksHitTheRowShown) {
    Shown s(90);  // four and a half rows visible
    // The list has to be able to scroll, or the offsets below would have no effect. A scroll bar
    // need not be visible for that.
    ASSERT_TRUE(s.list.verticalScrollBar()->isVisible() || s.list.verticalScrollBar()->maximum() > 0);
    // A visible scroll bar can make the cells narrower than kListWidth, and the button zones are
    // measured from the cell's right edge.
    const int w = s.list.cellWidth();
    s.list.setScrollOffset(80);  // row 4 (T2) at the top
    s.click(rowPoint(4, 120, 80));
    EXPECT_EQ(s.log.take(), QStringList{"SelectedItem T2"});
    EXPECT_EQ(s.list.ListIndex(), 4);

    s.list.setScrollOffset(20);  // row 1 (T1) at the top
    s.click(rowPoint(1, 7, 20));  // its triangle
    EXPECT_EQ(s.log.take(), (QStringList{"CollapsedItem T1"})) << "T2 stays selected";
    EXPECT_EQ(s.list.GetSelectedItem(), s.t2);

    s.t3->setEjectButton(true);
    // With T1 collapsed there are seven rows, 140 pixels, so a view of 90 can scroll by 50 at most
    // and 40 is still in range.
    s.list.setScrollOffset(40);
    const int t3Row = s.list.RowNumberOfItem(s.t3);
    ASSERT_EQ(t3Row, 3);
    s.click(rowPoint(t3Row, w - 10, 40));
    EXPECT_EQ(s.log.take(), QStringList{"ClickedEjectButton T3"});
}

TEST(SourceListInput, ScrolledPressAndHoverFindTheItemShown) {
    Shown s(90);
    s.list.setScrollOffset(80);  // row 4 (T2) at the top
    // y = 5 with 80 scrolled off is 85 in the list, which is row 4. Without the offset it would be
    // row 0, the section.
    QTest::mouseMove(s.vp(), QPoint(50, 5));
    EXPECT_EQ(s.list.ItemUnderMouse(), s.t2);
    EXPECT_EQ(s.list.mLastRowInvalidated, 4);
    s.click(QPoint(50, 5));
    EXPECT_EQ(s.list.ListIndex(), 4);
    s.list.setListIndex(-1);
    // 70 + 80 = 150 lies in row 7, the section that cannot collapse, so the click acts like one on
    // empty space.
    s.click(QPoint(50, 70));  // the fixed section's row as shown: the last item comes back
    EXPECT_EQ(s.list.ListIndex(), 4);
}

TEST(SourceListInput, ScrolledDragDropsOnTheRowShown) {
    Shown s(90);
    s.list.setScrollOffset(80);  // rows 4.. visible: T2, T3, T4, Fixed
    // In the view the drag goes from y = 10 to y = 50; both ends need the offset added to find T2
    // and T4.
    drag(s, 4, 6, 80);
    EXPECT_EQ(s.children(s.list.GetSection("Tables")), (QStringList{"T1", "T3", "T4", "T2"}));
}

// ---- pointer and focus ----

TEST(SourceListInput, PointerTracking) {
    Shown s;
    s.log.attachFocusAndPointer(s.list);
    int moves = 0;
    s.list.MouseMove = [&](int, int) { ++moves; };
    QTest::mouseMove(s.vp(), QPoint(30, 45));
    EXPECT_EQ(s.list.mMouseX, 30);
    EXPECT_EQ(s.list.mMouseY, 45);
    EXPECT_EQ(s.list.mLastRowInvalidated, 2);
    EXPECT_EQ(s.list.ItemUnderMouse(), s.t1a);
    QTest::mouseMove(s.vp(), QPoint(30, 280));  // below the rows
    // y = 280 would be row 14, which does not exist, so the last valid row is kept.
    EXPECT_EQ(s.list.mLastRowInvalidated, 2);
    // At least two, because the window system may send moves of its own.
    EXPECT_GE(moves, 2);

    s.log.take();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&s.list, &leave);
    // -1 stands for no pointer in the list, so no row or button is drawn as hovered.
    EXPECT_EQ(s.list.mMouseX, -1);
    EXPECT_EQ(s.list.mMouseY, -1);
    EXPECT_EQ(s.list.ItemUnderMouse(), nullptr);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&s.list, &enter);
    EXPECT_EQ(s.list.ErrorCode(), 2) << "no item under a pointer that has left";
    EXPECT_EQ(s.log.take(), (QStringList{"MouseExit", "MouseEnter"}));
}

TEST(SourceListInput, FocusEvents) {
    Shown s;
    s.log.attachFocusAndPointer(s.list);
    s.log.take();
    // The focus events are sent by hand, so the test does not depend on the window system giving
    // the window the focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&s.list, &out);
    EXPECT_FALSE(s.list.mHasFocus);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&s.list, &in);
    EXPECT_TRUE(s.list.mHasFocus);
    EXPECT_EQ(s.log.take(), (QStringList{"LostFocus", "GotFocus"}));
}

// ---- the place and the selection across rebuilds ----

namespace {
// Style 1, ten rows high. Section "Top" (T0, T1), then section "Items" with 300 items I0 ..
// I299; I150 has two children, collapsed. Rows: 0 Top, 1 T0, 2 T1, 3 Items, 4 + i for Ii.
struct Long {
    TestableSourceList list;
    EventLog log;
    // Kept in the order they were appended, so items[152] is I152 even after a drag has changed
    // the order in the list.
    std::vector<SourceListItemPtr> items;

    Long() {
        list.Style = 1;
        list.setEnableDragReorder(true);
        for (int i = 0; i < 300; ++i) items.push_back(makeItem(QStringLiteral("I%1").arg(i)));
        list.Open = [this] {
            list.SetSetupPhase(true);
            list.AppendSection("Top", true, true);
            list.AppendItem(makeItem("T0"), "Top");
            list.AppendItem(makeItem("T1"), "Top");
            list.AppendSection("Items", true, true);
            for (auto& item : items) list.AppendItem(item, "Items");
            // 150 is the place of I150 within the section. All the items must be in before its
            // children are added, or that place would not exist yet.
            list.AppendItem(makeItem("I150a"), "Items", 150);
            list.AppendItem(makeItem("I150b"), "Items", 150);
            list.SetSetupPhase(false);
        };
        list.resize(kListWidth, 200);
        list.show();
        log.attach(list);
    }
    QWidget* vp() { return list.viewport(); }
    // The y of the n-th row shown, counted from the top of the view.
    static int shownY(int n) { return n * 20 + 10; }
};
}  // namespace

TEST(SourceListInput, RebuildsKeepTheViewAndTheSelection) {
    Long s;
    const int offset = 150 * 20;  // row 150 (I146) at the top; I150 is shown 4th, I152 6th
    s.list.setScrollOffset(offset);
    ASSERT_EQ(s.list.ScrollOffset(), offset);
    // Shown 6th from the top row 150, counting from 0, is row 156, which is I152 as the items
    // start at row 4.
    QTest::mouseClick(s.vp(), Qt::LeftButton, {}, QPoint(120, Long::shownY(6)));
    ASSERT_EQ(s.list.GetSelectedItem(), s.items[152]);
    s.log.take();

    struct Step {
        const char* what;
        std::function<void()> act;
        SourceListItemPtr selected;
        QStringList events;
    };
    const QPoint triangle(7, 4 * 20 + 8);  // I150's
    // The steps run on one list, each from the state the last one left. Expanding I150 moves I152
    // from row 156 to 158, so the selection has to be found again by item and not by row. The drag
    // starts on row 157 (I153), whose press selects it, and ends on row 152 (I148).
    const std::vector<Step> steps = {
        {"expand above the selection", [&] { QTest::mouseClick(s.vp(), Qt::LeftButton, {}, triangle); },
         s.items[152], {"ExpandedItem I150"}},
        {"collapse above the selection", [&] { QTest::mouseClick(s.vp(), Qt::LeftButton, {}, triangle); },
         s.items[152], {"CollapsedItem I150"}},
        {"reorder by dragging",
         [&] {
             QTest::mousePress(s.vp(), Qt::LeftButton, {}, QPoint(120, Long::shownY(7)));  // I153
             QTest::mouseMove(s.vp(), QPoint(140, Long::shownY(7)));
             QTest::mouseMove(s.vp(), QPoint(140, Long::shownY(2)));  // onto I148
             QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, QPoint(140, Long::shownY(2)));
         },
         s.items[153], {"SelectedItem I153", "DraggingItem I153"}},
        {"append above the selection", [&] { s.list.AppendItem(makeItem("T2"), "Top"); }, s.items[153], {}},
        {"append after the selection", [&] { s.list.AppendItem(makeItem("I300"), "Items"); }, s.items[153], {}},
    };
    for (const Step& step : steps) {
        step.act();
        // The offset is what is kept, not the item at the top: after T2 is appended to Top every
        // item below moves down a row, and row 150 then shows I145 in place of I146.
        EXPECT_EQ(s.list.ScrollOffset(), offset) << step.what;
        EXPECT_EQ(s.list.rowAt(0), 150) << step.what;
        EXPECT_EQ(s.list.GetSelectedItem(), step.selected) << step.what;
        // A rebuild restores the selection silently. An owner that loads data on SelectedItem
        // would otherwise load it again after every expand or append.
        EXPECT_EQ(s.log.take(), step.events) << step.what;
    }
    EXPECT_EQ(s.list.GetSection("Items")->Children[148], s.items[153]) << "moved before the item it was dropped on";
}

TEST(SourceListInput, RebuildKeepsTheOffsetWithinTheNewRange) {
    Long s;
    s.list.ExpandItemAtRow(4 + 150);
    const int end = s.list.verticalScrollBar()->maximum();
    s.list.setScrollOffset(end);
    s.list.CollapseItemAtRow(4 + 150);
    // Expanded, the list has 306 rows, 6120 pixels, and scrolls to 5920 in a view of 200.
    // Collapsing takes away two rows, 40 pixels, so the old offset is past the end and is brought
    // back to 5880.
    EXPECT_EQ(s.list.ScrollOffset(), end - 40) << "the end of the list two rows shorter";
}
