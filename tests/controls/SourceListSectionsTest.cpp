// Sections and items of the source list: adding, inserting, finding and removing nodes, the
// rows each operation leaves, the set-up phase and the error state.

#include "SourceListTestSupport.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {
// Drives the tree operations of the source list and reads back what each one leaves: the error
// code and message, the visible rows, the last index and the fields of the nodes. One fixture
// opens an empty list, and a second builds on it with a fixed tree of two sections, so the
// expected rows and indexes in the tests below follow from that tree. Rows and tree are separate
// state: some operations update the rows themselves, while a change made directly on a node needs
// Rebuild before the rows are read. The nodes are shared pointers held by the tests, so they can
// still be examined or added again after the list has let them go.
struct Opened {
    TestableSourceList list;
    // SectionCount throws before the control is opened, so opening happens here, in the base
    // constructor, before a derived fixture adds anything.
    Opened() { list.open(); }
};

// Section "A" with items A1 and A2 (A1 holding A1a), and an empty section "B".
struct Filled : Opened {
    // Kept as members so that tests can pass the very same node again, which is how the cases for
    // a node added twice are made.
    SourceListItemPtr a1 = makeItem("A1"), a2 = makeItem("A2"), a1a = makeItem("A1a");
    Filled() {
        list.AppendSection("A", true, true);
        list.AppendItem(a1, "A");
        list.AppendItem(a2, "A");
        // The third argument picks the parent among the first-level items: 0 is A1, so A1a lands
        // at level 2 below it.
        list.AppendItem(a1a, "A", 0);
        list.AppendSection("B", true, true);
        a1->setExpanded(true);  // appended items start collapsed
        // The expansion was set on the node, not through the list. After this call the rows are A,
        // A1, A1a, A2, B, and the last index is still 1, the place of section B.
        list.Rebuild();
    }
};

// The list puts section names between plain double quotes in its messages; this keeps the expected
// texts below readable.
const QString Q = QStringLiteral("\"");
}  // namespace

// Before opening there is no root node, and a tree call throws instead of setting an error code.
// After opening, the list is empty but usable, with a root that is not counted as a section or a
// row.
TEST(SourceListSections, OpenedControl) {
    TestableSourceList list;
    EXPECT_EQ(list.mRoot, nullptr);
    EXPECT_THROW(list.SectionCount(), NilObjectException) << "tree operations need the control opened";
    list.open();
    EXPECT_EQ(list.SectionCount(), 0);
    EXPECT_EQ(list.ListCount(), 0);
    ASSERT_NE(list.mRoot, nullptr);
    EXPECT_EQ(list.mRoot->Name, "root");
    EXPECT_EQ(list.DefaultRowHeight(), 20);
    EXPECT_TRUE(list.mHasFocus);
    EXPECT_EQ(list.ErrorCode(), 0);
    EXPECT_EQ(list.EjectIcon().size(), 1);
    // One QChar is enough because U+23CF, the eject symbol, needs no surrogate pair.
    EXPECT_EQ(list.EjectIcon().at(0).unicode(), 0x23CF);
}

TEST(SourceListSections, OpenRaisesOpenAfterSetUp) {
    TestableSourceList list;
    bool hadRoot = false;
    list.Open = [&] {
        // The root must exist by the time the handler runs, because owners add their first
        // sections from inside it, as the next statement does.
        hadRoot = list.mRoot != nullptr;
        list.AppendSection("Tables", true, false);
    };
    list.resize(200, 100);
    list.show();  // opens at the first show
    EXPECT_TRUE(hadRoot);
    EXPECT_EQ(list.rows(), QStringList{"Tables"});
    list.show();
    EXPECT_EQ(list.SectionCount(), 1) << "Open is raised once";
}

