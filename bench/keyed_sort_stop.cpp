// Escape during a sorted select of a keyed file on the SQL page: "SELECT * FROM t ORDER BY
// note" on a table of 3,000,000 rows t(id INTEGER PRIMARY KEY, note TEXT, price REAL), each
// note 16 random hex digits, in a file with a key (made once per run in a temporary folder
// that goes with the run). Run by hand:
//
//     build/bench/bench_keyed_sort_stop
//
// The event loop runs as in the program. The query runs twice to its first rows (Ctrl+Return
// posted to the SQL field), which times the whole sort; then again, once for each point, with
// Escape posted at that fraction of the sort's time: among the rows read into the sort, in its
// runs, in its last merges. All of it twice: with the connection's temporary storage as it
// opens (the sort spilled to sealed files), and in memory (PRAGMA temp_store = MEMORY, as a
// user may set it: every row sorted at once inside one step). Figures, printed after the runs:
//   stop          for each storage, from each Escape to the window's message that the run
//                 stopped (its error box, answered in code): the longest of them. Goal at
//                 most 1 s, the longest the window may take to answer Escape; the whole
//                 sort's time, unstopped, in the same minutes is printed beside it. In memory
//                 the engine holds each row in an allocation of its own, which the stopped
//                 sort lets go on a thread of its own: the wait includes nothing of that.
//                 An Escape the run did not stop for misses the goal, however soon the run
//                 ended after it (at a late point, ignoring Escape would still end within the
//                 second). A run that reached its first rows before its Escape is told and
//                 left out; fewer than half the points with an Escape during the run miss the
//                 goal.

#include "bench/support/Goals.h"
#include "bench/support/MainWindowBench.h"
#include "bench/support/WidgetBenchMain.h"
#include "editors/CodeEditField.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestUiService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long long kRows = 3'000'000;
constexpr char kQuery[] = "SELECT * FROM t ORDER BY note";
const DatabaseKey kKey{QStringLiteral("bench key"), false, QString()};
// Where Escape comes, as fractions of the unstopped run's time to its first rows.
constexpr double kStopPoints[] = {0.1, 0.25, 0.4, 0.55, 0.7, 0.85};

// The error box the stopped run shows, answered in code; when it was asked.
class TimedUi : public TestUiService {
public:
    int messageBox(QWidget* parent, const MessageBoxRequest& request) override {
        if (askedAt < 0) askedAt = since.nsecsElapsed() / 1e9;
        return TestUiService::messageBox(parent, request);
    }
    QElapsedTimer since;
    double askedAt = -1;
};

// What one storage's runs measured.
struct StopFigures {
    double sortSeconds = -1;   // the unstopped run to its first rows
    std::vector<double> waits;  // from Escape to the message or the run's end, each point
    int ranToEnd = 0;           // points whose run reached its first rows before Escape
    int notStopped = 0;         // points whose run went on to its rows after Escape
};

enum class Storage { Files, Memory };
const char* storageName(Storage s) { return s == Storage::Files ? "sorted in sealed files" : "sorted in memory"; }

struct Fixture : MainWindowBench {
    TimedUi ui;
    std::map<Storage, StopFigures> figures;

    Fixture() : MainWindowBench(QStringLiteral("keyed.db"), makeTable, kKey) {
        window->DoPanelSQL();
        window->sqlPage().setEditorText(QString::fromLatin1(kQuery));
        QApplication::processEvents();
    }

    static void makeTable(const QString& file) {
        SQLite3CipherDatabase db(file);
        db.SetEncryptionKey(kKey);
        db.CreateDatabaseFile();
        fillNotes(db, kRows);
    }

    SQLPage& page() const { return window->sqlPage(); }

    // The page at rest: while it reads, the window holds keys back.
    void settle() {
        runUntil([&] { return !page().running() && !page().filling() && !page().walking(); });
    }

    // Ctrl+Return in the SQL field, and Escape after escapeAfter seconds (never when
    // negative); runs the loop until the run has ended. The seconds to its end, from the key
    // press; *escapedAt: when Escape went, from the key press (-1: it did not go before the
    // end).
    double run(double escapeAfter, double* escapedAt) {
        settle();
        QWidget* field = window->SQLField();
        bool ran = false;
        QTimer seeRun;
        seeRun.setInterval(1);
        QObject::connect(&seeRun, &QTimer::timeout, [&] { ran = ran || page().running(); });
        seeRun.start();
        *escapedAt = -1;
        QTimer escape;
        escape.setSingleShot(true);
        escape.setTimerType(Qt::PreciseTimer);
        QObject::connect(&escape, &QTimer::timeout, [&] {
            if (!page().running()) return;
            *escapedAt = ui.since.nsecsElapsed() / 1e9;
            QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        });
        ui.askedAt = -1;
        ui.asked.clear();
        ui.since.start();
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier));
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::ControlModifier));
        if (escapeAfter >= 0) escape.start(int(escapeAfter * 1000));
        // The run, its message box included, ends inside the key's event.
        runUntil([&] { return ran && !page().running(); });
        const double end = ui.since.nsecsElapsed() / 1e9;
        seeRun.stop();
        escape.stop();
        return end;
    }
};

