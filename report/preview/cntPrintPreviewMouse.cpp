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

#include "report/document/CQULReport.h"
#include "report/elements/CQULCheckbox.h"
#include "report/elements/CQULPrintElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/TextElement.h"
#include "report/pages/CQULPage.h"
#include "report/preview/CQULDoubleClickCanvas.h"
#include "report/preview/cntPrintPreview.h"
#include "report/util/modSystem.h"

namespace {

// Whether the user may edit this element in the preview: a check box, or a text that is
// not turned, allowed to be edited and shown in the preview.
bool editableInPreview(const std::shared_ptr<CQULPrintElement>& element) {
    const ElementKind kind = element ? element->reportKind() : ElementKind::None;
    if (kind == ElementKind::Checkbox) {
        const auto box = std::dynamic_pointer_cast<CQULCheckbox>(element);
        return box && box->AllowUserEdit() && box->VisibleByPreview();
    }
    if (kind == ElementKind::Text) {
        const auto text = std::dynamic_pointer_cast<CQULText>(element);
        return text && text->AllowUserEdit() && text->VisibleByPreview() && text->RotateAngel() == 0;
    }
    return false;
}

}  // namespace

bool cntPrintPreview::MouseOverPage(qint64& x, qint64& y) const {
    if (eoBuffer.isNull()) return false;
    const QPoint offset = PagePosition();
    const qint64 w = eoBuffer.width(), h = eoBuffer.height();
    // Both edges of the picture count as on the page.
    if (x < offset.x() || offset.x() + w < x || y < offset.y() || offset.y() + h < y) return false;
    x -= offset.x();
    y -= offset.y();
    return true;
}

void cntPrintPreview::MouseOverElement(bool over, std::shared_ptr<CQULPrintElement> element) {
    ebMouseOverElement = over;
    eoElementUnderMouse = std::move(element);
}

bool cntPrintPreview::MouseOnEditableElement() const { return eoElementUnderMouse != nullptr; }

namespace {

// The pointing hand, or the controls' own cursors again; a wait cursor that a build or a page
// change holds stays.
void trackingCursor(const cntPrintPreview& preview, bool hand) {
    if (preview.eiCounter_Wait > 0) return;
    if (hand) {
        modSystem::App_SetCursor(Qt::PointingHandCursor);
    } else {
        modSystem::App_SetCursor(Qt::ArrowCursor);
        modSystem::App_ClearCursor();
    }
}

}  // namespace

void cntPrintPreview::cnvPreview_MouseMove(CQULDoubleClickCanvas*, qint64 x, qint64 y) {
    if (eoBuffer.isNull()) {
        MouseOverElement(false, nullptr);
        return;
    }
    const std::shared_ptr<CQULReport> report = Report();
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
    const double pageX = (double(globals.giPrint_PageWidth) / eoBuffer.width()) * double(x);
    const double pageY = (double(globals.giPrint_PageHeight) / eoBuffer.height()) * double(y);

    std::shared_ptr<CQULPrintElement> found;
    // The walk goes from the topmost element down; one that cannot be edited does not hide
    // an editable one beneath it.
    if (ebCanEditElements && Page && !ebFillReport && !ebPageChange) {
        std::shared_ptr<CQULPrintElement> candidate = Page->Element_Find_Pos(pageX, pageY, nullptr);
        while (candidate && !editableInPreview(candidate)) candidate = Page->Element_Find_Pos(pageX, pageY, candidate.get());
        found = std::move(candidate);
    }
    const bool over = found != nullptr;
    trackingCursor(*this, over);
    MouseOverElement(over, std::move(found));
}

void cntPrintPreview::cnvPreview_MouseEnter(CQULDoubleClickCanvas* sender) {
    if (sender) sender->setFocus(Qt::MouseFocusReason);
}

void cntPrintPreview::cnvPreview_MouseExit(CQULDoubleClickCanvas*) {
    MouseOverElement(false, nullptr);
    trackingCursor(*this, false);
}

void cntPrintPreview::cnvPreview_MouseDown(CQULDoubleClickCanvas* sender, qint64 x, qint64 y) {
    // The element under the press decides: a page turned by key or a new report since the
    // last move must not leave an element of a page no longer shown. Edit_Element checks
    // the report and the page change itself.
    cnvPreview_MouseMove(sender, x, y);
    Edit_Element();
}

void cntPrintPreview::cnvPreview_onDoubleClick(CQULDoubleClickCanvas*) {
    if (!eoReport || ebPageChange || MouseOnEditableElement()) return;
    Report_Modify();
}
