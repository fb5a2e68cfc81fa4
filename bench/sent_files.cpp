// Memory of what a file someone sent brings in: its start-up note, which opens with the file
// and no step of the user's, and an export of its view of large values. Run by hand:
//
//   build/bench/bench_sent_files
//
// - StartupNote/<lines>: a file whose extras table holds a start-up note of 99,000 lines of
//   157 characters (15.6 MB), or of 3 lines, opened in a main window as the program opens a
//   file, up to the note window's first paint. Counter peak_MB: the peak resident size above
//   the resident size before. Goal: the large note at most 2.5 times its size above the
//   small one (which is what the window costs anyway). Read in parts, the note is held once,
//   as the window's text in UTF-16 (2 bytes a character; 1.86x measured); read whole, the
//   engine's UTF-8 copy of the value and its pages are held beside it (3.35x measured with
//   the value read whole, twice): the goal tells the two apart, where 3 times did not.
// - ExportCsv/Ours: a view of one row of five texts of 100 MB, written by File > Export as
//   CSV with the window's preset (a file beside the target, renamed over it, under a
//   progress window); peak_MB as above. ExportCsv/Sqlite3: Debian's sqlite3 tool writing the
//   same view as CSV in the same run (`-csv`), its whole peak (its maximum resident size, from
//   wait4). Goal: ours at most 1.2 times the tool's.
//
// Each figure is the lowest of kRounds rounds; freed memory goes back to the system (malloc_trim)
// before each, so a round's peak is its own.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/core/App.h"
#include "app/dialogs/WProgress.h"
#include "app/menus/AppMenuBar.h"
#include "bench/support/Goals.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/WidgetBenchMain.h"
#include "mainwindow/WDatabase.h"
#include "platform/db/SQLite3Database.h"
#include "records/WSticky.h"
#include "transfer/DelimitedWriter.h"
#include "transfer/TransferFile.h"
#include "transfer/TransferProgress.h"
#include "wiring/Wiring.h"

namespace {

constexpr int kRounds = 2;
constexpr int kNoteLines = 99000;
constexpr int kNoteLineCharacters = 157;  // and its line end
constexpr double kNoteMB = double(kNoteLines) * (kNoteLineCharacters + 1) / 1048576.0;
constexpr int kValues = 5;
constexpr int kValueBytes = 100000000;

void makeFile(const QString& path, const QString& sql) {
    SQLite3Database db(path);
    if (!db.CreateDatabaseFile()) qFatal("create %s", qPrintable(path));
    db.SQLExecute(sql);
    if (db.Error()) qFatal("bench file: %s", qPrintable(db.ErrorMessage()));
}

// A start-up note of lines lines, each kNoteLineCharacters characters and a line end.
QString noteFile(const QString& path, int lines) {
    makeFile(path, QStringLiteral("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
                                  "INSERT INTO tabloria_extras VALUES ('Read me', replace(hex(zeroblob(%1)), '00',"
                                  " printf('%.*c', %2, 'n') || char(10)), 'StartupNote');")
                           .arg(lines)
                           .arg(kNoteLineCharacters));
    return path;
}

struct Fixture {
    QTemporaryDir dir;
    QString smallNote, largeNote, values;
    std::shared_ptr<AppMenuBar> bar;
    std::unique_ptr<App> app;

    Fixture() {
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
        smallNote = noteFile(dir.filePath(QStringLiteral("small-note.db")), 3);
        largeNote = noteFile(dir.filePath(QStringLiteral("large-note.db")), kNoteLines);
        values = dir.filePath(QStringLiteral("values.db"));
        QStringList columns;
        for (int i = 0; i < kValues; ++i) columns << QStringLiteral("hex(randomblob(%1)) v%2").arg(kValueBytes / 2).arg(i);
        makeFile(values, QStringLiteral("CREATE VIEW v AS SELECT %1;").arg(columns.join(QStringLiteral(", "))));
        Wiring::WireProgram();
        bar = AppMenuBar::create();
        app = std::make_unique<App>(bar);
        App::Register(app.get());
        app->InitTabloria();
    }
    ~Fixture() { App::Register(nullptr); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
};

Fixture* global = nullptr;

void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
}

// The peak resident size above the resident size before work, in MB.
template <typename Work>
double peakMB(Work&& work) {
    settle();
    const double before = ProcessMemory::statusMB("VmRSS:");
    ProcessMemory::resetPeak();
    work();
    return ProcessMemory::statusMB("VmHWM:") - before;
}

WSticky* shownNote() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* note = qobject_cast<WSticky*>(w); note && note->isVisible()) return note;
    return nullptr;
}

