// Printing cost of the styled-text editor: a document of about 780 letter pages (18,000
// mixed paragraphs: bold runs, tabs, pictures, CJK, emoji, combining marks) printed whole to a PDF
// file through the control's printing entry, which is what the print command does. Run by
// hand: build/bench/bench_editor_print
//
// Counters per print: printed (pages drawn on the printer) and relaid (paragraphs of the
// control's own document laid out again by the print: printing lays out a copy once and
// leaves the view's layout alone, so 0; each whole layout of the view would be 18,000),
// printed as a goal met or missed after the run (bench/support/Goals.h).

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FormattedText.h"
#include "bench/support/WidgetBenchGoals.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kParagraphs = 18000;

QString paragraphText(int i) {
    switch (i % 6) {
    case 0: return QStringLiteral("Order %1 shipped to the warehouse in Lyon.\tChecked by the nightly job.").arg(i);
    case 1: return QStringLiteral("Kunde %1: Bestellung über 3 Artikel, Straße 12, zugestellt.").arg(i);
    case 2: return QStringLiteral("東京の倉庫 %1 から出荷されました。確認済み。").arg(i);
    case 3: return QStringLiteral("Feedback %1 👍🏽 très bien, cafe\u0301 et the\u0301 servis à temps 🇫🇷.").arg(i);
    case 4:
        return QStringLiteral("Line %1 of a longer note that wraps over two lines at page width, so that the "
                              "document has paragraphs of more than one line as ordinary text does.").arg(i);
    default: return QStringLiteral("Total %1\t%2\t%3").arg(i).arg(i * 3).arg(i * 7);
    }
}

struct Fixture {
    FormattedText control;
    std::shared_ptr<FTDocument> doc = control.getDoc();
    QTemporaryDir dir;

    Fixture() {
        control.Mode = 0;  // page view, as printed
        control.resizeDisplay(900, 700);
        QStringList lines;
        for (int i = 0; i < kParagraphs; ++i) lines << paragraphText(i);
        doc->deleteAll();
        doc->insertString(lines.join(QLatin1Char('\r')));
        // Bold runs: every third paragraph's first word; a small picture in every fiftieth.
        QImage picture(48, 32, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        for (int i = 0; i < kParagraphs; i += 3) {
            const auto p = doc->getParagraph(i);
            p->changeStyle(1, 5, 1, true);
        }
        for (int i = 0; i < kParagraphs; i += 50) doc->getParagraph(i)->insertPicture(3, picture);
        control.update(true, true);
    }
};

Fixture* gFixture = nullptr;

void BM_PrintWholeDocumentToPdf(benchmark::State& state) {
    auto& control = gFixture->control;
    auto& doc = *gFixture->doc;
    const FTInt before = doc.composedParagraphCount;
    FTInt printed = 0;
    control.PrePageDraw = [&](FTGraphics&, FTPage&, bool printing, double) {
        if (printing) ++printed;
    };
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(gFixture->dir.filePath(QStringLiteral("print.pdf")));
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18)));
        control.print(printer);
    }
    state.counters["relaid"] = double(doc.composedParagraphCount - before) / double(state.iterations());
    state.counters["printed"] = double(printed) / double(state.iterations());
}

BENCHMARK(BM_PrintWholeDocumentToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarksWithGoals(argc, argv, gFixture, [](const GoalReporter& r, BenchGoals& goals) {
        const std::string bench = "BM_PrintWholeDocumentToPdf/iterations:1";
        if (!r.has(bench)) return goals.notMeasured("printing lays out none of the view's paragraphs");
        goals.atMost("printing lays out none of the view's paragraphs", r.counter(bench, "relaid"), 0.0, "paragraphs");
    });
}
