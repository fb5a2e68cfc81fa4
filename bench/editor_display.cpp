// Display cost of the styled-text editor: the real control in edit view, 900 x 700, with
// its two scroll bars bound, opened on the SQL script of the compose benchmark at 10,000
// and at 100 paragraphs, both in one run. Run by hand: build/bench/bench_editor_display
//
// - Keystroke: one character typed in the middle paragraph as typing does it (the text
//   goes in, the redraw and caret-scroll flags are set), then the update timer's tick
//   (updateDraw). It must recompose exactly one paragraph and draw no more lines than the
//   display shows, and cost the same in both documents (within 1.5x).
// - Scrolling: a wheel turn of 3 units, a Page Down, a jump far down (vScrollTo). None
//   recomposes; each draws only the visible lines; the same cost in both documents.
// - Caret blink: a tick of the caret timer and the update timer's tick; nothing recomposed.
//
// Counters per iteration: recomposed (paragraphs broken into lines again), drawn (lines
// drawn), visible (lines the display area touches at the scroll offset each iteration
// leaves, the one cut at its top and the one cut at its bottom included, measured in the
// whole pixels the page places lines at), paragraphs. Each goal is printed as met or
// missed after the runs (bench/support/Goals.h).

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FTViewTimers.h"
#include "formattedtext/FormattedText.h"
#include "bench/support/EditorScript.h"
#include "bench/support/WidgetBenchGoals.h"

#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One editor window: the control and the bars its owner hands over.
struct Editor {
    QWidget window;
    FormattedText* control = new FormattedText(&window);
    FTScrollbar* hBar = new FTScrollbar(Qt::Horizontal, &window);
    FTScrollbar* vBar = new FTScrollbar(Qt::Vertical, &window);
    std::shared_ptr<FTDocument> doc = control->getDoc();
    int paragraphs;

    explicit Editor(int count) : paragraphs(count) {
        window.resize(940, 740);
        hBar->resize(100, 15);
        vBar->resize(15, 100);
        control->GetHorizontalScrollbar = [this] { return hBar; };
        control->GetVerticalScrollbar = [this] { return vBar; };
        control->Mode = 2;
        control->EditViewMargin = 0.06;
        control->setGeometry(0, 0, 900 + 18, 700 + 2);  // a display of 900 x 700 beside the bar
        control->open();  // opening empties the document: the script goes in after
        QStringList lines;
        for (int i = 0; i < count; ++i) lines << editorScriptLine(i);
        doc->insertString(lines.join(QLatin1Char('\r')));
        control->update(true, true);
        control->setFocusState(true);  // as focus gives it; the timers are ticked by hand
    }
};

struct Fixture {
    Editor large{10000};
    Editor small{100};
};

Fixture* gFixture = nullptr;

struct Counts {
    FTInt composed, drawn;
};

Counts counts(const Editor& e) { return {e.doc->composedParagraphCount, e.doc->linesDrawnCount}; }

// The lines whose rows meet the display area at its scroll offset. The page places each
// paragraph at a whole pixel and each line takes its height cut to whole pixels (a line
// of 24.8 points stands 24 pixels below the one above it), so lines are counted from the
// page's own positions, not from a height in points; lines of another height (the typed
// paragraph's) count as they stand.
FTInt touchedLines(const Editor& e) {
    const auto page = e.doc->getPage(0);
    if (!page || page->getParagraphCount() == 0) return 0;
    const double s = e.control->getDisplayScale();
    const FTInt margin = FTInt(s * FTUtilities::getScaledLength(e.doc->getTopMargin(), 1.0, 72.0));
    const FTInt top = -e.control->yDisplayPosition, bottom = top + e.control->getDisplayHeight();
    FTInt count = 0;
    for (FTInt i = page->findParagraphIndex(std::max<FTInt>(top - margin, 0)); i < page->getParagraphCount(); ++i) {
        const auto proxy = page->getParagraph(i);
        const auto p = proxy->getParent();
        FTInt y = margin + page->findParagraphPosition(i);
        if (y >= bottom) break;
        for (FTInt j = proxy->getLineStart(); j <= proxy->getLineEnd() && j < p->getLineCount(); ++j) {
            const FTInt h = FTInt(p->getLine(j)->getLineHeight(i != 0, s));
            if (y + h > top && y < bottom) ++count;
            y += h;
        }
    }
    return count;
}

void report(benchmark::State& state, const Editor& e, const Counts& before, double touched) {
    const Counts after = counts(e);
    const double n = double(state.iterations());
    state.counters["recomposed"] = double(after.composed - before.composed) / n;
    state.counters["drawn"] = double(after.drawn - before.drawn) / n;
    state.counters["visible"] = touched / n;
    state.counters["paragraphs"] = double(e.doc->getParagraphCount());
}