// The file opened as the program opens one, up to the note window's first paint.
void openWithNote(const QString& file) {
    auto db = std::make_unique<SQLite3Database>(file);
    if (!db->Connect()) qFatal("connect: %s", qPrintable(db->ErrorMessage()));
    auto* window = new WDatabase(std::move(db), QString(), false, QString(), true);
    window->resize(800, 600);
    window->show();
    WSticky* note = nullptr;
    for (int turn = 0; turn < 100 && !(note = shownNote()); ++turn) QApplication::processEvents();
    if (!note) qFatal("the start-up note did not open");
    benchmark::DoNotOptimize(note->grab().isNull());
    note->close();
    window->close();
}

void BM_StartupNote(benchmark::State& state) {
    const QString& file = state.range(0) == kNoteLines ? global->largeNote : global->smallNote;
    double best = -1;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            const double mb = peakMB([&] { openWithNote(file); });
            if (best < 0 || mb < best) best = mb;
        }
    state.counters["peak_MB"] = best;
}

void BM_ExportCsv_Ours(benchmark::State& state) {
    const QString out = global->dir.filePath(QStringLiteral("ours.csv"));
    double best = -1;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            SQLite3Database db(global->values);
            if (!db.Connect()) qFatal("connect: %s", qPrintable(db.ErrorMessage()));
            TransferResult result;
            const double mb = peakMB([&] {
                WProgress window(QStringLiteral("Exporting database..."), false);
                window.ShowWithin(nullptr);
                WProgressTransfer progress(window);
                result = TransferFile::write(out, [&](QIODevice& device) {
                    return DelimitedWriter::write(db, QStringLiteral("SELECT * FROM v;"), {}, DelimitedOptions{}, device,
                                                  progress);
                });
            });
            if (!result.done() || result.rows != 1) state.SkipWithError("the export failed");
            if (best < 0 || mb < best) best = mb;
        }
    state.counters["peak_MB"] = best;
}

// The tool's maximum resident size writing the view as CSV, in MB.
double toolPeakMB(const QString& file, const QString& out) {
    const QByteArray path = QFile::encodeName(file), target = QFile::encodeName(out);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
        execlp("sqlite3", "sqlite3", "-csv", path.constData(), "SELECT * FROM v;", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("sqlite3 failed: is the sqlite3 tool installed?");
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_ExportCsv_Sqlite3(benchmark::State& state) {
    double best = -1;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            const double mb = toolPeakMB(global->values, global->dir.filePath(QStringLiteral("tool.csv")));
            if (best < 0 || mb < best) best = mb;
        }
    state.counters["peak_MB"] = best;
}

}  // namespace

BENCHMARK(BM_StartupNote)->Arg(3)->Arg(kNoteLines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv_Sqlite3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);

void goals(const Fixture&) {
    const double small = Goals::counter("BM_StartupNote/3", "peak_MB");
    const double large = Goals::counter("BM_StartupNote/" + std::to_string(kNoteLines), "peak_MB");
    std::printf("start-up note of %.1f MB: %.0f MB above the 3-line note's %.0f MB\n", kNoteMB, large - small, small);
    Goals::check("start-up note of 99,000 lines at open, above a 3-line note's / its size", (large - small) / kNoteMB,
                 Goals::Bound::AtMost, 2.5, "x", Goals::failedOf("BM_StartupNote/3", "BM_StartupNote/99000"));
    const double ours = Goals::counter("BM_ExportCsv_Ours", "peak_MB");
    const double tool = Goals::counter("BM_ExportCsv_Sqlite3", "peak_MB");
    std::printf("CSV export of five 100 MB values: ours %.0f MB, the tool %.0f MB\n", ours, tool);
    Goals::check("CSV export of five 100 MB values, peak / the tool's", ours / tool, Goals::Bound::AtMost, 1.2, "x",
                 Goals::failedOf("BM_ExportCsv_Ours", "BM_ExportCsv_Sqlite3"));
}

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, goals); }
