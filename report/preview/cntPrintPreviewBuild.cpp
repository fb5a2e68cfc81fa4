// Getting a report from the host, building it, receiving it once from the build timer,
// cancelling and refreshing; and the report choice list that starts it all.
//
// One build, one delivery: getReport runs the build inside CQULThread::Run; the report comes
// back through ReceiveMessage from the event loop, once. A cancel only sets the cancel flag
// and marks the timer: the build stops at its next test and unwinds, and then the report,
// as far as it got, is delivered like any other. Nothing of a build is freed under it.

#include <QCoreApplication>
#include <QPushButton>
#include <optional>
#include <utility>

#include "report/controls/ReportButtons.h"
#include "report/controls/lstPopup.h"
#include "report/document/CQULReport.h"
#include "report/elements/PrintGlobals.h"
#include "report/forms/CQULReport_FormDVF.h"
#include "report/pages/CQULPage.h"
#include "report/preview/CQULDoubleClickCanvas.h"
#include "report/preview/CQULPageSwitch.h"
#include "report/preview/PreviewWidgets.h"
#include "report/preview/cntPrintPreview.h"
#include "report/util/ReportYield.h"

namespace {

const QString& blankStoreKey() {
    static const QString key = QStringLiteral("*-blank-*");
    return key;
}

bool isNoReportName(const QString& name) { return name.isEmpty() || name == QLatin1String("-"); }

// Runs an action when the scope ends, on every path.
template <typename F>
class PreviewScopeEnd {
public:
    explicit PreviewScopeEnd(F f) : mF(std::move(f)) {}
    ~PreviewScopeEnd() { mF(); }
    PreviewScopeEnd(const PreviewScopeEnd&) = delete;
    PreviewScopeEnd& operator=(const PreviewScopeEnd&) = delete;

private:
    F mF;
};

// The controls as they are without a build: the cancel button gone, the host's buttons back,
// the lists enabled, the page switch and the scroll bars at the start.
void restoreControlsAfterBuild(cntPrintPreview& p) {
    p.btnCancelReportCreate()->setVisible(false);
    p.btnPrint()->setVisible(p.ebBtnPrintVisible);
    p.btnPrintCurrentPage()->setVisible(p.ebBtnPrintCurrentPageVisible);
    p.btnModify()->setVisible(p.ebBtnModifyVisible);
    p.lstReportChoice()->setEnabled(true);
    p.lstZoom()->setEnabled(true);
    p.pnlInputs()->setEnabled(true);
    p.set_ButtonEnable();
    p.Set_PageItemInfo();
    p.scbHorizontal()->setValue(0);
    p.scbVertical()->setValue(0);
}

}  // namespace

void cntPrintPreview::Reset(const QString& name) {
    eoReport = nullptr;
    Page = nullptr;
    eoPreviewPicture = QImage();
    eoPictureMemory = QImage();
    oPageSwitch()->setCount(0);
    CurrentPage = 0;
    restoreControlsAfterBuild(*this);
    ebFillReport = false;
    Buffer_Fill();
    esCurrentReportName = name;
    Report_RefreshNeeded = false;
    Report_IsBuilding = false;
    oPageSwitch()->bPageChange = false;
    if (OnReportFinish) OnReportFinish();
    CursorWait_Stop();
}

