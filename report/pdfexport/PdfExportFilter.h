#pragma once
// PdfExportFilter: the export filter that writes a report as PDF, replaying every page
// and element it is fed on a PdfFile and saving at onEndDoc.
//
// Modes: single-file (one document, mTargetFile the target or the save dialog's suggestion) and
// page-name (PDF_UsePageNameAsFileName: mTargetFile is a folder and each page's FileName names its
// document). In page-name mode every name gets one document holding that name's pages in
// page order (names compared ignoring letter case); an unnamed page joins the document of the
// page before it, unnamed pages before the first named one join the first named document.
// Documents are written at onEndDoc in the order their names first came, each once, so each
// file enters the created or the replaced list once.
//
// Page file names are plain: at most folder\file; "/", "..", a leading "." and NUL become
// "_", and a target whose folder would lie outside mTargetFile (a link) is not written. The folder
// is made only after that check.
//
// Drawing: colours pass getPercentageColor with the element's brightness; groups and charts
// not at scale 100 become one picture at 288 dpi (the resolution and the element's place come
// back on every path); a rectangle without border and fill draws nothing. Failures of drawing
// pass to the caller; saving reports done, cancelled or failed (saveState, failureMessage).
// A run stopped on request (StopRequested at onEndDoc) saves nothing and answers cancelled:
// documents spool into a temporary beside their target, which goes with them.
// Characters that no installed font can show (drawn as empty boxes) are counted over the run
// (MissingCharacters) and named in the closing message.

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

#include "report/document/ReportOutcome.h"
#include "report/elements/ReportExportFilter.h"
#include "report/pdf/PdfLostText.h"
#include "report/util/FolderItem.h"

class AxisChart;
class HorizontalBarChart;
class CheckboxElement;
class ReportGroup;
class ImageElement;
class LineElement;
class OvalElement;
class PdfFile;
class RectangleElement;
class TriangleElement;

class PdfExportFilter : public ReportExportFilter {
public:
    enum class SaveState { Nothing, Done, Cancelled, Failed };

    explicit PdfExportFilter(const FolderItem& file);
    ~PdfExportFilter() override;
    PdfExportFilter(const PdfExportFilter&) = delete;
    PdfExportFilter& operator=(const PdfExportFilter&) = delete;

    // ---- options, set between construction and export -----------------------------------
    bool PDF_Compress = false;
    QString PDF_Creator;
    bool PDF_IgnoreSubFolders = true;
    bool PDF_IncludeFontFile = false;
    bool PDF_IsArchive = false;
    QString PDF_Keywords;
    bool PDF_LaunchFileAfterSaving = false;
    qint64 PDF_OnlyCurrentPage = 0;
    QString PDF_Producer;
    bool PDF_ShowSaveDialog = true;
    QString PDF_Subject;
    QString PDF_Title;
    bool PDF_UsePageNameAsFileName = false;
    QString PDF_XMLMetadata;

    // ---- the export protocol ---------------------------------------------------------------
    void onBeginDoc() override {}
    bool onBeginPage(ReportPage* page) override;
    void onData(ReportItem* value, double x, double y) override;
    void onEndDoc() override;
    void onEndPage() override {}
    void onText(PrintElement* element, const QString& text, double x, double y, const ReportFont* font,
                double turn) override;
    bool IsPDFExport() const override { return true; }

    // Names of the files written, as used (after the replacements), in the order written.
    const QStringList& PDF_FilenamesCreated() const { return mFileNamesCreate; }
    const QStringList& PDF_FileNamesReplaced() const { return mFileNamesReplaced; }
    // The metadata file of the document saved last.
    virtual void saveXMLMetaFile();

    // ---- what the run did -------------------------------------------------------------------
    SaveState saveState() const { return mSaveState; }
    QString failureMessage() const { return mFailure; }
    // How the run ended: done (also when nothing was to be saved), cancelled (a save dialog
    // the user closed) or failed with the message. Read after onEndDoc.
    ReportOutcome Outcome() const;
    // Characters of texts that no installed font could show, over the whole run.
    qint64 LostCharacters() const { return MissingCharacters(); }
    FolderItem file() const { return mTargetFile; }
    bool canAdd() const { return mCanAdd; }
    qint64 addedPageCount() const { return mAddedPageCount; }
    qint64 pageNumber() const { return mPageNumber; }
    // The document being filled, or null.
    PdfFile* document() const;
    qint64 MissingCharacters() const;
    // What the documents drew as boxes and which fonts they replaced, saved ones and open.
    PdfLostText LostText() const;
    qint64 RefusedPictures() const;

    // ---- helpers, public for their callers' tests ------------------------------------------
    static bool checkFontIsIn14(const QString& name);
    // The font file of that name: an absolute path as it stands, a plain name in one of the
    // font folders; none when it does not exist.
    static FolderItem getFontFile(const QString& fileName);
    static QString getAuthorName();
    QString getCreator() const;
    QString getProducer() const;
    // The page file name made plain: the folder part (empty for none) and the file part.
    struct PageTarget {
        QString folder;
        QString file;
        QString usedName() const { return folder.isEmpty() ? file : folder + u'\\' + file; }
    };
    static PageTarget plainPageTarget(const QString& fileName, bool ignoreSubFolders);
    // Why a file could not be written at that path, as the end of a sentence: the folder
    // missing or no folder, the permission refused, or the write itself failing.
    static QString saveFailureReason(const QString& target);

private:
    struct Document {
        QString name;                        // page-name mode: the first spelling met
        std::unique_ptr<PdfFile> pdf;
        QString keywords;
        QString metadata;
    };

    Document* documentNamed(const QString& name);
    // Page-name mode: the file a document goes to, its used name and folder; none, with the
    // failure noted, when the name or its folder cannot be used.
    FolderItem pageFileTarget(const Document& doc, QString& usedName, FolderItem& folder);
    void AddPage(ReportPage* page);
    void createPDF(Document& doc, qint64 width, qint64 height);
    void savePDF(Document& doc);
    void setPDFInfo(PdfFile& pdf, const Document& doc) const;
    void writeMetaFile(const FolderItem& folder, const QString& pdfName, const QString& metadata);
    void noteFailure(const QString& message);
    void showClosingMessage();

    void DrawChart(AxisChart& chart, double x, double y);
    void DrawChart_Bars_Horizontal(HorizontalBarChart& chart);
    void DrawCheckbox(CheckboxElement& box, double x, double y);
    void DrawGroup(ReportGroup& group, double x, double y);
    void DrawImage(ImageElement& image, double x, double y);
    void DrawLine(LineElement& line, double x, double y);
    void DrawOval(OvalElement& oval, double x, double y);
    void DrawRectangle(RectangleElement& rectangle, double x, double y);
    void DrawTriangle(TriangleElement& triangle, double x, double y);

    bool mCanAdd = true;
    FolderItem mTargetFile;
    qint64 mAddedPageCount = 0;
    qint64 mPageNumber = 0;
    QStringList mFileNamesCreate;
    QStringList mFileNamesReplaced;
    // The documents of the run in the order they were opened; the current one receives
    // drawing. Single-file mode has at most one.
    std::vector<std::unique_ptr<Document>> mDocuments;
    Document* mCurrent = nullptr;
    // Documents already written, for the counts.
    PdfLostText mSavedLost;
    qint64 mSavedRefused = 0;
    // The document saved last (its metadata file follows it).
    QString mLastName;
    FolderItem mLastFolder;
    QString mLastMetadata;
    SaveState mSaveState = SaveState::Nothing;
    QString mFailure;
};