// Every failure sets its code and message and changes neither the tree nor the rows.
TEST(SourceListSections, ErrorTable) {
    // Each case gets its own filled list, makes one refused call and names the code and the text
    // expected from it; the what field only labels a failure.
    struct Case {
        const char* what;
        std::function<void(Filled&)> run;
        int code;
        QString message;
    };
    // Cases that break two rules at once also fix the order of the checks: a nil item for the
    // missing section Z answers 4, not 5. Insert positions run from 0 up to and including the
    // count. The list has two sections and A has two items, so 3 is the first position refused for
    // either. A bad index answers 7 where it names a parent, and 10 or 11 where it names the place
    // or the item itself.
    const std::vector<Case> cases = {
        {"empty section name", [](Filled& f) { f.list.AppendSection("", true, true); }, 3,
         "Section names cannot be nil."},
        {"duplicate ignoring case", [](Filled& f) { f.list.AppendSection("a", true, true); }, 1,
         "Section names must be unique within a source list."},
        {"insert section past end", [](Filled& f) { f.list.InsertEmptySection("C", 3, true); }, 10,
         "Cannot insert section as specified index is invalid."},
        {"insert section duplicate", [](Filled& f) { f.list.InsertEmptySection("B", 0, true); }, 1,
         "Section names must be unique within a source list."},
        {"insert nil section", [](Filled& f) { f.list.InsertSection(nullptr, 0); }, 5,
         "Unable to insert the passed section as section = nil."},
        {"insert owner section no name", [](Filled& f) { f.list.InsertSection(makeItem(""), 0); }, 3,
         "Section names cannot be nil."},
        {"append nil", [](Filled& f) { f.list.AppendItem(nullptr, "A"); }, 5,
         "Unable to append the passed item as item = nil."},
        {"append empty name and no icon",
         [](Filled& f) {
             // Neither name nor icon is set, and the answer is 8: the name is checked before the
             // icon.
             auto item = std::make_shared<SourceListItem>();
             f.list.AppendItem(item, "A");
         },
         8, "Invalid item name."},
        {"append without icon",
         [](Filled& f) {
             // With a name present the missing icon is what remains, so the answer changes to 9.
             auto item = std::make_shared<SourceListItem>();
             item->Name = "x";
             f.list.AppendItem(item, "A");
         },
         9, "You must specify an icon for this item."},
        {"append to missing section", [](Filled& f) { f.list.AppendItem(makeItem("x"), "Z"); }, 4,
         "Unable to append the passed item to the section named " + Q + "Z" + Q +
             " as this section does not exist in the source list."},
        {"append under missing first-level", [](Filled& f) { f.list.AppendItem(makeItem("x"), "B", 0, -1); }, 7,
         "Invalid Level1Index parameter."},
        {"append with only Level2Index", [](Filled& f) { f.list.AppendItem(makeItem("x"), "A", -1, 0); }, 7,
         "Invalid Level1Index parameter."},
        {"append under missing second-level", [](Filled& f) { f.list.AppendItem(makeItem("x"), "A", 1, 0); }, 7,
         "Invalid Level2Index parameter."},
        {"insert into missing section with nil", [](Filled& f) { f.list.InsertItem(nullptr, "Z", 0); }, 4,
         "Unable to insert item as the section named " + Q + "Z" + Q + " does not exist in the source list."},
        {"insert nil", [](Filled& f) { f.list.InsertItem(nullptr, "A", 0); }, 5,
         "Unable to insert the passed item as item = nil."},
        {"insert empty name", [](Filled& f) { f.list.InsertItem(std::make_shared<SourceListItem>(), "A", 0); },
         8, "Unable to insert item as it's name is invalid"},
        {"insert past end", [](Filled& f) { f.list.InsertItem(makeItem("x"), "A", 3); }, 10,
         "Unable to insert item as Level1Index is invalid."},
        {"insert second-level bad parent", [](Filled& f) { f.list.InsertItem(makeItem("x"), "A", 2, 0); }, 7,
         "Invalid Level1Index."},
        {"insert second-level past end", [](Filled& f) { f.list.InsertItem(makeItem("x"), "A", 0, 2); }, 10,
         "Unable to insert item as Level2Index is invalid."},
        {"insert third-level no parent", [](Filled& f) { f.list.InsertItem(makeItem("x"), "A", 1, 0, 0); }, 11,
         "There is no item at the specified Level2Index."},
        {"insert third-level past end", [](Filled& f) { f.list.InsertItem(makeItem("x"), "A", 0, 0, 1); }, 10,
         "Unable to insert item as Level3Index is invalid."},
        {"remove root", [](Filled& f) { f.list.RemoveItem(f.list.mRoot); }, 12, "You cannot remove the root item."},
        {"remove nil", [](Filled& f) { f.list.RemoveItem(SourceListItemPtr()); }, 5,
         "Unable to remove item from source list as item = nil."},
        {"remove stranger", [](Filled& f) { f.list.RemoveItem(makeItem("x")); }, 14,
         "Unable to remove item as it is not present in the source list."},
        {"remove by index, no first-level", [](Filled& f) { f.list.RemoveItem("A", 5, -1, -1); }, 11,
         "There is no item at the specified Level1Index."},
        {"remove by index, bad parent", [](Filled& f) { f.list.RemoveItem("A", 5, 0, -1); }, 7,
         "Invalid Level1Index."},
        {"remove by index, no second-level", [](Filled& f) { f.list.RemoveItem("A", 0, 3, -1); }, 11,
         "There is no item at the specified Level2Index."},
        {"remove by index, no third-level", [](Filled& f) { f.list.RemoveItem("A", 0, 0, 0); }, 11,
         "There is no item at the specified Level3Index."},
        {"remove by index, missing section", [](Filled& f) { f.list.RemoveItem("Z", 0); }, 4,
         "Unable to remove item as the section named " + Q + "Z" + Q + " does not exist in the source list."},
        {"remove missing section", [](Filled& f) { f.list.RemoveSection("Z"); }, 4,
         "Cannot remove section named " + Q + "Z" + Q + " as it does not exist in the source list."},
        {"get missing section", [](Filled& f) { EXPECT_EQ(f.list.GetSection("Z"), nullptr); }, 4,
         "There is no section named " + Q + "Z" + Q + "."},
        {"append a node twice", [](Filled& f) { f.list.AppendItem(f.a2, "B"); }, 15,
         "Unable to add the item as it is already in the source list."},
        {"append a node below itself", [](Filled& f) { f.list.AppendItem(f.a1, "A", 0); }, 15,
         "Unable to add the item as it is already in the source list."},
        {"append the root",
         [](Filled& f) {
             // The icon rules out code 9, so the refusal can only come from the root being part of
             // the tree already.
             f.list.mRoot->Icon = testIcon();
             f.list.AppendItem(f.list.mRoot, "A");
         },
         15,
         "Unable to add the item as it is already in the source list."},
        {"insert a node twice", [](Filled& f) { f.list.InsertItem(f.a1a, "B", 0); }, 15,
         "Unable to add the item as it is already in the source list."},
        {"insert a node holding a listed node",
         [](Filled& f) {
             // The node itself is new; only its child is already listed, below A1. The check
             // therefore has to look through everything below the added node, not just at the
             // node.
             auto x = makeItem("x");
             x->Children.push_back(f.a1a);
             f.list.InsertItem(x, "B", 0);
         },
         15, "Unable to add the item as its children hold a node twice or a node that is already in the source list."},
        {"insert a section holding itself",
         [](Filled& f) {
             // Builds a loop, C above c above C again. A walk through the children must notice the
             // repeated node, or it would never end.
             auto s = makeItem("C");
             auto child = makeItem("c");
             s->Children.push_back(child);
             child->Children.push_back(s);
             f.list.InsertSection(s, 0);
             // Children hold shared pointers, so the loop would keep both nodes alive for good. It
             // is cut once the call has been refused.
             child->Children.clear();
         },
         15, "Unable to add the item as its children hold a node twice or a node that is already in the source list."},
    };
    for (const Case& c : cases) {
        // A fresh list per case, so neither an error code nor a change in the tree can carry over
        // to the next one.
        Filled f;
        const QStringList rowsBefore = f.list.rows();
        const int lastIndex = f.list.LastItemIndex();
        c.run(f);
        EXPECT_EQ(f.list.ErrorCode(), c.code) << c.what;
        EXPECT_EQ(f.list.ErrorMessage(), c.message) << c.what;
        EXPECT_EQ(f.list.rows(), rowsBefore) << c.what;
        EXPECT_EQ(f.list.LastItemIndex(), lastIndex) << c.what;
        // The rows show only what is visible, so the tree is counted as well: A1 must still hold
        // A1a alone, and A its two items.
        EXPECT_EQ(f.a1->Children.size(), 1u) << c.what;
        EXPECT_EQ(f.list.GetSection("A")->Children.size(), 2u) << c.what;
    }
}

