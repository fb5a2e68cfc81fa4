#pragma once
// Small helpers shared by the source list's files.

#include "controls/sourcelist/SourceListItem.h"

namespace SourceListTree {

// A name as the messages show it: between two double quotes.
inline QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The child at index i, or nil when i is out of range (a nil entry reads as no child).
inline SourceListItemPtr childAtIndex(const SourceListItem& node, int i) {
    if (i < 0 || size_t(i) >= node.Children.size()) return nullptr;
    return node.Children[size_t(i)];
}

}  // namespace SourceListTree
