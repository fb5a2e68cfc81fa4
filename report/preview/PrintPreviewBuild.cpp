// Getting a report from the host, building it, receiving it once from the build timer,
// cancelling and refreshing; and the report choice list that starts it all.
//
// One build, one delivery: getReport runs the build inside PreviewBuildTimer::Run; the report comes
// back through ReceiveMessage from the event loop, once. A cancel only sets the cancel flag
// and marks the timer: the build stops at its next test and unwinds, and then the report,
// as far as it got, is delivered like any other. Nothing of a build is freed under it.

#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <utility>

#include "report/controls/ReportButtons.h"
#include "report/controls/ReportDropDown.h"
#include "report/document/ReportDocument.h"
#include "report/elements/PrintGlobals.h"
#include "report/forms/FormFileReport.h"
#include "report/pages/ReportPage.h"
#include "report/pdf/PdfLostText.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageSwitch.h"
#include "report/preview/PreviewRunEscape.h"
#include "report/preview/PreviewSaveRun.h"
#include "report/preview/PreviewWidgets.h"
#include "report/preview/PrintPreview.h"
#include "report/util/ReportYield.h"

namespace {

const QString& blankStoreKey() {
    static const QString key = QStringLiteral("*-blank-*");
    return key;
}

// How often the canvas shows the build's progress anew.
constexpr int kBuildProgressInterval = 250;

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
void restoreControlsAfterBuild(PrintPreview& p) {
    p.setControlsBusy(false);
    p.Set_PageItemInfo();
    p.HorizontalScrollBar()->setValue(0);
    p.VerticalScrollBar()->setValue(0);
}

}  // namespace

void PrintPreview::Reset(const QString& name) {
    mCurrentReport = nullptr;
    mGlyphNote.clear();
    Page = nullptr;
    mPreviewPicture = QImage();
    mPictureMemory = QImage();
    PageSwitch()->setCount(0);
    CurrentPage = 0;
    restoreControlsAfterBuild(*this);
    mFillReport = false;
    Buffer_Fill();
    mCurrentReportName = name;
    Report_RefreshNeeded = false;
    Report_IsBuilding = false;
    PageSwitch()->PageChanging = false;
    if (OnReportFinish) OnReportFinish();
    CursorWait_Stop();
}

void PrintPreview::getReport(const QString& name) {
    // Never a build inside another one, nor from an event that a running loop let through.
    if (BusyOnStack() || !ReportYield::mayStart()) return;

    mFillReport = true;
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
    ++mBuildDepth;
    const PreviewScopeEnd unwind([this] {
        if (--mBuildDepth == 0 && mDeleteAfterBuild) deleteLater();
    });

    PrintGlobals::instance().mCancelBuild = false;
    mBuildStopped = false;
    mGlyphNote.clear();
    setControlsBusy(true);
    PageSwitch()->PageChanging = true;
    PageSwitch()->setCount(0);
    Report_IsBuilding = true;
    Page = nullptr;
    mBufferImage = QImage();
    // The report shown so far goes before the next one is built: nothing may print or turn
    // its pages meanwhile, and the new build reuses its memory instead of doubling it.
    std::shared_ptr<ReportDocument> previous = std::exchange(mCurrentReport, nullptr);
    update();

    // Show the wait text before the build takes the thread.
    if (isVisible()) ReportYield::yieldNow();
    if (previous.use_count() == 1) previous->Pages_Release();
    previous = nullptr;
    leaving.reset();
    if (mIsClosing) {
        // Closed meanwhile: nothing more to build for this window.
        mFillReport = false;
        Report_IsBuilding = false;
        PageSwitch()->PageChanging = false;
        restoreControlsAfterBuild(*this);
        CursorWait_Stop();
        return;
    }

    // A timer of an earlier build that has not delivered yet stops here: one delivery each.
    if (mBuildTimer) {
        mBuildTimer->stop();
        mBuildTimer->deleteLater();
    }
    QPointer<PreviewBuildTimer> timer = new PreviewBuildTimer(this, this);
    mBuildTimer = timer;

    std::shared_ptr<ReportDocument> report = OnReportBuild ? OnReportBuild(name) : nullptr;
    if (timer) timer->mCurrentReport = report;

    if (report && name != mCurrentReportName) {
        Report_IsBuilding = false;
        mFillReport = false;
        mDoSelection = false;
        Store_ActionLoad(ReportChoiceList()->Data_Key(-1).toText(), report.get());
        mDoSelection = true;
        mStoreLoadsReportOnChange = false;
        ReportDropDown* store = StoreList();
        if (store->Data_Count() > 1 && !ReportKeyedRows::isKey(mStore_Selection))
            store->Sel_Key(store->Data_Key(1), 0);
        else if (store->Data_Count() > 1 && store->Data_PosOfKey(mStore_Selection) >= 0)
            store->Sel_Key(mStore_Selection, 0);
        else
            store->Sel_First();
        if (auto* form = dynamic_cast<FormFileReport*>(report.get())) form->Current_StoreID = Store_CurrentID();
        mStoreLoadsReportOnChange = true;
        Report_IsBuilding = true;
        mFillReport = true;
    }

    if (!timer || timer != mBuildTimer) {
        // The finish came while the host made the report: nothing more to build.
        return;
    }

    // Escape anywhere in the window cancels while the build runs; the canvas tells how far it came.
    const PreviewRunEscape escape(*this);
    if (!mBuildProgressTimer) {
        mBuildProgressTimer = new QTimer(this);
        mBuildProgressTimer->setInterval(kBuildProgressInterval);
        connect(mBuildProgressTimer, &QTimer::timeout, this, [this] { PageCanvas()->update(); });
    }
    mBuildProgressTimer->start();
    const PreviewScopeEnd progressEnd([this] { mBuildProgressTimer->stop(); });
    ReportYield::LoopScope loop;
    // Cancelled meanwhile, Run delivers without building.
    timer->Run();
}