// Stands outside the table because that fixture is never empty. The same call on a filled list
// answers 14, so the check for an empty list comes first.
TEST(SourceListSections, RemoveOnEmptyControl) {
    Opened o;
    o.list.RemoveItem(makeItem("x"));
    EXPECT_EQ(o.list.ErrorCode(), 13);
    EXPECT_EQ(o.list.ErrorMessage(), "Unable to remove item as the source list is empty.");
}

TEST(SourceListSections, AppendSectionAddsOneRow) {
    Filled f;
    EXPECT_EQ(f.list.rows(), (QStringList{"A", "A1", "A1a", "A2", "B"}));
    // The flags are Collapsible and then AllowChildDragReordering, as the checks below show. The
    // new row is there without a call to Rebuild.
    f.list.AppendSection("C", true, false);
    EXPECT_EQ(f.list.rows().last(), "C");
    // Counted from 0 among the sections: A is 0, B is 1, C is 2.
    EXPECT_EQ(f.list.LastItemIndex(), 2);
    // Section names are looked up without regard to case, matching the rule that refuses "a"
    // beside "A".
    const SourceListItemPtr c = f.list.GetSection("c");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->Expanded() && c->Section && c->Collapsible);
    EXPECT_FALSE(c->AllowChildDragReordering);

    // A section that is not collapsible ignores a request to collapse, so its items cannot become
    // hidden with no way to bring them back.
    f.list.AppendSection("Fixed", false, true);
    const SourceListItemPtr fixed = f.list.GetSection("FIXED");
    fixed->setExpanded(false);
    EXPECT_TRUE(fixed->Expanded());
}

