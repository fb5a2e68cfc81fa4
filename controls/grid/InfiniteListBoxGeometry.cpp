// The grid's arithmetic between pixels and cells. All positions are canvas pixels unless
// said otherwise; nothing here redraws.

#include "controls/grid/InfiniteListBox.h"

#include "controls/grid/GridCanvas.h"
#include "controls/grid/GridText.h"
#include "platform/Exceptions.h"

#include <QScrollBar>

qint64 InfiniteListBox::RowAtY(qint64 y) const {
    // The header band, and the first pixel line below it, hold no row.
    if (y <= mHeaderHeight) return -1;
    const qint64 r = VScrollBar->value() + (y - mHeaderHeight) / mRowHeight;
    return r > mRowCount - 1 ? -1 : r;
}

qint64 InfiniteListBox::ColumnAtX(qint64 x) const {
    // p is the content x of the pixel left of the pointer; a column's span includes both
    // of its edges, so the pixel where two columns meet belongs to the left one.
    const qint64 p = x + mOriginX - 1;
    qint64 s = 0;
    const qint64 n = std::min<qint64>(mColumnCount, qint64(mCol.size()));
    for (qint64 j = 0; j < n; ++j) {
        const ColumnInfo& c = mCol[size_t(j)];
        if (c.hidden) continue;
        if (s <= p && p <= s + c.width) return j;
        s += c.width;
    }
    return -1;
}

void InfiniteListBox::CellCoordinates(qint64 row, qint64 column, qint64& x, qint64& y) const {
    if (!CheckIndex(column, qint64(mCol.size()) - 1)) throwOutOfBounds(column, qint64(mCol.size()));
    x = 9 + contentStart(column);
    const double mid = double(row - VScrollBar->value()) * double(mRowHeight) + double(mRowHeight) / 2.0;
    y = mHeaderHeight + GridText::truncClamped(mid, std::numeric_limits<qint64>::min() / 2,
                                               std::numeric_limits<qint64>::max() / 2);
}

QRect InfiniteListBox::cellRect(qint64 row, qint64 column) const {
    if (!CheckIndex(column, qint64(mCol.size()) - 1)) throwOutOfBounds(column, qint64(mCol.size()));
    using GridText::toInt;
    const qint64 first = VScrollBar->value();
    qint64 top = 0;
    // A partly visible last slot counts as visible (and, when the canvas height leaves no
    // remainder, the slot just below it too).
    const double lastVisible = double(CanvasListBox->height() - mHeaderHeight) / double(mRowHeight) + double(first);
    if (first <= row && double(row) <= lastVisible) top = mHeaderHeight + (row - first) * mRowHeight;
    const qint64 left = contentStart(column) - HScrollBar->value();
    return QRect(toInt(left), toInt(top), toInt(mCol[size_t(column)].width), toInt(mRowHeight));
}
