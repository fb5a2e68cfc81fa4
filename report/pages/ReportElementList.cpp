/*
 * Keeps the entries and their keys in two parallel vectors, plus a hash of first keys once the
 * list outgrows 32 entries. Adding extends them in step; removing, reordering and clearing change
 * the entries and then call renumber, which rebuilds keys, counter and hash together.
 */
#include "report/pages/ReportElementList.h"

#include <QHash>

#include "report/elements/ReportItem.h"

const ReportElementList::Item& ReportElementList::none() {
    static const Item nothing;
    return nothing;
}

qint64 ReportElementList::keyAt(qint64 position) const {
    if (position < 1 || position > Count()) return 0;
    return mKeys[size_t(position - 1)];
}

qint64 ReportElementList::keyOf(const ReportItem* item) const {
    if (mItems.size() > kIndexedFrom) return mFirstKey.value(item, 0);
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == item) return mKeys[i];
    return 0;
}

void ReportElementList::add(Item item) {
    mItems.push_back(std::move(item));
    mKeys.push_back(mNext);
    ++mNext;
    // The 33rd entry indexes the whole list, later ones only themselves, so the hash is complete
    // whenever keyOf relies on it.
    if (mItems.size() == kIndexedFrom + 1) indexFrom(0);
    else if (mItems.size() > kIndexedFrom + 1) indexFrom(mItems.size() - 1);
}

// An object listed twice keeps its lowest key, the same answer the scan in keyOf gives.
void ReportElementList::indexFrom(size_t first) {
    for (size_t i = first; i < mItems.size(); ++i)
        if (!mFirstKey.contains(mItems[i].get())) mFirstKey.insert(mItems[i].get(), mKeys[i]);
}

void ReportElementList::remove(const ReportItem* item) {
    std::erase_if(mItems, [item](const Item& entry) { return entry.get() == item; });
    renumber();
}

void ReportElementList::moveToFront(const std::vector<const ReportItem*>& first) {
    // Positions of each object, so a list of n entries is reordered in one pass over them.
    QHash<const ReportItem*, size_t> firstPosition;
    // Runs from the back so that, for an object listed twice, the lower position is inserted last
    // and wins.
    for (size_t i = mItems.size(); i-- > 0;) firstPosition.insert(mItems[i].get(), i);
    std::vector<bool> taken(mItems.size(), false);
    std::vector<Item> ordered;
    ordered.reserve(mItems.size());
    // For A B C D and first = C, A, C the second C is already taken, so the result is C A B D.
    for (const ReportItem* wanted : first) {
        const auto found = firstPosition.constFind(wanted);
        if (!wanted || found == firstPosition.cend() || taken[*found]) continue;
        taken[*found] = true;
        ordered.push_back(mItems[*found]);
    }
    for (size_t i = 0; i < mItems.size(); ++i)
        if (!taken[i]) ordered.push_back(mItems[i]);
    mItems = std::move(ordered);
    renumber();
}

void ReportElementList::clear() {
    mItems.clear();
    renumber();
}

void ReportElementList::renumber() {
    mKeys.resize(mItems.size());
    for (size_t i = 0; i < mKeys.size(); ++i) mKeys[i] = qint64(i) + 1;
    mNext = qint64(mItems.size()) + 1;
    mFirstKey.clear();
    if (mItems.size() > kIndexedFrom) indexFrom(0);
}
