// A note of a spreadsheet's rows opened from the database in the Notes window, against the
// same rows pasted into that window's empty field. Run by hand:
// build/bench/bench_reopened_note
//
// NoteReopenedAndPasted: 50,000 rows of 10 cells apart by tabs (about 88 bytes a row,
// 4.4 MB) stored as a note in a real SQLite file. By turns, three rounds:
// - reopened: the Note Creator window made on the note's row (it reads the value and sets
//   its field), shown and painted;
// - pasted: the Note Creator window made for a new note, shown, the rows put on the
//   clipboard as another program offers them (decoded when read) and pasted with Ctrl+V,
//   then painted.
// Before each the heap is trimmed and the peak resident size reset; taken of each, how far
// the peak rose above the size before (the window, the read or the clipboard's text, the
// document, the paste's undo step). Counters: the medians "reopened_MB" and "pasted_MB",
// and the median of the rounds' ratios ("memory_ratio").
//
// Goal: the reopened note costs at most 1.2x the pasted one. When a note set from text made
// a tab item and a run of every cell while a paste kept a row's tabs in its one run, the
// reopened note peaked at 312 MB against 177 MB pasted (1.8x).

#include "bench/support/KeyPress.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/SpreadsheetRows.h"
#include "bench/support/WidgetBenchGoals.h"
#include "editors/CodeEditField.h"
#include "platform/db/SQLite3Database.h"
#include "scripting/WNote.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kRows = 50000;
constexpr int kRounds = 3;

struct Fixture {
    Fixture() {
        db.CreateDatabaseFile();
        db.SQLExecute(QStringLiteral("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"));
        db.SQLExecute(QStringLiteral("INSERT INTO tabloria_extras VALUES ('rows', ?, 'Note');"),
                      {SqlValue(QString::fromUtf8(tabbed))});
        if (db.Error()) std::fprintf(stderr, "the note was not stored: %s\n", qPrintable(db.ErrorMessage()));
    }
    const QByteArray tabbed = spreadsheetRows(kRows, '\t');
    QTemporaryDir dir;
    SQLite3Database db{dir.filePath(QStringLiteral("notes.sqlite"))};
};

Fixture* gFixture = nullptr;

// The heap trimmed and the peak forgotten; answers the resident MB now.
double settle() {
    QApplication::processEvents();
    malloc_trim(0);
    ProcessMemory::resetPeak();
    return ProcessMemory::statusMB("VmRSS:");
}

double peakSince(double before) { return ProcessMemory::statusMB("VmHWM:") - before; }

// The note's window on its row, shown and painted.
double reopened() {
    const double before = settle();
    auto window = std::make_unique<WNote>(&gFixture->db, QStringLiteral("1"));
    window->show();
    QApplication::processEvents();
    window->ValueField->repaint();
    const double grown = peakSince(before);
    if (window->ValueField->text().size() != gFixture->tabbed.size()) return -1;  // not opened
    return grown;
}

// A new note's window, shown, the rows pasted into its field.
double pasted() {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), gFixture->tabbed);
    QApplication::clipboard()->setMimeData(data);
    const double before = settle();
    auto window = std::make_unique<WNote>(&gFixture->db, QString());
    window->show();
    QApplication::processEvents();
    pressKey(*window->ValueField, Qt::Key_V, Qt::ControlModifier);
    return peakSince(before);
}

void BM_NoteReopenedAndPasted(benchmark::State& state) {
    Goals::ByTurns memory;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            const double paste = pasted();
            const double reopen = reopened();
            memory.add(paste, reopen, 1.0);
        }
    QApplication::clipboard()->clear();
    state.counters["reopened_MB"] = Goals::median(memory.measured);
    state.counters["pasted_MB"] = Goals::median(memory.baseline);
    state.counters["memory_ratio"] = memory.ratio();
}

BENCHMARK(BM_NoteReopenedAndPasted)->Iterations(1)->Unit(benchmark::kMillisecond);

void judge(const GoalReporter& r, BenchGoals& goals) {
    const std::string bench = "BM_NoteReopenedAndPasted/iterations:1";
    const std::string what = "note of 50,000 rows of 10 cells reopened from the database, against pasted, peak memory";
    if (!r.has(bench)) return goals.notMeasured(what);
    if (r.counter(bench, "reopened_MB") < 0) return goals.atMost(what + " (the note was not opened)", 1e9, 1.2, "x");
    goals.figure("reopened note, peak rise", r.counter(bench, "reopened_MB"), "MB", "the goal is the ratio");
    goals.figure("pasted note, peak rise", r.counter(bench, "pasted_MB"), "MB", "the goal is the ratio");
    goals.atMost(what, r.counter(bench, "memory_ratio"), 1.2, "x");
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
