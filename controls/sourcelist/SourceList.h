#pragma once
// The sectioned sidebar: a tree of SourceListItem nodes (an invisible root, sections,
// items of levels 1 to 3) shown as the rows of a RowListBox and drawn by the control itself.
//
// Rows and nodes: a row holds only its node's name. Row i shows the i-th node of the visible
// sequence (each section, then, while a node reads expanded, its children each followed by
// their own visible descendants, four levels below the root at most). Every change outside
// the set-up phase rebuilds all rows from the tree, except AppendSection/InsertEmptySection
// (one row) and RemoveItem of a node (none); lookups walk the tree and trust that invariant.
// A rebuild keeps the scroll offset (within the new range) and the selected node while it
// still has a row; a selected node that lost its row is reported with NoSelection.
// Positions under the pointer are hit-tested with the scroll offset.
//
// Errors: operations that can fail clear ErrorCode/ErrorMessage first and set them on
// failure; all checks come before the first change, and nothing is thrown to the caller.
// Code 15 refuses a node that is already in the tree, or whose own sub-tree holds a node
// twice (or one of the tree's nodes), since it would show twice or make the walks endless;
// the check costs the added sub-tree, not a walk over the tree.
//
// Events are raised only when the owner set them; the control never reads an answer.
// The control opens at its first show (or an explicit open()): it makes the root and then
// raises Open, from which owners fill the tree. Tree operations before that throw
// NilObjectException.

#include "controls/sourcelist/SourceListItem.h"
#include "controls/sourcelist/RowListBox.h"

#include <functional>
#include <unordered_set>
#include <vector>

class SourceList : public RowListBox {
    Q_OBJECT
public:
    explicit SourceList(QWidget* parent = nullptr);

    // Public fields.
    bool ClickedButtonTriggerASelectedItem = false;
    SourceListItemPtr LastItemClicked;
    int Style = 0;  // 0, 1 or 2; others draw items flat and sections blank

    // Owner events.
    std::function<void(ListBoxCell& g, int row, int column)> CellBackgroundPaint;
    std::function<void(ListBoxCell& g, int row, int column, int x, int y)> CellTextPaint;
    std::function<void(const SourceListItemPtr&)> ClickedButton;
    std::function<void(const SourceListItemPtr&)> ClickedEjectButton;
    std::function<void(const SourceListItemPtr&)> CollapsedItem;
    std::function<void(const SourceListItemPtr&)> ContextualClickedItem;
    std::function<void(const SourceListItemPtr&)> DoubleClickedItem;
    std::function<void(const SourceListItemPtr&)> DraggingItem;
    std::function<void(const SourceListItemPtr&)> ExpandedItem;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    std::function<void(int x, int y)> MouseMove;
    std::function<void()> NoSelection;
    std::function<void()> Open;
    std::function<void(const SourceListItemPtr&)> SelectedItem;

    // Sections and items.
    virtual void AppendItem(const SourceListItemPtr& item, const QString& SectionName, int Level1Index = -1,
                            int Level2Index = -1);
    virtual void AppendSection(const QString& name, bool collapsible, bool allowChildDragReordering);
    virtual void Clear();
    virtual SourceListItemPtr GetSection(const QString& SectionName);
    virtual void InsertEmptySection(const QString& name, int index, bool collapsible);
    virtual void InsertItem(const SourceListItemPtr& item, const QString& SectionName, int Level1Index,
                            int Level2Index = -1, int Level3Index = -1);
    virtual void InsertSection(const SourceListItemPtr& section, int index);
    virtual void Rebuild();
    virtual void RemoveItem(const SourceListItemPtr& item);
    virtual void RemoveItem(const QString& SectionName, int Level1Index, int Level2Index = -1,
                            int Level3Index = -1);
    virtual void RemoveSection(const QString& SectionName);
    virtual int SectionCount();
    virtual bool SectionWithNameExists(const QString& SectionName);
    virtual void SetSetupPhase(bool on);

    // Rows, expansion and collapse.
    virtual void CollapseItemAtIndex(bool IncludeChildren, const QString& SectionName, int Level1Index,
                                     int Level2Index = -1);
    virtual void ExpandItemAtIndex(bool IncludeChildren, const QString& SectionName, int Level1Index,
                                   int Level2Index = -1);
    virtual void CollapseItemAtRow(int row);
    virtual void ExpandItemAtRow(int row);
    virtual void CollapseSection(const QString& SectionName);
    virtual void ExpandSection(const QString& SectionName);
    virtual SourceListItemPtr ItemAtRowNumber(int row);
    // The node of the selected row, unless none is selected or it is a section. (Named apart
    // from the SelectedItem event.)
    virtual SourceListItemPtr GetSelectedItem();

