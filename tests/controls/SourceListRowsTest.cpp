// Rows of the source list: the mapping between rows and nodes, expansion and collapse, and
// the events that go with them.

#include "SourceListTestSupport.h"

#include <gtest/gtest.h>

namespace {
// S1 (expanded): A (expanded, child A1), B.  S2 (collapsed): C.
struct TwoSections {
    TestableSourceList list;
    EventLog log;
    SourceListItemPtr a = makeItem("A"), a1 = makeItem("A1"), b = makeItem("B"), c = makeItem("C");
    SourceListItemPtr s1, s2;
    TwoSections() {
        list.open();
        // In the set-up phase the rows are not rebuilt. The flags below are set on the nodes
        // directly, so they have to be in place before the phase ends and the rows are built from
        // them.
        list.SetSetupPhase(true);
        list.AppendSection("S1", true, true);
        list.AppendSection("S2", true, true);
        list.AppendItem(a, "S1");
        // The 0 picks the first item of S1 as the parent, so A must already have been appended.
        list.AppendItem(a1, "S1", 0);
        list.AppendItem(b, "S1");
        list.AppendItem(c, "S2");
        s1 = list.GetSection("S1");
        s2 = list.GetSection("S2");
        a->setExpanded(true);
        s2->setExpanded(false);
        list.SetSetupPhase(false);
        // Attached last, so that the log starts empty and holds only what a test itself causes.
        log.attach(list);
    }
};
}  // namespace

TEST(SourceListRows, RowsFollowTheVisibleSequence) {
    TwoSections t;
    // C has no row because S2 is collapsed.
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "A", "A1", "B", "S2"}));
    EXPECT_EQ(t.list.ItemAtRowNumber(2), t.a1);
    // A node that is merely hidden is not an error: the result is -1 but the code stays 0. A null
    // item, or a row number outside the list, sets code 2.
    EXPECT_EQ(t.list.RowNumberOfItem(t.c), -1);
    EXPECT_EQ(t.list.ErrorCode(), 0);
    // The five rows are numbered 0 to 4, so 5 is the first invalid one.
    EXPECT_EQ(t.list.ItemAtRowNumber(5), nullptr);
    EXPECT_EQ(t.list.ErrorCode(), 2);
    EXPECT_EQ(t.list.ErrorMessage(), "ItemAtRowNumber: invalid row number");
    EXPECT_EQ(t.list.ItemAtRowNumber(-1), nullptr);
    EXPECT_EQ(t.list.ErrorCode(), 2);
}

TEST(SourceListRows, RowNumberOfSpecialNodes) {
    TwoSections t;
    EXPECT_EQ(t.list.RowNumberOfItem(nullptr), -1);
    EXPECT_EQ(t.list.ErrorCode(), 2);
    EXPECT_EQ(t.list.ErrorMessage(), "RowNumberOfItem: item = nil.");
    // The root is a real node that never has a row of its own, so it is treated like a hidden item
    // and also clears the error left by the null lookup.
    EXPECT_EQ(t.list.RowNumberOfItem(t.list.mRoot), -1);
    EXPECT_EQ(t.list.ErrorCode(), 0);
    EXPECT_EQ(t.list.RowNumberOfItem(t.s2), 4);
}

TEST(SourceListRows, EmptyControl) {
    TestableSourceList list;
    list.open();
    EXPECT_EQ(list.ItemAtRowNumber(0), nullptr);
    EXPECT_EQ(list.RowNumberOfItem(makeItem("x")), -1);
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
}

TEST(SourceListRows, ChildrenBelowLevelThreeNeverShow) {
    TwoSections t;
    auto deep = makeItem("deep");
    auto deeper = makeItem("deeper");
    deep->Collapsible = true;
    // Both deep and A1 are expanded, so that only the level limit can keep deeper out of the rows.
    // A is at level 1, A1 at 2 and deep at 3, which puts deeper at 4.
    deep->setExpanded(true);
    deep->Children.push_back(deeper);
    t.a1->setExpanded(true);
    t.list.InsertItem(deep, "S1", 0, 0, 0);  // InsertItem keeps the node's children
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "A", "A1", "deep", "B", "S2"}));
    EXPECT_EQ(t.list.RowNumberOfItem(deeper), -1);
}

TEST(SourceListRows, SelectedItemIgnoresSections) {
    TwoSections t;
    EXPECT_EQ(t.list.GetSelectedItem(), nullptr);
    // Row 0 is S1: the list has a selected row, yet no item counts as selected.
    t.list.setListIndex(0);
    EXPECT_EQ(t.list.GetSelectedItem(), nullptr);
    t.list.setListIndex(1);
    EXPECT_EQ(t.list.GetSelectedItem(), t.a);
}

