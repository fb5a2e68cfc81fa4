// Pasting 10,000 lines of SQL (about 1 MB) into the SQL page's field as the window does it,
// then undoing and redoing the paste. Run by hand: build/bench/bench_code_field_paste
//
// The window's path, not the field's alone: the field has the SQL page's look and size
// (FieldLooks, keywords offered), is shown and focused; the lines arrive as another
// program puts them on the clipboard (UTF-8 bytes of "text/plain", decoded on every read);
// the key goes to the field as the user's Ctrl+V, Ctrl+Z and Ctrl+Shift+Z do; and each
// step ends once the events it posted have run and the field is painted.
//
// - WindowPaste: Ctrl+V of the lines into the empty field.
// - WindowUndo, WindowRedo: that paste taken back, and made again.
// - The same three in Qt's QPlainTextEdit of the same size, shown (PlainTextEdit*): the
//   baseline, run in the same process.
// Counters: the paragraphs one step laid out ("composed") and coloured ("coloured").
// - PasteAtTopAndEnd: 40,000 lines pasted with Ctrl+V at the top of a field holding 40,000
//   lines (Ctrl+Home), against the same paste at its end (Ctrl+End), by turns, three
//   rounds; each round's text set anew (untimed), the processor time of the paste and its
//   paint taken. Goal: the top within 1.5x of the end, the median of the rounds' ratios: a
//   paste costs the same wherever it lands. (Each line end put in before the lines below
//   once moved and renumbered all of them: 3.5x at 40,000 lines, 11.5 s in the window for
//   50,000 above 50,000.)
//
// Goals, each against QPlainTextEdit doing the same step: the field colours every line and
// lays out styled runs the plain class has not, so its paste may cost up to 10x the class's
// (3.3x to 7.5x over four runs at load averages of 7 to 11), its redo up to 5x (2.6x to
// 3.7x); an undo of the paste puts the empty text back in both, at most 2x (0.64x to 0.89x).
// Besides: a paste and a redo lay each line out once, and a redo colours none again.
// The peer SQL editor's times in its own window, timed by hand beside this program on
// another day (CPU time from /proc, in ticks of 10 ms, the median of three runs; its
// clipboard transfer included), are printed beside the steps, not judged: paste 0.11 s,
// undo 0.01 s, redo 0.06 s.

#include "bench/support/BenchGoals.h"
#include "bench/support/KeyPress.h"
#include "bench/support/WidgetBenchGoals.h"
#include "editors/FieldLook.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// Statements of about 100 characters (ten thousand unless said), four kinds in turn.
QString pastedLines(int count = 10000) {
    QStringList out;
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0:
            out << QStringLiteral("INSERT INTO orders(id, customer_id, amount, status, note) VALUES (%1, %2, 12.50, "
                                  "'open', 'pasted row');")
                       .arg(i)
                       .arg(i * 7 % 1000);
            break;
        case 1:
            out << QStringLiteral("UPDATE orders SET status = 'shipped', shipped_at = datetime('now'), note = 'batch' "
                                  "WHERE id = %1;")
                       .arg(i);
            break;
        case 2:
            out << QStringLiteral("SELECT o.id, o.amount, c.name FROM orders o JOIN customers c ON c.id = "
                                  "o.customer_id WHERE o.id = %1;")
                       .arg(i);
            break;
        default:
            out << QStringLiteral("-- step %1: totals per customer, checked by the nightly job before the report "
                                  "goes out ----")
                       .arg(i);
        }
    }
    return out.join(u'\n') + u'\n';
}

// The SQL page's field at its size in the window.
constexpr int kWidth = 690, kHeight = 128;

struct Fixture {
    Fixture() {
        SQLiteReservedKeywords::Init();
        FieldLook look;
        look.keywords = true;
        FieldLooks::ApplyAndOpen(field, look);
        field.resize(kWidth, kHeight);
        plain.resize(kWidth, kHeight);
        plain.move(0, kHeight + 10);
        field.show();
        plain.show();
        QApplication::processEvents();
    }
    SQLiteEditField field;
    QPlainTextEdit plain;
    const QByteArray bytes = pastedLines().toUtf8();
    // The text of the paste above or below and the paste itself, made when first asked for.
    const QString& longLines() {
        if (mLongLines.isEmpty()) mLongLines = pastedLines(kLongLines);
        return mLongLines;
    }
    static constexpr int kLongLines = 40000;

private:
    QString mLongLines;
};

Fixture* gFixture = nullptr;

// The lines on the clipboard as another program offers them: bytes, decoded when read.
void offerLines() {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), gFixture->bytes);
    QApplication::clipboard()->setMimeData(data);
}

