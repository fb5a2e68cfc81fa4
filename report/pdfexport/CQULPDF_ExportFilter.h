#pragma once
// CQULPDF_ExportFilter: the export filter that writes a report as PDF, one file, or one file
// per page name into a folder. The report's ExportTo feeds it; the report's PDF operations
// create it, set its options, and read back the files written and the outcome.

#include <QString>
#include <QStringList>
#include <memory>

#include "report/document/ReportOutcome.h"
#include "report/elements/CQULExport_Filter.h"
#include "report/util/FolderItem.h"

class CQULPDF_File;

class CQULPDF_ExportFilter : public CQULExport_Filter {
public:
    // Single-file mode: the PDF to write (or the save dialog's suggestion); page-name mode:
    // the target folder.
    explicit CQULPDF_ExportFilter(const FolderItem& file);
    ~CQULPDF_ExportFilter() override;

    void onBeginDoc() override;
    bool onBeginPage(CQULPage* page) override;
    void onData(ReportItem* value, double x, double y) override;
    void onEndDoc() override;
    void onEndPage() override;
    void onText(CQULPrintElement* element, const QString& text, double x, double y, const CQULFont* font,
                double turn) override;
    bool IsPDFExport() const override { return true; }

    bool PDF_Compress = false;
    QString PDF_Creator;
    bool PDF_IgnoreSubFolders = true;
    bool PDF_IncludeFontFile = false;
    bool PDF_isArchiv = false;
    QString PDF_Keywords;
    bool PDF_LaunchFileAfterSaving = false;
    qint64 PDF_OnlyCurrentPage = 0;
    QString PDF_Producer;
    bool PDF_ShowSaveDialog = true;
    QString PDF_Subject;
    QString PDF_Title;
    bool PDF_UsePageNameAsFileName = false;
    QString PDF_XMLMetadata;

    const QStringList& PDF_FilenamesCreated() const { return esFileNamesCreate; }
    const QStringList& PDF_FileNamesReplaced() const { return esFileNamesReplaced; }

    // How the run ended: done, cancelled (a save dialog the user closed) or failed with the
    // message (a file that could not be written, a name leaving the folder, ...). Read after
    // onEndDoc.
    const ReportOutcome& Outcome() const { return eOutcome; }
    // Characters of texts that Windows-1252 could not hold, over the whole run.
    qint64 LostCharacters() const { return eiLostCharacters; }

protected:
    FolderItem efFile;
    QStringList esFileNamesCreate;
    QStringList esFileNamesReplaced;
    ReportOutcome eOutcome;
    qint64 eiLostCharacters = 0;
    std::unique_ptr<CQULPDF_File> ePDF;
};
