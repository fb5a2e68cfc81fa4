#pragma once
// reportcli print-pdf: pages of report elements (RenderPage.h JSON, one file a page) made
// into a report, built with Execute (twice with --twice) and printed through Qt's printer
// into a PDF file, as the report prints on paper: full page, the printer's resolution, the
// copies the printer does not make itself printed as whole runs.
//
//   reportcli print-pdf OUT.pdf PAGE.json [PAGE.json...] [--copies N] [--twice]
//
// Prints the outcome, the report's page count and the print resolution afterwards.

#include <QStringList>

namespace RenderPagePrint {
int printPdf(const QStringList& args);
}
