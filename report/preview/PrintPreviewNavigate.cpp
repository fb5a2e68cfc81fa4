// The preview's page-turning calls and the handlers of its scroll bars, wheel and page
// switch, handed to its page turner (PreviewPageTurner), and the preview's keys.

#include "report/preview/PreviewPageSwitch.h"
#include "report/preview/PreviewPageTurner.h"
#include "report/preview/PrintPreview.h"

// Each scroll, wheel, page-switch and page-turning call passes straight to mPageTurner, leaving
// out the sender or coordinates the turner does not take. None of them tests the pointer, so the
// turner has to exist before the first event arrives. Command_KeyDown is the one method with logic
// of its own: it maps a key's first character to the same GoTo calls a host would use, or to
// Report_Modify and Report_Cancel.
void PrintPreview::Scrollbar_SetMaximum() { mPageTurner->Scrollbar_SetMaximum(); }

void PrintPreview::HorizontalScrollBar_ValueChanged(PreviewScrollBar*) {
    mPageTurner->HorizontalScrollBar_ValueChanged();
}

void PrintPreview::VerticalScrollBar_ValueChanged(PreviewScrollBar* sender) {
    mPageTurner->VerticalScrollBar_ValueChanged(sender);
}

bool PrintPreview::VerticalScrollBar_MouseDown(PreviewScrollBar* sender, qint64, qint64) {
    return mPageTurner->VerticalScrollBar_MouseDown(sender);
}

bool PrintPreview::VerticalScrollBar_MouseWheel(PreviewScrollBar* sender, qint64, qint64, qint64, qint64 deltaY) {
    return mPageTurner->VerticalScrollBar_MouseWheel(sender, deltaY);
}

bool PrintPreview::PageCanvas_MouseWheel(DoubleClickCanvas*, qint64, qint64, qint64 deltaX, qint64 deltaY) {
    return mPageTurner->PageCanvas_MouseWheel(deltaX, deltaY);
}

void PrintPreview::PageSwitch_ItemChanged(PreviewPageSwitch*, qint64 index) {
    mPageTurner->PageSwitch_ItemChanged(index);
}

void PrintPreview::Set_PageItemInfo() { mPageTurner->Set_PageItemInfo(); }

void PrintPreview::GoTo_FirstPage() { mPageTurner->GoTo_FirstPage(); }

void PrintPreview::GoTo_LastPage() { mPageTurner->GoTo_LastPage(); }

void PrintPreview::GoTo_NextPage(bool flag) { mPageTurner->GoTo_NextPage(flag); }

void PrintPreview::GoTo_PreviousPage(bool flag) { mPageTurner->GoTo_PreviousPage(flag); }

void PrintPreview::GoTo_Page(qint64 page, bool flag) { mPageTurner->GoTo_Page(page, flag); }

void PrintPreview::Scrollbar_SetPosition_PageChange(bool flag) { mPageTurner->Scrollbar_SetPosition_PageChange(flag); }

// Read from the turner's own flag, not kept here; while it is set, drawIntoPreview leaves the
// buffered page off the canvas.
bool PrintPreview::TurningPage() const { return mPageTurner->mPageChange; }

bool PrintPreview::Command_KeyDown(const QString& key) {
    // The empty test also protects key.at(0) below, which needs at least one character.
    if (!Active || key.isEmpty()) return false;
    // Read once for all cases: during a page change the navigation keys do nothing but still
    // return true, so they count as handled.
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
        case 27:
            // Escape stops what runs; with nothing running it is the window's, which closes.
            if (!busy && !Report_IsBuilding && !mFillReport && !Saving()) return false;
            // Also reached while only a page change is under way, since busy alone is enough to
            // get past the test above.
            Report_Cancel();
            return true;
        default: return false;
    }
}
