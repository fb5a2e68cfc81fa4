#pragma once
// reportcli preview and show: the print preview on a report, from the command line.
//
//   reportcli preview SOURCE OUT.png [--page N] [--zoom CAPTION] [--size WxH] [--canvas]
//             [--print-all OUT.pdf] [--print-page N OUT.pdf] [--save-pdf OUT.pdf] [--save-form OUT.dvf]
//   reportcli show SOURCE [--rows N]
//
// SOURCE is "table:N" (N pages of a table report) or a report form file. preview builds the
// report in a preview window (not shown on screen), turns to page N at the zoom and writes the
// page as shown at that zoom (with --canvas: the page canvas as painted); then prints through
// the preview (the printer dialog answered with a PDF printer) and saves, printing what came
// of each. show opens the window for a person to use.

#include <QStringList>

namespace PreviewCli {
int preview(const QStringList& args);
int show(const QStringList& args);
}  // namespace PreviewCli
