// Layout of one paragraph of many tabs or table cells, against Qt's QPlainTextEdit doing
// the same in the same run. Run by hand: build/bench/bench_tab_layout
//
// - SQLFieldTabs/N: one line of N "x<TAB>" pairs set into an open SQL field (soft wrap on,
//   902 x 702, shown), laid out and painted; N = 10,000 and 50,000.
// - SQLFieldPasteTabs/N: the same line pasted (Ctrl+V's path, recorded for undo) between
//   the letters of "ab" in that field, laid out and painted.
// - RtfRowCells/N: an RTF table row of N cells (each "\cellx" defined, each cell " x")
//   read into an open styled-text control in edit view, laid out and painted; N = 200,000
//   (about 3.4 MB, under every paste limit) and 40,000.
// - PlainTextEditTabs/N, PlainTextEditPasteTabs/N: QPlainTextEdit (wrapping at its width,
//   902 x 702, shown) given the same N pairs as plain text, or pasting them between the
//   letters of "ab", laid out and painted: the baselines.
//
// Goals (processor time; each iteration builds the paragraph anew, the emptying before it
// untimed). Over three runs at load averages of 7 to 9 the figures were: set 3.3x to 4.3x
// of QPlainTextEdit, paste 4.6x to 8.8x, the RTF row 0.5x to 0.8x, 50,000 pairs 3.0x to
// 3.4x of 10,000 and 200,000 cells 4.2x to 5.2x of 40,000; the paste 4.0x (load average 10)
// since pasted tabs go straight into the colouring's runs and a long run's rest is measured
// once a line. When a
// paragraph's layout cost the square of its tabs, set took 122x and the row 45x.
// - the SQL field's 50,000 pairs set within 6x of QPlainTextEdit's, pasted within 12x;
// - the RTF row of 200,000 cells within 3x of QPlainTextEdit holding 200,000 pairs: the RTF
//   is read as well;
// - linear in the tabs and cells: 50,000 pairs within 8x of 10,000, set and pasted (5x is
//   linear; the square would be 25x), and 200,000 cells within 8x of 40,000.
// Each goal is printed as met or missed after the runs (bench/support/Goals.h).

#include "bench/support/WidgetBenchGoals.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FormattedText.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <string>

