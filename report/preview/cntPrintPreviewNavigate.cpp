// Scrolling over the page and turning pages: the scroll ranges from the buffer, the wheel
// rule (the fourth push at an end turns the page, the next four wheel events are swallowed),
// the presses on the vertical bar, the keys and GoTo_Page.
//
// L below is eiScrollbarVertical_LastValue, the vertical value at the last real change; -1
// where no page turn may follow (the top of page 1, the bottom of the last page, and after
// every page change).

#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <exception>

#include "report/controls/lstPopup.h"
#include "report/document/CQULReport.h"
#include "report/pages/CQULPage.h"
#include "report/preview/CQULDoubleClickCanvas.h"
#include "report/preview/CQULPageSwitch.h"
#include "report/preview/PreviewWidgets.h"
#include "report/preview/cntPrintPreview.h"
#include "report/util/ReportYield.h"

void cntPrintPreview::Scrollbar_SetMaximum() {
    PreviewScrollBar* vertical = scbVertical();
    PreviewScrollBar* horizontal = scbHorizontal();
    if (eoBuffer.isNull()) {
        vertical->setMaximumValue(0);
        horizontal->setMaximumValue(0);
        return;
    }
    const QSize canvas = cnvPreview()->size();
    const qint64 verticalMax = qint64(std::trunc(std::max((eoBuffer.height() - canvas.height()) / 10.0, 0.0)));
    vertical->setMaximumValue(verticalMax);
    if (verticalMax <= 0) vertical->setValue(0);
    // Negative for a page narrower than the canvas; the bar takes it as 0.
    const qint64 horizontalMax = qint64(std::trunc((eoBuffer.width() - canvas.width()) / 10.0));
    horizontal->setMaximumValue(horizontalMax);
    if (horizontalMax <= 0) horizontal->setValue(0);
}

void cntPrintPreview::scbHorizontal_ValueChanged(PreviewScrollBar*) {
    if (ebFillReport) return;
    update();
    cnvPreview()->update();
}

void cntPrintPreview::scbVertical_ValueChanged(PreviewScrollBar* sender) {
    if (ebFillReport) return;
    const qint64 v = sender->value();
    if (v != eiScrollbarVertical_LastValue) {
        update();
        cnvPreview()->update();
        eiScrollbarVertical_LastValue = v;
        if (CurrentPage == 1 && eiScrollbarVertical_LastValue == sender->minimum()) eiScrollbarVertical_LastValue = -1;
        if (eoReport && CurrentPage == eoReport->Page_Count && eiScrollbarVertical_LastValue == sender->maximum())
            eiScrollbarVertical_LastValue = -1;
        return;
    }
    if (v == sender->minimum()) GoTo_PreviousPage(false);
    else if (v == sender->maximum() && sender->maximum() >= 1) GoTo_NextPage(false);
}

bool cntPrintPreview::scbVertical_MouseDown(PreviewScrollBar* sender, qint64, qint64) {
    const qint64 last = eiScrollbarVertical_LastValue;
    if (last != sender->minimum() && last != sender->maximum()) return false;
    if (sender->value() == sender->minimum()) GoTo_PreviousPage(false);
    else if (sender->value() == sender->maximum()) GoTo_NextPage(false);
    return true;
}

namespace {

// The wheel rule shared by the canvas and the vertical bar. Answers whether the event was
// swallowed or turned the page (true), or is an ordinary wheel event (false).
bool previewWheelAtEnd(cntPrintPreview& preview, PreviewScrollBar* vertical, qint64 deltaY) {
    if (preview.ebMouseWheel_PageChange) {
        if (preview.eiMouseWheel_EndCount == 3) {
            preview.ebMouseWheel_PageChange = false;
            preview.eiMouseWheel_EndCount = 0;
        } else {
            ++preview.eiMouseWheel_EndCount;
        }
        return true;
    }
    const qint64 last = preview.eiScrollbarVertical_LastValue;
    const bool push = (last == vertical->minimum() && deltaY < 0) || (last == vertical->maximum() && deltaY > 0);
    if (!push) {
        preview.eiMouseWheel_EndCount = 0;
        return false;
    }
    if (preview.eiMouseWheel_EndCount != 3) {
        ++preview.eiMouseWheel_EndCount;
        return true;
    }
    preview.eiMouseWheel_EndCount = 0;
    preview.ebMouseWheel_PageChange = true;
    if (vertical->value() == vertical->minimum()) preview.GoTo_PreviousPage(false);
    else if (vertical->value() == vertical->maximum()) preview.GoTo_NextPage(false);
    return true;
}

}  // namespace

