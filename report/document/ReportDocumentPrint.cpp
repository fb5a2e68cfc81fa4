// Printing a report on the system printer: the pages drawn at the printer's resolution, once
// each, then sent once per copy the program must make (the printer's own copies are not
// drawn again). The print resolution comes back on every path.
//
// Two steps: Print_Prepare asks (the paper, the print dialog) and checks the target;
// Print_Run draws, asking the receiver between sheets whether to stop, which is also where
// a caller's event loop may turn. A printer that writes a file writes it beside the target
// (PrintFileAside) and puts it in place at the end, after the held-file check again: the old
// file stays whole until then, and whole when the print stops or fails.

#include "report/document/ReportDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <vector>

#include "app/util/TemporaryFiles.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTPrinting.h"
#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"
#include "report/controls/ReportHost.h"
#include "report/controls/ReportInterfaces.h"
#include "report/document/ReportPrintJob.h"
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

// Where a printer's file ends up: the file its name leads to through links, as a file
// opened for writing there would be.
QString printFileTarget(const QString& named) {
    QFileInfo file(named);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth) file.setFile(file.symLinkTarget());
    return file.isSymLink() ? named : file.absoluteFilePath();
}

// A printer that writes a file writes it under a temporary name beside its target, for the
// life of this object; putInPlace renames it over the target, and anything else removes it.
// A paper printer (no file named) is left alone.
class PrintFileAside {
public:
    explicit PrintFileAside(QPrinter& printer) : mNamed(printer.outputFileName()) {
        if (mNamed.isEmpty()) return;
        mTarget = printFileTarget(mNamed);
        QString why;
        mTemporary = Utils::CreateTemporaryBeside(mTarget, why);
        if (mTemporary.isEmpty()) {
            mRefusal = QStringLiteral("The file %1 could not be written: %2. Nothing was printed, and the file is "
                                      "as it was.")
                           .arg(QDir::toNativeSeparators(mNamed), why);
            return;
        }
        Utils::NoteTemporary(mTemporary);
        printer.setOutputFileName(mTemporary);
    }
    ~PrintFileAside() {
        if (mTemporary.isEmpty()) return;
        QFile::remove(mTemporary);
        Utils::ForgetTemporary(mTemporary);
    }
    PrintFileAside(const PrintFileAside&) = delete;
    PrintFileAside& operator=(const PrintFileAside&) = delete;

    bool writesFile() const { return !mNamed.isEmpty(); }
    // A failure of the print itself, told with what became of the file.
    ReportOutcome failed(const QString& text) const {
        if (!writesFile()) return ReportOutcome::failed(text);
        return ReportOutcome::failed(text + QStringLiteral(" Nothing was written to %1; it is as it was.")
                                                .arg(QDir::toNativeSeparators(mNamed)));
    }
    // Why the file cannot be written at all; empty when it can.
    QString refusal() const { return mRefusal; }

    // Replaces the target with what was printed, unless the target became a database the
    // program holds while the pages were drawn (or the rename fails): then the old file
    // stays and the outcome says why.
    ReportOutcome putInPlace() {
        if (mTemporary.isEmpty()) return ReportOutcome::done();
        for (const QString& name : {mNamed, mTarget})
            if (const QString refusal = OpenDatabases::WriteRefusal(name); !refusal.isEmpty())
                return ReportOutcome::failed(refusal);
        if (QString why; !Utils::ReplaceWith(mTemporary, mTarget, why))
            return ReportOutcome::failed(QStringLiteral("The printed file could not take the place of %1: %2. The old "
                                                        "file is as it was.")
                                             .arg(QDir::toNativeSeparators(mNamed), why));
        Utils::ForgetTemporary(mTemporary);
        mTemporary.clear();
        return ReportOutcome::done();
    }

private:
    QString mNamed;       // the file the dialog named
    QString mTarget;      // where it leads
    QString mTemporary;   // what the printer writes meanwhile
    QString mRefusal;
};

}  // namespace

ReportPrintJob::ReportPrintJob() = default;
ReportPrintJob::~ReportPrintJob() = default;

ReportOutcome ReportDocument::printOnto(FTPrintSurface& surface, qint64 resolution, qint64 first, qint64 last) {
    const DpiScope dpi(resolution);
    if (ReportHost* app = ReportHost::App())
        app->Log(QStringLiteral("Print DPI: ") + QString::number(resolution), false);
    // Asked after every sheet: a long print stops within a page of the request.
    auto stopAsked = [this] { return MessageReceiver && MessageReceiver->ReceiveProgressAbort(); };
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
            if (stopAsked()) return ReportOutcome::cancelled();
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
            for (const std::shared_ptr<Group2D>& drawing : drawings) {
                if (!drawSheet(drawing)) return refused;
                if (stopAsked()) return ReportOutcome::cancelled();
            }
            continue;
        }
        for (qint64 n = first; n <= last; ++n) {
            if (copy == 1 && MessageReceiver) MessageReceiver->ReceiveProgressUpdate(n);
            const std::shared_ptr<ReportPage> page = Page_Get(n);
            if (page && !drawSheet(page->GetDrawPageObject(false))) return refused;
            if (stopAsked()) return ReportOutcome::cancelled();
        }
    }
    return ReportOutcome::done();
}

