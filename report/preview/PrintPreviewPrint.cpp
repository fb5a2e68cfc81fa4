// Printing and saving from the preview: the preview picks the target (a page, a file), checks
// that there is something to send, lets the saved inputs be kept (Store_Save) and hands the
// work to the report. It draws nothing and writes no file itself.
//
// Targets: a file the host set (PDF_File, Text_File) is taken as chosen. While none is set the
// default file follows the title of the moment, cleaned so that it stays in the Documents
// folder; a default file that exists already is replaced only after the user said yes; a
// database the program has open is never a target (OpenDatabases::WriteRefusal).
//
// A failure is told once, here, through UiService; the answer goes back to the caller, who
// shows nothing more. A cancelled printer dialog, a "no" or a stopped save says nothing. The
// PDF is opened afterwards only when it was written (the writer hands it to the platform's
// launcher).
//
// A PDF save runs as a build does (PreviewSaveRun): the window answers, the canvas shows the
// pages written, Escape stops it, and none starts while a build or another save is on the
// stack. A print runs so too once its dialog was answered (ReportDocument::Print_Prepare,
// then Print_Run inside the run): a stop leaves a file target as it was.

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/Exceptions.h"
#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"
#include "report/document/ReportDocument.h"
#include "report/document/ReportPrintJob.h"
#include "report/preview/PreviewFiles.h"
#include "report/preview/PreviewSaveRun.h"
#include "report/preview/PrintPreview.h"

namespace {

const QString kPrintTitle = QStringLiteral("Print");
const QString kPdfTitle = QStringLiteral("Save as PDF");
const QString kFormTitle = QStringLiteral("Save Form File");

// Tells a failure once; a save that lost characters on the way says so too, and so does a
// stop that could not take back what it had sent.
ReportOutcome tellPrintOutcome(QWidget* parent, const QString& title, const ReportOutcome& outcome) {
    if (outcome.isFailed()) {
        const QString text =
            outcome.message.isEmpty() ? QStringLiteral("It could not be done; no reason was given.") : outcome.message;
        UiService::instance().showMessage(parent, title, text, QString(), MessageBoxRequest::Warning);
    } else if (!outcome.message.isEmpty()) {
        UiService::instance().showMessage(parent, title, outcome.message, QString(), MessageBoxRequest::Information);
    }
    return outcome;
}

// The target of a save, or the reason there is none. A default target that exists is
// replaced only after a yes; a target the host set is taken as it is.
struct SaveTarget {
    FolderItem file;
    ReportOutcome refusal = ReportOutcome::done();
};

// A default file lies in the Documents folder: without one, nothing is saved and the user
// learns which folder is missing.
ReportOutcome noDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return ReportOutcome::failed(QStringLiteral("The file was not saved: this system names no Documents folder."));
    return ReportOutcome::failed(QStringLiteral("The file was not saved: the Documents folder %1 is missing.")
                                     .arg(QDir::toNativeSeparators(documents)));
}

SaveTarget checkedTarget(QWidget* parent, const QString& title, const FolderItem& file, bool chosenByHost) {
    if (file.isNone()) return {file, noDocumentsFolder()};
    // A database open in the program is refused before anybody is asked to replace it.
    if (const QString refusal = OpenDatabases::WriteRefusal(file.path()); !refusal.isEmpty())
        return {file, ReportOutcome::failed(refusal)};
    if (chosenByHost) return {file};
    const QFileInfo info(file.path());
    if (!info.exists() && !info.isSymLink()) return {file};
    const bool replace = UiService::instance().askYesNo(
        parent, title, QStringLiteral("The file “%1” already exists. Do you want to replace it?").arg(file.name()),
        QDir::toNativeSeparators(file.parent().path()), false);
    return {file, replace ? ReportOutcome::done() : ReportOutcome::cancelled()};
}

}  // namespace

template <typename Save>
ReportOutcome PrintPreview::runSave(Save&& save, bool print) {
    // The run holds the report: the preview may let go of it (a close) while pages are written.
    const std::shared_ptr<ReportDocument> report = mCurrentReport;
    ReportOutcome outcome;
    {
        const PreviewSaveRun run(*this, *report, print ? PreviewSaveRun::Kind::Print : PreviewSaveRun::Kind::Save);
        outcome = save(*report);
    }
    return tellPrintOutcome(this, print ? kPrintTitle : kPdfTitle, outcome);
}

ReportOutcome PrintPreview::runPrint(qint64 page, bool showPrinterDialog) {
    if (!mCurrentReport || BusyOnStack() || !ReportYield::mayStart()) return ReportOutcome::done();
    Store_Save();
    if (!mCurrentReport) return ReportOutcome::done();  // the store may let the report go
    auto job = std::make_shared<ReportPrintJob>();
    const ReportOutcome prepared = mCurrentReport->Print_Prepare(*job, page, showPrinterDialog);
    if (!prepared.isDone() || !job->printer) return tellPrintOutcome(this, kPrintTitle, prepared);
    // The dialog's own loop turned: the report shown may have gone, or other work begun.
    if (!mCurrentReport || BusyOnStack() || !ReportYield::mayStart()) return ReportOutcome::done();
    return runSave([job](ReportDocument& report) { return report.Print_Run(*job); }, true);
}