void PrintPreview::setControlsBusy(bool busy) {
    PrintAllButton()->setVisible(!busy && mPrintButtonVisible);
    PrintCurrentPageButton()->setVisible(!busy && mPrintCurrentPageButtonVisible);
    ModifyButton()->setVisible(!busy && mModifyButtonVisible);
    ReportChoiceList()->setEnabled(!busy);
    ZoomList()->setEnabled(!busy);
    InputsPanel()->setEnabled(!busy);
    CancelReportCreateButton()->setVisible(busy);
    if (busy) CancelReportCreateButton()->setEnabled(true);
    else set_ButtonEnable();
}

void PrintPreview::ReceiveMessage(std::shared_ptr<ReportDocument> report) {
    // Only the build under way delivers; a stray timer of an earlier one is ignored.
    if (!mBuildTimer || mBuildTimer->mCurrentReport != report) return;
    mCurrentReport = report;
    // The preview holds the report now; the timer lets go of it before it goes.
    mBuildTimer->mCurrentReport = nullptr;
    mBuildTimer->deleteLater();
    mBuildTimer = nullptr;
    CursorWait_Stop();
    if (mIsClosing) return;

    CancelReportCreateButton()->setVisible(false);
    // A stop the user asked for is said as such, not as a report with nothing to print.
    mBuildStopped = PrintGlobals::instance().mCancelBuild;
    if (!report) mCurrentReport = std::make_shared<ReportDocument>(ContainerLink());
    // Characters the pages show as boxes are told once, as a save tells them.
    PdfLostText lost;
    lost.boxes = mCurrentReport->GlyphsMissing();
    for (const QString& script : mCurrentReport->GlyphsMissingScripts()) lost.noteScript(script);
    mGlyphNote = lost.message();
    // The new report takes over the check box's state before its first page is drawn, so the
    // page is drawn once. A fresh report already in that state has nothing to save or redraw.
    if (mCurrentReport->Enable_UserEditable() != ShowEditableCheckBox()->isChecked())
        setEnable_UserEditable(ShowEditableCheckBox()->isChecked());
    if (report) {
        PageSwitch()->setCount(report->Page_Count);
        if (report->Page_Count > 0) {
            CurrentPage = -1;
            GoTo_Page(1, true);
            PageCanvas()->setFocus();
        } else {
            CurrentPage = 0;
            Buffer_Fill();
        }
        report->Name = ReportChoiceList()->Data_Key(-1).toText();
        report->Title = Report_Title();
    } else {
        CurrentPage = 0;
        Buffer_Fill();
    }
    mFillReport = false;
    restoreControlsAfterBuild(*this);
    // The inputs bar and its button are never shown in this program (ShowEditableButton and
    // Show_InputsPanel do nothing): asking the report for editable fields here would walk every
    // page of it before page 1 shows, so it is asked where the answer is used.
    mCurrentReportName = ReportChoiceList()->Data_Key(-1).toText();
    Zoom_Preview(ZoomList()->Data_Caption(-1), false);
    Report_RefreshNeeded = false;
    Report_IsBuilding = false;
    PageSwitch()->PageChanging = false;
    if (mInputsPanelShowing) {
        const bool blank = StoreList()->Data_Key(-1).toText().compare(blankStoreKey(), Qt::CaseInsensitive) == 0;
        ShowEditableCheckBox()->setText(mCanEditElements || blank ? QStringLiteral(" Show editable fields")
                                                              : QStringLiteral(" Show fields"));
    }
    CursorWait_Stop();
    if (OnReportFinish) OnReportFinish();
}

