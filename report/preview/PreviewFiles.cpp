#include "report/preview/PreviewFiles.h"

#include "report/elements/ReportUnits.h"
#include "report/util/ReportPaths.h"

namespace PreviewFiles {

QString pdfFileName(const QString& title) {
    QString stem = title;
    stem.replace(QLatin1Char(' '), QLatin1Char('_'));
    return ReportPaths::TrimFileName(stem) + QStringLiteral(".pdf");
}

QString textFileName(const QString& title) {
    QString stem = title;
    const qsizetype colon = stem.indexOf(QLatin1Char(':'));
    if (colon >= 0) stem[colon] = QLatin1Char('_');
    // The stem is cleaned before the extension joins it, so an empty title still ends in
    // the extension (a cleaned ".dvf" would lose its dot).
    return ReportPaths::TrimFileName(stem) + QLatin1Char('.') + ReportUnits::Extension_DVF();
}

FolderItem inDocuments(const QString& name) {
    const FolderItem documents = ReportPaths::FolderItem_Documents();
    return documents.isNone() ? FolderItem() : documents.child(name);
}

}  // namespace PreviewFiles