bool cntPrintPreview::scbVertical_MouseWheel(PreviewScrollBar* sender, qint64, qint64, qint64, qint64 deltaY) {
    return previewWheelAtEnd(*this, sender, deltaY);
}

bool cntPrintPreview::cnvPreview_MouseWheel(CQULDoubleClickCanvas*, qint64, qint64, qint64 deltaX, qint64 deltaY) {
    PreviewScrollBar* vertical = scbVertical();
    if (previewWheelAtEnd(*this, vertical, deltaY)) return true;
    vertical->setValue(int(std::clamp<qint64>(vertical->value() + deltaY, vertical->minimum(), vertical->maximum())));
    PreviewScrollBar* horizontal = scbHorizontal();
    horizontal->setValue(
        int(std::clamp<qint64>(horizontal->value() + deltaX, horizontal->minimum(), horizontal->maximum())));
    return true;
}

void cntPrintPreview::oPageSwitch_ItemChanged(CQULPageSwitch*, qint64 index) { GoTo_Page(index, true); }

void cntPrintPreview::Set_PageItemInfo() { oPageSwitch()->setIndex(eoReport ? CurrentPage : 0); }

void cntPrintPreview::GoTo_FirstPage() { GoTo_Page(1, true); }

void cntPrintPreview::GoTo_LastPage() {
    if (eoReport) GoTo_Page(eoReport->Page_Count, true);
}

void cntPrintPreview::GoTo_NextPage(bool flag) { GoTo_Page(CurrentPage + 1, flag); }

void cntPrintPreview::GoTo_PreviousPage(bool flag) { GoTo_Page(CurrentPage - 1, flag); }

void cntPrintPreview::GoTo_Page(qint64 page, bool flag) {
    if (!eoReport) return;
    // Not from an event that a running loop let through, nor inside another page change.
    if (ebPageChange || !ReportYield::mayStart()) return;
    page = std::max<qint64>(page, 1);
    page = std::min<qint64>(page, eoReport->Page_Count);
    if (page == CurrentPage) return;
    ebPageChange = true;
    CQULPageSwitch* pageSwitch = oPageSwitch();
    std::exception_ptr failure;
    try {
        pageSwitch->bPageChange = true;
        CursorWait_Start();
        update();
        CurrentPage = page;
        Set_PageItemInfo();
        Scrollbar_SetPosition_PageChange(flag);
        Picture_Drop();
        Page = eoReport->Page_Get(CurrentPage);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever happened above: flags cleared, the zoom applied, the cursor and switch freed.
    ebPageChange = false;
    Zoom_Preview(lstZoom()->Data_Caption(-1), false);
    CursorWait_Stop();
    pageSwitch->bPageChange = false;
    if (failure) std::rethrow_exception(failure);
}

void cntPrintPreview::Scrollbar_SetPosition_PageChange(bool flag) {
    PreviewScrollBar* vertical = scbVertical();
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
    PreviewScrollBar* horizontal = scbHorizontal();
    if (horizontal->isEnabled() && flag && horizontal->value() > horizontal->minimum())
        horizontal->setValue(horizontal->minimum());
    eiScrollbarVertical_LastValue = -1;
}

bool cntPrintPreview::Command_KeyDown(const QString& key) {
    if (!Active || key.isEmpty()) return false;
    const bool busy = oPageSwitch()->bPageChange;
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
