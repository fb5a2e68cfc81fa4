// Composition cost of the styled-text editor over a 10,000-line SQL script (plain text,
// one style) in edit view: laying out everything, typing one character in the middle,
// and resizing the view's height (which keeps the wrap width). Beside it, one paragraph of
// 200,000 characters laid out at page width (normal view): a single unbroken word (a hex
// literal of a dump) and the same length in ordinary words; the word must cost at most
// three times the words, and under a second. Run by hand:
// build/bench/bench_editor_compose
//
// Also one line appended to the end of a read-only code field of 2,000 lines (the window's
// log, which every statement the program runs appends to) with the update the field runs:
// it must cost the same as on a short log.
//
// Baseline outside the editor: Qt's QTextLayout breaking the same 200,000 characters of
// ordinary words into lines of the same width, in the same run (printed beside them).
// Each goal is printed as met or missed after the runs (bench/support/Goals.h).
//
// Counters per iteration: recomposed (paragraphs broken into lines again; typing must
// recompose only the edited paragraph, a resize that keeps the wrap width none),
// placed (proxies put on the page or positioned again; an append places only its lines),
// paragraphs (the document's size) and, for the long paragraphs, lines.

#include "editors/SimpleEditField.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FormattedText.h"
#include "bench/support/EditorScript.h"
#include "bench/support/WidgetBenchGoals.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLines = 10000;
constexpr int kLongParagraph = 200000;

// A hex literal: one word without a break opportunity.
QString longWord() {
    QString s;
    s.reserve(kLongParagraph);
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < kLongParagraph; ++i) s.append(QLatin1Char(digits[(i * 7 + i / 16) % 16]));
    return s;
}

// Ordinary words of two to eleven letters, separated by single spaces, of the same length.
QString ordinaryWords() {
    QString s;
    s.reserve(kLongParagraph);
    int w = 0;
    while (s.size() < kLongParagraph) {
        const int n = 2 + (w * 5) % 10;
        for (int k = 0; k < n && s.size() < kLongParagraph; ++k) s.append(QLatin1Char('a' + (w + k * 3) % 26));
        if (s.size() < kLongParagraph) s.append(QLatin1Char(' '));
        ++w;
    }
    return s;
}

struct Fixture {
    FormattedText control;
    std::shared_ptr<FTDocument> doc = control.getDoc();

