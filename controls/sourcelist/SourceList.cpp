// Sections and items: the container operations, the rebuild of the rows and the error state.

#include "controls/sourcelist/SourceList.h"

#include "controls/sourcelist/SourceListTree.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <unordered_set>

using SourceListTree::childAtIndex;
using SourceListTree::quoted;

namespace {
// An insertion position: 0 to the number of children, the latter meaning the end.
bool validPosition(const SourceListItem& node, int i) {
    // The sign is tested first because the cast would turn -1 into a huge number. With 3 children,
    // 0 to 3 pass and 4 fails.
    return i >= 0 && size_t(i) <= node.Children.size();
}

// The position must have passed validPosition for the same parent, since an iterator beyond end()
// is undefined behaviour. The child's Parent link and its entry in mListed are left to the caller.
void insertChild(SourceListItem& parent, int position, const SourceListItemPtr& child) {
    parent.Children.insert(parent.Children.begin() + position, child);
}

// Collects a sub-tree's nodes; false when a node turns up twice or the walk goes too deep.
bool collectSubtree(const SourceListItemPtr& node, std::unordered_set<const SourceListItem*>& seen,
                    int depth) {
    if (!node) return true;
    // A failed insert means the node was met before, so a ring of children ends at its second
    // visit. The filled set is used again by acceptsNewNode, as the set of incoming nodes.
    if (depth >= SourceListItem::MaxWalkDepth || !seen.insert(node.get()).second) return false;
    for (const SourceListItemPtr& child : node->Children)
        if (!collectSubtree(child, seen, depth + 1)) return false;
    return true;
}

// Calls visit for node and every node below it, as deep as the walks go.
template <typename Visit>
void eachInSubtree(const SourceListItemPtr& node, Visit&& visit, int depth = 0) {
    // This walk keeps no record of visited nodes, so the depth limit is what ends it if children
    // have been linked in a ring by hand.
    if (!node || depth >= SourceListItem::MaxWalkDepth) return;
    visit(node.get());
    for (const SourceListItemPtr& child : node->Children) eachInSubtree(child, visit, depth + 1);
}
}  // namespace

SourceList::SourceList(QWidget* parent) : RowListBox(parent) {}

// ---- error state ----

void SourceList::ResetErrors() { setError(0, QString()); }

// Returns void so that a void method can report and leave in one statement, return setError(...).
// Code 0 with an empty message stands for no error.
void SourceList::setError(int code, const QString& message) {
    mErrorCode = code;
    mErrorMessage = message;
}

SourceListItem& SourceList::root() const {
    // mRoot is null until Initialise has run. The throw happens here, so callers can use the
    // reference without a test of their own.
    return checkedDeref(mRoot.get(), "source list root (the control has not opened)");
}

// ---- opening ----

void SourceList::Initialise() {
    mRoot = std::make_shared<SourceListItem>();
    mRoot->Name = QStringLiteral("root");
    // The new root has no children, so addresses kept from an earlier tree must go with it.
    mListed.clear();
    setAllowAutoHideScrollbars(true);
    setDefaultRowHeight(20);
    mHasFocus = true;
}

QString SourceList::EjectIcon() const { return QString(QChar(0x23CF)); }

// ---- sections ----

int SourceList::SectionCount() {
    // Even this query clears the error state, and SectionWithNameExists, GetSection and, outside
    // the set-up phase, Rebuild all come through here. An error must be set after the last such
    // call or it is lost.
    ResetErrors();
    return int(root().Children.size());
}

bool SourceList::SectionWithNameExists(const QString& SectionName) {
    if (SectionCount() == 0) return false;
    // Case is ignored, so "Tables" and "TABLES" count as one name, both for uniqueness and for
    // lookup. Null entries are passed over.
    for (const SourceListItemPtr& section : root().Children)
        if (section && Text::equalsIgnoreCase(section->Name, SectionName)) return true;
    return false;
}

SourceListItemPtr SourceList::GetSection(const QString& SectionName) {
    ResetErrors();
    if (!SectionWithNameExists(SectionName)) {
        // Set after the existence test, which would otherwise wipe it.
        setError(4, QStringLiteral("There is no section named ") + quoted(SectionName) + QStringLiteral("."));
        return nullptr;
    }
    for (const SourceListItemPtr& section : root().Children)
        if (section && Text::equalsIgnoreCase(section->Name, SectionName)) return section;
    return nullptr;
}