ReportOutcome ReportDocument::Print_Prepare(ReportPrintJob& job, qint64 page, bool showPrinterDialog) {
    job.printer.reset();
    try {
        if (!Print_Check()) return ReportOutcome::done();
        if (page == 0 ? Page_Count < 1 : !Page_Get(page)) return ReportOutcome::done();
        qint64 first = page == 0 ? 1 : page;
        qint64 last = page == 0 ? Page_Count : page;
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!info.isNull()) printer->setPrinterName(info.printerName());
        // The drawing places elements from the paper's corner, not the printable area's.
        printer->setFullPage(true);
        printer->setPageOrientation(mPageOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        const qint64 reference = paperReferenceLength(mPaperFormat);
        if (!info.isNull() && reference > 0) {
            const QSizeF paper = printer->pageLayout().pageSize().size(QPageSize::Point);
            if (qRound64(paper.width()) != reference && qRound64(paper.height()) != reference)
                UiService::instance().pageSetupDialog(nullptr, printer.get());
        }
        if (showPrinterDialog) {
            printer->setFromTo(1, int(std::max<qint64>(Page_Count, 1)));
            if (!UiService::instance().printDialog(nullptr, printer.get())) return ReportOutcome::cancelled();
            if (first != last && printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
                first = std::min(std::max<qint64>(1, printer->fromPage()), Page_Count);
                last = std::min<qint64>(Page_Count, printer->toPage());
            }
        }
        // Printed into a file, the dialog's file is a target as a saved PDF's is.
        if (!printer->outputFileName().isEmpty())
            if (const QString refusal = OpenDatabases::WriteRefusal(printer->outputFileName()); !refusal.isEmpty())
                return ReportOutcome::failed(refusal);
        if (info.isNull() && printer->outputFormat() == QPrinter::NativeFormat && printer->printerName().isEmpty())
            return ReportOutcome::failed(QStringLiteral("No printer is set up."));
        job.printer = std::move(printer);
        job.first = first;
        job.last = last;
        job.announced = page == 0 ? Page_Count : -1;
        return ReportOutcome::done();
    } catch (...) {
        ReportHost::LogFailure(QStringLiteral("ReportDocument.Print_Prepare"));
        return ReportOutcome::failedBy(std::current_exception());
    }
}

ReportOutcome ReportDocument::Print_Run(ReportPrintJob& job) {
    if (!job.printer) return ReportOutcome::done();
    try {
        QPrinter& printer = *job.printer;
        // Declared before the surface: the surface ends the job before the file goes.
        PrintFileAside aside(printer);
        if (!aside.refusal().isEmpty()) return ReportOutcome::failed(aside.refusal());
        FTQPrinterSurface surface(printer);
        if (!surface.begin()) return aside.failed(QStringLiteral("The printer could not be opened."));
        if (MessageReceiver) MessageReceiver->ReceiveProgressStart(QStringLiteral("Print..."), job.announced);
        const qint64 resolution = printerSetupOf(printer).HorizontalResolution;
        ReportOutcome outcome = printOnto(surface, resolution, job.first, job.last);
        // A paper job whose engine cannot withdraw it goes out with the pages drawn so far.
        if (outcome.isCancelled() && !aside.writesFile() && !printer.abort())
            outcome = ReportOutcome::cancelled(QStringLiteral("Printing was stopped. The pages printed before the "
                                                              "stop were sent to the printer; the rest were not."));
        if (!surface.end() && outcome.isDone())
            outcome = ReportOutcome::failed(QStringLiteral("The printer reported a failure."));
        if (outcome.isFailed()) outcome = aside.failed(outcome.message);
        if (outcome.isDone()) outcome = aside.putInPlace();
        if (MessageReceiver) MessageReceiver->ReceiveProgressStop();
        return outcome;
    } catch (...) {
        ReportHost::LogFailure(job.announced < 0 ? QStringLiteral("ReportDocument.printPage")
                                                 : QStringLiteral("ReportDocument.Print_AllPages"));
        return ReportOutcome::failedBy(std::current_exception());
    }
}

ReportOutcome ReportDocument::printPrepared(qint64 page, bool showPrinterDialog) {
    ReportPrintJob job;
    const ReportOutcome prepared = Print_Prepare(job, page, showPrinterDialog);
    if (!prepared.isDone() || !job.printer) return prepared;
    return Print_Run(job);
}

ReportOutcome ReportDocument::Print_AllPages(bool showPrinterDialog) { return printPrepared(0, showPrinterDialog); }

ReportOutcome ReportDocument::Print_Page(qint64 page, bool showPrinterDialog) {
    // Page 0 would be every page: only a page the report holds is printed alone.
    if (page == 0) return ReportOutcome::done();
    return printPrepared(page, showPrinterDialog);
}
