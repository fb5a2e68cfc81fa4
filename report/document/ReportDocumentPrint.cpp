// Printing a report on the system printer: the pages drawn at the printer's resolution, once
// each, then sent once per copy the program must make (the printer's own copies are not
// drawn again). The print resolution comes back on every path.

#include "report/document/ReportDocument.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <vector>

#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTPrinting.h"
#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"
#include "report/controls/ReportHost.h"
#include "report/controls/ReportInterfaces.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportPage.h"

namespace {

// The reference length of each paper format: the printer's paper matches when its width
// or height has it (A5 is checked by its short side).
qint64 paperReferenceLength(qint64 format) {
    switch (format) {
    case 3: return 1191;
    case 4: return 842;
    case 5: return 420;
    case 10: return 792;
    case 20: return 649;
    case 21: return 624;
    case 22: return 459;
    default: return 0;
    }
}

}  // namespace

ReportOutcome ReportDocument::printOnto(FTPrintSurface& surface, qint64 resolution, qint64 first, qint64 last) {
    const DpiScope dpi(resolution);
    if (ReportHost* app = ReportHost::App())
        app->Log(QStringLiteral("Print DPI: ") + QString::number(resolution), false);
    // A few pages are drawn once and the drawings reused for every copy; a longer run is
    // drawn page by page (again for each copy), so its drawings never pile up in memory.
    constexpr qint64 kKeptDrawings = 16;
    const qint64 copies = std::max<qint64>(1, surface.Copies());
    const bool keep = copies > 1 && last - first + 1 <= kKeptDrawings;
    std::vector<std::shared_ptr<Group2D>> drawings;
    if (keep) {
        for (qint64 n = first; n <= last; ++n) {
            if (MessageReceiver) MessageReceiver->ReceiveProgressUpdate(n);
            if (const std::shared_ptr<ReportPage> page = Page_Get(n)) drawings.push_back(page->GetDrawPageObject(false));
        }
    }
    bool firstSheet = true;
    auto drawSheet = [&](const std::shared_ptr<Group2D>& drawing) {
        if (!firstSheet && !surface.NextPage()) return false;
        firstSheet = false;
        if (drawing) ShapeRenderer::draw(surface.graphics().painter(), *drawing);
        return true;
    };
    const ReportOutcome refused = ReportOutcome::failed(QStringLiteral("The printer did not take the next page."));
    for (qint64 copy = 1; copy <= copies; ++copy) {
        if (keep) {
            for (const std::shared_ptr<Group2D>& drawing : drawings)
                if (!drawSheet(drawing)) return refused;
            continue;
        }
        for (qint64 n = first; n <= last; ++n) {
            if (copy == 1 && MessageReceiver) MessageReceiver->ReceiveProgressUpdate(n);
            const std::shared_ptr<ReportPage> page = Page_Get(n);
            if (!page) continue;
            if (!drawSheet(page->GetDrawPageObject(false))) return refused;
        }
    }
    return ReportOutcome::done();
}

ReportOutcome ReportDocument::printPages(qint64 first, qint64 last, bool showPrinterDialog, qint64 announced) {
    try {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        QPrinter printer(QPrinter::HighResolution);
        if (!info.isNull()) printer.setPrinterName(info.printerName());
        // The drawing places elements from the paper's corner, not the printable area's.
        printer.setFullPage(true);
        printer.setPageOrientation(mPageOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        const qint64 reference = paperReferenceLength(mPaperFormat);
        if (!info.isNull() && reference > 0) {
            const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Point);
            if (qRound64(paper.width()) != reference && qRound64(paper.height()) != reference)
                UiService::instance().pageSetupDialog(nullptr, &printer);
        }
        if (showPrinterDialog) {
            printer.setFromTo(1, int(std::max<qint64>(Page_Count, 1)));
            if (!UiService::instance().printDialog(nullptr, &printer)) return ReportOutcome::cancelled();
            // Printed into a file, the dialog's file is a target as a saved PDF's is.
            if (printer.outputFormat() == QPrinter::PdfFormat)
                if (const QString refusal = OpenDatabases::WriteRefusal(printer.outputFileName()); !refusal.isEmpty())
                    return ReportOutcome::failed(refusal);
            if (first != last && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
                first = std::min(std::max<qint64>(1, printer.fromPage()), Page_Count);
                last = std::min<qint64>(Page_Count, printer.toPage());
            }
        }
        if (info.isNull() && printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty())
            return ReportOutcome::failed(QStringLiteral("No printer is set up."));
        FTQPrinterSurface surface(printer);
        if (!surface.begin()) return ReportOutcome::failed(QStringLiteral("The printer could not be opened."));
        if (MessageReceiver) MessageReceiver->ReceiveProgressStart(QStringLiteral("Print..."), announced);
        const qint64 resolution = printerSetupOf(printer).HorizontalResolution;
        ReportOutcome outcome = printOnto(surface, resolution, first, last);
        if (!surface.end() && outcome.isDone())
            outcome = ReportOutcome::failed(QStringLiteral("The printer reported a failure."));
        if (MessageReceiver) MessageReceiver->ReceiveProgressStop();
        return outcome;
    } catch (...) {
        ReportHost::LogFailure(announced < 0 ? QStringLiteral("ReportDocument.printPage") : QStringLiteral("ReportDocument.Print_AllPages"));
        return ReportOutcome::failedBy(std::current_exception());
    }
}

ReportOutcome ReportDocument::Print_AllPages(bool showPrinterDialog) {
    if (!Print_Check() || Page_Count < 1) return ReportOutcome::done();
    return printPages(1, Page_Count, showPrinterDialog, Page_Count);
}

ReportOutcome ReportDocument::Print_Page(qint64 page, bool showPrinterDialog) {
    if (!Print_Check() || !Page_Get(page)) return ReportOutcome::done();
    return printPages(page, page, showPrinterDialog, -1);
}
