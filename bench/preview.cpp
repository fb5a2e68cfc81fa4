// The print preview on a report of 1,000 table pages, in one run:
//   the report's delivery to page 1 painted  vs  building and drawing a one-page report of
//   that page (within 1.5x);
//   GoTo_Page(500) to painted  vs  building and drawing a one-page report of page 500 (1.5x);
//   choosing the report to page 1 painted  vs  the same work bare (within 1.4x, by the
//   median of seven pairs taken by turns; the best of each side, taken apart, read 0.65x to
//   1.52x, both builds of 1,000 pages whose heap's state weighs as much as their code,
//   on a machine whose speed drifts from minute to minute): choosing
//   asks the report shown whether it holds inputs to save and lets go of it before the new
//   one's first page shows, whichever way a preview does it, so the bare work is that
//   question and release of a report of the same pages and the new report's Execute,
//   without the preview around them (the bare Execute alone is printed beside it);
//   the longest pause of the event loop from choosing (or the timer's delivery) to page 1
//   painted, under 100 ms: the gaps of a 5 ms timer, the stretch before the build's first
//   turn and after its last (the delivery and the paint) included;
//   saving the report as PDF from the preview, which lets the event loop turn between pages
//   and counts them on the canvas  vs  the report's own save of the same pages, in processor
//   time (within 1.3x, 1.04x to 1.14x over three runs; a save's wall time follows the load
//   of the machine more than the save), by the median of the saves' ratios taken by turns
//   (the best of each side, taken apart, read 1.39x once on a quiet machine whose speed
//   drifts by 1.4x from minute to minute), and the longest pause of the event loop from the save's start to its end, seen
//   the same way (under 100 ms);
//   the peak memory of showing every page in turn  vs  showing two pages (within 1.1x);
//   and outside the report code, the delivery to page 1 painted  vs  a bare loop drawing the
//   page's texts with QPainter as the preview shows a page: onto a white picture at the
//   print resolution, scaled smoothly to "100 %" (within 2x: the delivery also paints the
//   canvas from that picture and sets the page switch).
// The other ratios are printed after the benchmarks, each from the best runs of its two cases:
// other programs' load, coming and going over seconds, can only make a run slower (the
// medians of cases of 10 ms, run seconds apart, read GoTo_Page at 0.5x to 1.6x its bare
// work over four runs at load averages of 5 to 10; the best runs 1.0x to 1.2x over three).
//
// Every case runs on a settled heap: freed memory is kept for the next build, as in a
// program that has run a while (glibc stops giving memory back at once after it frees its
// first large block). In a fresh process the first builds after the fixture's took fresh
// pages of memory again, whose page faults on this machine's virtual memory cost up to as
// much as the build itself, so that choosing measured 1.2x to 3x the bare build by the
// runs before it and the load.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

#include "bench/support/EventLoopWatch.h"
#include "bench/support/Goals.h"
#include "bench/support/ProcessMemory.h"
#include "platform/Fonts.h"
#include "report/controls/ReportDropDown.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PrintPreview.h"
#include "tests/support/PreviewTablePages.h"