void SourceList::AppendSection(const QString& name, bool collapsible, bool allowChildDragReordering) {
    ResetErrors();
    if (name.isEmpty()) return setError(3, QStringLiteral("Section names cannot be nil."));
    if (SectionWithNameExists(name))
        return setError(1, QStringLiteral("Section names must be unique within a source list."));
    auto section = std::make_shared<SourceListItem>();
    section->Name = name;
    section->Collapsible = collapsible;
    section->AllowChildDragReordering = allowChildDragReordering;
    section->setExpanded(true);
    section->Level = 0;
    // Parent is a weak link, read through lock(), so ownership runs downwards through Children and
    // no cycle keeps nodes alive. linkedToRoot needs it to climb.
    section->Parent = mRoot;
    section->Section = true;
    root().Children.push_back(section);
    // If an owner later breaks the section's Parent link by hand, this entry is what makes inTree
    // go and look for it.
    mListed.insert(section.get());
    AddRow(name);  // last in display order and childless: the rows stay in step
    mLastItemIndex = int(root().Children.size()) - 1;
}

void SourceList::InsertEmptySection(const QString& name, int index, bool collapsible) {
    ResetErrors();
    if (name.isEmpty()) return setError(3, QStringLiteral("Section names cannot be nil."));
    if (SectionWithNameExists(name))
        return setError(1, QStringLiteral("Section names must be unique within a source list."));
    if (!validPosition(root(), index))
        return setError(10, QStringLiteral("Cannot insert section as specified index is invalid."));
    auto section = std::make_shared<SourceListItem>();
    section->Name = name;
    section->Collapsible = collapsible;
    section->setExpanded(true);
    section->Parent = mRoot;
    section->Section = true;
    insertChild(root(), index, section);
    mListed.insert(section.get());
    // The section must already be in the tree, because its row is looked up there. Placed at index
    // 1 behind a section with 4 visible descendants, it gets row 5, not row 1.
    InsertRow(RowNumberOfItem(section), name, 0);
    mLastItemIndex = index;
}

void SourceList::InsertSection(const SourceListItemPtr& section, int index) {
    ResetErrors();
    if (!section) return setError(5, QStringLiteral("Unable to insert the passed section as section = nil."));
    if (section->Name.isEmpty()) return setError(3, QStringLiteral("Section names cannot be nil."));
    if (SectionWithNameExists(section->Name))
        return setError(1, QStringLiteral("Section names must be unique within a source list."));
    if (!validPosition(root(), index))
        return setError(10, QStringLiteral("Cannot insert section as specified index is invalid."));
    // This is the last check and comes before the first write to the section, so a refused section
    // keeps its own level, parent and flag.
    if (!acceptsNewNode(section, true)) return;
    section->Level = 0;
    section->Parent = mRoot;
    section->Section = true;
    insertChild(root(), index, section);
    listSubtree(section);
    // In the set-up phase Rebuild returns at once, and this single row is all that shows the
    // section until the phase ends. Otherwise Rebuild replaces it and adds the rows of the
    // children.
    InsertRow(RowNumberOfItem(section), section->Name, 0);
    mLastItemIndex = index;
    Rebuild();
}

// ---- items ----

// ---- the nodes in the tree ----
//
// Whether a node is in the tree is asked for every node added, so it must not cost a walk
// over the tree (adding a schema's 30,000 names one by one would cost 450 million steps).
// The list keeps the nodes it placed (mListed: each added node and the sub-tree it brought,
// less what its removals took out), and a node's Parent links lead up to the root through
// Children that hold it. An owner may still change Children by hand, so neither is trusted
// alone: a node is in the tree when its links lead to the root, and a node the list placed
// whose links do not is looked for by one walk over the tree, which also sets mListed
// right again.

void SourceList::listSubtree(const SourceListItemPtr& node) {
    // The set holds bare addresses, which keep no node alive; the methods here compare them and do
    // not dereference them. An address left from a freed node may match a new one, which costs
    // inTree a walk but does not change its answer.
    eachInSubtree(node, [this](const SourceListItem* n) { mListed.insert(n); });
}

void SourceList::unlistSubtree(const SourceListItemPtr& node) {
    eachInSubtree(node, [this](const SourceListItem* n) { mListed.erase(n); });
}

