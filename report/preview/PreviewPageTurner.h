#pragma once
// PreviewPageTurner: turning the preview's pages and scrolling over the page shown. It sets
// the scroll ranges from the page buffer, turns pages by the page switch, the vertical bar
// and the wheel, and runs GoTo_Page, the one way a page changes. The preview forwards its
// page-turning calls and the handlers of its scroll bars, wheel and page switch here; the
// turner reads and changes the preview's page, buffer and controls through it.
//
// The wheel rule: at an end of the vertical range, the fourth push towards the edge turns the
// page and the next four wheel events are swallowed. L below is mScrollbarVertical_LastValue,
// the vertical value at the last real change; -1 where no page turn may follow (the top of
// page 1, the bottom of the last page, and after every page change).
//
// States: idle, or turning (mPageChange set during one GoTo_Page, the page switch's
// PageChanging with it). A turn asked for while turning, or from an event that a running report
// loop let through, does nothing. Event-loop thread only.

#include <QString>
#include <QtGlobal>

class DoubleClickCanvas;
class PreviewPageSwitch;
class PreviewScrollBar;
class PrintPreview;

class PreviewPageTurner {
public:
    explicit PreviewPageTurner(PrintPreview& preview) : mPreview(preview) {}
    PreviewPageTurner(const PreviewPageTurner&) = delete;
    PreviewPageTurner& operator=(const PreviewPageTurner&) = delete;

    bool mPageChange = false;                   // true during one GoTo_Page
    qint64 mScrollbarVertical_LastValue = -1;   // L, see above
    bool mMouseWheel_PageChange = false;        // a wheel turn happened: swallowing events
    qint64 mMouseWheel_EndCount = 0;            // pushes at an end, or events swallowed

    // Page n of the report shown, clamped to its pages. Flag true shows the new page from its
    // top left; false (a turn by the wheel or the bar at an end) shows the end of the new page
    // that joins the old one: its bottom after a turn back from the top, else its top.
    void GoTo_Page(qint64 page, bool flag);
    void GoTo_FirstPage();
    void GoTo_LastPage();
    void GoTo_NextPage(bool flag);
    void GoTo_PreviousPage(bool flag);
    // The page switch shows the current page (0 without a report).
    void Set_PageItemInfo();
    void Scrollbar_SetMaximum();
    void Scrollbar_SetPosition_PageChange(bool flag);

    void VerticalScrollBar_ValueChanged(PreviewScrollBar* sender);
    bool VerticalScrollBar_MouseDown(PreviewScrollBar* sender);
    bool VerticalScrollBar_MouseWheel(PreviewScrollBar* sender, qint64 deltaY);
    void HorizontalScrollBar_ValueChanged();
    void PageSwitch_ItemChanged(qint64 index);
    bool PageCanvas_MouseWheel(qint64 deltaX, qint64 deltaY);

private:
    // The wheel rule shared by the canvas and the vertical bar: true when the event was
    // swallowed or turned the page, false for an ordinary wheel event.
    bool wheelAtEnd(PreviewScrollBar* vertical, qint64 deltaY);

    PrintPreview& mPreview;
};
