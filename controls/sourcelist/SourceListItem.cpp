/*
 * Computes totals, badge width and position for a node from the tree around it, and expands,
 * collapses or removes nodes below it. Walks down follow Children: a public method starts its
 * private counterpart at depth 0, which passes depth + 1 on until depthAllowed refuses. Walks up
 * lock the weak Parent and answer nil or -1 when it is gone. Totals are not cached, so each call
 * walks the sub-tree again and sees changed fields at once.
 */
#include "controls/sourcelist/SourceListItem.h"

#include "platform/Exceptions.h"

#include <QApplication>
#include <QFontMetricsF>

namespace {
// Sums wrap around as 64-bit integers do, without signed overflow.
qint64 addWrapping(qint64 a, qint64 b) {
    return qint64(quint64(a) + quint64(b));
}

bool depthAllowed(int depth) {
    return TB_CHECK(depth < SourceListItem::MaxWalkDepth);
}
}  // namespace

Color SourceListItem::BadgeColor() const {
    return mBadgeColor == Color() ? DefaultBadgeColor : mBadgeColor;
}

QFont SourceListItem::badgeMeasuringFont() {
    QFont f = QApplication::font();
    f.setPixelSize(12);
    return f;
}

// Own count 3 and a child's 4 measure "7" when collapsed and "3" when expanded; 15 pixels are
// added around the digits.
int SourceListItem::BadgeWidth() const {
    const qint64 total = TotalBadgeCount();
    if (total == 0) return 0;
    if (Expanded() && BadgeCount == 0) return 0;
    const qint64 shown = (Expanded() && BadgeCount > 0) ? BadgeCount : total;
    const QFontMetricsF metrics(badgeMeasuringFont());
    return int(metrics.horizontalAdvance(QString::number(shown)) + 15.0);
}

qint64 SourceListItem::NumberOfChildren() const { return numberOfChildren(0); }

qint64 SourceListItem::numberOfChildren(int depth) const {
    if (!depthAllowed(depth)) return 0;
    qint64 n = 0;
    for (const SourceListItemPtr& child : Children)
        if (child) n = addWrapping(n, 1 + child->numberOfChildren(depth + 1));
    // Two children, one of them with three of its own, give (1 + 3) + 1 = 5.
    return n;
}

qint64 SourceListItem::TotalBadgeCount() const { return totalBadgeCount(0); }

qint64 SourceListItem::totalBadgeCount(int depth) const {
    qint64 sum = BadgeCount;
    // At the depth limit the node's own count still goes into the sum; only its children are left
    // out.
    if (!depthAllowed(depth)) return sum;
    for (const SourceListItemPtr& child : Children)
        if (child) sum = addWrapping(sum, child->totalBadgeCount(depth + 1));
    return sum;
}

void SourceListItem::CollapseChildren() {
    for (const SourceListItemPtr& child : Children) {
        if (!child) continue;
        // A child that is not Collapsible stays expanded, because setExpanded then stores true.
        child->setExpanded(false);
        child->ExpandChildren();  // what lies further down is expanded, hidden for now
    }
}

void SourceListItem::ExpandChildren() { expandChildren(0); }

void SourceListItem::expandChildren(int depth) {
    if (!depthAllowed(depth)) return;
    for (const SourceListItemPtr& child : Children) {
        if (!child) continue;
        child->setExpanded(true);
        child->expandChildren(depth + 1);
    }
}

qint64 SourceListItem::IndexInParent() const {
    const SourceListItemPtr parent = Parent.lock();
    if (!parent) return -1;
    for (size_t i = 0; i < parent->Children.size(); ++i)
        if (parent->Children[i].get() == this) return qint64(i);
    return -1;
}

SourceListItemPtr SourceListItem::MySection() const {
    if (Section) return nullptr;
    SourceListItemPtr node = Parent.lock();
    if (!node || Level < 1 || Level > 3) return nullptr;
    // Level 3 climbs twice from the parent and level 1 not at all, so a wrong Level yields a wrong
    // node or nil.
    for (int up = 1; up < Level && node; ++up) node = node->Parent.lock();
    return node;
}

int SourceListItem::RemoveChild(const SourceListItemPtr& node) { return removeChild(node, 0); }

int SourceListItem::removeChild(const SourceListItemPtr& node, int depth) {
    if (!node) return 5;
    if (Children.empty()) return 13;
    if (!depthAllowed(depth)) return 14;
    for (auto it = Children.begin(); it != Children.end(); ++it) {
        if (*it == node) {
            Children.erase(it);
            // Leaves at once, as the erase made the iterator invalid. The node's Parent is not
            // cleared.
            return 0;
        }
        // Codes other than 0 from below are dropped, so 13 reaches the caller only for the node it
        // asked.
        if (*it && (*it)->removeChild(node, depth + 1) == 0) return 0;
    }
    return 14;
}
