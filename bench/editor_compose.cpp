// Composition cost of the styled-text editor over a 10,000-line SQL script (plain text,
// one style) in edit view: laying out everything, typing one character in the middle,
// and resizing the view without changing the wrap width. Run by hand:
// build/bench/bench_editor_compose
//
// Counters per iteration: recomposed (paragraphs broken into lines again; typing must
// recompose only the edited paragraph, a resize that keeps the wrap width none) and
// paragraphs (the document's size).

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FormattedText.h"
#include "bench/support/WidgetBenchMain.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLines = 10000;

QString scriptLine(int i) {
    switch (i % 5) {
    case 0: return QStringLiteral("SELECT id, name, amount FROM orders WHERE customer_id = %1;").arg(i);
    case 1: return QStringLiteral("UPDATE orders SET status = 'shipped', shipped_at = datetime('now') WHERE id = %1;").arg(i);
    case 2: return QStringLiteral("INSERT INTO audit(kind, ref, note) VALUES ('order', %1, 'checked by the nightly job');").arg(i);
    case 3: return QStringLiteral("-- step %1: totals per customer").arg(i);
    default: return QStringLiteral("DELETE FROM cart WHERE updated < %1;").arg(i);
    }
}

struct Fixture {
    FormattedText control;
    std::shared_ptr<FTDocument> doc = control.getDoc();

    Fixture() {
        control.Mode = 2;  // edit view: the code editors' view
        control.resizeDisplay(900, 700);
        QStringList lines;
        for (int i = 0; i < kLines; ++i) lines << scriptLine(i);
        QElapsedTimer t;
        t.start();
        doc->deleteAll();
        doc->insertString(lines.join(QLatin1Char('\r')));
        const double inserted = t.nsecsElapsed() / 1e6;
        t.restart();
        doc->compose();
        std::printf("%lld paragraphs: inserted in %.0f ms, first composition %.0f ms\n",
                    static_cast<long long>(doc->getParagraphCount()), inserted, t.nsecsElapsed() / 1e6);
    }
};

Fixture* gFixture = nullptr;

void report(benchmark::State& state, FTInt recomposed) {
    state.counters["recomposed"] = double(recomposed) / double(state.iterations());
    state.counters["paragraphs"] = double(gFixture->doc->getParagraphCount());
}

// Every paragraph marked dirty and laid out again (a change of zoom or margins).
void BM_ComposeEverything(benchmark::State& state) {
    auto& doc = *gFixture->doc;
    const FTInt before = doc.composedParagraphCount;
    for (auto _ : state) {
        doc.markAllParagraphsDirty();
        doc.compose();
    }
    report(state, doc.composedParagraphCount - before);
}

// One character typed into the middle paragraph, then the composition the control runs.
void BM_InsertOneCharacterInTheMiddle(benchmark::State& state) {
    auto& doc = *gFixture->doc;
    doc.compose();
    const FTInt before = doc.composedParagraphCount;
    for (auto _ : state) {
        doc.setInsertionPoint(kLines / 2, 7, false);
        doc.insertString(QStringLiteral("x"));
        doc.compose();
    }
    report(state, doc.composedParagraphCount - before);
}

// The same with the redraw of the visible band that follows.
void BM_InsertAndDraw(benchmark::State& state) {
    auto& control = gFixture->control;
    auto& doc = *gFixture->doc;
    control.yDisplayPosition = -200000;
    doc.compose();
    const FTInt before = doc.composedParagraphCount;
    for (auto _ : state) {
        doc.setInsertionPoint(kLines / 2, 7, false);
        doc.insertString(QStringLiteral("y"));
        control.update(true, true);
    }
    control.yDisplayPosition = 0;
    report(state, doc.composedParagraphCount - before);
}

// The view resized (its height and width change, the page's wrap width does not): the
// display follows and is drawn, nothing is laid out again.
void BM_ResizeKeepingTheWrapWidth(benchmark::State& state) {
    auto& control = gFixture->control;
    auto& doc = *gFixture->doc;
    doc.compose();
    const FTInt before = doc.composedParagraphCount;
    int step = 0;
    for (auto _ : state) {
        ++step;
        control.resizeDisplay(900 + (step % 2) * 40, 700 + (step % 3) * 30);
    }
    report(state, doc.composedParagraphCount - before);
}

BENCHMARK(BM_ComposeEverything)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertOneCharacterInTheMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResizeKeepingTheWrapWidth)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv, gFixture); }
