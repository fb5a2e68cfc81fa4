// Cost of the editor's undo history on the 10,000-line script of editor_compose: typing
// 1,000 characters into the middle with and without recording (the recording may cost at
// most 1.2 times the plain typing: a keystroke keeps a position, no XML), and undoing that
// typing against deleting the same range directly (at most 2 times). Each keystroke is
// inserted and composed, as the control does before it draws; undo and the direct deletion
// both end with the control's update. Run by hand: build/bench/bench_editor_undo
//
// The ratios are printed at the end from the means of the four benchmarks, each as a goal met
// or missed (bench/support/Goals.h); the direct deletion is the baseline outside the
// history.

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FormattedText.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "bench/support/EditorScript.h"
#include "bench/support/WidgetBenchGoals.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kLines = 10000;
constexpr int kTyped = 1000;
constexpr FTInt kParagraph = kLines / 2;
constexpr FTInt kOffset = 7;

struct Fixture {
    FormattedText control;
    std::shared_ptr<FTDocument> doc = control.getDoc();
    FTUndoManager& history = *control.getUndoManager();

    Fixture() {
        control.Mode = 2;
        control.resizeDisplay(900, 700);
        QStringList lines;
        for (int i = 0; i < kLines; ++i) lines << editorScriptLine(i);
        doc->deleteAll();
        doc->insertString(lines.join(QLatin1Char('\r')));
        doc->compose();
        history.clear();
    }
    std::shared_ptr<FTInsertionOffset> typingStart() { return doc->newInsertionOffset(kParagraph, kOffset); }
    // kTyped characters at the typing start, each inserted and composed.
    void type(bool record) {
        doc->setInsertionPoint(typingStart(), false);
        for (int i = 0; i < kTyped; ++i) {
            const QString key(QLatin1Char('a' + i % 26));
            if (record) history.saveTyping(key, doc->getInsertionOffset());
            doc->insertString(key);
            doc->compose();
        }
    }
    // Takes the typed characters out again and forgets the history.
    void reset() {
        doc->deleteSegment(typingStart(), doc->newInsertionOffset(kParagraph, kOffset + kTyped));
        doc->compose();
        history.clear();
    }
};

Fixture* gFixture = nullptr;
std::map<std::string, double> gMeans;  // nanoseconds per iteration

void keep(benchmark::State& state, const char* name, double totalNs) {
    if (state.iterations() > 0) gMeans[name] = totalNs / double(state.iterations());
}

void typing(benchmark::State& state, bool record, const char* name) {
    auto& f = *gFixture;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        f.type(record);
        total += double(t.nsecsElapsed());
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    keep(state, name, total);
}

void BM_TypeWithoutRecording(benchmark::State& state) { typing(state, false, "plain"); }
void BM_TypeWithRecording(benchmark::State& state) { typing(state, true, "recorded"); }

// The typing step undone: its text written once, one range deletion, the update.
void BM_UndoTheTyping(benchmark::State& state) {
    auto& f = *gFixture;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.type(true);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        f.history.undo();
        total += double(t.nsecsElapsed());
        state.PauseTiming();
        f.history.clear();
        state.ResumeTiming();
    }
    keep(state, "undo", total);
}

// The same range deleted directly, then the same update.
void BM_DeleteTheRangeDirectly(benchmark::State& state) {
    auto& f = *gFixture;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.type(false);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        f.doc->deleteSegment(f.typingStart(), f.doc->newInsertionOffset(kParagraph, kOffset + kTyped));
        f.doc->setInsertionPoint(f.typingStart(), false);
        f.doc->markDirtyParagraphsForSpellCheck();
        f.control.update(true, true);
        total += double(t.nsecsElapsed());
    }
    keep(state, "delete", total);
}

BENCHMARK(BM_TypeWithoutRecording)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TypeWithRecording)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_UndoTheTyping)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_DeleteTheRangeDirectly)->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarksWithGoals(argc, argv, gFixture, [](const GoalReporter&, BenchGoals& goals) {
        if (gMeans.count("plain") && gMeans.count("recorded"))
            goals.atMost("typing with recording against without", gMeans["recorded"] / gMeans["plain"], 1.2, "x");
        else
            goals.notMeasured("typing with recording against without");
        if (gMeans.count("undo") && gMeans.count("delete"))
            goals.atMost("undo of the typing against the direct deletion", gMeans["undo"] / gMeans["delete"], 2.0, "x");
        else
            goals.notMeasured("undo of the typing against the direct deletion");
    });
}
