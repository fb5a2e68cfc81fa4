// Scroll bars and scrolling of the control.
//
// The control makes no bars of its own: its owner hands over FTScrollbar controls when
// the control opens, and the control re-parents them and places them inside its frame,
// 2 pixels in from its edges. From then on the bars are the only way the view moves: a
// bar's new value becomes the display position (negated) and the display is redrawn
// without recomposing; everything that wants to move the view (keys, the wheel, a drag
// past an edge, the caret or the selection brought into view, a view mode switch) sets a
// bar's value. Without a bar for a direction, that direction never scrolls and its
// display position stays 0.
//
// Ranges: vertical Maximum = total length - display height, PageStep 3/4 of the display;
// horizontal Maximum = scaled page width + page gap - display width, PageStep half the
// document's width. The bars keep their values within their ranges themselves (Qt clamps).

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTScrollbar.h"

#include <climits>

using FTUtilities::toInt;

namespace {

int clampToInt(FTInt v) { return int(std::clamp<FTInt>(v, INT_MIN, INT_MAX)); }

}  // namespace

// ---- binding and placing the bars -------------------------------------------------------------------------

void FormattedText::openScrollbars() {
    hScrollbar = Event_GetHorizontalScrollbar();
    vScrollbar = GetVerticalScrollbar ? GetVerticalScrollbar() : nullptr;
    // The control lays the bars out on every resize (adjustScrollbars), which keeps the
    // horizontal one along its bottom and the vertical one along its right edge.
    for (FTScrollbar* bar : {hScrollbar.data(), vScrollbar.data()}) {
        if (!bar) continue;
        // Re-parenting hides a widget: a bar the owner did not hide shows with the control.
        const bool hidden = bar->isHidden() && bar->testAttribute(Qt::WA_WState_ExplicitShowHide);
        bar->setTarget(this);
        bar->setParent(this);
        bar->setVisible(!hidden);
    }
}

void FormattedText::adjustScrollbars() {
    const bool hVisible = isBarShown(hScrollbar);
    const bool vVisible = isBarShown(vScrollbar);
    const int W = width(), H = height();
    if (vScrollbar) {
        const int hh = hVisible ? hScrollbar->height() : 0;
        vScrollbar->setGeometry(W - vScrollbar->width() - 2, 2, vScrollbar->width(), std::max(H - hh - 4, 0));
    }
    if (hScrollbar) {
        const int vw = vVisible ? vScrollbar->width() : 0;
        hScrollbar->setGeometry(2, H - hScrollbar->height() - 2, std::max(W - vw - 4, 0), hScrollbar->height());
    }
}

void FormattedText::adjustScrollbarParameters() {
    if (!mDoc) return;
    bool changed = false;
    const auto autoHide = [&](FTScrollbar& bar, bool autoHideOn, bool needed) {
        if (!autoHideOn || isBarShown(&bar) == needed) return;
        bar.setVisible(needed);
        changed = true;
    };
    if (vScrollbar) {
        const double total = mDoc->getTotalPageLength();
        const FTInt D = getDisplayHeight();
        const bool needed = double(D) < total;
        vScrollbar->setMaximum(needed ? clampToInt(toInt(total - double(D))) : 0);
        vScrollbar->setPageStep(needed ? clampToInt(toInt(double(D) * 0.75)) : 0);
        autoHide(*vScrollbar, VScrollbarAutoHide, needed);
    }
    if (hScrollbar) {
        const double wide = mDoc->getPageWidthLength() * getScale() + double(mDoc->getPageSpace());
        const FTInt Dw = getDisplayWidth();
        const bool needed = double(Dw) < wide;
        hScrollbar->setMaximum(needed ? clampToInt(toInt(wide - double(Dw))) : 0);
        hScrollbar->setPageStep(needed ? clampToInt(toInt(wide / 2.0)) : 0);
        autoHide(*hScrollbar, HScrollbarAutoHide, needed);
    }
    if (changed) resize();
}

void FormattedText::showHorizontalScrollbar(bool visible) {
    if (!hScrollbar || isBarShown(hScrollbar) == visible) return;
    hScrollbar->setVisible(visible);
    adjustScrollbars();
    adjustDisplayPicture();
    resize();
}

void FormattedText::showVerticalScrollbar(bool visible) {
    if (!vScrollbar || isBarShown(vScrollbar) == visible) return;
    vScrollbar->setVisible(visible);
    adjustScrollbars();
    adjustDisplayPicture();
    resize();
}

// ---- following the bars ---------------------------------------------------------------------------------------

void FormattedText::hScroll(FTInt value) {
    if (inhibitScroll) return;
    xDisplayPosition = -value;
    update(false, true);
    if (ScrollChanged) ScrollChanged(yDisplayPosition, xDisplayPosition);
}

