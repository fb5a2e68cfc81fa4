// Saving a report as PDF: a fresh export filter per call, configured from the arguments and
// the report, fed through ExportTo. The answer is the export's, then the filter's; a report
// without pages is refused with a reason (a PDF of no pages would be no file at all), and so
// is a named file that is a database the program has open (written over, it would be gone).

#include "report/document/ReportDocument.h"

#include "platform/db/OpenDatabases.h"
#include "report/controls/ReportHost.h"
#include "report/controls/ReportInterfaces.h"
#include "report/pdfexport/PdfExportFilter.h"

namespace {

// Runs one PDF save; a failure on the way is logged under the operation's name and answered.
template <typename Work>
ReportOutcome pdfSaveGuarded(const char* operation, Work&& work) {
    try {
        return work();
    } catch (...) {
        ReportHost::LogFailure(QStringLiteral("ReportDocument.") + QLatin1String(operation));
        return ReportOutcome::failedBy(std::current_exception());
    }
}

// The options every PDF save sets the same way.
void setCommonPdfOptions(PdfExportFilter& filter, const QString& title,
                         const std::shared_ptr<ReportMessageReceiver>& receiver, bool compress, bool embedFonts) {
    filter.PDF_Compress = compress;
    filter.PDF_Title = title;
    filter.MessageReceiver = receiver;
    filter.PDF_IncludeFontFile = embedFonts;
}

// The export's answer when it did not finish, else the filter's own (a cancelled dialog, a
// file that could not be written). A done save that lost characters says how many and
// where, and one that replaced fonts says which.
ReportOutcome pdfOutcome(const ReportOutcome& exported, const PdfExportFilter& filter) {
    if (!exported.isDone()) return exported;
    ReportOutcome outcome = filter.Outcome();
    if (outcome.isDone() && outcome.message.isEmpty()) outcome.message = filter.LostText().message();
    return outcome;
}

// A document without pages would be no PDF at all: the save says so instead of writing
// nothing and answering done.
ReportOutcome noPagesOutcome() {
    return ReportOutcome::failed(QStringLiteral("The report has no pages; no PDF file was written."));
}

// A named target that is a database open in the program is refused before a page is made
// (the writer refuses it again when it opens the file); empty when it may be written.
QString heldTargetRefusal(const FolderItem& file) {
    return file.isNone() ? QString() : OpenDatabases::WriteRefusal(file.path());
}

}  // namespace

ReportOutcome ReportDocument::PDF_Save_AllPages(const FolderItem& file, bool compress, bool launchAfterSaving,
                                            bool embedFonts, bool archive, bool waitCursor) {
    return pdfSaveGuarded("PDF_Save_AllPages", [&] {
        if (Page_Count <= 0) return noPagesOutcome();
        if (const QString refusal = heldTargetRefusal(file); !refusal.isEmpty()) return ReportOutcome::failed(refusal);
        PdfExportFilter filter(file);
        filter.PDF_OnlyCurrentPage = 0;
        filter.PDF_ShowSaveDialog = file.isNone();
        filter.PDF_LaunchFileAfterSaving = launchAfterSaving;
        setCommonPdfOptions(filter, Title, MessageReceiver, compress, embedFonts);
        filter.PDF_IgnoreSubFolders = true;
        filter.PDF_IsArchive = archive;
        if (MessageReceiver) MessageReceiver->ReceiveProgressStart(QStringLiteral("Create PDF..."), Page_Count);
        const ReportOutcome outcome = pdfOutcome(ExportTo(&filter, waitCursor), filter);
        if (MessageReceiver) MessageReceiver->ReceiveProgressStop();
        return outcome;
    });
}

ReportOutcome ReportDocument::PDF_Save_ByPageFileName(const FolderItem& folder, bool compress, bool embedFonts,
                                                  bool ignoreSubFolders, QStringList* created, QStringList* replaced,
                                                  bool archive, bool waitCursor) {
    return pdfSaveGuarded("PDF_Save_ByPageFileName", [&] {
        if (Page_Count <= 0) return noPagesOutcome();
        PdfExportFilter filter(folder);
        filter.PDF_OnlyCurrentPage = 0;
        filter.PDF_UsePageNameAsFileName = true;
        filter.PDF_ShowSaveDialog = false;
        filter.PDF_LaunchFileAfterSaving = false;
        setCommonPdfOptions(filter, Title, MessageReceiver, compress, embedFonts);
        filter.PDF_IgnoreSubFolders = ignoreSubFolders;
        filter.PDF_IsArchive = archive;
        if (MessageReceiver) MessageReceiver->ReceiveProgressStart(QStringLiteral("Create PDF..."), Page_Count);
        const ReportOutcome outcome = pdfOutcome(ExportTo(&filter, waitCursor), filter);
        // The lists name what was written, also when a later file failed.
        if (created) *created = filter.PDF_FilenamesCreated();
        if (replaced) *replaced = filter.PDF_FileNamesReplaced();
        if (MessageReceiver) MessageReceiver->ReceiveProgressStop();
        return outcome;
    });
}

ReportOutcome ReportDocument::PDF_Save_Page(const FolderItem& file, bool compress, bool launchAfterSaving, qint64 page,
                                        bool embedFonts, bool waitCursor) {
    return pdfSaveGuarded("PDF_Save_Page", [&] {
        if (Page_Count <= 0) return noPagesOutcome();
        if (page < 0 || page > Page_Count)
            return ReportOutcome::failed(QStringLiteral("The report has no page %1; no PDF file was written.").arg(page));
        if (const QString refusal = heldTargetRefusal(file); !refusal.isEmpty()) return ReportOutcome::failed(refusal);
        PdfExportFilter filter(file);
        filter.PDF_OnlyCurrentPage = page;
        filter.PDF_ShowSaveDialog = file.isNone();
        filter.PDF_LaunchFileAfterSaving = launchAfterSaving;
        setCommonPdfOptions(filter, Title, MessageReceiver, compress, embedFonts);
        filter.PDF_IgnoreSubFolders = true;
        if (MessageReceiver) MessageReceiver->ReceiveProgressStart(QStringLiteral("Create PDF..."), 1);
        const ReportOutcome outcome = pdfOutcome(ExportTo(&filter, waitCursor), filter);
        if (MessageReceiver) MessageReceiver->ReceiveProgressStop();
        return outcome;
    });
}
