#pragma once
// A set of paragraph indexes, read in ascending order: the paragraphs waiting for layout.
//
// A document of a million paragraphs marks every one after loading, and a keystroke marks
// one. A tree node per index cost some 48 bytes each; this keeps 4 bytes per index (a
// paragraph index fits 32 bits, as the paragraph keeps it) plus one bit per paragraph for
// the membership test, and sorts only when read after an insertion out of order.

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
    }
    void erase(FTInt index) {
        if (index < 0 || size_t(index) >= mMember.size() || !mMember[size_t(index)]) return;
        mMember[size_t(index)] = false;
        mList.erase(std::find(mList.begin(), mList.end(), std::int32_t(index)));
    }
    void clear() {
        mList.clear();
        mMember.clear();
        mSorted = true;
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

private:
    mutable std::vector<std::int32_t> mList;
    mutable bool mSorted = true;
    std::vector<bool> mMember;
};
