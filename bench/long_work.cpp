// The window during long work the user started that is no statement of the SQL page: Verify's
// integrity check and Database > Vacuum on a file of some 550 MB (made when the run starts:
// 3,000,000 rows of a 60-digit text, a 40-byte blob and an index on the text), and a script
// that reads a device or a FIFO by line. Run by hand:
//
//     build/bench/bench_long_work
//
// Each work runs to its end once and is stopped by Escape once, 2.5 s after it began (the
// key sent to the main window's text, as the window system sends it after a click there);
// a VACUUM later, during the engine's copy of its pages back into the file (the file's journal
// begun): kEscapeIntoCopySeconds into it, or half way through a shorter one (as long as it
// took in the run to its end), and once more at 90% of it (its journal at 90% of the size it
// reached in the run to its end).
// Figures:
//   longest wait  the longest gap of the event loop (a 5 ms timer, EventLoopWatch) from the
//                 click that starts the work to its verdict or status line. Goal at most
//                 0.2 s for each (Verify answered no ping for 54 s on a 496 MB file, Vacuum
//                 froze the window 7.4 s, a script's read of /dev/zero until the program
//                 was killed);
//   stop          from when Escape was due (a window that answers nothing takes it only at its
//                 end) to the work's end. Goal at most 1 s for each. The copy back is most of
//                 a VACUUM's time (from about 2 s on here, of 5 to 20 s): it used to go on to
//                 its end whatever came, the status line saying Escape came too late (9.7 s
//                 after Escape in one run, 12.2 s in another, the window answering within
//                 0.07 s). Stopped now, the engine rolls the file back: it writes back every
//                 page the copy had written (about a quarter of the time the copy took so far)
//                 and syncs, then lets the vacuumed copy go (some 0.35 s here). So the stop at
//                 90% of the copy back is a figure, not judged;
//   stopped said  whether the status lines of the VACUUMs stopped in their copy back say they
//                 were stopped: goal 1;
//   progress      whether a progress window showed while the work ran for more than 2 s
//                 (Verify, Vacuum): goal 1 (shown).
// The script's cases: a line of /dev/zero (a script error once the line passes 16 MB) and a
// line of a FIFO nobody writes to (stopped by Escape).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "app/dialogs/WProgress.h"
#include "bench/support/EventLoopWatch.h"
#include "bench/support/Goals.h"
#include "bench/support/MainWindowBench.h"
#include "bench/support/WidgetBenchMain.h"
#include "controls/chrome/FooterCanvas.h"
#include "editors/CodeEditField.h"
#include "mainwindow/WDatabase.h"
#include "platform/lua/LuaScript.h"
#include "scripting/WScript.h"
#include "tests/support/TestUiService.h"

namespace {

constexpr long long kRows = 3000000;
constexpr double kEscapeAfterSeconds = 2.5;
constexpr double kEscapeIntoCopySeconds = 1.5;  // a VACUUM's copy back
constexpr double kLongestSeconds = 1200;  // work that never ends stops the benchmark

struct Work {
    double longest = -1;  // seconds
    double stop = -1;     // seconds from Escape to the end
    bool progress = false;
    // A VACUUM's copy back, in the run to its end: when the file's journal was first seen, and
    // how long the copy took from then (seconds).
    double copyFrom = -1;
    double copyTook = -1;
    qint64 copyJournal = -1;  // the journal's largest size seen then (bytes)
    double stopSaid = -1;  // 1: the stopped VACUUM's status line says it was stopped
};

struct Fixture : MainWindowBench {
    TestUiService ui;
    std::map<std::string, Work> works;
    Fixture() : MainWindowBench(QStringLiteral("long.db"), make) {}

