/*
 * Builds a report from JSON page files and prints it to a PDF through QPrinter, then reports the
 * outcome on stdout. All files are read before Execute runs, so an unreadable one stops the
 * command before the printer is set up. PrintedPagesReport feeds the prepared pages into the
 * normal build, and printOnto runs between the surface's begin and end.
 */
#include "tests/tools/reportcli/RenderPagePrint.h"

#include <QFile>
#include <QJsonDocument>
#include <QPrinter>
#include <cstdio>
#include <iostream>

#include "formattedtext/FTPrinting.h"
#include "report/document/ReportDocument.h"
#include "report/elements/PrintGlobals.h"
#include "report/pages/ReportPage.h"
#include "tests/tools/reportcli/RenderPageGroups.h"

namespace {

// A report whose build hands over pages made beforehand.
class PrintedPagesReport : public ReportDocument {
public:
    std::vector<std::shared_ptr<ReportPage>> made;

protected:
    // Page_AddNew goes first for each page, then Page_Last is pointed at the prepared one. The
    // list is not consumed, so a second Execute hands over the same pages.
    void Build() override {
        for (const std::shared_ptr<ReportPage>& page : made) {
            Page_AddNew();
            Page_Last = page;
        }
    }
};

}  // namespace

namespace RenderPagePrint {

int printPdf(const QStringList& args) {
    if (args.size() < 3) return 2;
    const QString out = args[1];
    int copies = 1;
    bool twice = false;
    PrintedPagesReport report;
    for (qsizetype i = 2; i < args.size(); ++i) {
        if (args[i] == "--copies" && i + 1 < args.size()) {
            copies = args[++i].toInt();
            continue;
        }
        if (args[i] == "--twice") {
            twice = true;
            continue;
        }
        QFile in(args[i]);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "reportcli: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        RenderPageGroups::Built built = RenderPageGroups::build(QJsonDocument::fromJson(in.readAll()).object());
        // Element errors are only written out: the page is printed with what could be built, and
        // the exit code does not change.
        for (const QString& e : built.errors) std::fprintf(stderr, "reportcli: %s\n", qPrintable(e));
        report.made.push_back(built.page);
    }
    report.Execute();
    if (twice) report.Execute();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    printer.setFullPage(true);
    printer.setCopyCount(copies);
    FTQPrinterSurface surface(printer);
    // Starts as a failure so that a begin that answers false is reported without a branch of its
    // own.
    ReportOutcome outcome = ReportOutcome::failed(QStringLiteral("cannot open the printer"));
    if (surface.begin()) {
        outcome = report.printOnto(surface, printerSetupOf(printer).HorizontalResolution, 1, report.Page_Count);
        // A failing end replaces only a done outcome; a cancelled or failed one keeps its own
        // message.
        if (!surface.end() && outcome.isDone()) outcome = ReportOutcome::failed(QStringLiteral("the printer failed"));
    }
    std::cout << (outcome.isDone() ? "done" : outcome.isCancelled() ? "cancelled" : "failed") << '\n';
    if (!outcome.message.isEmpty()) std::cout << "message: " << outcome.message.toStdString() << '\n';
    std::cout << "pages: " << report.Page_Count << '\n';
    std::cout << "dpi: " << PrintGlobals::instance().mPrintDpi << '\n';
    return outcome.isDone() ? 0 : 1;
}

}  // namespace RenderPagePrint