bool SourceList::linkedToRoot(const SourceListItem& node) {
    const SourceListItem* child = &node;
    // The limit ends the climb if Parent links form a ring. For a second-level item it takes three
    // rounds: first-level item, section, root.
    for (int depth = 0; depth < SourceListItem::MaxWalkDepth; ++depth) {
        // Null for a node that was never placed, so a fresh item is settled in the first round
        // without looking at any siblings.
        const SourceListItemPtr parent = child->Parent.lock();
        if (!parent) return false;
        const auto& siblings = parent->Children;
        mNodesLookedAt += qint64(siblings.size());
        // A Parent link alone proves nothing: removal by index erases the node from Children and
        // leaves its Parent set. The parent must still hold the child at each step up.
        if (std::none_of(siblings.begin(), siblings.end(), [child](const SourceListItemPtr& s) { return s.get() == child; }))
            return false;
        if (parent == mRoot) return true;
        child = parent.get();
    }
    return false;
}

// The parentComesAlong flag saves the climb for nodes inside an added sub-tree. For a section
// brought in with 1,000 items, each climb would scan up to 1,000 siblings, about a million steps
// in place of 1,000 set lookups.
bool SourceList::inTree(const SourceListItem& node, bool parentComesAlong) {
    if (&node == mRoot.get()) return true;
    ++mNodesLookedAt;
    const bool listed = mListed.count(&node) != 0;
    // A node whose parent comes along with it is placed below that parent, not in the tree.
    if ((listed || !parentComesAlong) && linkedToRoot(node)) return true;
    if (!listed) return false;
    // The node is listed but its links fail, so the set is refilled from the tree itself and then
    // gives the answer. Stale entries go at the same time, so they do not cause another walk.
    mListed.clear();
    for (const SourceListItemPtr& section : root().Children) listSubtree(section);
    mNodesLookedAt += qint64(mListed.size());
    return mListed.count(&node) != 0;
}

// The node must not be null. Nothing in the tree or the node is changed here; only the error
// state, mNodesLookedAt and, through inTree, mListed can be.
bool SourceList::acceptsNewNode(const SourceListItemPtr& node, bool withChildren) {
    std::unordered_set<const SourceListItem*> incoming;
    bool sound = true;
    // Without children only the node itself counts, because AppendItem empties Children before it
    // places a deeper item.
    if (withChildren) sound = collectSubtree(node, incoming, 0);
    else incoming.insert(node.get());
    mNodesLookedAt += qint64(incoming.size());
    const SourceListItem* found = nullptr;
    if (sound) {
        // The node itself is tested first and by its links, so that adding an item a second time
        // gets the more exact message.
        if (inTree(*node, false)) found = node.get();
        else if (withChildren)
            eachInSubtree(node, [&](const SourceListItem* n) {
                // The walk cannot be stopped from here, so once a node is found the remaining
                // visits do nothing. The top node has been tested already.
                if (found || n == node.get()) return;
                const SourceListItemPtr parent = n->Parent.lock();
                // A node whose Parent lies outside the incoming set may really hang in the tree,
                // so its links are followed; the others need just the lookup in mListed.
                if (inTree(*n, parent && incoming.count(parent.get()) != 0)) found = n;
            });
    }
    if (sound && !found) return true;
    // When the sub-tree was unsound, found is still null and differs from node, so the second
    // message is given.
    if (found == node.get())
        setError(15, QStringLiteral("Unable to add the item as it is already in the source list."));
    else
        setError(15, QStringLiteral("Unable to add the item as its children hold a node twice or a node "
                                    "that is already in the source list."));
    return false;
}

