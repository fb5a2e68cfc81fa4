// Scrolling over the page and turning pages: the scroll ranges from the buffer, the wheel
// rule (the fourth push at an end turns the page, the next four wheel events are swallowed),
// the presses on the vertical bar, the keys and GoTo_Page.
//
// L below is mScrollbarVertical_LastValue, the vertical value at the last real change; -1
// where no page turn may follow (the top of page 1, the bottom of the last page, and after
// every page change).

#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <exception>

#include "report/controls/ReportDropDown.h"
#include "report/document/ReportDocument.h"
#include "report/pages/ReportPage.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageSwitch.h"
#include "report/preview/PreviewWidgets.h"
#include "report/preview/PrintPreview.h"
#include "report/util/ReportYield.h"

void PrintPreview::Scrollbar_SetMaximum() {
    PreviewScrollBar* vertical = VerticalScrollBar();
    PreviewScrollBar* horizontal = HorizontalScrollBar();
    if (mBufferImage.isNull()) {
        vertical->setMaximumValue(0);
        horizontal->setMaximumValue(0);
        return;
    }
    const QSize canvas = PageCanvas()->size();
    const qint64 verticalMax = qint64(std::trunc(std::max((mBufferImage.height() - canvas.height()) / 10.0, 0.0)));
    vertical->setMaximumValue(verticalMax);
    if (verticalMax <= 0) vertical->setValue(0);
    // Negative for a page narrower than the canvas; the bar takes it as 0.
    const qint64 horizontalMax = qint64(std::trunc((mBufferImage.width() - canvas.width()) / 10.0));
    horizontal->setMaximumValue(horizontalMax);
    if (horizontalMax <= 0) horizontal->setValue(0);
}

void PrintPreview::HorizontalScrollBar_ValueChanged(PreviewScrollBar*) {
    if (mFillReport) return;
    update();
    PageCanvas()->update();
}

void PrintPreview::VerticalScrollBar_ValueChanged(PreviewScrollBar* sender) {
    if (mFillReport) return;
    const qint64 v = sender->value();
    if (v != mScrollbarVertical_LastValue) {
        update();
        PageCanvas()->update();
        mScrollbarVertical_LastValue = v;
        if (CurrentPage == 1 && mScrollbarVertical_LastValue == sender->minimum()) mScrollbarVertical_LastValue = -1;
        if (mCurrentReport && CurrentPage == mCurrentReport->Page_Count && mScrollbarVertical_LastValue == sender->maximum())
            mScrollbarVertical_LastValue = -1;
        return;
    }
    if (v == sender->minimum()) GoTo_PreviousPage(false);
    else if (v == sender->maximum() && sender->maximum() >= 1) GoTo_NextPage(false);
}

bool PrintPreview::VerticalScrollBar_MouseDown(PreviewScrollBar* sender, qint64, qint64) {
    const qint64 last = mScrollbarVertical_LastValue;
    if (last != sender->minimum() && last != sender->maximum()) return false;
    if (sender->value() == sender->minimum()) GoTo_PreviousPage(false);
    else if (sender->value() == sender->maximum()) GoTo_NextPage(false);
    return true;
}

namespace {

// The wheel rule shared by the canvas and the vertical bar. Answers whether the event was
// swallowed or turned the page (true), or is an ordinary wheel event (false).
bool previewWheelAtEnd(PrintPreview& preview, PreviewScrollBar* vertical, qint64 deltaY) {
    if (preview.mMouseWheel_PageChange) {
        if (preview.mMouseWheel_EndCount == 3) {
            preview.mMouseWheel_PageChange = false;
            preview.mMouseWheel_EndCount = 0;
        } else {
            ++preview.mMouseWheel_EndCount;
        }
        return true;
    }
    const qint64 last = preview.mScrollbarVertical_LastValue;
    const bool push = (last == vertical->minimum() && deltaY < 0) || (last == vertical->maximum() && deltaY > 0);
    if (!push) {
        preview.mMouseWheel_EndCount = 0;
        return false;
    }
    if (preview.mMouseWheel_EndCount != 3) {
        ++preview.mMouseWheel_EndCount;
        return true;
    }
    preview.mMouseWheel_EndCount = 0;
    preview.mMouseWheel_PageChange = true;
    if (vertical->value() == vertical->minimum()) preview.GoTo_PreviousPage(false);
    else if (vertical->value() == vertical->maximum()) preview.GoTo_NextPage(false);
    return true;
}

}  // namespace

