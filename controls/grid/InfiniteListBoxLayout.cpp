// Layout of the grid's children, the scroll bars' ranges, the visible column range and
// scrolling.
//
// ComputeProperties is one step of the layout: it decides which bars are needed from the
// grid's size, the row count and the column widths, places the children and sets the
// ranges. One step can change the canvas size that the next step reads (the vertical
// range counts the rows that fit on the canvas), so layoutPass repeats it until nothing
// changes; that is at most a few steps, since the needs of the bars depend on the grid's
// size alone and the canvas only follows them.

#include "controls/grid/InfiniteListBox.h"

#include "controls/grid/GridCanvas.h"
#include "controls/grid/GridText.h"
#include "platform/EdgeLocks.h"

#include <QScrollBar>
#include <QTimer>
#include <cmath>
#include <tuple>

using GridText::toInt;

struct InfiniteListBox::LayoutSnapshot {
    bool horizontal, vertical;
    qint64 requested, originX, start, end, savedX;
    QRect canvas, hbar, vbar, corner, top;
    bool hbarShown, vbarShown, cornerShown, topShown;
    int hMax, hPage, vMax, vPage;

    auto tie() const {
        return std::tie(horizontal, vertical, requested, originX, start, end, savedX, canvas, hbar, vbar, corner, top,
                        hbarShown, vbarShown, cornerShown, topShown, hMax, hPage, vMax, vPage);
    }
    bool operator==(const LayoutSnapshot& o) const { return tie() == o.tie(); }
};

namespace {
// The child's own visibility, whether or not the grid itself is shown yet.
bool shown(const QWidget* child) {
    return child->isVisibleTo(child->parentWidget());
}
}  // namespace

InfiniteListBox::LayoutSnapshot InfiniteListBox::snapshot() const {
    return {mScrollbarHorizontal,
            mScrollbarVertical,
            mRequestedWidth,
            mOriginX,
            mStartColumn,
            mEndColumn,
            mSavedX,
            CanvasListBox->geometry(),
            HScrollBar->geometry(),
            VScrollBar->geometry(),
            ScrollIntersectionBox->geometry(),
            ScrollTopBox->geometry(),
            shown(HScrollBar),
            shown(VScrollBar),
            shown(ScrollIntersectionBox),
            shown(ScrollTopBox),
            HScrollBar->maximum(),
            HScrollBar->pageStep(),
            VScrollBar->maximum(),
            VScrollBar->pageStep()};
}

void InfiniteListBox::placeChild(QWidget* child, const QRect& r) {
    if (child->geometry() != r) mLocks->setGeometry(child, r);
}

namespace {
// a * b < limit for non-negative a and b without overflow.
bool productBelow(qint64 a, qint64 b, qint64 limit) {
    if (a == 0 || b == 0) return 0 < limit;
    if (a > std::numeric_limits<qint64>::max() / b) return false;
    return a * b < limit;
}
}  // namespace

void InfiniteListBox::ComputeProperties() {
    const qint64 W = width(), H = height();

    // H < RowHeight x RowCount + HeaderHeight
    mScrollbarVertical = !productBelow(mRowHeight, mRowCount, H - mHeaderHeight + 1);
    const qint64 extra = mScrollbarVertical ? 0 : VScrollBar->width();

    if (mRecomputeWidth) {
        mRequestedWidth = ComputeColumnWidths();
        if (!(W + extra < mRequestedWidth) && mOriginX != 0) {
            mOriginX = 0;
            HScrollBar->setValue(0);
        }
        ComputeStartEndColumn();
    }

    mScrollbarHorizontal = W + extra < mRequestedWidth;
    if (mScrollbarHorizontal) {
        // Scrolled fully right, the last divider and its light edge lie inside the canvas,
        // where they can be dragged, also while the vertical bar takes its room.
        const qint64 max = std::max(mRequestedWidth - W + 16, mRequestedWidth - CanvasListBox->width() + 2);
        HScrollBar->setRange(0, toInt(max));
        HScrollBar->setPageStep(toInt(std::max<qint64>(0, max * 15 / 100)));
    }

    if (mScrollbarVertical) {
        const QRect v = VScrollBar->geometry();
        placeChild(VScrollBar, QRect(v.left(), toInt(mHeaderHeight + 1), v.width(),
                                     toInt(H - (ScrollTopBox->height() + 18))));
        const double max = double(mRowCount) -
                           double(CanvasListBox->height() - mHeaderHeight) / double(mRowHeight) + 1.0;
        const qint64 vmax = GridText::truncClamped(max, 0, std::numeric_limits<int>::max());
        VScrollBar->setRange(0, toInt(vmax));  // a value past the new end comes back to it
        VScrollBar->setPageStep(toInt(vmax * 15 / 100));
    } else {
        showFirstRow();
    }

    if (shown(ScrollTopBox) != mScrollbarVertical) {
        ScrollTopBox->setVisible(mScrollbarVertical);
        if (mScrollbarVertical) {
            const QRect t = ScrollTopBox->geometry();
            placeChild(ScrollTopBox, QRect(t.left(), 1, t.width(), toInt(mHeaderHeight)));
        }
    }

    const bool both = mScrollbarHorizontal && mScrollbarVertical;
    ScrollIntersectionBox->setVisible(both);
    if (!both) {
        if (mScrollbarHorizontal) {
            const QRect h = HScrollBar->geometry();
            placeChild(HScrollBar, QRect(h.left(), h.top(), toInt(W - 1), h.height()));
        }
        if (mScrollbarVertical) {
            const QRect v = VScrollBar->geometry();
            placeChild(VScrollBar, QRect(v.left(), v.top(), v.width(), toInt(H - (HScrollBar->height() + 6))));
        }
    } else {
        const int w = VScrollBar->width(), h = HScrollBar->height();
        placeChild(ScrollIntersectionBox, QRect(toInt(W - w), toInt(H - h), w, h));
        // The horizontal bar ends where the corner box begins, so its right arrow stays visible.
        const QRect hb = HScrollBar->geometry();
        placeChild(HScrollBar, QRect(hb.left(), hb.top(), std::max(0, toInt(W - w) - hb.left()), hb.height()));
    }

    if (shown(HScrollBar) != mScrollbarHorizontal) {
        HScrollBar->setVisible(mScrollbarHorizontal);
        const QRect c = CanvasListBox->geometry();
        placeChild(CanvasListBox, QRect(c.left(), c.top(), c.width(), toInt(mScrollbarHorizontal ? H - 18 : H - 2)));
    }
    if (shown(VScrollBar) != mScrollbarVertical) {
        VScrollBar->setVisible(mScrollbarVertical);
        const QRect c = CanvasListBox->geometry();
        placeChild(CanvasListBox, QRect(c.left(), c.top(), toInt(mScrollbarVertical ? W - 18 : W - 2), c.height()));
    }

    mRecomputeWidth = false;
}

