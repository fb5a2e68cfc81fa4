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
        if (size_t(index) >= member.size()) member.resize(std::max(size_t(index) + 1, 2 * member.size()), false);
        if (member[size_t(index)]) return;
        member[size_t(index)] = true;
        if (!list.empty() && index < list.back()) sorted = false;
        list.push_back(std::int32_t(index));
    }
    void erase(FTInt index) {
        if (index < 0 || size_t(index) >= member.size() || !member[size_t(index)]) return;
        member[size_t(index)] = false;
        list.erase(std::find(list.begin(), list.end(), std::int32_t(index)));
    }
    void clear() {
        list.clear();
        member.clear();
        sorted = true;
    }
    bool empty() const { return list.empty(); }
    size_t size() const { return list.size(); }
    bool contains(FTInt index) const {
        return index >= 0 && size_t(index) < member.size() && member[size_t(index)];
    }
    // The indexes in ascending order.
    std::vector<FTInt> ascending() const {
        if (!sorted) {
            std::sort(list.begin(), list.end());
            sorted = true;
        }
        return std::vector<FTInt>(list.begin(), list.end());
    }

private:
    mutable std::vector<std::int32_t> list;
    mutable bool sorted = true;
    std::vector<bool> member;
};