// The number of indexes given decides the level: none makes a first-level item, Level1Index a
// second-level one, and both together a third-level one. Only the first two levels come out
// collapsible.
TEST(SourceListSections, AppendItemLevels) {
    Filled f;
    EXPECT_EQ(f.a1->Level, 1);
    EXPECT_TRUE(f.a1->Collapsible);
    // Parent is a weak link that has to be locked before use. Only Children own nodes, so parent
    // and child do not keep each other alive.
    EXPECT_EQ(f.a1->Parent.lock(), f.list.GetSection("A"));

    auto second = makeItem("second");
    second->Children.push_back(makeItem("lost"));
    // Index 1 is A2, which had no children, so the new item becomes its child 0. That is why the
    // last index drops from 1 to 0 below.
    f.list.AppendItem(second, "A", 1);
    EXPECT_EQ(second->Level, 2);
    EXPECT_TRUE(second->Collapsible);
    EXPECT_TRUE(second->Children.empty()) << "deeper items lose their children";
    EXPECT_EQ(f.list.LastItemIndex(), 0);

    auto third = makeItem("third");
    // Both indexes are 0: the first item of A is A1 and its first child is A1a, so the new node
    // goes below A1a.
    f.list.AppendItem(third, "A", 0, 0);
    EXPECT_EQ(third->Level, 3);
    EXPECT_FALSE(third->Collapsible);
    EXPECT_EQ(third->MySection(), f.list.GetSection("A"));
    // Appended items start collapsed. A1a and A2 have to be expanded before "third" and "second"
    // can get rows.
    f.a1a->setExpanded(true);
    f.a2->setExpanded(true);
    f.list.Rebuild();
    EXPECT_EQ(f.list.rows(), (QStringList{"A", "A1", "A1a", "third", "A2", "second", "B"}));
    EXPECT_EQ(f.list.ErrorCode(), 0);
}