    static void make(const QString& file) {
        SQLite3Database db(file);
        db.CreateDatabaseFile();
        db.SQLExecute(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                     "CREATE TABLE t(a INTEGER, b TEXT, c BLOB);"
                                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1)"
                                     " INSERT INTO t SELECT x, hex(randomblob(30)), randomblob(40) FROM n;"
                                     "CREATE INDEX ti ON t(b); DELETE FROM t WHERE a % 10 = 0;")
                          .arg(kRows));
        if (db.Error()) qFatal("bench file: %s", qPrintable(db.ErrorMessage()));
    }

    // Escape as the window system delivers it to the main window after a click on its text.
    void escape() const {
        QWidget* to = window->SQLField();
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    }

    // Starts the work from the event loop, runs the loop until done, and notes the figures;
    // with stopped, Escape goes kEscapeAfterSeconds after the start, or, given escapeDue, once
    // that answers true (asked with the milliseconds since the start).
    void measure(const std::string& name, bool stopped, const std::function<void()>& start,
                 const std::function<bool()>& done, const std::function<bool(qint64)>& escapeDue = {},
                 const std::function<void(qint64)>& looked = {}) {
        Work& w = works[name];
        EventLoopWatch watch;
        QElapsedTimer clock;
        qint64 escapedAt = -1;
        bool started = false, ended = false;
        QTimer look;  // the progress window, and the time to press Escape
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (WProgress* p : window->findChildren<WProgress*>()) w.progress = w.progress || p->isVisible();
            if (looked) looked(clock.elapsed());
            const bool due = escapeDue ? escapeDue(clock.elapsed()) : clock.elapsed() >= qint64(kEscapeAfterSeconds * 1000);
            if (stopped && escapedAt < 0 && due) {
                escapedAt = clock.elapsed();
                escape();
            }
        });
        QTimer::singleShot(0, [&] {
            started = true;
            start();
            ended = true;
        });
        watch.start();
        clock.start();
        look.start(50);
        while (!started || !ended || !done()) {
            if (clock.elapsed() > kLongestSeconds * 1000) qFatal("%s did not end", name.c_str());
            QApplication::processEvents();
        }
        const qint64 endedAt = clock.elapsed();
        look.stop();
        watch.stop();
        w.longest = std::max(w.longest, watch.longest());
        // From when Escape was due: a window that answers nothing takes the key only at the end.
        const double dueAt = escapeDue ? escapedAt / 1000.0 : kEscapeAfterSeconds;
        if (stopped) w.stop = escapedAt < 0 ? -1 : std::max(0.0, endedAt / 1000.0 - dueAt);
        if (!stopped && w.copyFrom >= 0) w.copyTook = endedAt / 1000.0 - w.copyFrom;
        std::printf("%s%s: %.3f s, longest wait %.3f s%s\n", name.c_str(), stopped ? " stopped" : "",
                    endedAt / 1000.0, watch.longest(),
                    stopped ? qPrintable(QStringLiteral(", %1 s after Escape").arg(w.stop, 0, 'f', 3)) : "");
        std::fflush(stdout);
    }
};

Fixture* global = nullptr;

void BM_Verify(benchmark::State& state) {
    Fixture& f = *global;
    const bool stopped = state.range(0) == 1;
    f.window->DoPanelVerify();
    QApplication::processEvents();
    for (auto _ : state)
        f.measure("Verify", stopped, [&] { f.window->IntegrityCheckButton()->click(); },
                  [&] { return f.window->IntegrityCheckButton()->isEnabled(); });
    std::printf("  its verdict: %s\n", qPrintable(f.window->IntegrityCheckField()->text().left(60)));
}