TEST(SourceListRows, Triangles) {
    TestableSourceList list;
    // After the leading 0 come three x, y pairs. The argument moves only the x values: the left
    // edge at 3 becomes 16 + 3 = 19 in the second call, while y still runs from 6 to 14.
    EXPECT_EQ(list.CollapsedDisclosedTriangle(0), (std::vector<int>{0, 3, 6, 3, 14, 11, 10}));
    EXPECT_EQ(list.ExpandedDisclosedTriangle(16), (std::vector<int>{0, 19, 6, 27, 6, 23, 14}));
}

TEST(SourceListRows, ItemUnderMouseBeforeAndAfterThePointer) {
    TwoSections t;
    EXPECT_EQ(t.list.mMouseX, 0);
    EXPECT_EQ(t.list.mMouseY, 0);
    // The mouse position starts at 0, 0, which lies in the first row, so S1 is reported before the
    // pointer has ever moved.
    EXPECT_EQ(t.list.ItemUnderMouse(), t.s1);
    // Rows are 20 high, so y = 103 falls in row 5, one past the last row.
    t.list.mMouseY = 5 * 20 + 3;
    EXPECT_EQ(t.list.ItemUnderMouse(), nullptr) << "below the last row";
    t.list.mMouseX = -1;
    t.list.mMouseY = -1;
    EXPECT_EQ(t.list.ItemUnderMouse(), nullptr);
}

TEST(SourceListRows, CollapseAndExpandSections) {
    TwoSections t;
    // Section names match without regard to case, and the event carries the name as it was stored.
    t.list.CollapseSection("s1");
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "S2"}));
    EXPECT_EQ(t.log.take(), QStringList{"CollapsedItem S1"});
    t.list.ExpandSection("S1");
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "A", "A1", "B", "S2"})) << "A kept its own flag";
    EXPECT_EQ(t.log.take(), QStringList{"ExpandedItem S1"});

    // An unknown name only sets the error; the empty log at the end covers both failed calls.
    t.list.CollapseSection("Nope");
    EXPECT_EQ(t.list.ErrorCode(), 4);
    EXPECT_EQ(t.list.ErrorMessage(),
              "Unable to collapse section \"Nope\" as there is no section with this name in the source list.");
    t.list.ExpandSection("Nope");
    EXPECT_EQ(t.list.ErrorMessage(),
              "Unable to expand section \"Nope\" as there is no section with this name in the source list.");
    EXPECT_TRUE(t.log.take().isEmpty());
}

TEST(SourceListRows, FixedSectionCannotCollapse) {
    TwoSections t;
    // The first flag makes the section non-collapsible.
    t.list.AppendSection("Fixed", false, true);
    t.list.AppendItem(makeItem("f"), "Fixed");
    t.list.CollapseSection("Fixed");
    EXPECT_EQ(t.list.ErrorCode(), 6);
    EXPECT_EQ(t.list.ErrorMessage(), "Section \"Fixed\" is not collapsible.");
    EXPECT_TRUE(t.list.rows().contains("f"));
    EXPECT_TRUE(t.log.take().isEmpty());
    // Expanding is accepted for such a section and raises its event, even though no row changes.
    t.list.ExpandSection("Fixed");
    EXPECT_EQ(t.log.take(), QStringList{"ExpandedItem Fixed"});
}

TEST(SourceListRows, CollapseByIndex) {
    TwoSections t;
    // Without this A1 would refuse to collapse and the check on its flag would fail.
    t.a1->Collapsible = true;
    // The second index of -1 addresses the level 1 item itself, here A; 0 or more picks one of its
    // children. The leading true extends the call to the direct children.
    t.list.CollapseItemAtIndex(true, "S1", 0, -1);
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "A", "B", "S2"}));
    EXPECT_FALSE(t.a1->Expanded()) << "the direct children collapse too";
    EXPECT_TRUE(t.log.take().isEmpty()) << "by index raises nothing";

    // With false only A is expanded, so A1 keeps the collapsed flag from the call before. A1 has
    // no children, so its state does not affect the rows.
    t.list.ExpandItemAtIndex(false, "S1", 0, -1);
    t.list.CollapseItemAtIndex(false, "S1", 0, 0);
    EXPECT_FALSE(t.a1->Expanded());
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "A", "A1", "B", "S2"}));

    struct Case {
        const char* section;
        int level1, level2, code;
        QString message;
    };
    // A has one child, so 1 is just past the end, and S1 has two items, so 2 is. Of the negative
    // values only -1 has a meaning as second index; -2 is rejected.
    const std::vector<Case> failures = {
        {"S1", 0, 1, 10, "Invalid Level2Index."},
        {"S1", 0, -2, 10, "Invalid Level2Index."},
        {"S1", 2, -1, 10, "Invalid Level1Index."},
        {"Z", 0, -1, 4, "There is no section named \"Z\" in the source list."},
    };
    for (const Case& c : failures) {
        t.list.CollapseItemAtIndex(false, c.section, c.level1, c.level2);
        EXPECT_EQ(t.list.ErrorCode(), c.code) << c.level1 << "," << c.level2;
        EXPECT_EQ(t.list.ErrorMessage(), c.message);
        t.list.ExpandItemAtIndex(true, c.section, c.level1, c.level2);
        EXPECT_EQ(t.list.ErrorCode(), c.code);
    }
}