    // Triangles as the polygon layout: element 0 unused, then three x, y points.
    std::vector<int> CollapsedDisclosedTriangle(int x) const;
    std::vector<int> ExpandedDisclosedTriangle(int x) const;

    // Fills the cell with the selection colour of the current style and focus.
    void HighlightRow(ListBoxCell& g);

    int ErrorCode() const { return mErrorCode; }
    QString ErrorMessage() const { return mErrorMessage; }
    int LastItemIndex() const { return mLastItemIndex; }
    // The nodes the checks of added nodes have looked at so far, for checking their cost.
    qint64 nodesLookedAt() const { return mNodesLookedAt; }

protected:
    // Platform list box handlers.
    void Event_Open() override;
    void Event_Change() override;
    void Event_DoubleClick() override;
    bool Event_MouseDown(int x, int y) override;
    bool Event_CellClick(int row, int column, int x, int y) override;
    bool Event_CellBackgroundPaint(ListBoxCell& g, int row, int column) override;
    bool Event_CellTextPaint(ListBoxCell& g, int row, int column, int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    bool Event_DragRow(int row) override;
    bool Event_DragReorderRows(int dropRow, int parentRow) override;
    bool Event_CanDrop(int dropRow) override;
    bool Event_RowSelectable(int row) override;

    // Internal lookups.
    int RowNumberOfItem(const SourceListItemPtr& item);
    SourceListItemPtr ItemUnderMouse();
    QString EjectIcon() const;

    // Drawing.
    void DrawItem(const SourceListItemPtr& item, ListBoxCell& g, int row);
    void DrawSection(const SourceListItemPtr& item, ListBoxCell& g, int row);
    void DrawBadge(const SourceListItemPtr& item, ListBoxCell& g, bool selected);
    void DrawEjectButton(ListBoxCell& g, const SourceListItemPtr& item, bool selected);
    void DrawCustomButton(ListBoxCell& g, const SourceListItemPtr& item);

    // The row indent of an item as drawing and hit testing use it.
    int indentOf(const SourceListItem& item) const;
    // True when the window is active, the control enabled and the focus flag set.
    bool isFocusedForDrawing() const;
    // The width W that the right-hand zones are measured from: the width rows get.
    int controlWidth() const { return cellWidth(); }

    // Fields.
    bool mHasFocus = false;
    SourceListItemPtr mItemBeingDragged;
    int mLastRowInvalidated = 0;
    int mMouseX = 0;
    int mMouseY = 0;
    SourceListItemPtr mRoot;

private:
    void Initialise();
    void ResetErrors();
    void setError(int code, const QString& message);
    // The tree's root, or NilObjectException before the control has opened.
    SourceListItem& root() const;
    void AddToSourceList(const SourceListItemPtr& node, int depth);
    // The node that the dragged node would be placed beside when dropped on dropRow; nil
    // when the drop is refused.
    SourceListItemPtr dropTarget(int dropRow);
    // Walks the visible sequence; visit answers true to stop. Answers the node it stopped at.
    SourceListItemPtr walkVisible(const std::function<bool(const SourceListItemPtr&, int index)>& visit) const;
    bool acceptsNewNode(const SourceListItemPtr& node, bool withChildren);
    // The nodes in the tree (SourceList.cpp says how it is known).
    void listSubtree(const SourceListItemPtr& node);
    void unlistSubtree(const SourceListItemPtr& node);
    bool linkedToRoot(const SourceListItem& node);
    bool inTree(const SourceListItem& node, bool parentComesAlong);
    void setExpandedAtIndex(bool expand, bool includeChildren, const QString& SectionName, int Level1Index,
                            int Level2Index);
    void setRowExpanded(bool expand, int row);
    void setSectionExpanded(bool expand, const QString& SectionName);
    void toggleRow(int row, const SourceListItemPtr& item);
    void clearRowSelection(int row);
    bool clickCustomButton(const SourceListItemPtr& item, int row, int x);
    bool clickTriangleZone(const SourceListItemPtr& item, int row, int x, int y, int indent);

    int mErrorCode = 0;
    QString mErrorMessage;
    int mLastItemIndex = 0;
    bool mSetUpPhase = false;
    bool mRebuilding = false;  // rows are being replaced: selection changes are not the user's
    // The node of the selected row, taken when the selection changed: by the time of a
    // rebuild the tree may already have moved on from the rows.
    SourceListItemPtr mSelectedNode;
    std::unordered_set<const SourceListItem*> mListed;  // the nodes the list placed in the tree
    qint64 mNodesLookedAt = 0;
};