bool PrintPreview::Printing() const { return mSaveRun && mSaveRun->kind() == PreviewSaveRun::Kind::Print; }

QString PrintPreview::SaveProgress() const { return mSaveRun ? mSaveRun->progressText() : QString(); }

FolderItem PrintPreview::PDF_File() const {
    if (!mPDF_File.isNone()) return mPDF_File;
    return PreviewFiles::inDocuments(PreviewFiles::pdfFileName(Report_Title()));
}

void PrintPreview::setPDF_File(const FolderItem& file) { mPDF_File = file; }

FolderItem PrintPreview::Text_File() const {
    if (!mText_File.isNone()) return mText_File;
    return PreviewFiles::inDocuments(PreviewFiles::textFileName(Report_Title()));
}

void PrintPreview::setText_File(const FolderItem& file) { mText_File = file; }

ReportOutcome PrintPreview::PDF_Save_AllPages() {
    if (!mCurrentReport || BusyOnStack() || !ReportYield::mayStart()) return ReportOutcome::done();
    Store_Save();
    if (!mCurrentReport) return ReportOutcome::done();  // the store may let the report go
    const SaveTarget target = checkedTarget(this, kPdfTitle, PDF_File(), !mPDF_File.isNone());
    if (!target.refusal.isDone()) return tellPrintOutcome(this, kPdfTitle, target.refusal);
    return runSave([&](ReportDocument& report) {
        return report.PDF_Save_AllPages(target.file, PDF_Compress, PDF_LaunchFileAfterSaving, PDF_EmbededFont, false,
                                        true);
    });
}

ReportOutcome PrintPreview::PDF_Save_CurrentPage() {
    // Page 0 would save every page: only a page the report holds is saved.
    return PDF_Save_Page(CurrentPage);
}

ReportOutcome PrintPreview::PDF_Save_Page(qint64 page) {
    if (!mCurrentReport || BusyOnStack() || !ReportYield::mayStart()) return ReportOutcome::done();
    Store_Save();
    if (!mCurrentReport || page < 1 || page > mCurrentReport->Page_Count) return ReportOutcome::done();
    const SaveTarget target = checkedTarget(this, kPdfTitle, PDF_File(), !mPDF_File.isNone());
    if (!target.refusal.isDone()) return tellPrintOutcome(this, kPdfTitle, target.refusal);
    return runSave([&](ReportDocument& report) {
        return report.PDF_Save_Page(target.file, PDF_Compress, PDF_LaunchFileAfterSaving, page, PDF_EmbededFont, true);
    });
}

ReportOutcome PrintPreview::PDF_Save_ByPageFileName(bool ignoreSubFolders, QStringList* createdFiles,
                                                       QStringList* replacedFiles) {
    if (!mCurrentReport || BusyOnStack() || !ReportYield::mayStart()) return ReportOutcome::done();
    Store_Save();
    if (!mCurrentReport) return ReportOutcome::done();
    // PDF_File names the folder here; the export checks it and tells what it could not write.
    const FolderItem folder = PDF_File();
    return runSave([&](ReportDocument& report) {
        return report.PDF_Save_ByPageFileName(folder, PDF_Compress, PDF_EmbededFont, ignoreSubFolders, createdFiles,
                                              replacedFiles, false, true);
    });
}

ReportOutcome PrintPreview::Print_AllPages(bool showPrinterDialog) {
    if (!mCurrentReport || mCurrentReport->Page_Count <= 0) return ReportOutcome::done();
    return runPrint(0, showPrinterDialog);
}

ReportOutcome PrintPreview::Print_CurrentPage(bool showPrinterDialog) {
    return Print_Page(CurrentPage, showPrinterDialog);
}

ReportOutcome PrintPreview::Print_Page(qint64 page, bool showPrinterDialog) {
    // A page the report does not hold prints nothing (page 0 would be every page).
    if (!mCurrentReport || page < 1 || page > mCurrentReport->Page_Count) return ReportOutcome::done();
    return runPrint(page, showPrinterDialog);
}

namespace {

ReportOutcome saveReportText(PrintPreview& preview, qint64 page) {
    const std::shared_ptr<ReportDocument> report = preview.Report();
    if (!report) throw NilObjectException(QStringLiteral("There is no report to save as a form file."));
    const SaveTarget target = checkedTarget(&preview, kFormTitle, preview.Text_File(), !preview.mText_File.isNone());
    if (!target.refusal.isDone()) return tellPrintOutcome(&preview, kFormTitle, target.refusal);
    return tellPrintOutcome(&preview, kFormTitle, report->saveAsText(target.file, page, false));
}

}  // namespace

ReportOutcome PrintPreview::SaveAsText_All() { return saveReportText(*this, 0); }

ReportOutcome PrintPreview::SaveAsText_CurrentPage() { return saveReportText(*this, CurrentPage); }
