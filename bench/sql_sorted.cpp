// The SQL page over a sorted query, "SELECT * FROM t ORDER BY note", on a table of
// 10,000,000 rows t(id INTEGER PRIMARY KEY, note TEXT, price REAL), each note 16 random hex
// digits (made once per run in a temporary folder that goes with the run). Run by hand:
//
//     build/bench/bench_sql_sorted
//
// The event loop runs as in the program: the window's timers read the rest and walk to far
// rows, a 20 ms timer paints the grid as a screen would, and a 5 ms timer notes each turn.
// Figures, printed after the runs:
//   longest gap   from the key press (Ctrl+Return posted to the SQL field while the loop
//                 runs) through the sort, the first rows shown, the reading of the rest,
//                 jumps to row 5,000,000 and back to row 0: the longest time between two
//                 turns of the loop. Goal at most 0.2 s, the longest the window may stop
//                 answering; the idle loop's longest gap in the same minutes is printed
//                 beside it;
//   with a large cache   the same from the key press, with the window's connection's cache set
//                 to 64 MB (as Settings may set it): the engine sorts runs of its sorter as
//                 large as the cache in memory, each inside one step. Goal at most 0.2 s;
//   far jumps     the longest gap of the jumps to row 5,000,000 and back alone, four of each:
//                 at most 0.2 s in every one (a release of the sort's temporary files on the
//                 window's thread held it 0.4 to 0.85 s now and then, when the file system's
//                 journal was busy);
//   slow files    the same jump and back while the file system takes 0.3 s to make or free
//                 each temporary file of the sort (the system's open and close of those files
//                 made to wait so, as a busy disk's journal holds them): at most 0.2 s, so
//                 the window never waits for one;
//   middle        the jump to row 5,000,000 up to the paint of its cells, against a bare
//                 engine loop that steps the same query to the same row on a connection of
//                 its own, by turns in the same minutes: at most 1.5 x;
//   top           back to row 0 (the query sorted again) up to the paint of its cells,
//                 printed beside the bare loop's sort (its first row);
//   drag to end   the scroll bar's thumb taken from the top through four far rows (their
//                 paints ask for rows not held) to the last rows, which the result holds,
//                 rested on there and let go: the processor time of the window's thread
//                 from the thumb's arrival at the end until the loop has been idle for
//                 kIdleAfterDrag. The rows shown need nothing read, so the goal is at most
//                 0.1 x the bare loop's sort: one run of the query again costs at least 1 x.

#include "bench/support/Goals.h"
#include "bench/support/MainWindowBench.h"
#include "bench/support/WidgetBenchMain.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "editors/CodeEditField.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TemporaryFileCalls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace {

constexpr long long kRows = 10'000'000;
constexpr long long kMiddle = kRows / 2;
constexpr char kQuery[] = "SELECT * FROM t ORDER BY note";
constexpr int kNoteColumn = 1;
constexpr double kLongestWaitSeconds = 1200;  // a move that never shows ends the run
constexpr int kIdleAfterDragMilliseconds = 1000;

// Seconds of processor time of the calling thread.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The longest time between two turns of the event loop while it runs.
class LoopGaps {
public:
    LoopGaps() {
        mTurn.setTimerType(Qt::PreciseTimer);
        mTurn.setInterval(5);
        QObject::connect(&mTurn, &QTimer::timeout, [this] { turn(); });
    }
    void start() {
        mLongest = 0;
        mSince.start();
        mTurn.start();
    }
    double stop() {
        turn();
        mTurn.stop();
        return mLongest;
    }

private:
    void turn() {
        mLongest = std::max(mLongest, mSince.nsecsElapsed() / 1e9);
        mSince.restart();
    }
    QTimer mTurn;
    QElapsedTimer mSince;
    double mLongest = 0;
};

struct Fixture : MainWindowBench {
    double longestGap = 0;  // after the first rows, over every run
    double idleGap = 0;     // the idle loop's, in the same minutes
    double largeCacheGap = 0;  // with a 64 MB cache
    double jumpGap = 0;        // of the far jumps alone
    double slowFilesGap = -1;  // of a far jump while temporary files are slow to make and free
    QString middleNote;     // the note at kMiddle, as the bare loop read it
    QTimer screen;          // paints the grid as a screen would