void FormattedText::vScroll(FTInt value) {
    if (inhibitScroll) return;
    // Below a zoom of 1 page view draws the pages shrunk: the bar counts shrunk pixels.
    yDisplayPosition = isPageViewMode() && mScale < 1.0 ? -toInt(double(value) / mScale) : -value;
    update(false, true);
    if (ScrollChanged) ScrollChanged(yDisplayPosition, xDisplayPosition);
}

void FormattedText::hScrollTo(FTInt value) {
    if (!hScrollbar) return;
    const FTInt v = std::min<FTInt>(std::max<FTInt>(value, 0), hScrollbar->maximum());
    if (v != hScrollbar->value()) hScrollbar->setValue(int(v));
}

void FormattedText::vScrollTo(FTInt value) {
    if (!vScrollbar) return;
    const FTInt v = std::min<FTInt>(std::max<FTInt>(value, 0), vScrollbar->maximum());
    if (v != vScrollbar->value()) vScrollbar->setValue(int(v));
}

void FormattedText::scrollToVerticalPosition(FTInt position) { vScrollTo(position); }

void FormattedText::mouseWheelScroll(QScrollBar* first, QScrollBar* second, FTInt firstDelta, FTInt secondDelta,
                                     FTInt step) {
    if (first && firstDelta != 0) first->setValue(clampToInt(FTInt(first->value()) + step * firstDelta));
    if (second && secondDelta != 0) second->setValue(clampToInt(FTInt(second->value()) + step * secondDelta));
}

// ---- bringing things into view -----------------------------------------------------------------------------------

void FormattedText::scrollToCaret() {
    if (!mDoc) return;
    const FTInt m = toInt(getDisplayScale() * 30.0);
    const auto caret = mDoc->getInsertionPoint();
    if (!caret) return;
    // A caret on a paragraph not laid out yet has no line to measure: lay out first, and
    // let the bars' ranges cover the new length before a value is clamped to them.
    const auto composeFirst = [this] {
        mDoc->compose();
        adjustScrollbarParameters();
    };
    if (mDoc->hasDirtyParagraphs()) composeFirst();
    auto part = caret->getCurrentProxyParagraph();
    if (!part) {
        composeFirst();
        part = caret->getCurrentProxyParagraph();
    }
    const auto position = caret->getOffset();
    if (!part || !position) return;
    const FTInt offset = position->offset;
    const FTInt bottom = toInt(part->findLineHeightToOffset(offset, false, mScale));
    FTInt c = toInt(part->getYPosition() + double(bottom));
    if (isPageViewMode())
        c = toInt(part->getYPosition() + double(mDoc->getStartOfPageDistance(part->getAbsolutePage())) + double(bottom));
    if (c < 0) return;

    const FTInt shownTop = std::llabs(yDisplayPosition);
    if (c <= shownTop + m) {
        const FTInt top = toInt(part->findLineHeightToOffset(offset, true, mScale));
        vScrollTo(toInt(double(top) + double(c - bottom) - double(m)));
    } else if (c > shownTop + getDisplayHeight() - m) {
        vScrollTo(c - getDisplayHeight() + m);
    }
    if (isEditViewMode()) return;

    const auto paragraph = part->getParent();
    const FTInt x = toInt(caret->getCaretOffset(false) + (paragraph ? paragraph->getLeftMarginWidth() : 0.0) +
                          mDoc->getLeftMarginWidth());
    const FTInt shownLeft = std::llabs(xDisplayPosition);
    if (x <= shownLeft + m) hScrollTo(0);
    else if (x >= shownLeft + getDisplayWidth() - m) hScrollTo(std::max<FTInt>(x + m - getDisplayWidth(), 0));
}

void FormattedText::scrollToMouse(FTInt x, FTInt y) {
    // The pointer's position outside the display becomes the view's edge.
    const auto follow = [](FTInt pointer, FTInt extent, FTInt position, auto scrollTo) {
        if (pointer >= 0 && pointer <= extent) return;
        const FTInt shown = std::llabs(position);
        const FTInt a = std::max<FTInt>(toInt(double(shown) + double(pointer)), 0);
        if (a <= shown) scrollTo(a);
        else if (a > shown + extent) scrollTo(a - extent);
    };
    follow(y, getDisplayHeight(), yDisplayPosition, [this](FTInt v) { vScrollTo(v); });
    follow(x, getDisplayWidth(), xDisplayPosition, [this](FTInt v) { hScrollTo(v); });
}

void FormattedText::scrollToSelection() {
    if (!mDoc || !mDoc->isSelected()) return;
    std::shared_ptr<FTInsertionOffset> start, end;
    mDoc->getSelectionRange(start, end);
    mDoc->setInsertionPoint(start, false);
    scrollToCaret();
    mDoc->selectSegment(start, end);
    update(true, true);
}