TEST(SourceListSections, InsertItemPositions) {
    Filled f;
    auto x = std::make_shared<SourceListItem>();
    x->Name = "x";  // no icon needed here
    // A has two items, so 2 is the place just past the last one and still valid. The new item goes
    // after A2 and before section B.
    f.list.InsertItem(x, "A", 2);
    EXPECT_EQ(f.list.ErrorCode(), 0);
    EXPECT_EQ(f.list.rows(), (QStringList{"A", "A1", "A1a", "A2", "x", "B"}));
    EXPECT_EQ(f.list.LastItemIndex(), 1) << "insertion keeps the last index";
    EXPECT_FALSE(x->Collapsible) << "only Level and Parent are set";

    auto y = makeItem("y");
    // Position 0 below A1 puts y ahead of A1a, which moves on to index 1.
    f.list.InsertItem(y, "A", 0, 0);
    EXPECT_EQ(y->Level, 2);
    EXPECT_EQ(f.list.rows(), (QStringList{"A", "A1", "y", "A1a", "A2", "x", "B"}));

    auto z = makeItem("z");
    // Read after the insertion of y: A1 is index 0 and A1a is now index 1 below it, so z becomes
    // the first child of A1a.
    f.list.InsertItem(z, "A", 0, 1, 0);
    EXPECT_EQ(z->Level, 3);
    EXPECT_EQ(z->Parent.lock(), f.a1a);
}

TEST(SourceListSections, InsertEmptySectionInsertsOneRow) {
    Filled f;
    f.list.InsertEmptySection("First", 0, false);
    EXPECT_EQ(f.list.rows(), (QStringList{"First", "A", "A1", "A1a", "A2", "B"}));
    // An inserted section does set the last index, here from 1 to 0, whereas InsertItem leaves it
    // as it was.
    EXPECT_EQ(f.list.LastItemIndex(), 0);
    // Position 3 is valid now because First, A and B make three sections; in the error table, with
    // two sections, the same position is refused.
    f.list.InsertEmptySection("Last", 3, true);
    EXPECT_EQ(f.list.rows().last(), "Last");
}

TEST(SourceListSections, InsertSectionKeepsOwnersSubtree) {
    Filled f;
    // The node has a name but no icon, and InsertSection accepts it. It also sets the Section
    // flag, which is left unset here.
    auto s = std::make_shared<SourceListItem>();
    s->Name = "Owned";
    s->Collapsible = true;
    s->setExpanded(true);
    auto child = makeItem("kid");
    // The owner links the child by hand in both directions, Parent upward and Children downward,
    // and sets its level before handing the whole section over.
    child->Level = 1;
    child->Parent = s;
    s->Children.push_back(child);
    f.list.InsertSection(s, 1);
    EXPECT_EQ(f.list.ErrorCode(), 0);
    EXPECT_TRUE(s->Section);
    EXPECT_EQ(f.list.rows(), (QStringList{"A", "A1", "A1a", "A2", "Owned", "kid", "B"}));
    EXPECT_EQ(child->MySection(), s);
}

TEST(SourceListSections, RemoveItemOfNodeLeavesRowsUntilRebuild) {
    Filled f;
    auto third = makeItem("third");
    f.list.AppendItem(third, "A", 0, 0);
    const QStringList before = f.list.rows();
    f.list.RemoveItem(third);
    EXPECT_EQ(f.list.ErrorCode(), 0);
    EXPECT_TRUE(f.list.ErrorMessage().isEmpty());
    EXPECT_EQ(f.list.rows(), before);
    f.list.Rebuild();
    EXPECT_FALSE(f.list.rows().contains("third"));
    // The node has left the tree, so a second removal treats it like any unknown node.
    f.list.RemoveItem(third);
    EXPECT_EQ(f.list.ErrorCode(), 14);
    f.list.AppendItem(third, "B");
    // The code goes from 14 back to 0, so a call that succeeds clears the error of the one before.
    EXPECT_EQ(f.list.ErrorCode(), 0) << "a node taken out may be added again";
}

