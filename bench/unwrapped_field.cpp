// Cost of a keystroke in a code field whose lines do not wrap, where the page is as wide as
// the widest line. Run by hand: build/bench/bench_unwrapped_field
//
// - UnwrappedKeystroke: one character typed in the middle line of 10,000 and of 100 plain
//   lines, then the update that follows. The page width is kept from key to key: the key
//   reads the widths of at most three lines (counter "widths_read"), and the 10,000 lines
//   cost within 1.5x of the 100 (the baseline, in the same run).
//
// Every goal above is printed as met or missed after the runs (bench/support/BenchGoals.h).

#include "bench/support/WidgetBenchGoals.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FTDocument.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

QString lines(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << QStringLiteral("SELECT name, %1 FROM t WHERE id = %1;").arg(i);
    return out.join(u'\n');
}

void openOn(SimpleEditField& field, const QString& text) {
    field.Softwrap = false;
    field.resize(902, 702);
    field.open();
    field.setText(text);
    field.update(true, true);
}

struct Fixture {
    Fixture() {
        openOn(large, lines(10000));
        openOn(small, lines(100));
    }
    SimpleEditField large, small;
};

Fixture* gFixture = nullptr;

// The key's character is taken away again outside the timing, so every iteration types
// into the same line.
void BM_UnwrappedKeystroke(benchmark::State& state) {
    SimpleEditField& field = state.range(0) == 0 ? gFixture->large : gFixture->small;
    const FTInt middle = field.getDoc()->getParagraphCount() / 2;
    FTInt read = 0;
    for (auto _ : state) {
        field.setInsertionPoint(middle, 3, false);
        const FTInt before = field.widthsRead;
        field.callKeyDown(QStringLiteral("x"));
        field.update(true, true);
        read += field.widthsRead - before;
        state.PauseTiming();
        field.callKeyDown(QString(QChar(8)));
        field.update(true, true);
        state.ResumeTiming();
    }
    state.counters["widths_read"] = double(read) / double(state.iterations());
    state.counters["paragraphs"] = double(field.getDoc()->getParagraphCount());
}

BENCHMARK(BM_UnwrappedKeystroke)->ArgNames({"small"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void judge(const GoalReporter& r, BenchGoals& goals) {
    ratioGoal(goals, r, "unwrapped keystroke, 10,000 lines against 100", "BM_UnwrappedKeystroke/small:0",
              "BM_UnwrappedKeystroke/small:1", 1.5);
    if (!r.has("BM_UnwrappedKeystroke/small:0"))
        goals.notMeasured("unwrapped keystroke reads the widths of its own lines");
    else
        goals.atMost("unwrapped keystroke reads the widths of its own lines",
                     r.counter("BM_UnwrappedKeystroke/small:0", "widths_read"), 3.0, "widths_read");
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
