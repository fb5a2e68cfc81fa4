#pragma once
// A print between its dialog and its pages: ReportDocument::Print_Prepare fills it (the
// printer as the dialog left it, the pages to print), ReportDocument::Print_Run prints it.
// Kept apart so that a caller can let the event loop turn while the pages go out (the
// preview does) without the printer's dialogs on that stretch.

#include <QtGlobal>
#include <memory>

class QPrinter;

struct ReportPrintJob {
    ReportPrintJob();
    ~ReportPrintJob();
    ReportPrintJob(const ReportPrintJob&) = delete;
    ReportPrintJob& operator=(const ReportPrintJob&) = delete;

    // Null while there is nothing to print (no page, a cancelled dialog, a refusal).
    std::unique_ptr<QPrinter> printer;
    qint64 first = 0;
    qint64 last = 0;
    // The total the progress is told at the start: the report's page count for every page,
    // -1 for one page.
    qint64 announced = -1;
};