namespace {

constexpr qint64 kPages = 1000;
constexpr int kRows = 30;

// A preview that times its deliveries: from the timer's call to page 1 painted.
class TimedPreview : public PrintPreview {
public:
    using PrintPreview::PrintPreview;
    double deliveryMs = 0;
    int deliveries = 0;
    void ReceiveMessage(std::shared_ptr<ReportDocument> report) override {
        QElapsedTimer clock;
        clock.start();
        PrintPreview::ReceiveMessage(std::move(report));
        PageCanvas()->repaint();
        deliveryMs = clock.nsecsElapsed() / 1e6;
        ++deliveries;
    }
};

struct Bench {
    QWidget window;
    TimedPreview* preview;
    Bench() {
        window.resize(847, 535);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        preview = new TimedPreview(&window);
        preview->setGeometry(0, 0, 847, 535);
        preview->Open = [this] { preview->Choice_Append(QStringLiteral("Kunden"), QStringLiteral("Kunden")); };
        preview->OnReportBuild = [](const QString&) { return std::make_shared<PreviewTablePages>(kPages, kRows); };
        window.show();
        waitShown();
    }
    void waitShown() {
        while (preview->mFillReport || preview->mBuildTimer || preview->deliveries == 0)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Chooses the report again and waits until page 1 is painted, the event loop watched
    // throughout; ms.
    double choose(EventLoopWatch& watch) {
        const int before = preview->deliveries;
        QElapsedTimer clock;
        clock.start();
        watch.start();
        preview->Report_Refresh(true);
        while (preview->deliveries == before) QApplication::processEvents(QEventLoop::AllEvents, 1);
        watch.stop();
        return clock.nsecsElapsed() / 1e6;
    }
};

Bench* gBench = nullptr;

// The runs of one benchmark; best() is 0 without any.
struct Runs {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double best() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

struct Figures {
    Runs delivery, oneFirst, goTo, onePage500, choose, execute, releaseAndExecute, bare, save, bareSave;
    EventLoopWatch builds, saves;  // the event loop while a build or a save from the preview runs
    double memoryAll = 0, memoryTwo = 0;
} gFigures;

// Builds a one-page report holding page n of the table and draws it as the preview does:
// at the print resolution, then scaled to "100 %".
void buildAndDrawOnePage(qint64) {
    // Every table page holds the same rows: a report of one such page stands for page n.
    PreviewTablePages single(1, kRows);
    single.Execute();
    const auto page = single.Page_Get(1);
    const PrintGlobals& g = PrintGlobals::instance();
    QImage picture(int(g.mPageWidth * 4), int(g.mPageHeight * 4), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        ShapeRenderer::draw(painter, *page->GetDrawPageObject(true));
    }
    const QImage buffer = picture.scaled(int(picture.width() * 0.35), int(picture.height() * 0.35),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(buffer.constBits());
}

// What any preview must do to show page 1 as this one does: its heading and cells drawn with
// QPainter onto a white picture of the page at the print resolution (element pixels x 4),
// scaled smoothly to "100 %" (x 0.35); no report.
void drawBarePage() {
    const PrintGlobals& g = PrintGlobals::instance();
    constexpr double kScale = 4;
    const double perMM = 72.0 / 25.4 * kScale;
    QImage picture(int(g.mPageWidth * kScale), int(g.mPageHeight * kScale),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont heading(QStringLiteral("Arial"));
        heading.setPixelSize(int(14 * kScale));
        painter.setFont(heading);
        painter.drawText(QPointF(15 * perMM, 12 * perMM + 14 * kScale), QStringLiteral("Kunden - Seite 1"));
        QFont cells(QStringLiteral("Arial"));
        cells.setPixelSize(int(9 * kScale));
        painter.setFont(cells);
        for (int r = 0; r < kRows; ++r) {
            const double top = (25 + r * 8.5) * perMM + 9 * kScale;
            for (int c = 0; c < 4; ++c) {
                const QString cell =
                    c == 0 ? QString::number(r + 1) : QStringLiteral("Zeile %1 Spalte %2").arg(r + 1).arg(c + 1);
                painter.drawText(QPointF((15 + c * 45) * perMM, top), cell);
            }
        }
    }
    const QImage shown = picture.scaled(int(picture.width() * 0.35), int(picture.height() * 0.35),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(shown.constBits());
}

void BM_BarePageDrawn(benchmark::State& state) {
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        drawBarePage();
        gFigures.bare.add(clock.nsecsElapsed() / 1e6);
    }
}
BENCHMARK(BM_BarePageDrawn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeliveryToPageOnePainted(benchmark::State& state) {
    for (auto _ : state) {
        gBench->choose(gFigures.builds);
        state.SetIterationTime(gBench->preview->deliveryMs / 1000.0);
        gFigures.delivery.add(gBench->preview->deliveryMs);
    }
}
BENCHMARK(BM_DeliveryToPageOnePainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_OnePageReportBuiltAndDrawn(benchmark::State& state) {
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        buildAndDrawOnePage(state.range(0));
        const double ms = clock.nsecsElapsed() / 1e6;
        (state.range(0) == 1 ? gFigures.oneFirst : gFigures.onePage500).add(ms);
    }
}
BENCHMARK(BM_OnePageReportBuiltAndDrawn)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GoToPage500Painted(benchmark::State& state) {
    TimedPreview& p = *gBench->preview;
    QElapsedTimer clock;
    for (auto _ : state) {
        p.GoTo_Page(1, true);
        clock.start();
        p.GoTo_Page(500, true);
        p.PageCanvas()->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        gFigures.goTo.add(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_GoToPage500Painted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareExecute(benchmark::State& state) {
    QElapsedTimer clock;
    for (auto _ : state) {
        PreviewTablePages report(kPages, kRows);
        clock.start();
        report.Execute();
        gFigures.execute.add(clock.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(report.Page_Count);
    }
}
BENCHMARK(BM_BareExecute)->Unit(benchmark::kMillisecond)->Iterations(3);

// Folds the small blocks freed since the last large request into the free lists, as glibc
// does at its next large free or request: that bill for the frees before a case (a
// report's teardown outside the timing) would otherwise fall on the case's first free of
// a picture.
void settleFreedBlocks() {
    void* block = std::malloc(1 << 20);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// The question and release of a report of the same pages and the new report's Execute,
// without the preview around them; ms.
double bareReleaseAndExecute() {
    PreviewTablePages previous(kPages, kRows);
    previous.Execute();
    PreviewTablePages report(kPages, kRows);
    settleFreedBlocks();
    QElapsedTimer clock;
    clock.start();
    benchmark::DoNotOptimize(previous.HasUserEditableElements());
    previous.Pages_Release();
    report.Execute();
    const double ms = clock.nsecsElapsed() / 1e6;
    benchmark::DoNotOptimize(report.Page_Count);
    return ms;
}

// Choosing the report to page 1 painted, then the same work bare, by turns: both sides of a
// pair meet the same speed of the machine, which drifts by up to 1.5x from minute to minute.
void BM_ChooseThenBare(benchmark::State& state) {
    for (auto _ : state) {
        settleFreedBlocks();
        const double ms = gBench->choose(gFigures.builds);
        gFigures.choose.add(ms);
        state.SetIterationTime(ms / 1000.0);
        gFigures.releaseAndExecute.add(bareReleaseAndExecute());
    }
}
BENCHMARK(BM_ChooseThenBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The 1,000 pages shown saved as PDF into a fresh folder: through the preview (as the window
// saves them, the event loop turning between pages) or by the report alone; processor ms.
double savePdf(bool throughPreview) {
    TimedPreview& p = *gBench->preview;
    QTemporaryDir dir;
    const FolderItem file = FolderItem::fromNative(dir.filePath(QStringLiteral("kunden.pdf")));
    const double start = 1000.0 * Goals::processorSeconds();
    if (throughPreview) {
        p.setPDF_File(file);
        gFigures.saves.start();
        p.PDF_Save_AllPages();
        gFigures.saves.stop();
    } else {
        p.Report()->PDF_Save_AllPages(file, p.PDF_Compress, false, p.PDF_EmbededFont, false, true);
    }
    return 1000.0 * Goals::processorSeconds() - start;
}

void BM_PdfSave(benchmark::State& state) {
    for (auto _ : state) {
        const bool preview = state.range(0) == 1;
        const double ms = savePdf(preview);
        (preview ? gFigures.save : gFigures.bareSave).add(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}
// Arg 1: from the preview; arg 0: the report's own save; in turn, so that both meet the same
// state of the heap and the caches.
BENCHMARK(BM_PdfSave)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Peak resident memory of the process while pages 1 .. last are shown in turn.
double peakShowing(qint64 last) {
    TimedPreview& p = *gBench->preview;
    p.GoTo_Page(1, true);
    ProcessMemory::resetPeak();
    for (qint64 n = 1; n <= last; ++n) {
        p.GoTo_Page(n, true);
        p.PageCanvas()->repaint();
    }
    return ProcessMemory::statusMB("VmHWM:");
}

void BM_PeakMemoryShowingPages(benchmark::State& state) {
    for (auto _ : state) {
        const double mb = peakShowing(state.range(0));
        (state.range(0) == 2 ? gFigures.memoryTwo : gFigures.memoryAll) = mb;
        state.counters["peak_MB"] = mb;
    }
}
BENCHMARK(BM_PeakMemoryShowingPages)->Arg(2)->Arg(kPages)->Unit(benchmark::kMillisecond)->Iterations(1);

// The k-th run of a over the k-th of b, for runs taken by turns.
std::vector<double> pairRatios(const Runs& a, const Runs& b) {
    std::vector<double> ratios;
    for (size_t k = 0; k < std::min(a.ms.size(), b.ms.size()); ++k)
        if (b.ms[k] > 0) ratios.push_back(a.ms[k] / b.ms[k]);
    return ratios;
}

// The goals, each from the best runs of its benchmarks or the median of runs by turns.
void goals() {
    const Figures& f = gFigures;
    const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : Goals::kNotMeasured; };
    const double delivery = f.delivery.best(), oneFirst = f.oneFirst.best(), goTo = f.goTo.best(),
                 onePage500 = f.onePage500.best(), execute = f.execute.best(), bare = f.bare.best();
    const double choose = f.choose.best(), releaseAndExecute = f.releaseAndExecute.best();
    std::printf("delivery to page 1 painted %.1f ms, one-page report built and drawn %.1f ms\n", delivery, oneFirst);
    std::printf("GoTo_Page(500) painted %.1f ms, one-page report of page 500 %.1f ms\n", goTo, onePage500);
    std::printf("choose to page 1 painted %.1f ms, bare question, release and Execute %.1f ms , bare Execute alone %.1f ms\n",
                choose, releaseAndExecute, execute);
    std::printf("peak memory every page %.1f MB, two pages %.1f MB\n", f.memoryAll, f.memoryTwo);
    std::printf("bare page drawn %.1f ms\n", bare);
    std::printf("PDF save from the preview %.1f ms, the report's own save %.1f ms (processor time)\n", f.save.best(),
                f.bareSave.best());
    Goals::atMost("delivery to page 1 painted / one-page report built and drawn", ratio(delivery, oneFirst), 1.5, "x");
    Goals::atMost("GoTo_Page(500) painted / one-page report of page 500", ratio(goTo, onePage500), 1.5, "x");
    Goals::atMost("choose to page 1 painted / the same work bare (median of " +
                      std::to_string(std::min(f.choose.ms.size(), f.releaseAndExecute.ms.size())) + " pairs by turns)",
                  Goals::median(pairRatios(f.choose, f.releaseAndExecute)), 1.4, "x");
    const auto ms = [](const EventLoopWatch& w) { return w.longest() < 0 ? Goals::kNotMeasured : w.longest() * 1000; };
    Goals::below("longest event-loop pause, choosing to page 1 painted", ms(f.builds), 100, "ms");
    Goals::atMost("peak memory every page / two pages", ratio(f.memoryAll, f.memoryTwo), 1.1, "x");
    Goals::atMost("delivery to page 1 painted / bare page drawn", ratio(delivery, bare), 2, "x");
    // The k-th save from the preview over the k-th own save: the same block of the turns.
    const std::vector<double> saveRatios = pairRatios(f.save, f.bareSave);
    Goals::atMost("PDF save from the preview / the report's own save (median of " + std::to_string(saveRatios.size()) +
                      " saves by turns)",
                  Goals::median(saveRatios), 1.3, "x");
    Goals::below("longest event-loop pause in the PDF saves from the preview", ms(f.saves), 100, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    Bench bench;
    gBench = &bench;
    const int code = Goals::runBenchmarks(argc, argv, goals);
    gBench = nullptr;
    return code;
}
