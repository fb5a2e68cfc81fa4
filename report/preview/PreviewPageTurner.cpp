/*
 * Turns input from the bars, the wheel and the page switch into a scroll within the page shown or
 * a call that ends in GoTo_Page. The vertical value handler records the last position, and the
 * press and wheel handlers compare with it to tell a push at an edge from ordinary scrolling.
 * GoTo_Page moves the bars, fetches the page, has the zoom applied and resets that position, so
 * the next turn at an edge needs a value change first.
 */
#include "report/preview/PreviewPageTurner.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "report/controls/ReportDropDown.h"
#include "report/document/ReportDocument.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageSwitch.h"
#include "report/preview/PreviewWidgets.h"
#include "report/preview/PrintPreview.h"
#include "report/util/ReportYield.h"

// One bar step stands for ten buffer pixels, the fraction dropped: a buffer 1200 high on a canvas
// 875 high gives 32.5, so the maximum is 32.
void PreviewPageTurner::Scrollbar_SetMaximum() {
    PreviewScrollBar* vertical = mPreview.VerticalScrollBar();
    PreviewScrollBar* horizontal = mPreview.HorizontalScrollBar();
    const QImage& buffer = mPreview.mBufferImage;
    if (buffer.isNull()) {
        vertical->setMaximumValue(0);
        horizontal->setMaximumValue(0);
        return;
    }
    const QSize canvas = mPreview.PageCanvas()->size();
    const qint64 verticalMax = qint64(std::trunc(std::max((buffer.height() - canvas.height()) / 10.0, 0.0)));
    vertical->setMaximumValue(verticalMax);
    if (verticalMax <= 0) vertical->setValue(0);
    // Negative for a page narrower than the canvas; the bar takes it as 0.
    const qint64 horizontalMax = qint64(std::trunc((buffer.width() - canvas.width()) / 10.0));
    horizontal->setMaximumValue(horizontalMax);
    if (horizontalMax <= 0) horizontal->setValue(0);
}

void PreviewPageTurner::HorizontalScrollBar_ValueChanged() {
    if (mPreview.mFillReport) return;
    mPreview.update();
    mPreview.PageCanvas()->update();
}

// A value equal to the recorded one is a push without movement, which turns the page at an end; a
// different value is a real scroll and only repaints.
void PreviewPageTurner::VerticalScrollBar_ValueChanged(PreviewScrollBar* sender) {
    if (mPreview.mFillReport) return;
    const qint64 v = sender->value();
    if (v != mScrollbarVertical_LastValue) {
        mPreview.update();
        mPreview.PageCanvas()->update();
        mScrollbarVertical_LastValue = v;
        const auto& report = mPreview.mCurrentReport;
        // With -1 stored, the same value arriving again still differs from it, so it repaints
        // instead of asking for a page beyond the report.
        if (mPreview.CurrentPage == 1 && mScrollbarVertical_LastValue == sender->minimum())
            mScrollbarVertical_LastValue = -1;
        if (report && mPreview.CurrentPage == report->Page_Count && mScrollbarVertical_LastValue == sender->maximum())
            mScrollbarVertical_LastValue = -1;
        return;
    }
    if (v == sender->minimum()) GoTo_PreviousPage(false);
    else if (v == sender->maximum() && sender->maximum() >= 1) GoTo_NextPage(false);
}

bool PreviewPageTurner::VerticalScrollBar_MouseDown(PreviewScrollBar* sender) {
    const qint64 last = mScrollbarVertical_LastValue;
    // Away from a recorded end the press is answered false; at one the answer is true even if no
    // page turns.
    if (last != sender->minimum() && last != sender->maximum()) return false;
    if (sender->value() == sender->minimum()) GoTo_PreviousPage(false);
    else if (sender->value() == sender->maximum()) GoTo_NextPage(false);
    return true;
}

bool PreviewPageTurner::wheelAtEnd(PreviewScrollBar* vertical, qint64 deltaY) {
    // The counter for pushes also counts swallowed events here: it climbs from 0 to 3, and the
    // event that finds 3 ends the phase, whatever its direction.
    if (mMouseWheel_PageChange) {
        if (mMouseWheel_EndCount == 3) {
            mMouseWheel_PageChange = false;
            mMouseWheel_EndCount = 0;
        } else {
            ++mMouseWheel_EndCount;
        }
        return true;
    }
    const qint64 last = mScrollbarVertical_LastValue;
    const bool push = (last == vertical->minimum() && deltaY < 0) || (last == vertical->maximum() && deltaY > 0);
    // Pushes must come in a row: one event that is none clears the count.
    if (!push) {
        mMouseWheel_EndCount = 0;
        return false;
    }
    if (mMouseWheel_EndCount != 3) {
        ++mMouseWheel_EndCount;
        return true;
    }
    mMouseWheel_EndCount = 0;
    mMouseWheel_PageChange = true;
    if (vertical->value() == vertical->minimum()) GoTo_PreviousPage(false);
    else if (vertical->value() == vertical->maximum()) GoTo_NextPage(false);
    return true;
}