void SourceList::AppendItem(const SourceListItemPtr& item, const QString& SectionName, int Level1Index,
                                 int Level2Index) {
    ResetErrors();
    if (!item) return setError(5, QStringLiteral("Unable to append the passed item as item = nil."));
    if (item->Name.isEmpty()) return setError(8, QStringLiteral("Invalid item name."));
    if (item->Icon.isNull()) return setError(9, QStringLiteral("You must specify an icon for this item."));
    if (!SectionWithNameExists(SectionName))
        return setError(4, QStringLiteral("Unable to append the passed item to the section named ") +
                               quoted(SectionName) +
                               QStringLiteral(" as this section does not exist in the source list."));
    const SourceListItemPtr section = GetSection(SectionName);

    SourceListItemPtr parent = section;
    int level = 1;
    // The indexes name the existing parent, not a position: with 2 and 0 the item goes to the end
    // of the children of item 0 below item 2 of the section, at level 3. With both at -1 the
    // section is the parent.
    if (Level1Index != -1 || Level2Index != -1) {
        parent = childAtIndex(*section, Level1Index);
        if (!parent) return setError(7, QStringLiteral("Invalid Level1Index parameter."));
        level = 2;
        if (Level2Index != -1) {
            parent = childAtIndex(*parent, Level2Index);
            if (!parent) return setError(7, QStringLiteral("Invalid Level2Index parameter."));
            level = 3;
        }
    }
    // A first-level item keeps its children; deeper ones lose theirs.
    if (!acceptsNewNode(item, level == 1)) return;
    item->Level = level;
    item->Parent = parent;
    // Third-level items get no rows for children, so there is nothing to collapse.
    item->Collapsible = level < 3;
    if (level > 1) {
        item->Section = false;
        // Done after the check, so a refused item keeps its children, and before listSubtree, so
        // the dropped ones are not listed.
        item->Children.clear();
    }
    parent->Children.push_back(item);
    listSubtree(item);
    // The index among the parent's children, not a row number.
    mLastItemIndex = int(parent->Children.size()) - 1;
    Rebuild();
}

void SourceList::InsertItem(const SourceListItemPtr& item, const QString& SectionName, int Level1Index,
                                 int Level2Index, int Level3Index) {
    ResetErrors();
    if (!SectionWithNameExists(SectionName))
        return setError(4, QStringLiteral("Unable to insert item as the section named ") + quoted(SectionName) +
                               QStringLiteral(" does not exist in the source list."));
    const SourceListItemPtr section = GetSection(SectionName);
    if (!item) return setError(5, QStringLiteral("Unable to insert the passed item as item = nil."));
    if (item->Name.isEmpty()) return setError(8, QStringLiteral("Unable to insert item as it's name is invalid"));

    SourceListItemPtr parent;
    int position = 0;
    int level = 1;
    // The last index given is the insertion position and those before it name existing items. With
    // 2 and 0 the item becomes the first child of item 2, at level 2. Level3Index is ignored while
    // Level2Index is -1.
    if (Level2Index == -1) {
        if (!validPosition(*section, Level1Index))
            return setError(10, QStringLiteral("Unable to insert item as Level1Index is invalid."));
        parent = section;
        position = Level1Index;
    } else {
        SourceListItemPtr first = childAtIndex(*section, Level1Index);
        if (!first) return setError(7, QStringLiteral("Invalid Level1Index."));
        if (Level3Index == -1) {
            if (!validPosition(*first, Level2Index))
                return setError(10, QStringLiteral("Unable to insert item as Level2Index is invalid."));
            parent = first;
            position = Level2Index;
            level = 2;
        } else {
            parent = childAtIndex(*first, Level2Index);
            if (!parent) return setError(11, QStringLiteral("There is no item at the specified Level2Index."));
            if (!validPosition(*parent, Level3Index))
                return setError(10, QStringLiteral("Unable to insert item as Level3Index is invalid."));
            position = Level3Index;
            level = 3;
        }
    }
    // Children come along at every level here, so the whole sub-tree is checked.
    if (!acceptsNewNode(item, true)) return;
    item->Level = level;
    item->Parent = parent;
    insertChild(*parent, position, item);
    listSubtree(item);
    Rebuild();
}

// ---- removal ----

void SourceList::RemoveItem(const SourceListItemPtr& item) {
    ResetErrors();
    if (!item) return setError(5, QStringLiteral("Unable to remove item from source list as item = nil."));
    if (item == mRoot) return setError(12, QStringLiteral("You cannot remove the root item."));
    // Just a result of 0 means the node was taken out; on a failure mListed must stay as it is.
    switch (root().RemoveChild(item)) {
    case 0: unlistSubtree(item); break;
    case 13: setError(13, QStringLiteral("Unable to remove item as the source list is empty.")); break;
    default: setError(14, QStringLiteral("Unable to remove item as it is not present in the source list.")); break;
    }
    // The rows go on showing the node until the caller rebuilds.
}

