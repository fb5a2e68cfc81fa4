// The source list's tree nodes: defaults, computed properties, sub-tree sums and removal.

#include "SourceListTestSupport.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {
// Returns a node that is not yet linked to anything. It also leaves Collapsible off, so a test
// that needs the node to collapse must switch that on before calling setExpanded(false).
SourceListItemPtr node(const QString& name, int level = 0, qint64 badge = 0) {
    auto n = std::make_shared<SourceListItem>();
    n->Name = name;
    n->Level = level;
    n->BadgeCount = badge;
    return n;
}

// Links both ways, because the walks down use Children and the walks up use Parent. Only Children
// owns: Parent is a weak link, so whoever builds the tree must hold the top node for as long as
// the children need it. The order of the calls fixes each child's index.
void adopt(const SourceListItemPtr& parent, const SourceListItemPtr& child) {
    parent->Children.push_back(child);
    child->Parent = parent;
}

int widthOf(qint64 n) {
    // Measures with the control's own badge font, so the expected width holds on a machine with
    // other fonts. The cast comes after the addition and drops the fraction of the sum; rounding
    // in another way could differ by a pixel.
    return int(QFontMetricsF(SourceListItem::badgeMeasuringFont()).horizontalAdvance(QString::number(n)) + 15);
}

// A with children B and C; B with children D and E.
struct SmallTree {
    SourceListItemPtr a = node("A", 1), b = node("B", 2), c = node("C", 2), d = node("D", 3), e = node("E", 3);
    SmallTree() {
        adopt(a, b);
        adopt(a, c);
        adopt(b, d);
        adopt(b, e);
    }
};
}  // namespace

TEST(SourceListItem, NewNodeDefaults) {
    SourceListItem n;
    EXPECT_TRUE(n.AllowChildDragReordering);
    EXPECT_TRUE(n.ButtonActive);
    EXPECT_TRUE(n.ShowBadge);
    // Expanded() starts out false although the node cannot collapse. It is a call to setExpanded
    // that turns it true, so a node nobody has set reads as not expanded.
    EXPECT_FALSE(n.Button || n.Collapsible || n.Section || n.EjectButton() || n.Expanded());
    EXPECT_EQ(n.BadgeCount, 0);
    EXPECT_EQ(n.Level, 0);
    EXPECT_TRUE(n.Name.isEmpty() && n.RowID.isEmpty() && n.Children.empty());
    EXPECT_TRUE(n.Icon.isNull() && n.ButtonImage.isNull() && n.ButtonHoverImage.isNull());
    EXPECT_EQ(n.BadgeColor(), Color(0x99, 0xAA, 0xC5));
    EXPECT_EQ(n.NumberOfChildren(), 0);
    EXPECT_EQ(n.TotalBadgeCount(), 0);
    EXPECT_EQ(n.BadgeWidth(), 0);
}

TEST(SourceListItem, BadgeColorBlackReadsAsDefault) {
    SourceListItem n;
    // Black stands for "no colour set" and gives the default back, so a badge can't be made pure
    // black.
    n.setBadgeColor(Color(0, 0, 0));
    EXPECT_EQ(n.BadgeColor(), Color(0x99, 0xAA, 0xC5));
    n.setBadgeColor(Color(0xFF, 0, 0));
    EXPECT_EQ(n.BadgeColor(), Color(0xFF, 0, 0));
}

TEST(SourceListItem, ExpandedFollowsCollapsible) {
    SourceListItem n;
    // With Collapsible off, the setter stores true whatever it is given. Hence the order here:
    // Collapsible must be on before setExpanded(false) can take effect.
    n.setExpanded(false);
    EXPECT_TRUE(n.Expanded()) << "a node that cannot collapse stays expanded";
    n.Collapsible = true;
    n.setExpanded(false);
    EXPECT_FALSE(n.Expanded());
    n.setEjectButton(true);
    EXPECT_TRUE(n.EjectButton());
}

TEST(SourceListItem, NumberOfChildrenCountsAllDescendants) {
    SmallTree t;
    // B, C, D and E make 4: grandchildren count, the node itself does not.
    EXPECT_EQ(t.a->NumberOfChildren(), 4);
    EXPECT_EQ(t.b->NumberOfChildren(), 2);
    EXPECT_EQ(t.d->NumberOfChildren(), 0);
}

TEST(SourceListItem, BadgeTotalsAndWidths) {
    SmallTree t;
    // Counts sit on three levels, with C and E left at 0, so the total for A is its own 1 plus 2
    // from B and 3 from D, which gives 6.
    t.a->BadgeCount = 1;
    t.b->BadgeCount = 2;
    t.d->BadgeCount = 3;
    EXPECT_EQ(t.a->TotalBadgeCount(), 6);
    t.a->Collapsible = true;
    // A collapsed node's badge stands for everything hidden under it, so it is sized for the total
    // 6; once expanded it shows only its own 1.
    t.a->setExpanded(false);
    EXPECT_EQ(t.a->BadgeWidth(), widthOf(6));
    t.a->setExpanded(true);
    EXPECT_EQ(t.a->BadgeWidth(), widthOf(1));

    auto p = node("P", 1);
    p->Collapsible = true;
    adopt(p, node("Q", 2, 5));
    p->setExpanded(true);
    EXPECT_EQ(p->BadgeWidth(), 0) << "expanded with no count of its own";
    p->setExpanded(false);
    EXPECT_EQ(p->BadgeWidth(), widthOf(5));
}