    Fixture() : MainWindowBench(QStringLiteral("sorted.db"), makeTable) {
        window->DoPanelSQL();
        window->sqlPage().setEditorText(QString::fromLatin1(kQuery));
        screen.setInterval(20);
        QObject::connect(&screen, &QTimer::timeout, [this] { MainWindowBench::paint(window->SQLListBox()); });
        QApplication::processEvents();
    }

    static void makeTable(const QString& file) {
        SQLite3Database db(file);
        db.CreateDatabaseFile();
        fillNotes(db, kRows);
    }

    SQLPage& page() const { return window->sqlPage(); }
    // The row's note once it is held (the screen's paints ask for the rows in view).
    QString note(qint64 row) const {
        const SQLQuery* q = page().mSQLQuery.get();
        const std::optional<DatabaseField> field = q && q->rs ? q->rs->HeldField(row + 1, kNoteColumn + 1) : std::nullopt;
        return field ? field->StringValue() : QString();
    }
    // Runs the event loop (the screen painting) for milliseconds, waiting for events as the
    // program's loop does, so that the processor time counts only the work they bring.
    static void runFor(int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The same until done answers true (woken at least by the screen's paints).
    static void waitUntil(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > kLongestWaitSeconds * 1000) qFatal("the page did not get there");
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // Runs the event loop until done answers true; the seconds it took.
    static double runUntil(const std::function<bool()>& done) { return MainWindowBench::runUntil(done, kLongestWaitSeconds); }
    // Moves the grid to row and runs the event loop (the screen painting) until the row's
    // cells show.
    double moveTo(qint64 row) {
        window->SQLListBox()->SetScrollbarValues(-1, row);
        return runUntil([&] { return !note(row).isEmpty(); });
    }
};

Fixture* global = nullptr;

// The same query stepped to row by a bare engine loop on a connection of its own (opened
// once, so that both read from a warm cache) that sorts where the window's connection does
// (its temp_store); keeps the seconds to the first row (the sort) and to row, and the note
// there.
double bareStepTo(long long row, double* sortSeconds) {
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        sqlite3_open_v2(global->file.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY, nullptr);
        const std::unique_ptr<RecordSet> store = global->window->db->SQLSelect(QStringLiteral("PRAGMA temp_store"));
        if (!store || store->AfterLastRow()) qFatal("the window's temp_store");
        const QByteArray same = "PRAGMA temp_store = " + QByteArray::number(store->IdxField(1).IntegerValue());
        sqlite3_exec(opened, same.constData(), nullptr, nullptr, nullptr);
        return opened;
    }();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
    long long stepped = 0;
    int rc = SQLITE_ROW;
    while (stepped <= row && (rc = sqlite3_step(st)) == SQLITE_ROW)
        if (stepped++ == 0) *sortSeconds = t.nsecsElapsed() / 1e9;
    if (rc != SQLITE_ROW) qFatal("the bare loop ended early");
    global->middleNote = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, kNoteColumn)));
    sqlite3_finalize(st);
    return t.nsecsElapsed() / 1e9;
}

// Ctrl+Return in the SQL field, then the rest read by the window's timer: the seconds to the
// first rows, and the loop's longest gap from the key press on.
double sortedSelect(Fixture& f, const char* what, double* longestGap) {
    QWidget* field = f.window->SQLField();
    // While the page reads, the window holds keys back: the key goes to a page at rest.
    Fixture::waitUntil([&] { return !f.page().running() && !f.page().filling() && !f.page().walking(); });
    // The new result may take the old one's address: a run seen under way tells it too.
    const SQLQuery* before = f.page().mSQLQuery.get();
    bool ran = false;
    QTimer seeRun;
    seeRun.setInterval(1);
    QObject::connect(&seeRun, &QTimer::timeout, [&] { ran = ran || f.page().running(); });
    seeRun.start();
    LoopGaps gaps;
    f.screen.start();
    gaps.start();
    QElapsedTimer t;
    t.start();
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier));
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::ControlModifier));
    Fixture::runUntil([&] {
        return f.page().mSQLQuery && (ran || f.page().mSQLQuery.get() != before) && !f.page().running();
    });
    seeRun.stop();
    const double first = t.nsecsElapsed() / 1e9;
    Fixture::runUntil([&] { return !f.page().filling(); });
    const double gap = gaps.stop();
    f.screen.stop();
    if (!f.page().mSQLQuery || f.page().mSQLQuery->numRecords != kRows) qFatal("the query did not show its rows");
    *longestGap = std::max(*longestGap, gap);
    std::printf("%s: first rows %.3f s, every row %.3f s, longest gap from the key press %.3f s\n", what, first,
                t.nsecsElapsed() / 1e9, gap);
    return first;
}

