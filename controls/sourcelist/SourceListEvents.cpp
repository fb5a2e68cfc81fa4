// Selection, activation and drag reordering: the control's handlers of the list box's
// change, double-click, press, open, drag and drop events.

#include "controls/sourcelist/SourceList.h"

void SourceList::Event_Open() {
    Initialise();
    if (Open) Open();
}

void SourceList::Event_Change() {
    if (mRebuilding) return;
    mSelectedNode = nullptr;
    if (ListIndex() == -1) return;
    const SourceListItemPtr node = ItemAtRowNumber(ListIndex());
    mSelectedNode = node;
    if (!node || node->Section) {
        if (NoSelection) NoSelection();
        return;
    }
    if (node == LastItemClicked) return;
    LastItemClicked = node;
    if (SelectedItem) SelectedItem(node);
}

void SourceList::Event_DoubleClick() {
    if (LastItemClicked && DoubleClickedItem) DoubleClickedItem(LastItemClicked);
}

bool SourceList::Event_MouseDown(int x, int y) {
    // A press reports where the pointer is, also when no move came before it.
    mMouseX = x;
    mMouseY = y;
    const SourceListItemPtr node = ItemUnderMouse();
    if (node && (!node->Section || node->Collapsible)) return false;
    // Empty space or a fixed section: keep the last chosen item selected.
    const int row = RowNumberOfItem(LastItemClicked);
    if (row != -1) setListIndex(row);
    return true;
}

bool SourceList::Event_DragRow(int row) {
    mItemBeingDragged = ItemAtRowNumber(row);
    if (DraggingItem) DraggingItem(mItemBeingDragged);
    return true;
}

SourceListItemPtr SourceList::dropTarget(int dropRow) {
    const SourceListItemPtr dragged = mItemBeingDragged;
    if (!dragged || dragged->Section) return nullptr;
    const SourceListItemPtr section = dragged->MySection();
    if (!section || !section->AllowChildDragReordering) return nullptr;
    const SourceListItemPtr parent = dragged->Parent.lock();
    if (!parent || !parent->AllowChildDragReordering) return nullptr;
    const SourceListItemPtr target = ItemAtRowNumber(dropRow);
    if (!target || target == dragged) return nullptr;
    if (target->Parent.lock() != parent) return nullptr;
    // The dragged node must still be one of the parent's children to be moved among them.
    if (target->IndexInParent() == -1 || dragged->IndexInParent() == -1) return nullptr;
    return target;
}

bool SourceList::Event_CanDrop(int dropRow) { return dropTarget(dropRow) != nullptr; }

bool SourceList::Event_RowSelectable(int row) {
    const SourceListItemPtr node = ItemAtRowNumber(row);
    return node && !node->Section;
}

bool SourceList::Event_DragReorderRows(int dropRow, int parentRow) {
    const SourceListItemPtr target = dropTarget(dropRow);
    if (!target) return true;
    const SourceListItemPtr dragged = mItemBeingDragged;
    const SourceListItemPtr parent = dragged->Parent.lock();
    const qint64 index = target->IndexInParent();

    RemoveItem(dragged);
    if (ErrorCode() != 0) return true;
    // The target's index from before the removal: moved down the node lands after the
    // target, moved up before it.
    const size_t position = std::min(size_t(index), parent->Children.size());
    parent->Children.insert(parent->Children.begin() + qint64(position), dragged);
    listSubtree(dragged);  // back in the tree, where the removal took it out
    mItemBeingDragged = nullptr;
    Rebuild();
    return false;
}