QString PrintPreview::BuildProgress() const {
    if (!mFillReport || !mBuildTimer) return QString();
    if (PrintGlobals::instance().mCancelBuild) return QStringLiteral("Print output is broken off...");
    const std::shared_ptr<ReportDocument>& report = mBuildTimer->mCurrentReport;
    const qint64 rows = report ? report->RowsRead() : 0;
    const qint64 pages = report ? report->Page_Count : 0;
    QStringList done;
    if (rows > 0) done << QStringLiteral("%1 rows read").arg(QLocale().toString(rows));
    if (pages > 0 || rows == 0) done << QStringLiteral("%1 pages made").arg(QLocale().toString(pages));
    return QStringLiteral("Building the report: %1. Escape stops.").arg(done.join(QStringLiteral(", ")));
}

void PrintPreview::Report_Cancel() {
    if (mSaveRun) {
        // A save stops at its next page and writes nothing; the report shown stays.
        mSaveRun->stop();
        PageCanvas()->update();
        return;
    }
    PrintGlobals::instance().mCancelBuild = true;
    update();
    CancelReportCreateButton()->setEnabled(false);
    CancelReportCreateButton()->repaint();
    // Only marks the timer: the build unwinds first, then the report comes once.
    if (mBuildTimer) mBuildTimer->Terminate();
}

void PrintPreview::Report_Refresh(bool force) {
    if (Report_IsBuilding) return;
    if (!force) {
        if (!Report_RefreshNeeded) return;
        mCurrentReportName.clear();
    }
    ReportDropDown* list = ReportChoiceList();
    if (list->Data_Count() > 0) {
        if (!mCurrentReportName.isEmpty() && list->Data_PosOfKey(mCurrentReportName) >= 0)
            getReport(mCurrentReportName);
        else
            getReport(list->Data_Key(-1).toText());
    } else {
        getReport(QString());
    }
}

void PrintPreview::Report_Modify() {
    if (OnReportModify) OnReportModify();
}

QString PrintPreview::Report_Name() const {
    return mCurrentReportName == QLatin1String("-") ? QString() : mCurrentReportName;
}

QString PrintPreview::Report_Title() const {
    if (!mCurrentReport || ReportChoiceList()->currentIndex() < 0) return QString();
    return ReportChoiceList()->Data_Caption(-1);
}

bool PrintPreview::Report_MultiPages(qint64 pageId) const {
    if (!mCurrentReport) return false;
    qint64 count = 0;
    for (qint64 n = 1; n <= mCurrentReport->Page_Count; ++n) {
        const std::shared_ptr<ReportPage> page = mCurrentReport->Page_Get(n);
        if (page && page->CurrentPageID() == pageId && ++count > 1) return true;
    }
    return false;
}

void PrintPreview::ReportCreate_addPage(qint64 pageCount) { PageSwitch()->setCount(pageCount); }

// ---- the report choice list --------------------------------------------------------------------

void PrintPreview::Choice_Append(const QString& caption, const QString& key) {
    mDoSelection = false;
    ReportChoiceList()->Data_Add(caption, key, -1, false);
    mDoSelection = true;
}

void PrintPreview::Choice_AppendSeparator() {
    mDoSelection = false;
    ReportChoiceList()->Data_AddSeparator(-1, false);
    mDoSelection = true;
}

void PrintPreview::Choice_ClearReports() { ReportChoiceList()->Data_Clear(false); }

qint64 PrintPreview::Choice_Count() const { return ReportChoiceList()->Data_Count(); }

void PrintPreview::Choice_DeleteReport(const QString& key) { ReportChoiceList()->Data_DeleteByKey(key); }

void PrintPreview::Choice_Load() {
    if (OnChoiceLoad) OnChoiceLoad();
}

qint64 PrintPreview::Choice_PosOfName(const QString& key) const { return ReportChoiceList()->Data_PosOfKey(key); }

void PrintPreview::Choice_Sel(const QString& key, bool build) {
    mBuildReport = build;
    ReportChoiceList()->Sel_Key(key, 0);
    mBuildReport = true;
}

bool PrintPreview::ReportChoiceList_MouseWheel(ReportDropDown*, qint64, qint64, qint64, qint64) { return true; }

void PrintPreview::ReportChoiceList_OnKeyChanged(ReportDropDown* sender) {
    if (!mDoSelection) return;
    const QString key = sender->Data_Key(-1).toText();
    if (mBuildReport) {
        getReport(key);
    } else {
        mCurrentReportName = key;
        Report_RefreshNeeded = true;
    }
}

void PrintPreview::ReportChoiceList_OnCanChange(ReportDropDown*, const ReportValue&, const ReportValue&, bool& allow) {
    allow = mDoSelection && !mFillReport;
}