// Removal by index and removal of a section bring the rows up to date themselves; Rebuild is not
// called here. The first call takes A1a, at index 0 below item 0. The second takes A2, at index 1
// of the section, and finds "A" by the name "a".
TEST(SourceListSections, RemoveByIndexAndSection) {
    Filled f;
    f.list.RemoveItem("A", 0, 0);
    EXPECT_EQ(f.list.rows(), (QStringList{"A", "A1", "A2", "B"}));
    f.list.RemoveItem("a", 1);
    EXPECT_EQ(f.list.rows(), (QStringList{"A", "A1", "B"}));
    f.list.RemoveSection("a");
    EXPECT_EQ(f.list.rows(), (QStringList{"B"}));
    EXPECT_EQ(f.list.ErrorCode(), 0);
}

TEST(SourceListSections, SetUpPhaseHoldsRebuildsBack) {
    Opened o;
    o.list.SetSetupPhase(true);
    o.list.AppendSection("A", true, false);
    o.list.AppendItem(makeItem("item"), "A");
    o.list.AppendSection("B", true, false);
    // Section rows appear at once even during set-up, but the row of the appended item waits.
    // Ending the phase brings it in at its place between the two sections.
    EXPECT_EQ(o.list.rows(), (QStringList{"A", "B"}));
    o.list.SetSetupPhase(false);
    EXPECT_EQ(o.list.rows(), (QStringList{"A", "item", "B"}));
}

TEST(SourceListSections, OwnersRefreshOfOneSection) {
    // The way the panels refresh a section: remember its place and state, remove it,
    // put a new one back, fill it, restore the state and rebuild.
    Filled f;
    const SourceListItemPtr old = f.list.GetSection("A");
    old->setExpanded(false);
    // Place and state have to be read before the removal, while the section still has a parent in
    // which to be counted.
    const qint64 index = old->IndexInParent();
    const bool expanded = old->Expanded();
    f.list.RemoveSection("A");
    auto fresh = std::make_shared<SourceListItem>();
    fresh->Name = "A";
    fresh->Collapsible = true;
    fresh->AllowChildDragReordering = false;
    // The section must be in the list before items are appended, because AppendItem finds it by
    // name. Index 0 puts it ahead of B again.
    f.list.InsertSection(fresh, int(index));
    f.list.AppendItem(makeItem("new1"), "A");
    fresh->setExpanded(expanded);
    f.list.Rebuild();
    // The restored state is collapsed, so new1 is in the tree without a row until the section is
    // expanded.
    EXPECT_EQ(f.list.rows(), (QStringList{"A", "B"}));
    // ExpandSection updates the rows itself, unlike setExpanded on the node, which is followed by
    // Rebuild above.
    f.list.ExpandSection("A");
    EXPECT_EQ(f.list.rows(), (QStringList{"A", "new1", "B"}));
}

TEST(SourceListSections, ClearKeepsLastItemIndex) {
    Filled f;
    const int last = f.list.LastItemIndex();
    f.list.Clear();
    EXPECT_EQ(f.list.SectionCount(), 0);
    EXPECT_EQ(f.list.ListCount(), 0);
    // The value stays 1 although no section is left, so after Clear it must not be used as an
    // index into the tree.
    EXPECT_EQ(f.list.LastItemIndex(), last);
}

