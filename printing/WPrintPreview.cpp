/*
 * Shows the rows picked in the print window as one report and routes toolbar presses to the
 * container that pages, prints and saves it. The container drives the build through two callbacks:
 * Open fixes the row count in mCount, and the build callback relies on that count, so Open has to
 * run first. Toolbar presses that turn, print or save pass a check for changed data, and printing
 * and saving then pass a check that there are pages to send. The row lists stay in the print
 * window and are read through mPrint.
 */
#include "printing/WPrintPreview.h"

#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/FileTypes.h"
#include "app/dialogs/DialogKit.h"
#include "platform/Exceptions.h"
#include "platform/UiService.h"
#include "printing/MultiReport.h"
#include "printing/QueryReport.h"
#include "printing/PrintToolbar.h"
#include "printing/ReportStatement.h"
#include "printing/WPrint.h"
#include "report/document/ReportDocument.h"
#include "report/preview/PrintPreview.h"
#include "report/util/ReportPaths.h"

namespace {

const char* const kMultiReport = "Multi Report";

}  // namespace

// The preview lives on the stack, so it is destroyed on return, before the print window that is
// its parent and whose lists it refers to.
void WPrintPreview::ShowModal(WPrint& print) {
    WPrintPreview preview(print);
    UiService::instance().runDialog(&preview);
}

WPrintPreview::WPrintPreview(WPrint& print) : QDialog(&print), mPrint(print) { Layout(); }

WPrintPreview::~WPrintPreview() = default;

void WPrintPreview::Layout() {
    WPrint::SetUpWindow(*this, QStringLiteral("Print Preview"), QSize(847, 535), QSize(400, 400));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PrintPreviewToolbar = new PrintToolbar(this);
    layout->addWidget(PrintPreviewToolbar);
    ReportPreview = new PrintPreview(this);
    ReportPreview->CurrentPage = 0;
    // The PDF settings start switched off here; SaveAsPDF turns on compression and launching just
    // before it saves.
    ReportPreview->PDF_Compress = false;
    ReportPreview->PDF_EmbededFont = false;
    ReportPreview->PDF_LaunchFileAfterSaving = false;
    ReportPreview->Report_RefreshNeeded = false;
    ReportPreview->showSaveMenu = false;
    ReportPreview->Store_Save_ShowQuestion = false;
    ReportPreview->setFocusPolicy(Qt::NoFocus);
    // The stretch of 1 gives the preview the height that the toolbar does not need when the window
    // is resized.
    layout->addWidget(ReportPreview, 1);
    // The container's own 847 x 535 below the toolbar.
    resize(847, 535 + PrintPreviewToolbar->sizeHint().height());
    ReportPreview->Open = [this] { ReportPreview_Open(); };
    ReportPreview->OnReportBuild = [this](const QString& name) { return ReportPreview_OnReportBuild(name); };
    PrintPreviewToolbar->Action = [this](ToolButton& item) { PrintPreviewToolbar_Action(item); };
    DialogKit::centreOnScreen(this);
}

// ---- the report -------------------------------------------------------------------------------

void WPrintPreview::ReportPreview_Open() {
    // Choices are cleared first, so a repeated Open does not list the same report twice.
    ReportPreview->Choice_ClearReports();
    // Highest index, not a count: no row gives -1, one row 0, three rows 2.
    mCount = mPrint.selName.size() - 1;
    if (mCount == -1) return;
    if (mCount != 0) {
        ReportPreview->Choice_Append(QString::fromLatin1(kMultiReport), QString::fromLatin1(kMultiReport));
        return;
    }
    // value(0) answers an empty string when a list is too short, where at(0) would assert or read
    // out of range.
    mName = mPrint.selName.value(0);
    mSQL = mPrint.selSQL.value(0);
    ReportPreview->Choice_Append(mName, mName);
}

// One row uses the name and statement stored at Open; several rows are read again from the print
// window, with the count still the one from Open. The loop includes mCount, so 2 gives three
// reports, and -1 gives a multi report with none in it.
std::shared_ptr<ReportDocument> WPrintPreview::ReportPreview_OnReportBuild(const QString&) {
    if (mCount == 0) return std::make_shared<QueryReport>(mSQL, mName);
    auto multi = std::make_shared<MultiReport>();
    for (qint64 i = 0; i <= mCount; ++i) {
        // Read afresh from the print window in each pass.
        mName = mPrint.selName.value(int(i));
        mSQL = mPrint.selSQL.value(int(i));
        multi->Reports.push_back(std::make_shared<QueryReport>(mSQL, mName));
    }
    return multi;
}

// False means that the caller may go on, not that the data is unchanged: it is also the answer
// when there is no report yet, while one is being built, or when no connection is set. Refusing
// during a build keeps a refresh from starting inside one.
bool WPrintPreview::RebuildWhenDataChanged() {
    if (!ReportPreview->Report() || ReportPreview->Report_IsBuilding || ReportPreview->mFillReport ||
        ReportPreview->BusyOnStack())
        return false;
    Database* db = mPrint.db;
    if (!db || !ReportReading::For(*db)->dataChangedSinceBuild()) return false;
    // Refresh comes before the message, whose text says that the report has already been made
    // again.
    ReportPreview->Report_Refresh(true);
    UiService::instance().showMessage(this, QStringLiteral("Print Preview"),
                                      QStringLiteral("The data changed since the report was made."),
                                      QStringLiteral("The report has been made again from the data as it is now."));
    return true;
}