void InfiniteListBox::ComputeStartEndColumn() {
    qint64 x = 0, start = -1, end = -1, candidate = 0;
    const qint64 canvasWidth = CanvasListBox->width();
    for (size_t i = 0; i < mCol.size(); ++i) {
        if (mCol[i].hidden) continue;
        const qint64 left = x;
        x += mCol[i].width;
        if (x >= mOriginX) {
            if (start == -1) {
                start = qint64(i);
                candidate = left;
            }
            if (x >= mOriginX + canvasWidth) {
                end = qint64(i);
                break;
            }
        }
    }
    mStartColumn = start == -1 ? 0 : start;
    mEndColumn = end == -1 ? mColumnCount - 1 : std::min(end + 1, mColumnCount - 1);
    mSavedX = candidate;
}

void InfiniteListBox::UpdateScroll() {
    if (mScrollbarHorizontal && HScrollBar->value() != mOriginX) {
        const qint64 old = mOriginX;
        mOriginX = HScrollBar->value();
        ComputeStartEndColumn();
        CanvasListBox->update();
        if (Scrolled) Scrolled(old - mOriginX, 0);
        return;
    }
    if (mScrollbarVertical && VScrollBar->value() != mOriginY) {
        const qint64 old = mOriginY;
        mOriginY = VScrollBar->value();
        CanvasListBox->update();
        if (Scrolled) Scrolled(0, old - mOriginY);
    }
}

void InfiniteListBox::showFirstRow() {
    // Every row fits, also after the rows shrank while scrolled: they show from the first.
    // UpdateScroll leaves a bar that is not needed alone, so the offset follows here.
    if (VScrollBar->value() == 0 && mOriginY == 0) return;
    const qint64 old = mOriginY;
    mOriginY = 0;
    VScrollBar->setValue(0);
    CanvasListBox->update();
    if (old != 0 && Scrolled) Scrolled(0, old);
}

void InfiniteListBox::layoutPass() {
    if (mInLayout) return;  // a handler raised from inside the pass; the pass repeats anyway
    mInLayout = true;
    // A grid resized while hidden gets its resize event only when shown: bring the
    // anchored children to the current size first.
    mLocks->apply();
    for (int step = 0; step < 4; ++step) {
        const LayoutSnapshot before = snapshot();
        ComputeProperties();
        if (snapshot() == before) break;
    }
    mInLayout = false;
    mLaidOutInputs = layoutInputs();
    mLaidOutSize = size();
}

quint64 InfiniteListBox::layoutInputs() const {
    return qHashMulti(0, width(), height(), mRowCount, mRowHeight, mHeaderHeight, mRecomputeWidth, mRequestedWidth,
                      CanvasListBox->width(), CanvasListBox->height(), VScrollBar->width(), HScrollBar->height());
}

void InfiniteListBox::checkLayoutAtPaint() {
    if (mLayoutScheduled || mInLayout || layoutInputs() == mLaidOutInputs) return;
    mLayoutScheduled = true;
    QTimer::singleShot(0, this, [this] {
        mLayoutScheduled = false;
        if (size() != mLaidOutSize) mRecomputeWidth = true;  // resized without an event
        layoutPass();
        update();
        CanvasListBox->update();
    });
}

qint64 InfiniteListBox::contentStart(qint64 column) const {
    qint64 x = 0;
    for (qint64 j = 0; j < column && j < qint64(mCol.size()); ++j)
        if (!mCol[size_t(j)].hidden) x += mCol[size_t(j)].width;
    return x;
}

void InfiniteListBox::SetScrollbarValues(qint64 horizontal, qint64 vertical) {
    if (mScrollbarHorizontal && horizontal >= 0) HScrollBar->setValue(toInt(horizontal));
    if (mScrollbarVertical && vertical >= 0) VScrollBar->setValue(toInt(vertical));
    UpdateScroll();
}

void InfiniteListBox::SetVLiveScroll(bool live) {
    VScrollBar->setTracking(live);
}

qint64 InfiniteListBox::HScrollBarValue() const {
    return HScrollBar->value();
}

qint64 InfiniteListBox::VScrollBarValue() const {
    return VScrollBar->value();
}