namespace {

QString pairs(qsizetype n) { return QStringLiteral("x\t").repeated(n); }

QByteArray tableRow(qsizetype cells) {
    QByteArray rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd");
    for (qsizetype i = 0; i < cells; ++i) rtf += "\\cellx" + QByteArray::number(100 + i % 9000);
    for (qsizetype i = 0; i < cells; ++i) rtf += " x\\cell";
    rtf += "\\row}";
    return rtf;
}

struct Fixture {
    Fixture() {
        SQLiteReservedKeywords::Init();
        sql.Softwrap = true;
        sql.resize(902, 702);
        sql.open();
        sql.show();
        styled.Mode = 2;  // edit view, as the notes editor shows its text
        styled.resize(902, 702);
        styled.open();
        styled.show();
        plain.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        plain.resize(902, 702);
        plain.show();
        QApplication::processEvents();
    }
    SQLiteEditField sql;
    FormattedText styled;
    QPlainTextEdit plain;
};

Fixture* gFixture = nullptr;

// The paint that shows the result, and whatever layout the widget left for it.
void settle(QWidget& w) {
    w.repaint();
    QApplication::processEvents();
}

// An empty widget between iterations, outside the timing.
template <typename Clear>
void clearPaused(benchmark::State& state, QWidget& w, Clear clear) {
    state.PauseTiming();
    clear();
    settle(w);
    state.ResumeTiming();
}

void BM_SQLFieldTabs(benchmark::State& state) {
    auto& f = gFixture->sql;
    const QString text = pairs(state.range(0));
    for (auto _ : state) {
        clearPaused(state, f, [&] { f.setText(QString()); });
        f.setText(text);
        settle(f);
    }
    state.counters["lines"] = double(f.getDoc()->getParagraph(0)->getLineCount());
}

void BM_RtfRowCells(benchmark::State& state) {
    auto& f = gFixture->styled;
    const QByteArray rtf = tableRow(state.range(0));
    for (auto _ : state) {
        clearPaused(state, f, [&] { f.setText(QString()); });
        f.setRTF(rtf);
        settle(f);
    }
    state.counters["lines"] = double(f.getDoc()->getParagraph(0)->getLineCount());
    state.counters["bytes"] = double(rtf.size());
}

void BM_PlainTextEditTabs(benchmark::State& state) {
    auto& w = gFixture->plain;
    const QString text = pairs(state.range(0));
    for (auto _ : state) {
        clearPaused(state, w, [&] { w.clear(); });
        w.setPlainText(text);
        settle(w);
    }
    state.counters["lines"] = double(w.document()->firstBlock().layout()->lineCount());
}

// The same pairs pasted (Ctrl+V's path, recorded for undo) between the two letters of "ab".
void BM_SQLFieldPasteTabs(benchmark::State& state) {
    auto& f = gFixture->sql;
    QApplication::clipboard()->setText(pairs(state.range(0)));
    for (auto _ : state) {
        clearPaused(state, f, [&] {
            f.setText(QStringLiteral("ab"));
            f.setInsertionPoint(0, 1, false);
        });
        f.editPasteAction();
        settle(f);
    }
    state.counters["lines"] = double(f.getDoc()->getParagraph(0)->getLineCount());
}

void BM_PlainTextEditPasteTabs(benchmark::State& state) {
    auto& w = gFixture->plain;
    QApplication::clipboard()->setText(pairs(state.range(0)));
    for (auto _ : state) {
        clearPaused(state, w, [&] {
            w.setPlainText(QStringLiteral("ab"));
            QTextCursor caret = w.textCursor();
            caret.setPosition(1);
            w.setTextCursor(caret);
        });
        w.paste();
        settle(w);
    }
}

BENCHMARK(BM_SQLFieldTabs)->Arg(10000)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfRowCells)->Arg(40000)->Arg(200000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEditTabs)->Arg(50000)->Arg(200000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLFieldPasteTabs)->Arg(10000)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEditPasteTabs)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

void judge(const GoalReporter& r, BenchGoals& goals) {
    const auto name = [](const char* bench, int n) { return std::string(bench) + "/" + std::to_string(n) + "/iterations:3"; };
    ratioGoal(goals, r, "SQL field, one line of 50,000 x-TAB pairs set, against QPlainTextEdit",
              name("BM_SQLFieldTabs", 50000), name("BM_PlainTextEditTabs", 50000), 6.0);
    ratioGoal(goals, r, "SQL field, one line of 50,000 x-TAB pairs pasted, against QPlainTextEdit",
              name("BM_SQLFieldPasteTabs", 50000), name("BM_PlainTextEditPasteTabs", 50000), 12.0);
    ratioGoal(goals, r, "RTF row of 200,000 cells read and laid out, against QPlainTextEdit holding 200,000 pairs",
              name("BM_RtfRowCells", 200000), name("BM_PlainTextEditTabs", 200000), 3.0);
    ratioGoal(goals, r, "SQL field set, 50,000 pairs against 10,000 (linear: 5x)", name("BM_SQLFieldTabs", 50000),
              name("BM_SQLFieldTabs", 10000), 8.0);
    ratioGoal(goals, r, "SQL field paste, 50,000 pairs against 10,000 (linear: 5x)", name("BM_SQLFieldPasteTabs", 50000),
              name("BM_SQLFieldPasteTabs", 10000), 8.0);
    ratioGoal(goals, r, "RTF row, 200,000 cells against 40,000 (linear: 5x)", name("BM_RtfRowCells", 200000),
              name("BM_RtfRowCells", 40000), 8.0);
}

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