void cntPrintPreview::getReport(const QString& name) {
    // Never a build inside another one, nor from an event that a running loop let through.
    if (BuildOnStack() || !ReportYield::mayStart()) return;

    ebFillReport = true;
    CursorWait_Start();
    ShowEditableButton(false);
    // Saving the inputs of the report shown walks its pages, and letting go of it frees them:
    // both yield, as the build does. The host makes the new report outside such a loop.
    std::optional<ReportYield::LoopScope> leaving(std::in_place);
    Store_Save();

    if (isNoReportName(name)) {
        leaving.reset();
        Reset(name);
        return;
    }

    // The build runs with this preview on the stack from here on: a delete waits for it, and
    // no second build starts inside it.
    ++eiBuildDepth;
    const PreviewScopeEnd unwind([this] {
        if (--eiBuildDepth == 0 && ebDeleteAfterBuild) deleteLater();
    });

    PrintGlobals::instance().gbPrint_CancelCreate = false;
    btnPrint()->setVisible(false);
    btnPrintCurrentPage()->setVisible(false);
    btnModify()->setVisible(false);
    lstReportChoice()->setEnabled(false);
    lstZoom()->setEnabled(false);
    btnCancelReportCreate()->setVisible(true);
    btnCancelReportCreate()->setEnabled(true);
    pnlInputs()->setEnabled(false);
    oPageSwitch()->bPageChange = true;
    oPageSwitch()->setCount(0);
    Report_IsBuilding = true;
    Page = nullptr;
    eoBuffer = QImage();
    // The report shown so far goes before the next one is built: nothing may print or turn
    // its pages meanwhile, and the new build reuses its memory instead of doubling it.
    std::shared_ptr<CQULReport> previous = std::exchange(eoReport, nullptr);
    update();

    // Show the wait text before the build takes the thread.
    if (isVisible()) ReportYield::yieldNow();
    if (previous.use_count() == 1) previous->Pages_Release();
    previous = nullptr;
    leaving.reset();
    if (ebIsClosing) {
        // Closed meanwhile: nothing more to build for this window.
        ebFillReport = false;
        Report_IsBuilding = false;
        oPageSwitch()->bPageChange = false;
        restoreControlsAfterBuild(*this);
        CursorWait_Stop();
        return;
    }

    // A timer of an earlier build that has not delivered yet stops here: one delivery each.
    if (eoCreateThread) {
        eoCreateThread->stop();
        eoCreateThread->deleteLater();
    }
    QPointer<CQULThread> thread = new CQULThread(this, this);
    eoCreateThread = thread;

    std::shared_ptr<CQULReport> report = OnReportBuild ? OnReportBuild(name) : nullptr;
    if (thread) thread->eoReport = report;

    if (report && name != esCurrentReportName) {
        Report_IsBuilding = false;
        ebFillReport = false;
        ebDoSelection = false;
        Store_ActionLoad(lstReportChoice()->Data_Key(-1).toText(), report.get());
        ebDoSelection = true;
        ebStore_getReportOnChange = false;
        lstPopup* store = lstStore();
        if (store->Data_Count() > 1 && !ReportKeyedRows::isKey(evStore_Selection))
            store->Sel_Key(store->Data_Key(1), 0);
        else if (store->Data_Count() > 1 && store->Data_PosOfKey(evStore_Selection) >= 0)
            store->Sel_Key(evStore_Selection, 0);
        else
            store->Sel_First();
        if (auto* form = dynamic_cast<CQULReport_FormDVF*>(report.get())) form->Current_StoreID = Store_CurrentID();
        ebStore_getReportOnChange = true;
        Report_IsBuilding = true;
        ebFillReport = true;
    }

    if (!thread || thread != eoCreateThread) {
        // The finish came while the host made the report: nothing more to build.
        return;
    }

    // Escape anywhere in the window cancels while the build runs.
    QCoreApplication::instance()->installEventFilter(this);
    const PreviewScopeEnd unfilter([this] { QCoreApplication::instance()->removeEventFilter(this); });
    ReportYield::LoopScope loop;
    // Cancelled meanwhile, Run delivers without building.
    thread->Run();
}

void cntPrintPreview::ReceiveMessage(std::shared_ptr<CQULReport> report) {
    // Only the build under way delivers; a stray timer of an earlier one is ignored.
    if (!eoCreateThread || eoCreateThread->eoReport != report) return;
    eoReport = report;
    // The preview holds the report now; the timer lets go of it before it goes.
    eoCreateThread->eoReport = nullptr;
    eoCreateThread->deleteLater();
    eoCreateThread = nullptr;
    CursorWait_Stop();
    if (ebIsClosing) return;

    btnCancelReportCreate()->setVisible(false);
    if (!report) eoReport = std::make_shared<CQULReport>(ContainerLink());
    // The new report takes over the check box's state before its first page is drawn, so the
    // page is drawn once. A fresh report already in that state has nothing to save or redraw.
    if (eoReport->Enable_UserEditable() != chkShowEditable()->isChecked())
        setEnable_UserEditable(chkShowEditable()->isChecked());
    if (report) {
        oPageSwitch()->setCount(report->Page_Count);
        if (report->Page_Count > 0) {
            CurrentPage = -1;
            GoTo_Page(1, true);
            cnvPreview()->setFocus();
        } else {
            CurrentPage = 0;
            Buffer_Fill();
        }
        report->Name = lstReportChoice()->Data_Key(-1).toText();
        report->Title = Report_Title();
    } else {
        CurrentPage = 0;
        Buffer_Fill();
    }
    ebFillReport = false;
    restoreControlsAfterBuild(*this);
    // The inputs bar and its button are never shown in this program (ShowEditableButton and
    // Show_pnlInputs do nothing): asking the report for editable fields here would walk every
    // page of it before page 1 shows, so it is asked where the answer is used.
    esCurrentReportName = lstReportChoice()->Data_Key(-1).toText();
    Zoom_Preview(lstZoom()->Data_Caption(-1), false);
    Report_RefreshNeeded = false;
    Report_IsBuilding = false;
    oPageSwitch()->bPageChange = false;
    if (ebPnlInputsShowing) {
        const bool blank = lstStore()->Data_Key(-1).toText().compare(blankStoreKey(), Qt::CaseInsensitive) == 0;
        chkShowEditable()->setText(ebCanEditElements || blank ? QStringLiteral(" Show editable fields")
                                                              : QStringLiteral(" Show fields"));
    }
    CursorWait_Stop();
    if (OnReportFinish) OnReportFinish();
}

