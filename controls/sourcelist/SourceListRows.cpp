// Rows, expansion and collapse: which node a row shows and back, the node under the pointer,
// the disclosure triangles and the expand and collapse operations.

#include "controls/sourcelist/SourceList.h"

#include "controls/sourcelist/SourceListTree.h"

using SourceListTree::childAtIndex;
using SourceListTree::quoted;

// Walks the nodes that have a row, depth first: a section, then, while it is expanded, its
// children and theirs. Each node goes to visit with its row number, and the walk ends at the first
// one visit accepts, which is returned; nil when it accepts none. Row lookups in both directions
// run on this walk, so they share one numbering.
SourceListItemPtr SourceList::walkVisible(
    const std::function<bool(const SourceListItemPtr&, int index)>& visit) const {
    if (!mRoot) return nullptr;
    // Starts at -1 because step counts up before it calls visit, which gives the first section row
    // 0.
    int index = -1;
    std::function<SourceListItemPtr(const SourceListItemPtr&, int)> step =
        [&](const SourceListItemPtr& node, int depth) -> SourceListItemPtr {
        ++index;
        if (visit(node, index)) return node;
        // Sections are depth 0, so nodes at depth 3 still get a row but their children are not
        // walked. With sections A (children a1, a2) and B, B is row 3 while A is expanded and row
        // 1 once A is collapsed.
        if (depth >= 3 || !node->Expanded()) return nullptr;
        for (const SourceListItemPtr& child : node->Children)
            if (child)
                if (SourceListItemPtr hit = step(child, depth + 1)) return hit;
        return nullptr;
    };
    for (const SourceListItemPtr& section : mRoot->Children)
        if (section)
            if (SourceListItemPtr hit = step(section, 0)) return hit;
    return nullptr;
}

SourceListItemPtr SourceList::ItemAtRowNumber(int row) {
    ResetErrors();
    if (row < 0 || row >= ListCount()) {
        setError(2, QStringLiteral("ItemAtRowNumber: invalid row number"));
        return nullptr;
    }
    if (SectionCount() == 0) return nullptr;
    return walkVisible([row](const SourceListItemPtr&, int index) { return index == row; });
}

// An item below a collapsed parent is not reached by the walk, so it gives -1 without an error; a
// nil item gives -1 with error 2.
int SourceList::RowNumberOfItem(const SourceListItemPtr& item) {
    ResetErrors();
    if (!item) {
        setError(2, QStringLiteral("RowNumberOfItem: item = nil."));
        return -1;
    }
    if (SectionCount() == 0) return -1;
    int found = -1;
    walkVisible([&](const SourceListItemPtr& node, int index) {
        if (node != item) return false;
        found = index;
        return true;
    });
    return found;
}

SourceListItemPtr SourceList::ItemUnderMouse() {
    if (mMouseX < 0 || mMouseY < 0) return nullptr;
    const int row = rowAt(mMouseY);  // counted with the scroll offset
    // The empty area below the last row is a normal place for the pointer, so it returns here,
    // before ItemAtRowNumber would set error 2.
    if (row > ListCount() - 1) return nullptr;
    return ItemAtRowNumber(row);
}

SourceListItemPtr SourceList::GetSelectedItem() {
    // No selection leaves early for the same reason: row -1 would set an error. A selected section
    // row also answers nil.
    if (ListIndex() == -1) return nullptr;
    SourceListItemPtr node = ItemAtRowNumber(ListIndex());
    if (!node || node->Section) return nullptr;
    return node;
}

std::vector<int> SourceList::CollapsedDisclosedTriangle(int x) const {
    // After a leading 0 come three x, y pairs: (x+3, 6), (x+3, 14) and (x+11, 10), a triangle
    // pointing right.
    return {0, x + 3, 6, x + 3, 14, x + 11, 10};
}

std::vector<int> SourceList::ExpandedDisclosedTriangle(int x) const {
    // Uses the same 8 by 8 box, with the tip at (x+7, 14), so the triangle points down.
    return {0, x + 3, 6, x + 11, 6, x + 7, 14};
}

// ---- by index ----

void SourceList::CollapseItemAtIndex(bool IncludeChildren, const QString& SectionName, int Level1Index,
                                          int Level2Index) {
    setExpandedAtIndex(false, IncludeChildren, SectionName, Level1Index, Level2Index);
}

void SourceList::ExpandItemAtIndex(bool IncludeChildren, const QString& SectionName, int Level1Index,
                                        int Level2Index) {
    setExpandedAtIndex(true, IncludeChildren, SectionName, Level1Index, Level2Index);
}

// Both indexes count from 0, and a Level2Index of -1 picks the level 1 item itself. Each error
// returns before anything is changed or rebuilt.
void SourceList::setExpandedAtIndex(bool expand, bool includeChildren, const QString& SectionName,
                                         int Level1Index, int Level2Index) {
    ResetErrors();
    // Checked first because the result of GetSection is dereferenced below.
    if (!SectionWithNameExists(SectionName))
        return setError(4, QStringLiteral("There is no section named ") + quoted(SectionName) +
                               QStringLiteral(" in the source list."));
    const SourceListItemPtr section = GetSection(SectionName);
    SourceListItemPtr target = childAtIndex(*section, Level1Index);
    if (!target) return setError(10, QStringLiteral("Invalid Level1Index."));
    if (Level2Index != -1) {
        target = childAtIndex(*target, Level2Index);
        if (!target) return setError(10, QStringLiteral("Invalid Level2Index."));
    }
    target->setExpanded(expand);
    if (includeChildren) {
        if (expand) target->ExpandChildren();
        else target->CollapseChildren();
    }
    // Rebuilt once, after the target and its children have their new state.
    Rebuild();
}

// ---- by row ----

void SourceList::CollapseItemAtRow(int row) { setRowExpanded(false, row); }

void SourceList::ExpandItemAtRow(int row) { setRowExpanded(true, row); }

void SourceList::setRowExpanded(bool expand, int row) {
    SourceListItemPtr node = ItemAtRowNumber(row);
    if (node) node->setExpanded(expand);  // a node that cannot collapse stays expanded
    Rebuild();
    // The handler is optional and runs after Rebuild, so it is called with the rows already
    // renewed.
    const auto& event = expand ? ExpandedItem : CollapsedItem;
    if (event) event(node);
}

// ---- sections by name ----

void SourceList::CollapseSection(const QString& SectionName) { setSectionExpanded(false, SectionName); }

void SourceList::ExpandSection(const QString& SectionName) { setSectionExpanded(true, SectionName); }

void SourceList::setSectionExpanded(bool expand, const QString& SectionName) {
    ResetErrors();
    if (!SectionWithNameExists(SectionName)) {
        const QString verb = expand ? QStringLiteral("expand") : QStringLiteral("collapse");
        return setError(4, QStringLiteral("Unable to ") + verb + QStringLiteral(" section ") + quoted(SectionName) +
                               QStringLiteral(" as there is no section with this name in the source list."));
    }
    const SourceListItemPtr section = GetSection(SectionName);
    // Only collapsing is refused; a section that is not collapsible can still be expanded.
    if (!expand && !section->Collapsible)
        return setError(6, QStringLiteral("Section ") + quoted(SectionName) + QStringLiteral(" is not collapsible."));
    section->setExpanded(expand);
    Rebuild();
    const auto& event = expand ? ExpandedItem : CollapsedItem;
    if (event) event(section);
}