Fixture* global = nullptr;

// Sets the window's connection's temporary storage for a case, and puts it back after.
class StorageFor {
public:
    explicit StorageFor(Storage storage) {
        if (storage == Storage::Memory) set("MEMORY");
        mSet = storage == Storage::Memory;
    }
    ~StorageFor() {
        if (mSet) set("FILE");
    }
    StorageFor(const StorageFor&) = delete;
    StorageFor& operator=(const StorageFor&) = delete;

private:
    static void set(const char* where) {
        Database& db = *global->window->db;
        db.SQLExecute(QStringLiteral("PRAGMA temp_store = %1;").arg(QLatin1String(where)));
        if (db.Error()) qFatal("temp_store: %s", qPrintable(db.ErrorMessage()));
    }
    bool mSet = false;
};

// The whole sort: the run to its first rows, unstopped; the quicker of two, the second with
// the file's pages in the cache as for the runs that follow.
void BM_KeyedSortedSelect(benchmark::State& state, Storage storage) {
    Fixture& f = *global;
    const StorageFor setting(storage);
    StopFigures& figures = f.figures[storage];
    for (auto _ : state) {
        double escapedAt = 0;
        const double seconds = f.run(-1, &escapedAt);
        if (!f.ui.asked.empty() || !f.page().mSQLQuery) qFatal("the sorted select did not show its rows");
        figures.sortSeconds = figures.sortSeconds < 0 ? seconds : std::min(figures.sortSeconds, seconds);
        std::printf("sorted select of the keyed file, %s: first rows %.3f s\n", storageName(storage), seconds);
        state.SetIterationTime(seconds);
    }
}

// The same stopped by Escape at each point of the sort.
void BM_KeyedSortedSelectEscape(benchmark::State& state, Storage storage) {
    Fixture& f = *global;
    const StorageFor setting(storage);
    StopFigures& figures = f.figures[storage];
    if (figures.sortSeconds <= 0) qFatal("the unstopped select runs first");
    for (auto _ : state) {
        for (const double point : kStopPoints) {
            double escapedAt = -1;
            const double end = f.run(point * figures.sortSeconds, &escapedAt);
            if (escapedAt < 0) {
                ++figures.ranToEnd;
                std::printf("%s, Escape at %.0f%% of the sort: the run reached its first rows first\n",
                            storageName(storage), point * 100);
                continue;
            }
            const bool stopped = f.ui.askedAt >= 0;
            const double wait = (stopped ? f.ui.askedAt : end) - escapedAt;
            figures.waits.push_back(wait);
            if (!stopped) ++figures.notStopped;
            std::printf("%s, Escape at %.0f%% of the sort (%.3f s): %s %.3f s later\n", storageName(storage),
                        point * 100, escapedAt, stopped ? "stopped" : "not stopped, the rows shown", wait);
        }
        state.SetIterationTime(figures.waits.empty() ? 0 : *std::max_element(figures.waits.begin(), figures.waits.end()));
    }
}

BENCHMARK_CAPTURE(BM_KeyedSortedSelect, files, Storage::Files)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyedSortedSelectEscape, files, Storage::Files)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyedSortedSelect, memory, Storage::Memory)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyedSortedSelectEscape, memory, Storage::Memory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void goals(const Fixture& f) {
    const std::size_t points = std::size(kStopPoints);
    for (const Storage storage : {Storage::Files, Storage::Memory}) {
        const std::string what = std::string("longest wait from Escape to the stop's message, sorted select of a keyed "
                                             "file of 3,000,000 rows, ") + storageName(storage);
        const auto it = f.figures.find(storage);
        if (it == f.figures.end() || (it->second.waits.empty() && it->second.ranToEnd == 0)) {
            Goals::notMeasured(what);
            continue;
        }
        const StopFigures& s = it->second;
        const double longest = s.waits.empty() ? 0.0 : *std::max_element(s.waits.begin(), s.waits.end());
        std::printf("\n%s: the whole sort %.3f s; Escape at %zu points: %zu during the run (%d of them not stopping "
                    "it), the longest wait %.3f s; %d reached their first rows first\n",
                    storageName(storage), s.sortSeconds, points, s.waits.size(), s.notStopped, longest, s.ranToEnd);
        // An Escape the run went on past is a miss whatever the wait: at a late point the run
        // ends within the second anyway. Points that came after the run say nothing of the
        // wait: too few during it is a miss.
        if (s.notStopped > 0)
            Goals::check(what, Goals::kNotMeasured, Goals::Bound::AtMost, 1, "s",
                         "BM_KeyedSortedSelectEscape (" + std::to_string(s.notStopped) +
                             " of its Escapes did not stop the run)");
        else if (s.waits.size() * 2 < points)
            Goals::check(what, Goals::kNotMeasured, Goals::Bound::AtMost, 1, "s",
                         "BM_KeyedSortedSelectEscape (fewer than half of its Escapes came before the first rows)");
        else
            Goals::atMost(what, longest, 1, "s");
    }
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, goals); }
