/*
 * Runs the print preview from the command line, either hidden, reporting its state and what came
 * of printing and saving, or as a window to use. Both commands first check that the source can be
 * made into a report, then create a PreviewWindow, whose callbacks supply the caption and the
 * report. The hidden run has to let the event loop deliver the build before it sets zoom and page,
 * because all it prints and writes afterwards is read from the preview. Meanwhile a CliUi answers
 * the printer dialog and messages through the shared UiService instance.
 */
#include "tests/tools/reportcli/PreviewCli.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QUrl>
#include <cstdio>
#include <iostream>

#include "platform/EdgeLocks.h"
#include "platform/SystemLauncher.h"
#include "platform/UiService.h"
#include "report/controls/ReportDropDown.h"
#include "report/document/ReportDocument.h"
#include "report/elements/PrintGlobals.h"
#include "report/forms/FormFileReport.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageSwitch.h"
#include "report/preview/PrintPreview.h"
#include "report/util/FolderItem.h"
#include "tests/support/PreviewTablePages.h"

namespace PreviewCli {

namespace {

// Returns 2, the exit code for misuse, so that callers can return the call itself; failures with a
// well-formed command line give 1.
int previewUsage() {
    std::fprintf(stderr,
                 "usage: reportcli preview SOURCE OUT.png [--page N] [--zoom CAPTION] [--size WxH] [--canvas]\n"
                 "                 [--print-all OUT.pdf] [--print-page N OUT.pdf] [--save-pdf OUT.pdf] [--save-form OUT.dvf]\n"
                 "                 [--launch]   (a saved PDF is \"opened\": its path is written as launch: PATH)\n"
                 "       reportcli show SOURCE [--rows N]\n"
                 "SOURCE: table:N (N table pages) or a report form file (.dvf)\n");
    return 2;
}

// The questions of a run from the command line: the printer dialog prints into a PDF file,
// messages go to standard error, every other question is answered as the real windows would.
class CliUi : public QtUiService {
public:
    // Set before each print. While it is empty, printDialog answers false and leaves the printer
    // untouched.
    QString pdfTarget;
    int messages = 0;
    bool printDialog(QWidget*, QPrinter* printer) override {
        if (pdfTarget.isEmpty()) return false;
        // Set explicitly, so that a target without the .pdf suffix is written as PDF too.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfTarget);
        return true;
    }
    int messageBox(QWidget*, const MessageBoxRequest& request) override {
        ++messages;
        std::fprintf(stderr, "reportcli: message: %s %s\n", qPrintable(request.text), qPrintable(request.explanation));
        return 0;
    }
};

// The report a source names, not built yet; null for an unknown source or a form that was
// refused (`why` then says why, when the form did).
std::shared_ptr<ReportDocument> reportOf(const QString& source, int rows, QString* why = nullptr) {
    if (source.startsWith(QLatin1String("table:"))) {
        bool ok = false;
        // Skips the six characters of the prefix: "table:25" leaves "25".
        const qint64 pages = source.mid(6).toLongLong(&ok);
        // Zero pages are accepted. -1, 1000001 or "abc" give null with why untouched, so
        // isReportSource falls back to its general message.
        if (!ok || pages < 0 || pages > 1000000) return nullptr;
        return std::make_shared<PreviewTablePages>(pages, rows);
    }
    if (!FormFileReport::FileIsReportFile(source)) return nullptr;
    auto form = std::make_shared<FormFileReport>();
    if (!form->Load(source)) {
        if (why) *why = form->LoadError();
        return nullptr;
    }
    return form;
}

// Whether the source names a report; says why not on standard error.
bool isReportSource(const QString& source) {
    QString why;
    // The report is made only to see whether it can be and is dropped at once; OnReportBuild makes
    // its own later. The 4 rows do not matter here.
    if (reportOf(source, 4, &why)) return true;
    if (why.isEmpty()) std::fprintf(stderr, "reportcli: %s is no report source\n", qPrintable(source));
    else std::fprintf(stderr, "reportcli: %s\n", qPrintable(why));
    return false;
}

// For a form only the last suffix goes: "a.b.dvf" is captioned "a.b".
QString captionOf(const QString& source) {
    return source.startsWith(QLatin1String("table:")) ? QStringLiteral("Kunden: Übersicht")
                                                      : QFileInfo(source).completeBaseName();
}

// A window as the print window holds the preview: 847 x 535, the preview on all four edges.
struct PreviewWindow {
    QWidget window;
    PrintPreview* preview;
    // Counts the calls of OnReportBuild, even those that return null; preview waits for the first.
    int builds = 0;
    PreviewWindow(const QString& source, int rows) {
        window.resize(847, 535);
        window.setWindowTitle(QStringLiteral("Print preview"));
        preview = new PrintPreview(&window);
        preview->setGeometry(0, 0, 847, 535);
        auto* edges = new EdgeLocks(&window);
        edges->lock(preview, true, true, true, true);
        const QString caption = captionOf(source);
        // Both callbacks capture this, so the struct has to stay where it was constructed.
        // Clearing first keeps a repeated Open from listing the report twice.
        preview->Open = [this, caption] {
            preview->Choice_ClearReports();
            preview->Choice_Append(caption, caption);
        };
        preview->OnReportBuild = [this, source, rows](const QString&) {
            ++builds;
            return reportOf(source, rows);
        };
    }
};

void printOutcome(const char* what, const ReportOutcome& outcome) {
    std::cout << what << ": " << (outcome.isDone() ? "done" : outcome.isCancelled() ? "cancelled" : "failed");
    if (!outcome.message.isEmpty()) std::cout << " (" << outcome.message.toStdString() << ")";
    std::cout << '\n';
}

}  // namespace

int preview(const QStringList& args) {
    // args[0] is the command itself, so source and output file make three.
    if (args.size() < 3) return previewUsage();
    const QString source = args[1];
    const QString out = args[2];
    qint64 page = 1;
    QString zoom = QStringLiteral("100 %");
    QSize size(847, 535);
    bool canvas = false;
    bool launch = false;
    QString printAll, printPageOut, savePdf, saveForm;
    qint64 printPage = 0;
    for (qsizetype i = 3; i < args.size(); ++i) {
        const QString& a = args[i];
        // Guards each step to the next argument: an option that lacks its value matches no branch
        // and ends in the usage text. --print-page takes two values and checks for both. --size
        // wants exactly one x, so "800x600" gives 800 and 600, and i moves on only after both
        // halves are read.
        const bool more = i + 1 < args.size();
        if (a == "--page" && more) page = args[++i].toLongLong();
        else if (a == "--zoom" && more) zoom = args[++i];
        else if (a == "--size" && more && args[i + 1].count('x') == 1)
            size = QSize(args[i + 1].section('x', 0, 0).toInt(), args[i + 1].section('x', 1, 1).toInt()), ++i;
        else if (a == "--canvas") canvas = true;
        else if (a == "--print-all" && more) printAll = args[++i];
        else if (a == "--print-page" && i + 2 < args.size()) printPage = args[++i].toLongLong(), printPageOut = args[++i];
        else if (a == "--save-pdf" && more) savePdf = args[++i];
        else if (a == "--save-form" && more) saveForm = args[++i];
        else if (a == "--launch") launch = true;
        else return previewUsage();
    }
    // Refused before a window exists, with the reason already on standard error.
    if (!isReportSource(source)) return 1;
    CliUi ui;
    // The shared instance now points to a local, so every return from here on must reset it first.
    UiService::setInstance(&ui);
    PreviewWindow host(source, 4);
    host.window.resize(size);
    // Set before show(), so that the window gets its show and layout events without appearing on
    // the screen.
    host.window.setAttribute(Qt::WA_DontShowOnScreen);
    host.window.show();
    PrintPreview& p = *host.preview;
    // Wait for the build to be delivered.
    while (host.builds == 0 || p.mFillReport || p.mBuildTimer) QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (p.ZoomList()->Data_PosOfCaption(zoom, false) < 0) {
        std::fprintf(stderr, "reportcli: no zoom \"%s\"\n", qPrintable(zoom));
        UiService::setInstance(nullptr);
        return 2;
    }
    // Zoom and page are set first and pending events handled, so that the values printed below
    // describe the page asked for.
    p.Zoom_Preview(zoom, true);
    p.GoTo_Page(page, true);
    QApplication::processEvents();
    std::cout << "pages: " << (p.Report() ? p.Report()->Page_Count : 0) << '\n';
    std::cout << "page: " << p.CurrentPage << '\n';
    std::cout << "switch: " << p.PageSwitch()->caption().toStdString() << '\n';
    std::cout << "zoom: " << p.ZoomList()->Data_Caption(-1).toStdString() << ' ' << p.mScaleFactor << '\n';
    std::cout << "picture: " << p.mPreviewPicture.width() << 'x' << p.mPreviewPicture.height() << '\n';
    std::cout << "buffer: " << p.mBufferImage.width() << 'x' << p.mBufferImage.height() << '\n';
    const QPoint at = p.PagePosition();
    std::cout << "position: " << at.x() << ',' << at.y() << '\n';
    int code = 0;
    QImage image;
    if (canvas) {
        image = QImage(p.PageCanvas()->size(), QImage::Format_ARGB32_Premultiplied);
        // Whatever drawIntoPreview leaves unpainted shows black in the file.
        image.fill(Qt::black);
        QPainter g(&image);
        p.drawIntoPreview(g);
    } else {
        image = p.mBufferImage;
    }
    // Only remembered, not returned, so the prints and saves below still run. Their outcomes are
    // printed and do not change the exit code.
    if (image.isNull() || !image.save(out)) {
        std::fprintf(stderr, "reportcli: cannot write %s\n", qPrintable(out));
        code = 1;
    }
    if (!printAll.isEmpty()) {
        ui.pdfTarget = printAll;
        printOutcome("print-all", p.Print_AllPages(true));
    }
    if (!printPageOut.isEmpty()) {
        ui.pdfTarget = printPageOut;
        // Print_CurrentPage takes no page number, so the preview has to turn to the page first.
        p.GoTo_Page(printPage, true);
        printOutcome("print-page", p.Print_CurrentPage(true));
    }
    if (launch) {
        // Has to precede the PDF save. The opener writes the path and answers true instead of
        // starting a viewer.
        p.PDF_LaunchFileAfterSaving = true;
        SystemLauncher::setOpener([](const QUrl& url) {
            std::cout << "launch: " << url.toLocalFile().toStdString() << '\n';
            return true;
        });
    }
    if (!savePdf.isEmpty()) {
        p.setPDF_File(FolderItem::fromNative(QFileInfo(savePdf).absoluteFilePath()));
        printOutcome("save-pdf", p.PDF_Save_AllPages());
    }
    if (!saveForm.isEmpty()) {
        p.setText_File(FolderItem::fromNative(QFileInfo(saveForm).absoluteFilePath()));
        printOutcome("save-form", p.SaveAsText_All());
    }
    std::cout << "messages: " << ui.messages << '\n';
    // Undoes both process-wide settings before ui goes out of scope.
    SystemLauncher::setOpener({});
    UiService::setInstance(nullptr);
    return code;
}

// Installs no CliUi, so dialogs and messages go to whatever UiService is in place.
int show(const QStringList& args) {
    if (args.size() < 2) return previewUsage();
    int rows = 30;
    for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == "--rows") rows = args[i + 1].toInt();
        else return previewUsage();
    }
    if (!isReportSource(args[1])) return 1;
    PreviewWindow host(args[1], rows);
    host.window.show();
    // Blocks until the application quits, which keeps host and its window alive meanwhile.
    return QApplication::exec();
}

}  // namespace PreviewCli
