// A spreadsheet's rows pasted with Ctrl+V and undone with Ctrl+Z, their cells apart by
// tabs, against the same rows with a blank for every tab. Run by hand:
// build/bench/bench_pasted_rows
//
// RowsPasteAndUndo/field:<0|1>: 10,000 rows of 10 cells (numbers, words, amounts, dates:
// about 88 bytes a row, 0.9 MB) on the clipboard as another program offers them, pasted
// into the empty field and taken back, each key as the user presses it and the paint after
// it. Field 0 is the note's (the Notes' "Note Creator": a plain field, no colouring), field
// 1 the SQL page's (coloured, the engine's keywords offered). Three rounds, by turns: the
// rows with blanks, then with tabs, each into the field emptied before (untimed), the heap
// trimmed, the process's peak resident size reset. Taken of each: the processor time of
// the two keys, and how far the peak resident size rose above the size before them (all the
// paste held at once, the clipboard's text and the undo step included). Counters: the
// medians of both sides ("tabs_s", "blanks_s", "tabs_MB", "blanks_MB") and the medians of
// the rounds' ratios ("time_ratio", "memory_ratio").
//
// TabsAtTheBound/form:<0|1|2>/field:<0|1>: RTF holding the most tabs and table cells a paste
// may hold (FormattedText::kMaxInsertTabs, 500,000) pasted into the empty field: one
// paragraph of \tab (form 0), one table row of cells (1), 50,000 rows of 10 cells (2).
// Counters: "over_text_MB", how far the peak resident size rose beyond the clipboard's
// bytes and the text the field takes of them; "paste_s", the paste's processor time.
// Goal: at most 300 MB beyond the text, each. (Read without a bound, 2,000,000 \tab took
// 7.9 GB and failed.)
//
// Goals: in both fields the rows with tabs cost at most 1.5x the rows with blanks, in time
// and in memory. When a tab cost a paragraph its own copy of the document's two hundred
// default tab stops, a typing cache per cell and a copy per line, the note took 2.0x the
// time and 4.8x the memory (3.8x and 2.3x at 50,000 rows), the SQL field 2.0x and 1.7x.
// A tab and its cell's run were two items where a blank is a character of the row's one
// run, about 300 bytes a tab against a blank row's 2 KB, which alone kept the note at 2.1x
// to 2.4x in memory: the note now keeps a pasted row's tabs in its one run as the SQL
// field's colouring does, and lays them out as tab items.

#include "bench/support/KeyPress.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/SpreadsheetRows.h"
#include "bench/support/WidgetBenchGoals.h"
#include "editors/FieldLook.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FormattedText.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <string>

namespace {

constexpr int kRows = 10000;
constexpr int kRounds = 3;

struct Fixture {
    Fixture() {
        SQLiteReservedKeywords::Init();
        // As the note editor's field is made (scripting/CodeFields.cpp) and sized (WNote).
        FieldLook noteLook;
        noteLook.bottomMargin = 0.06;
        noteLook.tabStop = 0.5;
        FieldLooks::ApplyAndOpen(note, noteLook);
        note.resize(420, 255);
        // The SQL page's field at its size in the window.
        FieldLook sqlLook;
        sqlLook.keywords = true;
        FieldLooks::ApplyAndOpen(sql, sqlLook);
        sql.resize(690, 128);
        sql.move(0, 300);
        note.show();
        sql.show();
        QApplication::processEvents();
    }
    SimpleEditField note;
    SQLiteEditField sql;
    const QByteArray tabbed = spreadsheetRows(kRows, '\t');
    const QByteArray blank = spreadsheetRows(kRows, ' ');
};

Fixture* gFixture = nullptr;

struct Cost {
    double seconds = 0.0;
    double megabytes = 0.0;
};

// The field emptied, the bytes put on the clipboard as another program offers them (decoded
// when read), the heap trimmed and the peak forgotten; answers the resident MB before.
double offerToEmptied(CodeEditField& field, const QString& type, const QByteArray& bytes) {
    field.setText(QString());
    QApplication::processEvents();
    auto* data = new QMimeData;
    data->setData(type, bytes);
    QApplication::clipboard()->setMimeData(data);
    malloc_trim(0);
    ProcessMemory::resetPeak();
    return ProcessMemory::statusMB("VmRSS:");
}

// The rows pasted into the emptied field and undone.
Cost pasteAndUndo(CodeEditField& field, const QByteArray& bytes) {
    const double before = offerToEmptied(field, QStringLiteral("text/plain"), bytes);
    const double start = Goals::processorSeconds();
    pressKey(field, Qt::Key_V, Qt::ControlModifier);
    pressKey(field, Qt::Key_Z, Qt::ControlModifier);
    return {Goals::processorSeconds() - start, ProcessMemory::statusMB("VmHWM:") - before};
}

void BM_RowsPasteAndUndo(benchmark::State& state) {
    CodeEditField& field = state.range(0) == 0 ? static_cast<CodeEditField&>(gFixture->note) : gFixture->sql;
    Goals::ByTurns time, memory;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            const Cost blanks = pasteAndUndo(field, gFixture->blank);
            const Cost tabs = pasteAndUndo(field, gFixture->tabbed);
            time.add(blanks.seconds, tabs.seconds);
            memory.add(blanks.megabytes, tabs.megabytes, 1.0);
        }
    field.setText(QString());
    state.counters["tabs_s"] = Goals::median(time.measured);
    state.counters["blanks_s"] = Goals::median(time.baseline);
    state.counters["time_ratio"] = time.ratio();
    state.counters["tabs_MB"] = Goals::median(memory.measured);
    state.counters["blanks_MB"] = Goals::median(memory.baseline);
    state.counters["memory_ratio"] = memory.ratio();
}

