// Bodies that their own files replace: printing and saving, the mouse over elements, the
// context menu, input editing and the saved input sets. Each does nothing until then.

#include <QList>

#include "platform/UiService.h"
#include "report/document/CQULReport.h"
#include "report/elements/TextElement.h"
#include "report/preview/cntPrintPreview.h"
#include "report/settings/CNamedValues.h"

// ---- printing and saving ----------------------------------------------------------------------
FolderItem cntPrintPreview::PDF_File() const { return efPDF_File; }
void cntPrintPreview::setPDF_File(const FolderItem& file) { efPDF_File = file; }
FolderItem cntPrintPreview::Text_File() const { return efText_File; }
void cntPrintPreview::setText_File(const FolderItem& file) { efText_File = file; }
ReportOutcome cntPrintPreview::PDF_Save_AllPages() { return ReportOutcome::done(); }
ReportOutcome cntPrintPreview::PDF_Save_CurrentPage() { return ReportOutcome::done(); }
ReportOutcome cntPrintPreview::PDF_Save_Page(qint64) { return ReportOutcome::done(); }
ReportOutcome cntPrintPreview::PDF_Save_ByPageFileName(bool, QStringList*, QStringList*) { return ReportOutcome::done(); }
ReportOutcome cntPrintPreview::Print_AllPages(bool) { return ReportOutcome::done(); }
ReportOutcome cntPrintPreview::Print_CurrentPage(bool) { return ReportOutcome::done(); }
ReportOutcome cntPrintPreview::Print_Page(qint64, bool) { return ReportOutcome::done(); }
ReportOutcome cntPrintPreview::SaveAsText_All() { return ReportOutcome::done(); }
ReportOutcome cntPrintPreview::SaveAsText_CurrentPage() { return ReportOutcome::done(); }

// ---- mouse over elements ----------------------------------------------------------------------
bool cntPrintPreview::MouseOverPage(qint64&, qint64&) const { return false; }
void cntPrintPreview::MouseOverElement(bool over, std::shared_ptr<CQULPrintElement> element) {
    ebMouseOverElement = over;
    eoElementUnderMouse = std::move(element);
}
bool cntPrintPreview::MouseOnEditableElement() const { return eoElementUnderMouse != nullptr; }
void cntPrintPreview::cnvPreview_MouseEnter(CQULDoubleClickCanvas*) {}
void cntPrintPreview::cnvPreview_MouseMove(CQULDoubleClickCanvas*, qint64, qint64) {}
void cntPrintPreview::cnvPreview_MouseExit(CQULDoubleClickCanvas*) {}
void cntPrintPreview::cnvPreview_MouseDown(CQULDoubleClickCanvas*, qint64, qint64) {}
void cntPrintPreview::cnvPreview_onDoubleClick(CQULDoubleClickCanvas*) {}

// ---- context menu ------------------------------------------------------------------------------
bool cntPrintPreview::cnvPreview_ConstructContextualMenu(CQULDoubleClickCanvas*, QList<PopupItem>&, qint64, qint64) {
    return false;
}
bool cntPrintPreview::cnvPreview_ContextualMenuAction(CQULDoubleClickCanvas*, const PopupItem*) { return false; }