bool PreviewPageTurner::VerticalScrollBar_MouseWheel(PreviewScrollBar* sender, qint64 deltaY) {
    return wheelAtEnd(sender, deltaY);
}

// The deltas are bar steps: 30 plus 5 with a maximum of 32 stops at 32. When the edge rule takes
// the event, deltaX is dropped too.
bool PreviewPageTurner::PageCanvas_MouseWheel(qint64 deltaX, qint64 deltaY) {
    PreviewScrollBar* vertical = mPreview.VerticalScrollBar();
    if (wheelAtEnd(vertical, deltaY)) return true;
    vertical->setValue(int(std::clamp<qint64>(vertical->value() + deltaY, vertical->minimum(), vertical->maximum())));
    PreviewScrollBar* horizontal = mPreview.HorizontalScrollBar();
    horizontal->setValue(
        int(std::clamp<qint64>(horizontal->value() + deltaX, horizontal->minimum(), horizontal->maximum())));
    return true;
}

void PreviewPageTurner::PageSwitch_ItemChanged(qint64 index) { GoTo_Page(index, true); }

// setIndex raises no event, so this cannot lead back into GoTo_Page.
void PreviewPageTurner::Set_PageItemInfo() {
    mPreview.PageSwitch()->setIndex(mPreview.mCurrentReport ? mPreview.CurrentPage : 0);
}

void PreviewPageTurner::GoTo_FirstPage() { GoTo_Page(1, true); }

void PreviewPageTurner::GoTo_LastPage() {
    if (mPreview.mCurrentReport) GoTo_Page(mPreview.mCurrentReport->Page_Count, true);
}

void PreviewPageTurner::GoTo_NextPage(bool flag) { GoTo_Page(mPreview.CurrentPage + 1, flag); }

void PreviewPageTurner::GoTo_PreviousPage(bool flag) { GoTo_Page(mPreview.CurrentPage - 1, flag); }

void PreviewPageTurner::GoTo_Page(qint64 page, bool flag) {
    if (!mPreview.mCurrentReport) return;
    // Not from an event that a running loop let through, nor inside another page change.
    if (mPageChange || !ReportYield::mayStart()) return;
    page = std::max<qint64>(page, 1);
    // The upper bound comes last, so a count of 0 gives page 0. Next on page 12 of 12 asks for 13,
    // becomes 12 and ends at the check below.
    page = std::min<qint64>(page, mPreview.mCurrentReport->Page_Count);
    if (page == mPreview.CurrentPage) return;
    mPageChange = true;
    PreviewPageSwitch* pageSwitch = mPreview.PageSwitch();
    std::exception_ptr failure;
    try {
        pageSwitch->PageChanging = true;
        mPreview.CursorWait_Start();
        mPreview.update();
        // Stored first, since the page switch and Page_Get below both read it.
        mPreview.CurrentPage = page;
        Set_PageItemInfo();
        Scrollbar_SetPosition_PageChange(flag);
        mPreview.Picture_Drop();
        mPreview.Page = mPreview.mCurrentReport->Page_Get(mPreview.CurrentPage);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever happened above: flags cleared, the zoom applied, the cursor and switch freed.
    mPageChange = false;
    mPreview.Zoom_Preview(mPreview.ZoomList()->Data_Caption(-1), false);
    mPreview.CursorWait_Stop();
    pageSwitch->PageChanging = false;
    if (failure) std::rethrow_exception(failure);
}

// With flag false the bar's position picks the jump: minimum to maximum, maximum to minimum, and a
// value between them stays. A disabled bar is left alone.
void PreviewPageTurner::Scrollbar_SetPosition_PageChange(bool flag) {
    PreviewScrollBar* vertical = mPreview.VerticalScrollBar();
    if (vertical->isEnabled()) {
        const int v = vertical->value();
        if (flag) {
            if (v > vertical->minimum()) vertical->setValue(vertical->minimum());
        } else if (v == vertical->minimum()) {
            vertical->setValue(vertical->maximum());
        } else if (v == vertical->maximum()) {
            vertical->setValue(vertical->minimum());
        }
    }
    PreviewScrollBar* horizontal = mPreview.HorizontalScrollBar();
    if (horizontal->isEnabled() && flag && horizontal->value() > horizontal->minimum())
        horizontal->setValue(horizontal->minimum());
    // Must come last: the setValue calls above may run the value handler, which records a
    // position.
    mScrollbarVertical_LastValue = -1;
}
