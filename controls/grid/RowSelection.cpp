/*
 * Holds a set of row numbers as closed ranges in an ordered map, first row to last row, beside a
 * running count. addRange merges whatever it overlaps or touches, so stored ranges stay disjoint
 * with a gap between them, and contains and remove need to look at one range only.
 */
#include "controls/grid/RowSelection.h"

#include <algorithm>

namespace {
// Far beyond any row count, and far enough from the 64-bit limit that b + 1 and counts
// cannot overflow.
constexpr qint64 kMaxRow = qint64(1) << 62;
}  // namespace

bool RowSelection::contains(qint64 row) const {
    auto it = mRanges.upper_bound(row);
    if (it == mRanges.begin()) return false;
    --it;
    return row <= it->second;
}

void RowSelection::addRange(qint64 a, qint64 b) {
    if (a > b) std::swap(a, b);
    if (b < 0 || a > kMaxRow) return;
    a = std::max<qint64>(a, 0);
    b = std::min(b, kMaxRow);

    // Absorb every range that overlaps or touches [a, b].
    auto it = mRanges.upper_bound(a);
    // With 1-3 stored, adding 4-6 starts from 1-3, since 3 >= 4 - 1, and ends as 1-6.
    if (it != mRanges.begin()) {
        auto prev = std::prev(it);
        if (prev->second >= a - 1) it = prev;
    }
    while (it != mRanges.end() && it->first - 1 <= b) {
        a = std::min(a, it->first);
        b = std::max(b, it->second);
        // Absorbed rows leave the count here and return with the merged range, so overlaps count
        // once.
        mCount -= it->second - it->first + 1;
        it = mRanges.erase(it);
    }
    mRanges.emplace(a, b);
    mCount += b - a + 1;
}

void RowSelection::remove(qint64 row) {
    auto it = mRanges.upper_bound(row);
    if (it == mRanges.begin()) return;
    --it;
    // Copied because the erase below invalidates the iterator.
    const qint64 first = it->first, last = it->second;
    if (row > last) return;
    mRanges.erase(it);
    // Removing 5 from 3-7 leaves 3-4 and 6-7; an end row leaves one piece.
    if (first < row) mRanges.emplace(first, row - 1);
    if (row < last) mRanges.emplace(row + 1, last);
    --mCount;
}

void RowSelection::toggle(qint64 row) {
    if (contains(row)) remove(row);
    else add(row);
}

void RowSelection::clear() {
    mRanges.clear();
    mCount = 0;
}

std::vector<qint64> RowSelection::rows() const {
    std::vector<qint64> out;
    out.reserve(static_cast<size_t>(mCount));
    for (const auto& [first, last] : mRanges)
        for (qint64 r = first; r <= last; ++r) out.push_back(r);
    return out;
}

std::vector<std::pair<qint64, qint64>> RowSelection::ranges() const {
    return {mRanges.begin(), mRanges.end()};
}
