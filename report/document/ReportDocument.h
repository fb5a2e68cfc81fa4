#pragma once
// ReportDocument: the report document. It owns the report's numbered pages (1 .. Page_Count),
// its descriptive properties, paper format and orientation, and the brightness of its
// elements. A subclass fills the pages in Build; Execute runs that build from an empty page
// list; the owner then finds pages and elements, reorders or deletes pages, prints them,
// exports them to a filter or saves them as PDF.
//
// Page size and borders live in PrintGlobals and are shared by every report of the
// process: Page_Setup and the border setters write them, constructing a report resets
// them to A4 portrait with 15 mm borders.
//
// Failures: Execute, ExportTo, the print and the PDF operations catch what goes wrong
// inside and answer it as a ReportOutcome (done, cancelled, failed with a message); nothing
// is shown to the user here. The page and element lookups catch nothing.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "report/document/ReportOutcome.h"
#include "report/util/FolderItem.h"
#include "report/util/ReportDate.h"

class NamedValues;
class ReportExportFilter;
class ReportPage;
class PrintElement;
class FTPrintSurface;
class QPrinter;
class ReportPreviewContainer;
class ReportMessageReceiver;
struct ReportPrintJob;

class ReportDocument {
public:
    explicit ReportDocument(std::shared_ptr<ReportPreviewContainer> preview = nullptr);
    virtual ~ReportDocument();
    ReportDocument(const ReportDocument&) = delete;
    ReportDocument& operator=(const ReportDocument&) = delete;

    // ---- properties -----------------------------------------------------------------------
    QString Appversion;
    QString Author;
    QString Copyright;
    qint64 Dataselection = 0;
    QString Datasource = QStringLiteral("none");
    QString Description;
    QString Designer_App;
    QString Designer_Version;
    QString Edition;
    ReportDate Expirydate;
    QString Hint;
    qint64 MeasuringUnit = 1;
    std::shared_ptr<ReportMessageReceiver> MessageReceiver;
    std::shared_ptr<ReportMessageReceiver> MessageReceiver_Export;
    ReportDate Mod_Timestamp;
    QString Name;
    qint64 Page_Count = 0;
    std::shared_ptr<ReportPage> Page_Last;
    QString PictureFolder_Extension = QStringLiteral("pictures");
    bool PictureInFolder = true;
    bool PrinterSetup_Auto = true;
    QString PWD;
    QString Title;
    QString Topic;

    qint64 Version() const { return mVersion; }
    const std::shared_ptr<ReportPreviewContainer>& PreviewContainer() const { return mPreviewContainer; }
    // The pages by number, 1 .. Page_Count.
    const std::map<qint64, std::shared_ptr<ReportPage>>& Pages() const { return mPageList; }

    // ---- build ------------------------------------------------------------------------------
    // Runs Build between Build_Start and Build_Stop, from an empty page list; Build_Stop runs
    // once on every path. A failure of the build is caught: the pages made so far stay and
    // the answer is failed with its message; a build ended by the cancel flag answers
    // cancelled.
    virtual ReportOutcome Execute();
    // The process-wide cancel flag the preview sets.
    virtual bool Cancelled() const;
    // The rows the build under way (or the last) has read from its source so far, for its
    // progress; 0 for a report that reads none.
    virtual qint64 RowsRead() const { return 0; }
    // The characters of the last build's texts that show as empty boxes (no installed font
    // has them), and their scripts, for the preview to tell once the build is done; a report
    // that does not count them answers 0.
    virtual qint64 GlyphsMissing() const { return 0; }
    virtual QStringList GlyphsMissingScripts() const { return {}; }

    virtual qint64 BrightNess() const { return mBrightNess; }
    virtual void setBrightNess(qint64 percent);

    // ---- pages and elements -----------------------------------------------------------------
    virtual void Page_AddNew();
    // n = -1 is the last page; numbers outside 1 .. Page_Count change nothing.
    virtual void Page_Delete(qint64 number);
    virtual std::shared_ptr<ReportPage> Page_Get(qint64 number) const;
    // Lets go of every page, the last first, yielding between pages: a large report about to
    // be dropped goes without one long pause. The report is left without pages.
    void Pages_Release();
    // The old page numbers in their new order, separated by the separator (blanks at the
    // end and one trailing separator ignored). Only an order naming every page exactly once
    // is taken; false (nothing changed) for any other.
    virtual bool Page_Reorder(const QString& order, const QString& separator);
    // Orientation 1 landscape, any other portrait; formats 3, 4, 5, 10, 20, 21, 22, any
    // other becomes 4.
    virtual void Page_Setup(qint64 orientation, qint64 paperFormat);
    virtual qint64 Get_PageOrientation() const { return mPageOrientation; }
    virtual qint64 Get_PaperFormat() const { return mPaperFormat; }
    virtual void Set_BorderWidth_Inch(double left, double right, double top, double bottom);
    virtual void Set_BorderWidth_MM(double left, double right, double top, double bottom);
    virtual void Set_BorderWidth_Pixel(double left, double right, double top, double bottom);

    virtual std::shared_ptr<PrintElement> Element_Find(const QString& name) const;
    virtual std::shared_ptr<PrintElement> Element_Find_Pos(double x, double y, qint64 page) const;
    virtual bool Report_HasRealPicture() const;

    virtual std::shared_ptr<NamedValues> List_Section() const { return mList_Section; }
    virtual void setList_Section(std::shared_ptr<NamedValues> sections) { mList_Section = std::move(sections); }

