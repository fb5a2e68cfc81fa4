#pragma once
// reportcli export-pdf: pages of report elements (RenderPage.h JSON, one file a page) exported
// through the PDF export filter, as the report document's PDF saving does.
//
//   reportcli export-pdf OUT PAGE.json [PAGE.json...] [--names A,B,A] [--embed] [--compress]
//                        [--metadata TEXT] [--no-subfolders]
//
// Without --names OUT is the PDF file; with it OUT is the folder and each page takes the
// name at its position as its file name. --metadata sets every page's metadata text and
// switches the metadata file on. Prints the outcome, the created and replaced names and the
// count of characters Windows-1252 could not hold.

#include <QStringList>

namespace RenderPageExport {
int exportPdf(const QStringList& args);
}
