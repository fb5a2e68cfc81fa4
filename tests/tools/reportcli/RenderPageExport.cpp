/*
 * Reads the page files named on the command line, builds each into a report page and sends them
 * together through one PDF export filter. All files are read before the filter is created, so an
 * unreadable one ends the run with nothing exported. The exit code is 2 for too few arguments, 0
 * when the filter reports done and 1 otherwise.
 */
#include "tests/tools/reportcli/RenderPageExport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>
#include <iostream>

#include "report/pages/ReportPage.h"
#include "report/pages/ReportExportWalk.h"
#include "report/pdfexport/PdfExportFilter.h"
#include "tests/tools/reportcli/RenderPageGroups.h"

namespace RenderPageExport {

int exportPdf(const QStringList& args) {
    // args[0] is not used here, args[1] is OUT, and at least one argument must follow.
    if (args.size() < 3) return 2;
    const QString out = args[1];
    QStringList names;
    QStringList pageFiles;
    bool embed = false, compress = false, subFolders = true, archive = false;
    QString metadata;
    for (qsizetype i = 2; i < args.size(); ++i) {
        // The value is taken with ++i so that the loop does not see it again as a page file.
        if (args[i] == "--names" && i + 1 < args.size()) names = args[++i].split(u',');
        else if (args[i] == "--metadata" && i + 1 < args.size()) {
            metadata = args[++i];
            archive = true;
        } else if (args[i] == "--embed") embed = true;
        else if (args[i] == "--compress") compress = true;
        else if (args[i] == "--no-subfolders") subFolders = false;
        else pageFiles << args[i];
    }
    std::vector<std::shared_ptr<ReportPage>> pages;
    for (qsizetype i = 0; i < pageFiles.size(); ++i) {
        QFile in(pageFiles[i]);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "reportcli: cannot read %s\n", qPrintable(pageFiles[i]));
            return 1;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
        RenderPageGroups::Built built = RenderPageGroups::build(doc.object());
        // Element errors are only printed; the page is exported with what could be built.
        for (const QString& e : built.errors) std::fprintf(stderr, "reportcli: %s\n", qPrintable(e));
        // With fewer names than pages, the later pages keep the file name they were built with.
        if (i < names.size()) built.page->FileName = names[i];
        built.page->PDF_XMLMetadata = metadata;
        pages.push_back(built.page);
    }
    PdfExportFilter filter(FolderItem::fromNative(QFileInfo(out).absoluteFilePath()));
    filter.PDF_ShowSaveDialog = false;
    filter.PDF_UsePageNameAsFileName = !names.isEmpty();
    filter.PDF_IncludeFontFile = embed;
    filter.PDF_Compress = compress;
    filter.PDF_IgnoreSubFolders = subFolders;
    filter.PDF_IsArchive = archive;
    ReportExportWalk::exportPages(pages, &filter);
    // Read after the export, since the filter gathers its outcome and name lists while the pages
    // pass through it.
    const ReportOutcome outcome = filter.Outcome();
    std::cout << (outcome.isDone() ? "done" : outcome.isCancelled() ? "cancelled" : "failed") << '\n';
    if (!outcome.message.isEmpty()) std::cout << "message: " << outcome.message.toStdString() << '\n';
    for (const QString& n : filter.PDF_FilenamesCreated()) std::cout << "created: " << n.toStdString() << '\n';
    for (const QString& n : filter.PDF_FileNamesReplaced()) std::cout << "replaced: " << n.toStdString() << '\n';
    std::cout << "lost: " << filter.LostCharacters() << '\n';
    return outcome.isDone() ? 0 : 1;
}

}  // namespace RenderPageExport