BENCHMARK(BM_RowsPasteAndUndo)->ArgName("field")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

QByteArray rtfAtTheBound(int form) {
    const qsizetype cells = FormattedText::kMaxInsertTabs;
    QByteArray rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ");
    if (form == 0) rtf += QByteArray("x\\tab ").repeated(cells);
    else if (form == 1) rtf += "\\trowd " + QByteArray(" x\\cell").repeated(cells) + "\\row";
    else rtf += ("\\trowd " + QByteArray(" cell\\cell").repeated(10) + "\\row\n").repeated(cells / 10);
    return rtf + "}";
}

void BM_TabsAtTheBound(benchmark::State& state) {
    CodeEditField& field = state.range(1) == 0 ? static_cast<CodeEditField&>(gFixture->note) : gFixture->sql;
    const QByteArray rtf = rtfAtTheBound(int(state.range(0)));
    double over = 0, seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = offerToEmptied(field, QStringLiteral("text/rtf"), rtf);
        state.ResumeTiming();
        const double start = Goals::processorSeconds();
        pressKey(field, Qt::Key_V, Qt::ControlModifier);
        seconds = Goals::processorSeconds() - start;
        state.PauseTiming();
        const double text = (double(rtf.size()) + 2.0 * double(field.text().size())) / (1024.0 * 1024.0);
        over = ProcessMemory::statusMB("VmHWM:") - before - text;
        field.setText(QString());
        state.ResumeTiming();
    }
    state.counters["over_text_MB"] = over;
    state.counters["paste_s"] = seconds;
}

BENCHMARK(BM_TabsAtTheBound)
    ->ArgNames({"form", "field"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void judge(const GoalReporter& r, BenchGoals& goals) {
    for (const auto& [field, name] : {std::pair{0, "note"}, std::pair{1, "SQL field"}}) {
        const std::string bench = "BM_RowsPasteAndUndo/field:" + std::to_string(field) + "/iterations:1";
        const std::string what = std::string(name) + ": 10,000 rows of 10 cells with tabs pasted and undone, against blanks, ";
        for (const auto& [counter, kind] : {std::pair{"time_ratio", "processor time"}, std::pair{"memory_ratio", "peak memory"}}) {
            if (!r.has(bench)) goals.notMeasured(what + kind);
            else goals.atMost(what + kind, r.counter(bench, counter), 1.5, "x");
        }
        const char* forms[] = {"one paragraph of 500,000 \\tab", "one table row of 500,000 cells",
                               "50,000 table rows of 10 cells"};
        for (int form = 0; form < 3; ++form) {
            const std::string at = "BM_TabsAtTheBound/form:" + std::to_string(form) + "/field:" + std::to_string(field) +
                                   "/iterations:1";
            const std::string atWhat = std::string(name) + ": RTF of " + forms[form] + " pasted, peak beyond its text";
            if (!r.has(at)) goals.notMeasured(atWhat);
            else goals.atMost(atWhat, r.counter(at, "over_text_MB"), 300.0, "MB");
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