// The lines the display touches where an iteration left it, counted off the clock.
void countTouched(benchmark::State& state, const Editor& e, double& touched) {
    state.PauseTiming();
    touched += double(touchedLines(e));
    state.ResumeTiming();
}

Editor& editor(const benchmark::State& state) { return state.range(0) == 0 ? gFixture->large : gFixture->small; }

// One character typed in the middle paragraph, drawn at the update timer's tick.
void BM_Keystroke(benchmark::State& state) {
    Editor& e = editor(state);
    FormattedText& c = *e.control;
    c.vScrollTo(0);
    const Counts before = counts(e);
    double touched = 0;
    for (auto _ : state) {
        e.doc->setInsertionPoint(e.paragraphs / 2, 7, false);
        e.doc->insertString(QStringLiteral("x"));
        c.updateFlag = true;
        c.scrollToCaretFlag = true;
        c.updateTimer->Event_Action();
        countTouched(state, e, touched);
    }
    report(state, e, before, touched);
}

// A wheel turn of 3 units down and back.
void BM_WheelTurn(benchmark::State& state) {
    Editor& e = editor(state);
    FormattedText& c = *e.control;
    c.vScrollTo(e.vBar->maximum() / 2);
    const Counts before = counts(e);
    double touched = 0;
    int sign = 1;
    for (auto _ : state) {
        c.mouseWheelScroll(e.hBar, e.vBar, 0, 3 * sign, 4);
        sign = -sign;
        countTouched(state, e, touched);
    }
    report(state, e, before, touched);
}

// Page Down through the document, back to the top at its end.
void BM_PageDown(benchmark::State& state) {
    Editor& e = editor(state);
    FormattedText& c = *e.control;
    c.vScrollTo(0);
    const Counts before = counts(e);
    double touched = 0;
    for (auto _ : state) {
        c.scrollToCaretFlag = false;
        const int next = e.vBar->value() + e.vBar->pageStep();
        c.vScrollTo(next > e.vBar->maximum() ? 0 : next);
        countTouched(state, e, touched);
    }
    report(state, e, before, touched);
}

// A jump far down and back to the top.
void BM_ScrollFarDown(benchmark::State& state) {
    Editor& e = editor(state);
    FormattedText& c = *e.control;
    const Counts before = counts(e);
    double touched = 0;
    bool down = true;
    for (auto _ : state) {
        c.vScrollTo(down ? e.vBar->maximum() - 5 : 0);
        down = !down;
        countTouched(state, e, touched);
    }
    report(state, e, before, touched);
}

// The caret's timer ticks and the update timer draws the change.
void BM_CaretBlink(benchmark::State& state) {
    Editor& e = editor(state);
    FormattedText& c = *e.control;
    e.doc->setInsertionPoint(e.paragraphs / 2, 3, false);
    const Counts before = counts(e);
    double touched = 0;
    for (auto _ : state) {
        c.insertionPointTimer->Event_Action();
        c.updateTimer->Event_Action();
    }
    // A blink moves nothing: the lines touched are counted once (pausing the clock would
    // cost more than the blink).
    touched = double(touchedLines(e)) * double(state.iterations());
    report(state, e, before, touched);
}

void sizes(benchmark::internal::Benchmark* b) { b->ArgNames({"small"})->Arg(0)->Arg(1); }

BENCHMARK(BM_Keystroke)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelTurn)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDown)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollFarDown)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaretBlink)->Apply(sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

void judge(const GoalReporter& r, BenchGoals& goals) {
    for (const char* bench : {"BM_Keystroke", "BM_WheelTurn", "BM_PageDown", "BM_ScrollFarDown", "BM_CaretBlink"}) {
        const std::string large = std::string(bench) + "/small:0", small = std::string(bench) + "/small:1";
        const std::string what = std::string(bench + 3);
        ratioGoal(goals, r, what + ", 10,000 paragraphs against 100", large, small, 1.5);
        if (!r.has(large)) continue;
        const double recomposed = r.counter(large, "recomposed");
        if (what == "Keystroke") goals.atMost(what + " recomposes one paragraph", recomposed, 1.0, "paragraphs");
        else goals.atMost(what + " recomposes nothing", recomposed, 0.0, "paragraphs");
        if (what != "CaretBlink")
            goals.atMost(what + " draws no more than the visible lines", r.counter(large, "drawn"),
                         r.counter(large, "visible"), "lines");
    }
}

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