void BM_SortedSelect(benchmark::State& state) {
    Fixture& f = *global;
    for (auto _ : state) {
        const double first = sortedSelect(f, "sorted select", &f.longestGap);
        f.keep("first rows", first);
        state.SetIterationTime(first);
    }
}

// The same with the window's connection's cache at 64 MB, then back at the engine's default
// for the other figures.
void BM_SortedSelectLargeCache(benchmark::State& state) {
    Fixture& f = *global;
    f.window->db->SQLExecute(QStringLiteral("PRAGMA cache_size = -65536;"));
    if (f.window->db->Error()) qFatal("the cache size: %s", qPrintable(f.window->db->ErrorMessage()));
    for (auto _ : state) state.SetIterationTime(sortedSelect(f, "sorted select with a 64 MB cache", &f.largeCacheGap));
    f.window->db->SQLExecute(QStringLiteral("PRAGMA cache_size = -2000;"));
}

// The page's jump to the middle and back to the top; the longest gap of the loop meanwhile,
// the seconds to the middle and back in *middle and *top.
double jumpAndBack(Fixture& f, double* middle, double* top) {
    LoopGaps gaps;
    f.screen.start();
    gaps.start();
    *middle = f.moveTo(kMiddle);
    if (f.note(kMiddle) != f.middleNote) qFatal("the middle shows \"%s\"", qPrintable(f.note(kMiddle)));
    *top = f.moveTo(0);
    const double gap = gaps.stop();
    f.screen.stop();
    return gap;
}

// The bare loop to the middle and the page's jump there and back to the top, by turns.
void BM_FarJump(benchmark::State& state) {
    Fixture& f = *global;
    if (!f.page().mSQLQuery || f.page().filling()) qFatal("the sorted select runs first");
    for (auto _ : state) {
        double sort = 0;
        const double bare = bareStepTo(kMiddle, &sort);
        LoopGaps idle;
        QElapsedTimer second;
        second.start();
        idle.start();
        Fixture::runUntil([&] { return second.elapsed() > 1000; });
        f.idleGap = std::max(f.idleGap, idle.stop());
        double middle = 0, top = 0;
        const double gap = jumpAndBack(f, &middle, &top);
        f.jumpGap = std::max(f.jumpGap, gap);
        f.longestGap = std::max(f.longestGap, gap);
        f.keep("bare middle", bare);
        f.keep("bare sort", sort);
        f.keep("middle", middle);
        f.keep("top", top);
        std::printf("far jump: bare loop to the middle %.3f s (its sort %.3f s), the page to the middle %.3f s, "
                    "back to the top %.3f s, longest gap %.3f s\n",
                    bare, sort, middle, top, gap);
        state.SetIterationTime(middle);
    }
}

// The jump and back while each temporary file of the sort takes kSlowFileMilliseconds to make
// and to free.
constexpr int kSlowFileMilliseconds = 300;
void BM_FarJumpSlowFiles(benchmark::State& state) {
    Fixture& f = *global;
    if (!f.page().mSQLQuery || f.page().filling()) qFatal("the sorted select runs first");
    if (f.middleNote.isEmpty()) qFatal("the far jump runs first");
    for (auto _ : state) {
        const TemporaryFileCalls slow{std::chrono::milliseconds(kSlowFileMilliseconds)};
        double middle = 0, top = 0;
        const double gap = jumpAndBack(f, &middle, &top);
        const TemporaryFileCalls::Counts n = TemporaryFileCalls::counts();
        if (n.made == 0) qFatal("the sort made no temporary file");
        f.slowFilesGap = std::max(f.slowFilesGap, gap);
        std::printf("far jump with temporary files slow to make and free (%d made, %d let go, each %d ms): the page "
                    "to the middle %.3f s, back to the top %.3f s, longest gap %.3f s\n",
                    n.made, n.letGo, kSlowFileMilliseconds, middle, top, gap);
        state.SetIterationTime(middle);
    }
}