TEST(SourceListRows, ExpandByIndexWithChildren) {
    TwoSections t;
    t.a1->Collapsible = true;
    t.a->setExpanded(false);
    t.a1->setExpanded(false);
    // Leaving out the second index addresses A itself, as -1 does.
    t.list.ExpandItemAtIndex(true, "S1", 0);
    EXPECT_TRUE(t.a->Expanded());
    EXPECT_TRUE(t.a1->Expanded());
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "A", "A1", "B", "S2"}));
}

TEST(SourceListRows, CollapseAndExpandByRow) {
    TwoSections t;
    t.list.CollapseItemAtRow(1);
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "A", "B", "S2"}));
    EXPECT_EQ(t.log.take(), QStringList{"CollapsedItem A"});
    // S2 is at row 3 now, not 4, because collapsing A took the row of A1 away. Row numbers hold
    // only until the next rebuild.
    t.list.ExpandItemAtRow(3);
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "A", "B", "S2", "C"}));
    EXPECT_EQ(t.log.take(), QStringList{"ExpandedItem S2"});

    // A row that does not exist still raises the event, with nil in place of the item.
    t.list.CollapseItemAtRow(99);
    EXPECT_EQ(t.log.take(), QStringList{"CollapsedItem nil"});
    EXPECT_EQ(t.list.ErrorCode(), 0) << "the rebuild cleared the lookup's error";
}

TEST(SourceListRows, RebuildKeepsTheSelectedItem) {
    TwoSections t;
    t.list.setListIndex(3);
    EXPECT_EQ(t.log.take(), QStringList{"SelectedItem B"});
    // The selection follows the item and not the row number: B moves from 3 to 2 when A1
    // disappears, and the index is adjusted without a SelectedItem event.
    t.list.CollapseItemAtRow(1);
    EXPECT_EQ(t.list.ListIndex(), 2) << "B, one row higher";
    EXPECT_EQ(t.list.GetSelectedItem(), t.b);
    EXPECT_EQ(t.log.take(), QStringList{"CollapsedItem A"}) << "the owner's selection did not change";
    t.list.setListIndex(0);  // a section row stays selected too, without a further event
    // Throws away whatever selecting the section logged, so the last check sees only the
    // expansion.
    t.log.take();
    t.list.ExpandItemAtRow(1);
    EXPECT_EQ(t.list.ListIndex(), 0);
    EXPECT_EQ(t.log.take(), QStringList{"ExpandedItem A"});
}

TEST(SourceListRows, RebuildReportsASelectedItemThatLostItsRow) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument because every case runs on a fresh one.
        std::function<void(TwoSections&)> act;
        QStringList events;
    };
    // The order of the events matters: the rebuild comes before the collapse event, so NoSelection
    // is logged first. Removing and clearing raise no event of their own.
    const std::vector<Case> cases = {
        {"hidden by collapsing its parent", [](TwoSections& t) { t.list.CollapseItemAtRow(1); },
         {"NoSelection", "CollapsedItem A"}},
        {"hidden by collapsing its section", [](TwoSections& t) { t.list.CollapseSection("S1"); },
         {"NoSelection", "CollapsedItem S1"}},
        {"removed", [](TwoSections& t) { t.list.RemoveItem("S1", 0, 0); }, {"NoSelection"}},
        {"cleared", [](TwoSections& t) { t.list.Clear(); }, {"NoSelection"}},
    };
    for (const Case& c : cases) {
        TwoSections t;
        t.list.setListIndex(2);  // A1
        // Stops the test here if A1 was not selected, since the checks that follow would say
        // nothing about losing the selection.
        ASSERT_EQ(t.log.take(), QStringList{"SelectedItem A1"});
        c.act(t);
        EXPECT_EQ(t.list.ListIndex(), -1) << c.what;
        EXPECT_EQ(t.log.take(), c.events) << c.what;
        // With the selection already gone, a further rebuild must not report it again.
        t.list.Rebuild();
        EXPECT_TRUE(t.log.take().isEmpty()) << c.what << ": told once";
    }
}

TEST(SourceListRows, SetUpPhaseOnlyChangesFlags) {
    TwoSections t;
    t.list.SetSetupPhase(true);
    // The flag changes and the event fires at once, but the rows stay as they were until leaving
    // the phase rebuilds them.
    t.list.CollapseSection("S1");
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "A", "A1", "B", "S2"}));
    EXPECT_EQ(t.log.take(), QStringList{"CollapsedItem S1"});
    t.list.SetSetupPhase(false);
    EXPECT_EQ(t.list.rows(), (QStringList{"S1", "S2"}));
}
