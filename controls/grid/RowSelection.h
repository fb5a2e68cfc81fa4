#pragma once
// The grid's set of selected rows.
//
// Rows are kept as disjoint, non-touching closed ranges [first, last] keyed by their first
// row, so a Shift-selection over millions of rows costs one entry, not millions. Every
// operation keeps that invariant: after add or remove, neighbouring ranges that touch are
// merged and empty ranges are dropped. Row numbers are result rows (0-based, never
// negative), not screen slots, so the selection survives scrolling.
//
// Limits: count() sums the ranges in 64 bits; rows() materialises every selected row and
// so costs what the caller asked for.

#include <QtGlobal>
#include <map>
#include <vector>

class RowSelection {
public:
    bool contains(qint64 row) const;
    qint64 count() const { return mCount; }
    bool isEmpty() const { return mCount == 0; }

    void add(qint64 row) { addRange(row, row); }
    // Adds every row from a to b, both included, in either direction. Negative rows are
    // ignored (the range is cut at 0).
    void addRange(qint64 a, qint64 b);
    void remove(qint64 row);
    void toggle(qint64 row);
    void clear();

    // Every selected row in ascending order.
    std::vector<qint64> rows() const;
    // The ranges themselves, ascending (first, last).
    std::vector<std::pair<qint64, qint64>> ranges() const;

private:
    std::map<qint64, qint64> mRanges;  // first -> last
    qint64 mCount = 0;
};
