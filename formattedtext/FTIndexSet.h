#pragma once
// A set of paragraph indexes, read in ascending order: the paragraphs waiting for layout.
//
// A document of a million paragraphs marks every one after loading, and a keystroke marks
// one. A tree node per index cost some 48 bytes each; this keeps 4 bytes per index (a
// paragraph index fits 32 bits, as the paragraph keeps it) plus one bit per paragraph for
// the membership test, and sorts only when read after an insertion out of order.
//
// The indexes follow the paragraphs they name: the document moves them on when it puts
// paragraphs in before them or takes some out (insertedAt, removedAt, takeFrom), so a
// listed paragraph stays listed under its new number and no index names another one. A
// move past the highest index listed (paragraphs added at the end) costs nothing.

#include "formattedtext/FTForward.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class FTIndexSet {
public:
    // Adds index; negative indexes are ignored.
    void insert(FTInt index) {
        if (index < 0) return;
        // Grown by doubling: a long text marks its paragraphs one after another.
        if (size_t(index) >= mMember.size()) mMember.resize(std::max(size_t(index) + 1, 2 * mMember.size()), false);
        if (mMember[size_t(index)]) return;
        mMember[size_t(index)] = true;
        if (!mList.empty() && index < mList.back()) mSorted = false;
        mList.push_back(std::int32_t(index));
        mHighest = std::max<FTInt>(mHighest, index);
    }
    void erase(FTInt index) {
        if (index < 0 || size_t(index) >= mMember.size() || !mMember[size_t(index)]) return;
        mMember[size_t(index)] = false;
        mList.erase(std::find(mList.begin(), mList.end(), std::int32_t(index)));
        if (index == mHighest) mHighest = mList.empty() ? -1 : *std::max_element(mList.begin(), mList.end());
    }
    void clear() {
        mList.clear();
        mMember.clear();
        mSorted = true;
        mHighest = -1;
    }
    bool empty() const { return mList.empty(); }
    size_t size() const { return mList.size(); }
    bool contains(FTInt index) const {
        return index >= 0 && size_t(index) < mMember.size() && mMember[size_t(index)];
    }
    // The indexes in ascending order.
    std::vector<FTInt> ascending() const {
        if (!mSorted) {
            std::sort(mList.begin(), mList.end());
            mSorted = true;
        }
        return std::vector<FTInt>(mList.begin(), mList.end());
    }

    // count paragraphs went in at index at: the indexes from at on move up by count.
    void insertedAt(FTInt at, FTInt count) { moveFrom(std::max<FTInt>(at, 0), count, 0); }
    // count paragraphs from index first on went out: their indexes go, those after them
    // move down by count.
    void removedAt(FTInt first, FTInt count) {
        first = std::max<FTInt>(first, 0);
        moveFrom(first, -count, count);
    }
    // Takes out the indexes from `from` on and answers them in ascending order (paragraphs
    // set aside, to be listed again where they come back).
    std::vector<FTInt> takeFrom(FTInt from) {
        std::vector<FTInt> taken;
        if (from > mHighest) return taken;
        for (const std::int32_t index : ascending())
            if (index >= from) taken.push_back(index);
        for (const FTInt index : taken) mMember[size_t(index)] = false;
        rebuildList();
        return taken;
    }

private:
    // The indexes from `from` on: the first `dropped` of them go, the rest move by delta.
    void moveFrom(FTInt from, FTInt delta, FTInt dropped) {
        if (from > mHighest || (delta == 0 && dropped <= 0)) return;
        std::vector<std::int32_t> moved;
        for (const std::int32_t index : mList) {
            if (index < from) continue;
            mMember[size_t(index)] = false;
            if (index >= from + dropped) moved.push_back(std::int32_t(index + delta));
        }
        rebuildList();
        for (const std::int32_t index : moved) insert(index);
    }
    // The list anew from the membership bits.
    void rebuildList() {
        mList.erase(std::remove_if(mList.begin(), mList.end(), [&](std::int32_t i) { return !mMember[size_t(i)]; }),
                    mList.end());
        mHighest = mList.empty() ? -1 : *std::max_element(mList.begin(), mList.end());
    }

    mutable std::vector<std::int32_t> mList;
    mutable bool mSorted = true;
    std::vector<bool> mMember;
    FTInt mHighest = -1;
};
