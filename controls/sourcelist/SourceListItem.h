#pragma once
// A node of the source list's tree: the invisible root (level 0, not a section), a section
// (level 0, Section true) or an item of level 1 to 3 under a section. Owners make nodes with
// std::make_shared, set their fields and hand them to SourceList, which sets Level,
// Parent, Section and, for appended items, Collapsible.
//
// Invariants kept by the list: a node appears in its parent's Children exactly once and in
// the tree at most once, and its Parent names that parent; the tree has no cycles.
// Ownership: Children hold their nodes; Parent is a weak link up, so a node taken out of the
// tree stays usable and reads its Parent as nil once the former parent is gone.
// Limits: the walks over a sub-tree stop 64 levels down, so a cycle that an owner builds by
// hand outside the list ends the walk instead of the program.
//
// Expanded: writing false to a node that is not Collapsible stores true; a node whose flag
// was never written reads false. BadgeColor: a stored black reads as the default &h99AAC5.

#include "platform/Color.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class SourceListItem;
using SourceListItemPtr = std::shared_ptr<SourceListItem>;

class SourceListItem : public std::enable_shared_from_this<SourceListItem> {
public:
    virtual ~SourceListItem() = default;

    bool AllowChildDragReordering = true;
    qint64 BadgeCount = 0;
    bool Button = false;        // the row carries the owner's custom button
    bool ButtonActive = true;   // a click on the custom button is acted upon
    QPixmap ButtonHoverImage;   // null: none
    QPixmap ButtonImage;        // null: none
    std::vector<SourceListItemPtr> Children;
    bool Collapsible = false;
    QPixmap Icon;               // null: none
    int Level = 0;              // 0 for sections and the root, 1 to 3 for items
    QString Name;
    std::weak_ptr<SourceListItem> Parent;
    QString RowID;              // the owner's key; the list never reads it
    bool Section = false;
    bool ShowBadge = true;
    QVariant Tag;               // the owner's value; the list never reads it

    static constexpr Color DefaultBadgeColor = Color(0x99, 0xAA, 0xC5);

    Color BadgeColor() const;
    void setBadgeColor(const Color& c) { mBadgeColor = c; }
    // Width in pixels of the badge drawn for this node; 0 when it shows none.
    int BadgeWidth() const;
    bool EjectButton() const { return mEjectButton; }
    void setEjectButton(bool on) { mEjectButton = on; }
    bool Expanded() const { return mExpanded; }
    void setExpanded(bool on) { mExpanded = Collapsible ? on : true; }
    // All descendants, not only the direct children.
    qint64 NumberOfChildren() const;

    // Collapses the direct children and expands everything below them.
    virtual void CollapseChildren();
    virtual void ExpandChildren();
    // Position in the parent's Children; -1 when there is none.
    virtual qint64 IndexInParent() const;
    // The section above this node by its Level; nil for sections, the root and loose nodes.
    virtual SourceListItemPtr MySection() const;
    // Removes node from this sub-tree: 0 done, 5 nil, 13 this node has no children,
    // 14 not found.
    virtual int RemoveChild(const SourceListItemPtr& node);
    // Own count plus the counts of every descendant.
    virtual qint64 TotalBadgeCount() const;

    // The font badge widths are measured in: the application's font at 12 pixels.
    static QFont badgeMeasuringFont();

    static constexpr int MaxWalkDepth = 64;

private:
    qint64 numberOfChildren(int depth) const;
    qint64 totalBadgeCount(int depth) const;
    void expandChildren(int depth);
    int removeChild(const SourceListItemPtr& node, int depth);

    Color mBadgeColor;  // black: not chosen
    bool mEjectButton = false;
    bool mExpanded = false;
};