// Not inlined, so that a profiler can single out each step (valgrind --toggle-collect).
[[gnu::noinline]] void paste(QWidget& w) { pressKey(w, Qt::Key_V, Qt::ControlModifier); }
[[gnu::noinline]] void undo(QWidget& w) { pressKey(w, Qt::Key_Z, Qt::ControlModifier); }
[[gnu::noinline]] void redo(QWidget& w) { pressKey(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

// The widget emptied, its history with it; outside the timing.
void empty(benchmark::State& state, QWidget& w) {
    state.PauseTiming();
    if (auto* field = dynamic_cast<SQLiteEditField*>(&w)) field->setText(QString());
    else static_cast<QPlainTextEdit&>(w).setPlainText(QString());
    QApplication::processEvents();
    state.ResumeTiming();
}

enum class Step { Paste, Undo, Redo };

// The step timed alone, what leads up to it paused.
void step(benchmark::State& state, QWidget& w, Step which) {
    offerLines();
    auto* field = dynamic_cast<SQLiteEditField*>(&w);
    FTInt composed = 0, coloured = 0;
    for (auto _ : state) {
        empty(state, w);
        if (which != Step::Paste) {
            state.PauseTiming();
            paste(w);
            if (which == Step::Redo) undo(w);
            state.ResumeTiming();
        }
        const FTInt composedBefore = field ? field->getDoc()->composedParagraphCount : 0;
        const FTInt colouredBefore = field ? field->coloredParagraphs : 0;
        switch (which) {
        case Step::Paste: paste(w); break;
        case Step::Undo: undo(w); break;
        case Step::Redo: redo(w); break;
        }
        if (field) {
            composed += field->getDoc()->composedParagraphCount - composedBefore;
            coloured += field->coloredParagraphs - colouredBefore;
        }
    }
    // Paragraphs laid out and coloured by one step.
    if (field) {
        state.counters["composed"] = double(composed) / double(state.iterations());
        state.counters["coloured"] = double(coloured) / double(state.iterations());
    }
}

// The long text in the field (untimed), the caret sent to its start or end as the user does,
// then the long paste's processor time.
double pasteInto(SQLiteEditField& field, bool atTop) {
    field.setText(gFixture->longLines());
    QApplication::processEvents();
    pressKey(field, atTop ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
    const double before = Goals::processorSeconds();
    paste(field);
    return Goals::processorSeconds() - before;
}

void BM_PasteAtTopAndEnd(benchmark::State& state) {
    QApplication::clipboard()->setText(gFixture->longLines());
    Goals::ByTurns rounds;
    for (auto _ : state)
        for (int round = 0; round < 3; ++round) {
            const double atEnd = pasteInto(gFixture->field, false);
            rounds.add(atEnd, pasteInto(gFixture->field, true));
        }
    gFixture->field.setText(QString());
    state.counters["top_ms"] = Goals::median(rounds.measured) * 1000.0;
    state.counters["end_ms"] = Goals::median(rounds.baseline) * 1000.0;
    state.counters["ratio"] = rounds.ratio();
}

void BM_WindowPaste(benchmark::State& state) { step(state, gFixture->field, Step::Paste); }
void BM_WindowUndo(benchmark::State& state) { step(state, gFixture->field, Step::Undo); }
void BM_WindowRedo(benchmark::State& state) { step(state, gFixture->field, Step::Redo); }
void BM_PlainTextEdit_WindowPaste(benchmark::State& state) { step(state, gFixture->plain, Step::Paste); }
void BM_PlainTextEdit_WindowUndo(benchmark::State& state) { step(state, gFixture->plain, Step::Undo); }
void BM_PlainTextEdit_WindowRedo(benchmark::State& state) { step(state, gFixture->plain, Step::Redo); }

// Each case warmed up first: the first paste of a process (its heap and caches still cold)
// once read 0.79 s alone, three times the pastes after it.
BENCHMARK(BM_WindowPaste)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowUndo)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRedo)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEdit_WindowPaste)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEdit_WindowUndo)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEdit_WindowRedo)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteAtTopAndEnd)->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU seconds the peer SQL editor took for the same lines in its window, timed by hand.
constexpr char kPeerPaste[] = "0.11 s";
constexpr char kPeerUndo[] = "0.01 s";
constexpr char kPeerRedo[] = "0.06 s";

// A case's name in the report: its options follow it.
std::string reported(const std::string& bench) { return bench + "/min_warmup_time:0.500"; }

void judge(const GoalReporter& r, BenchGoals& goals) {
    const struct {
        const char* step;
        const char* what;
        double limit;
        const char* peer;
    } steps[] = {
        {"WindowPaste", "window's paste of 10,000 lines (clipboard in, paste, paint) / QPlainTextEdit's", 10.0,
         kPeerPaste},
        {"WindowUndo", "window's undo of that paste (and paint) / QPlainTextEdit's", 2.0, kPeerUndo},
        {"WindowRedo", "window's redo of that paste (and paint) / QPlainTextEdit's", 5.0, kPeerRedo},
    };
    // Each line is laid out once by a paste or a redo (the bar the text brings is shown
    // first), and the lines a redo puts back keep their colours.
    for (const char* step : {"WindowPaste", "WindowRedo"}) {
        const std::string what = std::string(step) + " lays out each of the 10,001 lines once",
                          bench = reported(std::string("BM_") + step);
        if (!r.has(bench)) goals.notMeasured(what);
        else goals.atMost(what, r.counter(bench, "composed"), 10001.0, "paragraphs");
    }
    const std::string redo = reported("BM_WindowRedo");
    if (!r.has(redo)) goals.notMeasured("WindowRedo colours no line again");
    else goals.atMost("WindowRedo colours no line again", r.counter(redo, "coloured"), 10.0, "paragraphs");
    const std::string where = "BM_PasteAtTopAndEnd/iterations:1",
                      whereWhat = "paste of 40,000 lines at the top of 40,000, against the same at their end";
    if (!r.has(where)) goals.notMeasured(whereWhat);
    else goals.atMost(whereWhat, r.counter(where, "ratio"), 1.5, "x");
    for (const auto& s : steps) {
        const std::string ours = reported(std::string("BM_") + s.step);
        ratioGoal(goals, r, s.what, ours, reported(std::string("BM_PlainTextEdit_") + s.step), s.limit);
        goals.figure(std::string(s.step) + " (processor time)", r.has(ours) ? r.seconds(ours) : Goals::kNotMeasured, "s",
                     std::string("the peer's own, timed by hand on another day, was ") + s.peer);
    }
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