TEST(SourceListItem, IndexInParent) {
    SmallTree t;
    EXPECT_EQ(t.b->IndexInParent(), 0);
    EXPECT_EQ(t.c->IndexInParent(), 1);
    EXPECT_EQ(node("root")->IndexInParent(), -1);
    auto stray = node("X", 2);
    // The index comes from searching the parent's Children, so a Parent link alone yields -1, the
    // same answer as for a node with no parent.
    stray->Parent = t.a;  // set by hand, not listed by A
    EXPECT_EQ(stray->IndexInParent(), -1);
}

TEST(SourceListItem, MySectionClimbsByLevel) {
    auto root = node("root");
    // S and root are both at level 0 and only the Section flag tells them apart. From C at level 3
    // the climb passes B and A and ends at S. A section has no section of its own, so S itself
    // gives nullptr.
    auto s = node("S");
    s->Section = true;
    adopt(root, s);
    auto a = node("A", 1), b = node("B", 2), c = node("C", 3);
    adopt(s, a);
    adopt(a, b);
    adopt(b, c);
    EXPECT_EQ(a->MySection(), s);
    EXPECT_EQ(b->MySection(), s);
    EXPECT_EQ(c->MySection(), s);
    EXPECT_EQ(s->MySection(), nullptr);
    EXPECT_EQ(root->MySection(), nullptr);
}

TEST(SourceListItem, ParentReadsNilOnceDiscarded) {
    auto child = node("B", 2);
    {
        // This local is the only owner of the parent, so the end of the block frees it while the
        // child lives on.
        auto parent = node("A", 1);
        adopt(parent, child);
        parent->RemoveChild(child);
        EXPECT_EQ(child->Parent.lock(), parent) << "removal keeps the Parent link";
    }
    EXPECT_EQ(child->Parent.lock(), nullptr);
    // The child still has level 2 but nothing above it to climb to, so MySection must cope with a
    // Parent that has expired.
    EXPECT_EQ(child->MySection(), nullptr);
}

TEST(SourceListItem, RemoveChildResults) {
    auto root = node("root");
    SmallTree t;
    adopt(root, t.a);
    // Each result has its own code: 5 for a null child, 13 for a node without children, 14 for a
    // child not found in the sub-tree, 0 for success.
    EXPECT_EQ(root->RemoveChild(nullptr), 5);
    EXPECT_EQ(node("leaf")->RemoveChild(t.a), 13);
    EXPECT_EQ(root->RemoveChild(node("stranger")), 14);
    // E hangs under B, which hangs under A, so the search goes down the whole sub-tree and takes E
    // out of B's Children, leaving D.
    EXPECT_EQ(root->RemoveChild(t.e), 0);
    EXPECT_EQ(t.b->Children.size(), 1u);
    EXPECT_EQ(root->RemoveChild(t.e), 14) << "already taken out";
}

TEST(SourceListItem, CollapseAndExpandChildren) {
    auto s = node("S");
    SmallTree t;
    adopt(s, t.a);
    auto fixed = node("F", 1);  // not collapsible
    adopt(s, fixed);
    // All five nodes read as not expanded at this point, so the checks after ExpandChildren show
    // that it reached every level. They must also be collapsible, or A could not collapse later
    // on.
    for (auto& n : {t.a, t.b, t.c, t.d, t.e}) n->Collapsible = true;

    s->ExpandChildren();
    for (auto& n : {t.a, t.b, t.c, t.d, t.e, fixed}) EXPECT_TRUE(n->Expanded()) << qPrintable(n->Name);

    // Unlike ExpandChildren, this touches the direct children only: A collapses, while B to E keep
    // their flags. F is a direct child too, but its setter refuses.
    s->CollapseChildren();
    EXPECT_FALSE(t.a->Expanded());
    EXPECT_TRUE(fixed->Expanded());
    for (auto& n : {t.b, t.c, t.d, t.e}) EXPECT_TRUE(n->Expanded()) << qPrintable(n->Name);
}

TEST(SourceListItem, CycleBuiltByHandEndsTheWalks) {
    auto a = node("A", 1, 1);
    a->Children.push_back(a);  // an owner's mistake outside the list
    // How often the node is counted depends on where the walk gives up, so the test asks only for
    // a positive number.
    EXPECT_GT(a->NumberOfChildren(), 0);
    EXPECT_GT(a->TotalBadgeCount(), 0);
    // There is nothing to compare here; the check is that the call returns.
    a->ExpandChildren();
    EXPECT_EQ(a->RemoveChild(node("X")), 14);
    a->Children.clear();  // break the cycle so the node can be freed
}