    // Recomputes the formula fields of a page; nothing here (the form report does it).
    virtual void FormulaFields_CalculateNew(qint64 page) {}

    // ---- export -----------------------------------------------------------------------------
    // Feeds the pages in ascending number to the filter. Null filter: done, nothing
    // happens. A stop asked by MessageReceiver_Export answers cancelled; a failure inside
    // ends the export without onEndDoc and answers failed.
    virtual ReportOutcome ExportTo(ReportExportFilter* filter, bool waitCursor);

    // ---- printing ---------------------------------------------------------------------------
    // Prints every page, or the one page, on the system printer, the dialog first when
    // asked: Print_Prepare, then Print_Run. A cancelled dialog answers cancelled; a page
    // number the report does not hold does nothing (done).
    virtual ReportOutcome Print_AllPages(bool showPrinterDialog);
    virtual ReportOutcome Print_Page(qint64 page, bool showPrinterDialog);
    // Readies job for every page (page 0) or the one page: the default printer, its paper
    // checked, the print dialog when asked, the dialog's page range taken. Done with
    // job.printer set when there is something to print; done without one when there is
    // nothing (no pages, a page the report does not hold); cancelled for a cancelled dialog;
    // failed for a file target that is a database the program has open, or no printer.
    ReportOutcome Print_Prepare(ReportPrintJob& job, qint64 page, bool showPrinterDialog);
    // Prints what Print_Prepare readied. MessageReceiver hears the start, each page and the
    // stop, and is asked between pages whether to stop (ReceiveProgressAbort): a stopped
    // print answers cancelled. A printer that writes a file writes it beside the target
    // (Utils::CreateTemporaryBeside); it replaces the target only when every page is in it
    // and the target is not, at that moment, a database the program has open. A stopped or
    // failed print removes it and leaves the old file as it was. A paper printer cannot take
    // back what was drawn: a stop there ends the job with the pages before it, and says so.
    virtual ReportOutcome Print_Run(ReportPrintJob& job);
    // Prints pages first .. last (report numbers) onto a print surface already opened: each
    // page scaled from element pixels to the surface's resolution, the copies the surface
    // asks for printed as whole runs (1, 2, 1, 2, ...). Failed when the surface fails.
    ReportOutcome printOnto(FTPrintSurface& surface, qint64 resolution, qint64 first, qint64 last);

    // ---- PDF ---------------------------------------------------------------------------------
    // No file (none): the export filter asks for one. The answer is the export's.
    virtual ReportOutcome PDF_Save_AllPages(const FolderItem& file, bool compress, bool launchAfterSaving,
                                            bool embedFonts, bool archive, bool waitCursor);
    // One file per page name in the folder; created/replaced (when not null) take the
    // names written.
    virtual ReportOutcome PDF_Save_ByPageFileName(const FolderItem& folder, bool compress, bool embedFonts,
                                                  bool ignoreSubFolders, QStringList* created,
                                                  QStringList* replaced, bool archive, bool waitCursor);
    // Page 0 writes every page; a page the report does not feed writes nothing.
    virtual ReportOutcome PDF_Save_Page(const FolderItem& file, bool compress, bool launchAfterSaving, qint64 page,
                                        bool embedFonts, bool waitCursor);

    // ---- form file ----------------------------------------------------------------------------
    // Writes the report as a form file (page 0: all pages). No file: done, nothing written.
    // Defined with the form file writer.
    ReportOutcome saveAsText(const FolderItem& file, qint64 page, bool complete);

    // ---- user inputs --------------------------------------------------------------------------
    // Whether any page holds a field the user may edit; kept until the pages change.
    virtual bool HasUserEditableElements();
    virtual bool Enable_UserEditable() const { return mUserEditable_Enabled; }
    virtual void setEnable_UserEditable(bool enabled);
    virtual bool HasUserChanged();
    // One entry per page with inputs, named by its number, holding the page's list; null
    // when there are none.
    virtual std::shared_ptr<NamedValues> UserInputs_Get();
    virtual void UserInputs_Load(const NamedValues* inputs);
    // Stores the inputs somewhere; nothing here (the form file report does it).
    virtual ReportOutcome UserInputs_Save(bool all) { return ReportOutcome::done(); }

protected:
    virtual void Build() {}
    virtual void EndCreate();
    virtual bool Page_HasRealPicture(qint64 number) const;
    virtual bool Print_Check() { return true; }
    virtual void UserInputs_Saved(bool keepNewPageMark);
    // Called whenever the pages change (added, deleted, reordered, dropped): forgets the
    // kept answer of HasUserEditableElements.
    void pagesChanged() { mHasUserEditableElements = -1; }

    bool mUserEditable_Enabled = false;
    qint64 mBrightNess = 100;
    qint64 mEditPageNumber = 0;
    qint64 mHasUserEditableElements = -1;
    qint64 mLastPage = 0;
    qint64 mPageOrientation = 2;
    qint64 mPaperFormat = 4;
    std::shared_ptr<NamedValues> mList_Section;
    std::map<qint64, std::shared_ptr<ReportPage>> mPageList;
    std::shared_ptr<ReportPreviewContainer> mPreviewContainer;

private:
    void Build_Start();
    void Build_Stop();
    ReportOutcome printPrepared(qint64 page, bool showPrinterDialog);

    qint64 mVersion = 1;
};