bool PrintPreview::VerticalScrollBar_MouseWheel(PreviewScrollBar* sender, qint64, qint64, qint64, qint64 deltaY) {
    return previewWheelAtEnd(*this, sender, deltaY);
}

bool PrintPreview::PageCanvas_MouseWheel(DoubleClickCanvas*, qint64, qint64, qint64 deltaX, qint64 deltaY) {
    PreviewScrollBar* vertical = VerticalScrollBar();
    if (previewWheelAtEnd(*this, vertical, deltaY)) return true;
    vertical->setValue(int(std::clamp<qint64>(vertical->value() + deltaY, vertical->minimum(), vertical->maximum())));
    PreviewScrollBar* horizontal = HorizontalScrollBar();
    horizontal->setValue(
        int(std::clamp<qint64>(horizontal->value() + deltaX, horizontal->minimum(), horizontal->maximum())));
    return true;
}

void PrintPreview::PageSwitch_ItemChanged(PreviewPageSwitch*, qint64 index) { GoTo_Page(index, true); }

void PrintPreview::Set_PageItemInfo() { PageSwitch()->setIndex(mCurrentReport ? CurrentPage : 0); }

void PrintPreview::GoTo_FirstPage() { GoTo_Page(1, true); }

void PrintPreview::GoTo_LastPage() {
    if (mCurrentReport) GoTo_Page(mCurrentReport->Page_Count, true);
}

void PrintPreview::GoTo_NextPage(bool flag) { GoTo_Page(CurrentPage + 1, flag); }

void PrintPreview::GoTo_PreviousPage(bool flag) { GoTo_Page(CurrentPage - 1, flag); }

void PrintPreview::GoTo_Page(qint64 page, bool flag) {
    if (!mCurrentReport) return;
    // Not from an event that a running loop let through, nor inside another page change.
    if (mPageChange || !ReportYield::mayStart()) return;
    page = std::max<qint64>(page, 1);
    page = std::min<qint64>(page, mCurrentReport->Page_Count);
    if (page == CurrentPage) return;
    mPageChange = true;
    PreviewPageSwitch* pageSwitch = PageSwitch();
    std::exception_ptr failure;
    try {
        pageSwitch->PageChanging = true;
        CursorWait_Start();
        update();
        CurrentPage = page;
        Set_PageItemInfo();
        Scrollbar_SetPosition_PageChange(flag);
        Picture_Drop();
        Page = mCurrentReport->Page_Get(CurrentPage);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever happened above: flags cleared, the zoom applied, the cursor and switch freed.
    mPageChange = false;
    Zoom_Preview(ZoomList()->Data_Caption(-1), false);
    CursorWait_Stop();
    pageSwitch->PageChanging = false;
    if (failure) std::rethrow_exception(failure);
}

void PrintPreview::Scrollbar_SetPosition_PageChange(bool flag) {
    PreviewScrollBar* vertical = VerticalScrollBar();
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
    PreviewScrollBar* horizontal = HorizontalScrollBar();
    if (horizontal->isEnabled() && flag && horizontal->value() > horizontal->minimum())
        horizontal->setValue(horizontal->minimum());
    mScrollbarVertical_LastValue = -1;
}

bool PrintPreview::Command_KeyDown(const QString& key) {
    if (!Active || key.isEmpty()) return false;
    const bool busy = PageSwitch()->PageChanging;
    switch (key.at(0).unicode()) {
        case 1:
        case 28:
            if (!busy) GoTo_FirstPage();
            return true;
        case 4:
        case 29:
            if (!busy) GoTo_LastPage();
            return true;
        case 11:
        case 30:
            if (!busy) GoTo_PreviousPage(true);
            return true;
        case 12:
        case 31:
        case 32:
            if (!busy) GoTo_NextPage(true);
            return true;
        case 13:
            if (!busy) Report_Modify();
            return true;
        case 27: Report_Cancel(); return true;
        default: return false;
    }
}
