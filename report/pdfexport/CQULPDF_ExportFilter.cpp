/*
 * Answers the report's export calls without output: it declines each page, ignores data and text,
 * and sets a failed outcome at the document's end.
 */
#include "report/pdfexport/CQULPDF_ExportFilter.h"

#include "report/pdf/CQULPDF_File.h"

// Placeholder bodies until the writer lands: nothing is written and the run fails.
CQULPDF_ExportFilter::CQULPDF_ExportFilter(const FolderItem& file) : efFile(file) {}
// Defined here because ePDF needs the complete CQULPDF_File to delete it.
CQULPDF_ExportFilter::~CQULPDF_ExportFilter() = default;
void CQULPDF_ExportFilter::onBeginDoc() {}
bool CQULPDF_ExportFilter::onBeginPage(CQULPage*) { return false; }
void CQULPDF_ExportFilter::onData(ReportItem*, double, double) {}
void CQULPDF_ExportFilter::onEndDoc() { eOutcome = ReportOutcome::failed(QStringLiteral("PDF export not available")); }
void CQULPDF_ExportFilter::onEndPage() {}
void CQULPDF_ExportFilter::onText(CQULPrintElement*, const QString&, double, double, const CQULFont*, double) {}