// 0 runs to the end (and times the copy back: it comes first), 1 and 2 are stopped during the
// copy back: kEscapeIntoCopySeconds into it (half way through a shorter one), and at 90% of it.
void BM_Vacuum(benchmark::State& state) {
    Fixture& f = *global;
    const int run = int(state.range(0));
    const QString journal = f.file + QStringLiteral("-journal");
    Work& whole = f.works["Vacuum"];
    if (run > 0 && whole.copyTook < 0) {
        state.SkipWithError("the run to its end comes first: it times the copy back");
        return;
    }
    const double into = std::min(kEscapeIntoCopySeconds, whole.copyTook / 2);
    const std::string name = run == 2 ? "Vacuum at 90% of its copy back" : "Vacuum";
    for (auto _ : state) {
        f.window->SetStatusMessage(QString(), WDatabase::kStatusMessage);
        f.ui.buttonAnswers.push_back(0);  // Yes
        qint64 journalSeen = -1;
        qint64 journalBytes = 0;
        const auto looked = [&](qint64 ms) {
            journalBytes = QFileInfo(journal).size();
            if (journalSeen < 0 && journalBytes > 0) journalSeen = ms;
            if (run == 0 && journalSeen >= 0 && whole.copyFrom < 0) whole.copyFrom = journalSeen / 1000.0;
            if (run == 0) whole.copyJournal = std::max(whole.copyJournal, journalBytes);
        };
        const auto due = [&](qint64 ms) {
            if (run == 2) return double(journalBytes) >= 0.9 * double(whole.copyJournal);
            return journalSeen >= 0 && ms - journalSeen >= qint64(into * 1000);
        };
        f.measure(name, run > 0, [&] { f.window->DatabaseVacuum_Action(); },
                  [&] { return !f.window->FooterField()->mMessage.isEmpty(); }, due, looked);
        if (run == 0)
            std::printf("  the copy back: from %.3f s, %.3f s long, its journal %.0f MB\n", whole.copyFrom,
                        whole.copyTook, double(whole.copyJournal) / (1 << 20));
        else if (run == 1) std::printf("  Escape %.3f s into the copy back\n", into);
    }
    const QString status = f.window->FooterField()->mMessage;
    std::printf("  its status line: %s\n", qPrintable(status));
    if (run > 0) {
        const bool said = status.startsWith(QLatin1String("VACUUM was stopped")) && f.works[name].stop >= 0;
        whole.stopSaid = whole.stopSaid < 0 ? (said ? 1 : 0) : std::min(whole.stopSaid, said ? 1.0 : 0.0);
    }
}

void BM_ScriptRead(benchmark::State& state) {
    Fixture& f = *global;
    const bool fifo = state.range(0) == 1;
    const QString path = f.dir.filePath(QStringLiteral("fifo"));
    if (fifo && !QFile::exists(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) qFatal("mkfifo");
    const QString source = QStringLiteral("local l = io.open('%1'):read('*l') print(#l)")
                               .arg(fifo ? path : QStringLiteral("/dev/zero"));
    WScript script(f.window->db.get(), QStringLiteral("read"), source);
    script.show();
    bool running = false;
    for (auto _ : state)
        f.measure(fifo ? "a script's read of a FIFO" : "a script's read of /dev/zero", fifo,
                  [&] {
                      running = true;
                      script.RunLua(source);
                      running = false;
                  },
                  [&] { return !running; });
    std::printf("  its log: %s\n", qPrintable(script.LogField ? QStringLiteral("(see the window)") : QString()));
}

BENCHMARK(BM_Verify)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vacuum)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptRead)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void goals(const Fixture& f) {
    const auto figure = [&f](const std::string& name, double Work::*member) {
        const auto it = f.works.find(name);
        return it == f.works.end() || it->second.*member < 0 ? Goals::kNotMeasured : it->second.*member;
    };
    for (const std::string name : {"Verify", "Vacuum", "a script's read of /dev/zero", "a script's read of a FIFO"}) {
        Goals::atMost("longest event-loop wait during " + name + ", from the click to its end", figure(name, &Work::longest),
                      0.2, "s");
        if (name.rfind("a script's read of /dev/zero", 0) != 0)
            Goals::atMost(name + " stopped by Escape, from the key to its end", figure(name, &Work::stop), 1, "s");
        if (name == "Vacuum") {
            Goals::atLeast("Vacuum stopped by Escape during its copy back: its status lines say it was stopped",
                           figure(name, &Work::stopSaid), 1, "");
            const auto late = f.works.find("Vacuum at 90% of its copy back");
            Goals::atMost("longest event-loop wait during Vacuum stopped at 90% of its copy back",
                          late == f.works.end() || late->second.longest < 0 ? Goals::kNotMeasured : late->second.longest,
                          0.2, "s");
            Goals::figure("Vacuum stopped by Escape at 90% of its copy back, from the key to its end",
                          late == f.works.end() ? Goals::kNotMeasured : late->second.stop, "s",
                          "the engine's rollback writes back what the copy wrote so far");
            Goals::figure("Vacuum's copy back in the run to its end", figure(name, &Work::copyTook), "s",
                          "the work the stops roll back");
        }
        if (name == "Verify" || name == "Vacuum") {
            const auto it = f.works.find(name);
            Goals::atLeast(name + ": a progress window showed during work of more than 2 s",
                           it == f.works.end() ? Goals::kNotMeasured : it->second.progress ? 1 : 0, 1, "");
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, goals); }
