#pragma once
// ReportElementList: the element list of a page or a group. Entries are report items held
// by shared pointer (the caller's object itself, never a copy), in insertion order, each
// under an integer key from the owner's running counter.
//
// Invariants: positions are 1-based in list order; keys are kept beside the entries, so
// Element, Element_Count and the key of a position cost constant time. Adding stores under
// the counter and raises it; deleting and reordering renumber the keys 1..n and set the
// counter to n + 1, so the counter always exceeds every key in use.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ReportItem;

class ReportElementList {
public:
    using Item = std::shared_ptr<ReportItem>;

    qint64 Count() const { return qint64(mItems.size()); }
    // The entry at a 1-based position; null outside 1..Count. A reference: walks by
    // position copy no pointer (and touch no reference count).
    const Item& at(qint64 position) const {
        return position < 1 || position > Count() ? none() : mItems[size_t(position - 1)];
    }
    // The key of the entry at a 1-based position; 0 outside 1..Count.
    qint64 keyAt(qint64 position) const;
    qint64 nextKey() const { return mNext; }
    // The key of the first entry that is this very object; 0 when it is not listed.
    qint64 keyOf(const ReportItem* item) const;

    // Stores under the next key and raises the counter.
    void add(Item item);
    // Drops every entry that is this very object, then renumbers 1..n, counter n + 1.
    void remove(const ReportItem* item);
    // Puts the entries listed in `first` (in that order, each at most once) ahead of the
    // others, which follow in their order; renumbers 1..n, counter n + 1.
    void moveToFront(const std::vector<const ReportItem*>& first);
    void clear();

    const std::vector<Item>& items() const { return mItems; }

private:
    static const Item& none();
    void renumber();
    void indexFrom(size_t first);
    // Short lists are searched by a scan; the index of first keys exists beyond this size.
    static constexpr size_t kIndexedFrom = 32;

    std::vector<Item> mItems;
    std::vector<qint64> mKeys;
    QHash<const ReportItem*, qint64> mFirstKey;
    qint64 mNext = 1;
};