// The thumb dragged from the top through far rows to the end of the finished result, rested
// there and let go; the window's processor time from its arrival at the end until the loop
// has idled for kIdleAfterDragMilliseconds.
void BM_DragToEnd(benchmark::State& state) {
    Fixture& f = *global;
    if (!f.page().mSQLQuery || f.page().filling()) qFatal("the sorted select runs first");
    QScrollBar* bar = f.window->SQLListBox()->VScrollBar;
    for (auto _ : state) {
        f.screen.start();
        f.window->SQLListBox()->SetScrollbarValues(-1, 0);
        Fixture::runFor(200);
        bar->setSliderDown(true);
        for (int step = 1; step <= 4; ++step) {  // each rests less than the thumb's rest time
            bar->setSliderPosition(int(kRows * step / 5));
            Fixture::runFor(60);
        }
        const qint64 end = bar->maximum();
        const double cpu0 = threadSeconds();
        QElapsedTimer t;
        t.start();
        bar->setSliderPosition(int(end));
        Fixture::runFor(400);  // resting at the end
        bar->setSliderDown(false);
        Fixture::waitUntil([&] { return !f.page().walking(); });
        Fixture::runFor(kIdleAfterDragMilliseconds);
        const double cpu = threadSeconds() - cpu0;
        f.screen.stop();
        if (f.note(end).isEmpty()) qFatal("the end of the result does not show");
        f.keep("drag to end", cpu);
        std::printf("drag to the end: %.3f s of the window's processor time in %.3f s\n", cpu, t.nsecsElapsed() / 1e9);
        state.SetIterationTime(cpu);
    }
}

BENCHMARK(BM_SortedSelect)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedSelectLargeCache)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarJump)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarJumpSlowFiles)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragToEnd)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void goals(const Fixture& f) {
    const auto seconds = [&](const char* name) {
        const auto it = f.best.find(name);
        return it == f.best.end() ? Goals::kNotMeasured : it->second;
    };
    std::printf("\nlongest gap %.3f s (the idle loop's %.3f s), with a 64 MB cache %.3f s; the middle %.3f s, bare loop %.3f s; back to the top "
                "%.3f s, bare loop's sort %.3f s\n",
                f.longestGap, f.idleGap, f.largeCacheGap, seconds("middle"), seconds("bare middle"), seconds("top"),
                seconds("bare sort"));
    std::printf("far jumps' longest gap %.3f s; with temporary files slow to make and free %.3f s\n", f.jumpGap,
                f.slowFilesGap);
    std::printf("drag to the end: %.3f s of processor time\n", seconds("drag to end"));
    Goals::atMost("longest event-loop gap of a sorted select from the key press",
                  f.longestGap > 0 ? f.longestGap : Goals::kNotMeasured, 0.2, "s");
    Goals::atMost("longest event-loop gap of a sorted select from the key press, 64 MB cache",
                  f.largeCacheGap > 0 ? f.largeCacheGap : Goals::kNotMeasured, 0.2, "s");
    Goals::atMost("longest event-loop gap of four jumps to row 5,000,000 of a sorted result and back",
                  f.jumpGap > 0 ? f.jumpGap : Goals::kNotMeasured, 0.2, "s");
    Goals::atMost("longest event-loop gap of that jump and back, each temporary file 0.3 s to make and to free",
                  f.slowFilesGap >= 0 ? f.slowFilesGap : Goals::kNotMeasured, 0.2, "s");
    Goals::atMost("the middle of a sorted result / a bare loop stepping the query there",
                  seconds("middle") / seconds("bare middle"), 1.5, "x");
    Goals::atMost("processor time after a drag to the held end of a sorted result / the bare loop's sort",
                  seconds("drag to end") / seconds("bare sort"), 0.1, "x");
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, goals); }