    Fixture() {
        control.Mode = 2;  // edit view: the code editors' view
        control.resizeDisplay(900, 700);
        QStringList lines;
        for (int i = 0; i < kLines; ++i) lines << editorScriptLine(i);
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

// A control in normal view (lines as wide as the page's text area) holding one paragraph.
struct LongParagraph {
    FormattedText control;
    std::shared_ptr<FTDocument> doc = control.getDoc();

    explicit LongParagraph(const QString& text) {
        control.Mode = 1;
        control.resizeDisplay(900, 700);
        doc->deleteAll();
        doc->insertString(text);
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

// The view resized in height (edit view wraps at the view's width, so the width stays):
// the display follows and is drawn, nothing is laid out again.
void BM_ResizeKeepingTheWrapWidth(benchmark::State& state) {
    auto& control = gFixture->control;
    auto& doc = *gFixture->doc;
    doc.compose();
    const FTInt before = doc.composedParagraphCount;
    int step = 0;
    for (auto _ : state) {
        ++step;
        control.resizeDisplay(900, 700 + (step % 3) * 30);
    }
    report(state, doc.composedParagraphCount - before);
}

// One paragraph of kLongParagraph characters broken into lines at page width.
void composeLongParagraph(benchmark::State& state, const QString& text) {
    LongParagraph fixture(text);
    auto& doc = *fixture.doc;
    for (auto _ : state) {
        doc.markAllParagraphsDirty();
        doc.compose();
    }
    state.counters["lines"] = double(doc.getParagraph(0)->getLineCount());
    state.counters["characters"] = double(doc.getParagraph(0)->getLength());
}

void BM_LongParagraphOneWord(benchmark::State& state) { composeLongParagraph(state, longWord()); }
void BM_LongParagraphOrdinaryWords(benchmark::State& state) { composeLongParagraph(state, ordinaryWords()); }

// A log line appended as the log page appends it: the caret to the end, the entry inserted
// there, the field updated. The log starts at the argument's lines (2,000 is the case to
// watch, 100 the short log it is measured against) and grows by the iterations.
void BM_AppendLogLine(benchmark::State& state) {
    SimpleEditField field;
    field.resize(900, 700);
    field.open();
    field.ReadOnly = true;
    const auto doc = field.getDoc();
    const auto append = [&](int i) {
        const FTInt last = doc->getParagraphCount() - 1;
        doc->setInsertionPoint(last, doc->getParagraph(last)->getLength(), true);
        field.insertText(QStringLiteral("2024-03-09 07:05:01 ") + editorScriptLine(i) + QLatin1Char('\n'), false);
    };
    const int lines = int(state.range(0));
    for (int i = 0; i < lines; ++i) append(i);
    const FTInt composed = doc->composedParagraphCount, placed = doc->placedProxyCount;
    int i = lines;
    for (auto _ : state) append(i++);
    state.counters["recomposed"] = double(doc->composedParagraphCount - composed) / double(state.iterations());
    state.counters["placed"] = double(doc->placedProxyCount - placed) / double(state.iterations());
    state.counters["paragraphs"] = double(doc->getParagraphCount());
}

// The same ordinary words laid out by Qt's QTextLayout at the page's text width (6.5 in).
void BM_QTextLayoutOrdinaryWords(benchmark::State& state) {
    const QString text = ordinaryWords();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    FTInt lines = 0;
    for (auto _ : state) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(6.5 * 72.0);
            ++lines;
        }
        layout.endLayout();
    }
    state.counters["lines"] = double(lines);
}

BENCHMARK(BM_ComposeEverything)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertOneCharacterInTheMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResizeKeepingTheWrapWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongParagraphOneWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongParagraphOrdinaryWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextLayoutOrdinaryWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendLogLine)->Arg(100)->Arg(2000)->Arg(10000)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

void judge(const GoalReporter& r, BenchGoals& goals) {
    const auto counterGoal = [&](const std::string& name, const std::string& bench, const std::string& counter,
                                 double limit) {
        if (!r.has(bench)) return goals.notMeasured(name);
        goals.atMost(name, r.counter(bench, counter), limit, counter);
    };
    counterGoal("typing recomposes only the edited paragraph", "BM_InsertOneCharacterInTheMiddle", "recomposed", 1.0);
    counterGoal("a resize keeping the wrap width recomposes nothing", "BM_ResizeKeepingTheWrapWidth", "recomposed", 0.0);
    ratioGoal(goals, r, "one long word against ordinary words", "BM_LongParagraphOneWord",
              "BM_LongParagraphOrdinaryWords", 3.0);
    timeGoal(goals, r, "one long word of 200,000 characters under a second", "BM_LongParagraphOneWord", 1.0);
    ratioGoal(goals, r, "a log line appended to 2,000 lines against 100", "BM_AppendLogLine/2000/iterations:200",
              "BM_AppendLogLine/100/iterations:200", 1.5);
    if (r.has("BM_LongParagraphOrdinaryWords") && r.has("BM_QTextLayoutOrdinaryWords"))
        std::printf("baseline 200,000 characters of words: editor %.4g s, QTextLayout %.4g s (%.2fx)\n",
                    r.seconds("BM_LongParagraphOrdinaryWords"), r.seconds("BM_QTextLayoutOrdinaryWords"),
                    r.seconds("BM_LongParagraphOrdinaryWords") / r.seconds("BM_QTextLayoutOrdinaryWords"));
}

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