// A schema of many names fills a section one item at a time: the check that an added node
// is not in the tree yet looks at that node, not at the whole tree (30,000 items looked
// the tree over 450 million times). A section refreshed the owners' way costs the same.
TEST(SourceListSections, AddingManyItemsLooksAtEachNodeAFewTimes) {
    Opened o;
    constexpr int kItems = 30000;
    // Holds the rebuilds back while the items go in; otherwise the rows would be made anew for
    // item after item.
    o.list.SetSetupPhase(true);
    o.list.AppendSection("TABLES", true, false);
    for (int i = 0; i < kItems; ++i) o.list.AppendItem(makeItem(QStringLiteral("t%1").arg(i)), "TABLES");
    o.list.AppendSection("VIEWS", true, false);
    o.list.SetSetupPhase(false);
    // The two extra rows are the section rows. TABLES is row 0, so item n stands at row n + 1 and
    // the last item at row 30000.
    EXPECT_EQ(o.list.ListCount(), kItems + 2);
    EXPECT_EQ(o.list.ItemAtRowNumber(kItems)->Name, QStringLiteral("t%1").arg(kItems - 1));
    // The limit is 120,000 looks for 30,000 items. It leaves room for several looks at each node
    // but fails once the work for one item grows with the size of the tree.
    EXPECT_LE(o.list.nodesLookedAt(), 4 * kItems);
    // The owners' refresh of a section: out, a new node in its place, its items again.
    const qint64 before = o.list.nodesLookedAt();
    o.list.SetSetupPhase(true);
    o.list.RemoveSection("TABLES");
    auto fresh = makeItem("TABLES");
    fresh->Collapsible = true;
    // Expanded so that the new items get rows, which the count and the row lookup below rely on.
    fresh->setExpanded(true);
    o.list.InsertSection(fresh, 0);
    for (int i = 0; i < kItems; ++i) o.list.AppendItem(makeItem(QStringLiteral("u%1").arg(i)), "TABLES");
    o.list.SetSetupPhase(false);
    EXPECT_EQ(o.list.ListCount(), kItems + 2);
    EXPECT_EQ(o.list.ItemAtRowNumber(1)->Name, "u0");
    // The counter runs on through the whole life of the list, so only the difference belongs to
    // the refresh.
    EXPECT_LE(o.list.nodesLookedAt() - before, 4 * kItems);
}

// Nodes the owner moves in or out of Children by hand, or a drag moves, are judged by where
// they are: a node taken out by hand goes in again, one put in by hand or moved by a drag
// stays refused.
TEST(SourceListSections, ANodeIsJudgedByWhereItIsWhateverMovedIt) {
    const struct {
        const char* what;
        std::function<SourceListItemPtr(Filled&)> change;  // answers the node then added to "B"
        int code;
    } cases[] = {
        {"taken out by hand",
         [](Filled& f) {
             // Only Children is changed; the Parent of A2 is not touched. The answer 0 shows that
             // a leftover Parent link alone does not make a node count as listed.
             f.list.GetSection("A")->Children.pop_back();  // A2
             return f.a2;
         },
         0},
        {"a section's children cleared by hand",
         [](Filled& f) {
             f.a1->Children.clear();
             return f.a1a;
         },
         0},
        {"put in by hand",
         [](Filled& f) {
             auto x = makeItem("x");
             x->Parent = f.list.GetSection("A");
             f.list.GetSection("A")->Children.push_back(x);
             return x;
         },
         15},
        {"put in by hand below an item",
         [](Filled& f) {
             // The same as the case above, one level deeper: a node counts as listed at whatever
             // depth it hangs.
             auto x = makeItem("x");
             x->Parent = f.a2;
             f.a2->Children.push_back(x);
             return x;
         },
         15},
        {"removed by the list",
         [](Filled& f) {
             // A1a still hangs below A1, but A1 itself has left the tree, so its whole subtree is
             // free to be added again.
             f.list.RemoveItem(f.a1);
             return f.a1a;
         },
         0},
        {"removed by the list and put back by hand",
         [](Filled& f) {
             f.list.RemoveItem(f.a2);
             // Put back through Children alone, without setting Parent here, and still refused:
             // being found among the children is what counts.
             f.list.GetSection("A")->Children.push_back(f.a2);
             return f.a2;
         },
         15},
    };
    for (const auto& c : cases) {
        Filled f;
        const SourceListItemPtr node = c.change(f);
        // The nodes come from makeItem with a name and an icon, and section B exists, so the other
        // checks pass and the answer depends only on where the node is.
        f.list.AppendItem(node, "B");
        EXPECT_EQ(f.list.ErrorCode(), c.code) << c.what;
    }
}