// The check can open a message box, which runs its own event loop, so it is put off until this
// event has been handled. By then the window may be gone or hidden, hence the guard and the
// visibility test. Activation also follows the closing of a dialog over this window, so the check
// runs then too.
bool WPrintPreview::event(QEvent* e) {
    // Back from another program, which may have changed the data.
    if (e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [guard = QPointer<WPrintPreview>(this)] {
            if (guard && guard->isVisible()) guard->RebuildWhenDataChanged();
        });
    return QDialog::event(e);
}

// ---- the toolbar ------------------------------------------------------------------------------

void WPrintPreview::PrintPreviewToolbar_Action(const ToolButton& item) {
    const QString name = item.name();
    auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // Pages of data that changed meanwhile are made again first; the user then sees them
    // before anything is printed, saved or turned.
    const bool output = is("Print") || is("PrintCurrentPage") || is("SaveAsPDF") || is("PrevPage") || is("NextPage");
    // After a rebuild the press is dropped, and the user has to press again once the new pages
    // show.
    if (output && RebuildWhenDataChanged()) return;
    const bool sends = is("Print") || is("PrintCurrentPage") || is("SaveAsPDF");
    // Page turns, Cancel and Close skip this test, so a running build can still be cancelled or
    // its window closed.
    if (sends && !SaysWhyNothingToSend()) return;
    // The preview tells the user itself when printing or saving fails.
    if (is("Print")) ReportPreview->Print_AllPages(true);
    else if (is("PrintCurrentPage")) ReportPreview->Print_CurrentPage(true);
    else if (is("SaveAsPDF")) SaveAsPDF();
    else if (is("PrevPage")) ReportPreview->GoTo_PreviousPage(true);
    else if (is("NextPage")) ReportPreview->GoTo_NextPage(true);
    else if (is("CancelPreview")) ReportPreview->Report_Cancel();
    else if (is("ClosePreview")) ReportPreview->window()->close();
}

// The first reason that applies is the one shown. Running work is tested before the report itself,
// so a build under way is not described as a missing report, and the null test must stay ahead of
// the one that reads Page_Count.
bool WPrintPreview::SaysWhyNothingToSend() {
    QString why;
    // Cancel stops a build; a table lays out its pages only once every row has been read, so
    // a table stopped before that has no pages, and the text says so rather than promise pages.
    if (ReportPreview->Report_IsBuilding || ReportPreview->mFillReport)
        why = QStringLiteral("The report is still being made. Wait until its first page shows, or press Cancel "
                             "or Escape to stop making it; a table stopped before all its rows are read has no "
                             "pages to print or save.");
    else if (ReportPreview->Printing())
        why = QStringLiteral("The report is being printed. Wait until the print has finished, or press Cancel "
                             "or Escape to stop it; a print into a file that is stopped leaves the file as it was.");
    else if (ReportPreview->Saving())
        why = QStringLiteral("The report is being saved as PDF. Wait until the save has finished, or press Cancel "
                             "or Escape to stop it; a stopped save writes no file.");
    else if (!ReportPreview->Report())
        why = QStringLiteral("There is no report to print or save: no rows were chosen in the print window.");
    else if (ReportPreview->Report()->Page_Count <= 0)
        why = QStringLiteral("The report has no pages, so there is nothing to print or save.");
    if (why.isEmpty()) return true;
    UiService::instance().showMessage(this, QStringLiteral("Print Preview"), why, QString(),
                                      MessageBoxRequest::Information);
    return false;
}

void WPrintPreview::SaveAsPDF() {
    // The toolbar has asked this already; asking again covers a direct call to this public method.
    if (!SaysWhyNothingToSend()) return;
    // The application's file types are made at start-up.
    const auto pdf = PdfFileTypes::PDF();
    if (!pdf) throw NilObjectException(QStringLiteral("The PDF file type is not set up."));
    const QString file = UiService::instance().chooseSaveFile(
        this, QStringLiteral("PDF"), SuggestedPDFPath(ReportPreview->Report_Title()), pdf->qtFilter());
    // An empty path means the dialog was cancelled; the container's PDF settings are then left as
    // they were.
    if (file.isEmpty()) return;
    // The settings and the target file must be in place before PDF_Save_AllPages, which takes no
    // arguments.
    ReportPreview->PDF_Compress = true;
    ReportPreview->setPDF_File(FolderItem::fromNative(file));
    ReportPreview->PDF_LaunchFileAfterSaving = true;
    ReportPreview->PDF_Save_AllPages();
}

QString WPrintPreview::SuggestedPDFName(const QString& title) {
    // Without this, an empty title would go on to be given an extension; SuggestedPDFPath relies
    // on the empty answer to suggest a folder alone.
    if (title.isEmpty()) return QString();
    // Cleaned as every default file name is: never a path out of the folder.
    return ReportPaths::ChangeFileExtension(ReportPaths::TrimFileName(title), QStringLiteral("pdf"));
}

QString WPrintPreview::SuggestedPDFPath(const QString& title) {
    const FolderItem desktop = ReportPaths::FolderItem_Desktop();
    const QDir folder(desktop.isNone() ? QDir::homePath() : desktop.path());
    const QString name = SuggestedPDFName(title);
    // The trailing slash makes the path name a folder with no file name filled in. filePath
    // returns an absolute name unchanged, ignoring the folder, so the name has to be cleaned of
    // separators before it gets here.
    return name.isEmpty() ? folder.path() + QLatin1Char('/') : folder.filePath(name);
}

#include "moc_WPrintPreview.cpp"
