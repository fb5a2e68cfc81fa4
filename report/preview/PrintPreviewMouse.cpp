// The mouse over the page canvas: the editable element under the pointer (a check box, or a
// text that is not turned) is stored and shown with the pointing hand, so that a press edits
// it and the context menu offers it; a double click away from such an element asks the host
// to modify the report.
//
// Coordinates: canvas pixels (the mouse) -> buffer pixels (the page at the zoom, placed by
// PagePosition) -> page pixels, 72 per inch, in which elements test whether they hold a point.
//
// The pointing hand and its reset share the application-wide cursor with the wait cursor:
// while a build or a page change holds the wait cursor, tracking leaves the cursor alone.

#include "report/document/ReportDocument.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/PrintElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportPage.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PrintPreview.h"
#include "report/util/ReportSystem.h"

namespace {

// Whether the user may edit this element in the preview: a check box, or a text that is
// not turned, allowed to be edited and shown in the preview.
bool editableInPreview(const std::shared_ptr<PrintElement>& element) {
    const ElementKind kind = element ? element->reportKind() : ElementKind::None;
    if (kind == ElementKind::Checkbox) {
        const auto box = std::dynamic_pointer_cast<CheckboxElement>(element);
        return box && box->AllowUserEdit() && box->VisibleByPreview();
    }
    if (kind == ElementKind::Text) {
        const auto text = std::dynamic_pointer_cast<TextElement>(element);
        return text && text->AllowUserEdit() && text->VisibleByPreview() && text->RotateAngle() == 0;
    }
    return false;
}

}  // namespace

bool PrintPreview::MouseOverPage(qint64& x, qint64& y) const {
    if (mBufferImage.isNull()) return false;
    const QPoint offset = PagePosition();
    const qint64 w = mBufferImage.width(), h = mBufferImage.height();
    // Both edges of the picture count as on the page.
    if (x < offset.x() || offset.x() + w < x || y < offset.y() || offset.y() + h < y) return false;
    x -= offset.x();
    y -= offset.y();
    return true;
}

void PrintPreview::MouseOverElement(bool over, std::shared_ptr<PrintElement> element) {
    mMouseOverElement = over;
    mElementUnderMouse = std::move(element);
}

bool PrintPreview::MouseOnEditableElement() const { return mElementUnderMouse != nullptr; }

namespace {

// The pointing hand, or the controls' own cursors again; a wait cursor that a build or a page
// change holds stays.
void trackingCursor(const PrintPreview& preview, bool hand) {
    if (preview.mWaitCursorDepth > 0) return;
    if (hand) {
        ReportSystem::App_SetCursor(Qt::PointingHandCursor);
    } else {
        ReportSystem::App_SetCursor(Qt::ArrowCursor);
        ReportSystem::App_ClearCursor();
    }
}

}  // namespace

void PrintPreview::PageCanvas_MouseMove(DoubleClickCanvas*, qint64 x, qint64 y) {
    if (mBufferImage.isNull()) {
        MouseOverElement(false, nullptr);
        return;
    }
    const std::shared_ptr<ReportDocument> report = Report();
    if (!report || !report->Enable_UserEditable()) {
        trackingCursor(*this, false);
        MouseOverElement(false, nullptr);
        return;
    }
    if (!MouseOverPage(x, y)) {
        MouseOverElement(false, nullptr);
        return;
    }
    const PrintGlobals& globals = PrintGlobals::instance();
    const double pageX = (double(globals.mPageWidth) / mBufferImage.width()) * double(x);
    const double pageY = (double(globals.mPageHeight) / mBufferImage.height()) * double(y);

    std::shared_ptr<PrintElement> found;
    // The walk goes from the topmost element down; one that cannot be edited does not hide
    // an editable one beneath it.
    if (mCanEditElements && Page && !mFillReport && !TurningPage()) {
        std::shared_ptr<PrintElement> candidate = Page->Element_Find_Pos(pageX, pageY, nullptr);
        while (candidate && !editableInPreview(candidate)) candidate = Page->Element_Find_Pos(pageX, pageY, candidate.get());
        found = std::move(candidate);
    }
    const bool over = found != nullptr;
    trackingCursor(*this, over);
    MouseOverElement(over, std::move(found));
}

void PrintPreview::PageCanvas_MouseEnter(DoubleClickCanvas* sender) {
    if (sender) sender->setFocus(Qt::MouseFocusReason);
}

void PrintPreview::PageCanvas_MouseExit(DoubleClickCanvas*) {
    MouseOverElement(false, nullptr);
    trackingCursor(*this, false);
}

void PrintPreview::PageCanvas_MouseDown(DoubleClickCanvas* sender, qint64 x, qint64 y) {
    // The element under the press decides: a page turned by key or a new report since the
    // last move must not leave an element of a page no longer shown. Edit_Element checks
    // the report and the page change itself.
    PageCanvas_MouseMove(sender, x, y);
    Edit_Element();
}

void PrintPreview::PageCanvas_onDoubleClick(DoubleClickCanvas*) {
    if (!mCurrentReport || TurningPage() || MouseOnEditableElement()) return;
    Report_Modify();
}