void SourceList::RemoveItem(const QString& SectionName, int Level1Index, int Level2Index, int Level3Index) {
    ResetErrors();
    if (!SectionWithNameExists(SectionName))
        return setError(4, QStringLiteral("Unable to remove item as the section named ") + quoted(SectionName) +
                               QStringLiteral(" does not exist in the source list."));
    const SourceListItemPtr section = GetSection(SectionName);
    SourceListItemPtr parent = section;
    int index = Level1Index;
    if (Level2Index == -1) {
        if (!childAtIndex(*section, Level1Index))
            return setError(11, QStringLiteral("There is no item at the specified Level1Index."));
    } else {
        parent = childAtIndex(*section, Level1Index);
        if (!parent) return setError(7, QStringLiteral("Invalid Level1Index."));
        index = Level2Index;
        if (!childAtIndex(*parent, Level2Index))
            return setError(11, QStringLiteral("There is no item at the specified Level2Index."));
        if (Level3Index != -1) {
            parent = childAtIndex(*parent, Level2Index);
            index = Level3Index;
            if (!childAtIndex(*parent, Level3Index))
                return setError(11, QStringLiteral("There is no item at the specified Level3Index."));
        }
    }
    // Must precede the erase, which may release the last reference to the node and its sub-tree.
    // The index is valid because childAtIndex gave a node for it above.
    unlistSubtree(parent->Children[size_t(index)]);
    parent->Children.erase(parent->Children.begin() + index);
    Rebuild();
}

void SourceList::RemoveSection(const QString& SectionName) {
    ResetErrors();
    if (!SectionWithNameExists(SectionName))
        return setError(4, QStringLiteral("Cannot remove section named ") + quoted(SectionName) +
                               QStringLiteral(" as it does not exist in the source list."));
    auto& sections = root().Children;
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (*it && Text::equalsIgnoreCase((*it)->Name, SectionName)) {
            unlistSubtree(*it);
            sections.erase(it);
            // The erase has invalidated the iterator, so the loop must not advance it.
            break;
        }
    }
    Rebuild();
}

void SourceList::Clear() {
    root().Children.clear();
    mListed.clear();
    Rebuild();
}

// ---- rows ----

void SourceList::SetSetupPhase(bool on) {
    // Outside this phase each added item rebuilds all rows: filling one section with 100 items
    // would add over 5,000 rows in total. Leaving the phase makes up for this with one rebuild.
    mSetUpPhase = on;
    if (!on) Rebuild();
}

void SourceList::Rebuild() {
    // The test of mRoot lets a rebuild before opening pass quietly instead of throwing.
    if (mSetUpPhase || !mRoot) return;
    const int offset = ScrollOffset();
    // A copy of the pointer, so the node stays alive and comparable after mSelectedNode is reset
    // below, even if the tree has dropped it.
    const SourceListItemPtr selected = ListIndex() == -1 ? nullptr : mSelectedNode;
    // Must cover both the deletion of the rows and setListIndex, since a changed selection raises
    // Event_Change.
    mRebuilding = true;
    DeleteAllRows();
    if (SectionCount() != 0)
        for (const SourceListItemPtr& section : mRoot->Children) AddToSourceList(section, 0);
    const int row = selected ? RowNumberOfItem(selected) : -1;
    if (row != -1) setListIndex(row);  // the same node: the owner's selection is unchanged
    else mSelectedNode = nullptr;
    // Lowered before NoSelection is raised, so that a selection the owner makes in that handler is
    // not mistaken for part of the rebuild.
    mRebuilding = false;
    setScrollOffset(offset);           // the scroll bar keeps it within the new range
    // Raised last, when rows, selection and scroll offset agree again and the owner can call back
    // into the control.
    if (selected && row == -1 && NoSelection) NoSelection();
}

// Adds a node before its children, which gives the display order that row lookups count on. Depth
// is 0 for a section and 3 for a third-level item.
void SourceList::AddToSourceList(const SourceListItemPtr& node, int depth) {
    if (!node) return;
    AddRow(node->Name);
    // Children of a third-level item are never shown, as the row walks assume.
    if (!node->Expanded() || depth >= 3) return;
    for (const SourceListItemPtr& child : node->Children) AddToSourceList(child, depth + 1);
}

#include "moc_SourceList.cpp"