void cntPrintPreview::Report_Cancel() {
    PrintGlobals::instance().gbPrint_CancelCreate = true;
    update();
    btnCancelReportCreate()->setEnabled(false);
    btnCancelReportCreate()->repaint();
    // Only marks the timer: the build unwinds first, then the report comes once.
    if (eoCreateThread) eoCreateThread->Terminate();
}

void cntPrintPreview::Report_Refresh(bool force) {
    if (Report_IsBuilding) return;
    if (!force) {
        if (!Report_RefreshNeeded) return;
        esCurrentReportName.clear();
    }
    lstPopup* list = lstReportChoice();
    if (list->Data_Count() > 0) {
        if (!esCurrentReportName.isEmpty() && list->Data_PosOfKey(esCurrentReportName) >= 0)
            getReport(esCurrentReportName);
        else
            getReport(list->Data_Key(-1).toText());
    } else {
        getReport(QString());
    }
}

void cntPrintPreview::Report_Modify() {
    if (OnReportModify) OnReportModify();
}

QString cntPrintPreview::Report_Name() const {
    return esCurrentReportName == QLatin1String("-") ? QString() : esCurrentReportName;
}

QString cntPrintPreview::Report_Title() const {
    if (!eoReport || lstReportChoice()->currentIndex() < 0) return QString();
    return lstReportChoice()->Data_Caption(-1);
}

bool cntPrintPreview::Report_MultiPages(qint64 pageId) const {
    if (!eoReport) return false;
    qint64 count = 0;
    for (qint64 n = 1; n <= eoReport->Page_Count; ++n) {
        const std::shared_ptr<CQULPage> page = eoReport->Page_Get(n);
        if (page && page->CurrentPageID() == pageId && ++count > 1) return true;
    }
    return false;
}

void cntPrintPreview::ReportCreate_addPage(qint64 pageCount) { oPageSwitch()->setCount(pageCount); }

// ---- the report choice list --------------------------------------------------------------------

void cntPrintPreview::Choice_Append(const QString& caption, const QString& key) {
    ebDoSelection = false;
    lstReportChoice()->Data_Add(caption, key, -1, false);
    ebDoSelection = true;
}

void cntPrintPreview::Choice_AppendSeparator() {
    ebDoSelection = false;
    lstReportChoice()->Data_AddSeparator(-1, false);
    ebDoSelection = true;
}

void cntPrintPreview::Choice_ClearReports() { lstReportChoice()->Data_Clear(false); }

qint64 cntPrintPreview::Choice_Count() const { return lstReportChoice()->Data_Count(); }

void cntPrintPreview::Choice_DeleteReport(const QString& key) { lstReportChoice()->Data_DeleteByKey(key); }

void cntPrintPreview::Choice_Load() {
    if (OnChoiceLoad) OnChoiceLoad();
}

qint64 cntPrintPreview::Choice_PosOfName(const QString& key) const { return lstReportChoice()->Data_PosOfKey(key); }

void cntPrintPreview::Choice_Sel(const QString& key, bool build) {
    ebBuildReport = build;
    lstReportChoice()->Sel_Key(key, 0);
    ebBuildReport = true;
}

bool cntPrintPreview::lstReportChoice_MouseWheel(lstPopup*, qint64, qint64, qint64, qint64) { return true; }

void cntPrintPreview::lstReportChoice_OnKeyChanged(lstPopup* sender) {
    if (!ebDoSelection) return;
    const QString key = sender->Data_Key(-1).toText();
    if (ebBuildReport) {
        getReport(key);
    } else {
        esCurrentReportName = key;
        Report_RefreshNeeded = true;
    }
}

void cntPrintPreview::lstReportChoice_OnCanChange(lstPopup*, const ReportValue&, const ReportValue&, bool& allow) {
    allow = ebDoSelection && !ebFillReport;
}
