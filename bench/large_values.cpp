// One 50 MB BLOB (random bytes, no picture) in a real file, t(id INTEGER PRIMARY KEY, b BLOB)
// with a small second row and a 50 MB text in the third, shown where the program shows
// values, against a bare read of the same value. Run by hand:
//
//     build/bench/bench_large_values
//
// Figures, printed after the runs (best of three, seconds; peak memory in MB above the
// resident size before the case, VmHWM reset first):
//   bare          sqlite3_open_v2, one sqlite3_step of "SELECT b FROM t WHERE id = 1" and
//                 sqlite3_column_blob / sqlite3_column_bytes of the value, plus what the
//                 screen needs of it: one QImage decode attempt and the hex lines of one
//                 screenful (40 lines of 16 bytes);
//   bare part     what the cell editor needs of the value, bare: sqlite3_open_v2, the BLOB
//                 opened by its rowid (sqlite3_blob_open), its size and its first 64 KB read
//                 (sqlite3_blob_read), one QImage decode attempt of them and the hex lines of
//                 one screenful;
//   cell editor   a click on the value's cell in the Data panel (inline editing on) up to the
//                 cell editor's first paint, which reads the value's first 64 KB, the rest
//                 when it needs it; "cell editor text" the same on a 50 MB text (row 3),
//                 whose start shows read-only;
//   record editor the record editor opened on the value's row with the value's field
//                 selected, up to its first paint; and a step to the next row and one back
//                 (each with the field selected, to its paint);
//   hex view      the BLOB viewer given the value (as the Data panel reads it) up to the
//                 paint of its hex view.
//   grid row      the Data grid painting the value's row (its BLOB icon) from nothing held;
//                 goal: the paint reads none of the value, its peak at most 16 MB above.
// Goals: the cell editor at most kCellEditorGoal x the bare part, each other case at most
// 2 x bare; peak at most the value's size + 64 MB; the record editor shows the hex view. The cell editor's hex is shown beside the peer's, which was
// timed by hand on other days (0.04 s, later 0.22 - 0.56 s) and cannot be timed in this
// run: a figure, not judged; the bare read of the same run is what it is held to.

#include "bench/support/Goals.h"
#include "bench/support/MainWindowBench.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/WidgetBenchMain.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/popover/CellData.h"
#include "controls/popover/HexDump.h"
#include "controls/popover/HexView.h"
#include "controls/popover/PopOverControl.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/data/DataPage.h"
#include "platform/TextEncoding.h"
#include "platform/db/SQLite3Database.h"
#include "records/RecordModel.h"
#include "records/WBLOBPreview.h"
#include "records/WRecordEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kValueBytes = 50 * 1000 * 1000;
constexpr double kValueMB = kValueBytes / 1048576.0;
// The cell editor against the bare reading of the same part: it also builds the pop-over and
// paints it (about 1 ms): 4.7x to 7.3x at load averages of 19 to 22; a build that read the
// part 100 times missed at 13.7x.
constexpr double kCellEditorGoal = 8;

using ProcessMemory::resetPeak;
using ProcessMemory::statusMB;

void render(QWidget* w) {
    QImage img(w->size(), QImage::Format_RGB32);
    w->render(&img);
    benchmark::DoNotOptimize(img.bits());
}

struct Fixture : MainWindowBench {
    std::map<std::string, double> peak;  // MB above the resident size before the case

    Fixture() : MainWindowBench(QStringLiteral("large-value.db"), make) {
        if (!window->dataPage().SelectDataSourceListBox(QStringLiteral("t"), 1, QString(), true)) qFatal("open t");
        QApplication::processEvents();
    }

    static void make(const QString& file) {
        SQLite3Database db(file);
        db.CreateDatabaseFile();
        db.SQLExecute(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, b BLOB);"
                                     "INSERT INTO t VALUES (1, randomblob(%1)), (2, x'0102');"
                                     "INSERT INTO t VALUES (3, CAST(zeroblob(%2) AS TEXT));"
                                     "UPDATE t SET b = replace(b, char(0), 'text ') WHERE id = 3;")
                          .arg(kValueBytes)
                          .arg(kValueBytes / 5));
        if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
    }

    // Runs a case, keeping its best time and its peak above the resident size before it.
    double measure(const std::string& name, const std::function<void()>& once) {
        QApplication::processEvents();
        const double before = statusMB("VmRSS:");
        resetPeak();
        QElapsedTimer t;
        t.start();
        once();
        const double s = t.nsecsElapsed() / 1e9;
        const double above = statusMB("VmHWM:") - before;
        if (!peak.count(name) || above < peak[name]) peak[name] = above;
        keep(name, s);
        return s;
    }
};

Fixture* global = nullptr;
bool recordEditorHex = false;  // the record editor showed the value's hex view

void run(benchmark::State& state, const std::string& name, const std::function<void()>& once) {
    for (auto _ : state) state.SetIterationTime(global->measure(name, once));
}

void BM_Bare(benchmark::State& state) {
    run(state, "bare", [] {
        QElapsedTimer parts;
        parts.start();
        sqlite3* db = nullptr;
        sqlite3_open_v2(global->file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT b FROM t WHERE id = 1", -1, &st, nullptr);
        if (sqlite3_step(st) != SQLITE_ROW) qFatal("bare read");
        const QByteArray value(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        const double read = parts.nsecsElapsed() / 1e9;
        const QImage picture = QImage::fromData(value);
        const double decode = parts.nsecsElapsed() / 1e9 - read;
        QString lines;
        HexDump::appendLines(lines, value, 0, 40, 16);
        std::printf("bare: read %.3f s, picture attempt %.3f s, lines %.4f s\n", read, decode,
                    parts.nsecsElapsed() / 1e9 - read - decode);
        benchmark::DoNotOptimize(picture.isNull());
        benchmark::DoNotOptimize(lines.size());
    });
}

// The cell editor's reading done bare: the value's size and first part, as the editor reads
// them (DataPage::editInPart, 64 KB).
constexpr int kPartBytes = 64 << 10;

void BM_BarePart(benchmark::State& state) {
    run(state, "bare part", [] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(global->file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_blob* blob = nullptr;
        if (sqlite3_blob_open(db, "main", "t", "b", 1, 0, &blob) != SQLITE_OK) qFatal("bare part");
        const int size = sqlite3_blob_bytes(blob);
        QByteArray part(std::min(size, kPartBytes), Qt::Uninitialized);
        if (sqlite3_blob_read(blob, part.data(), int(part.size()), 0) != SQLITE_OK || size != kValueBytes)
            qFatal("bare part read");
        sqlite3_blob_close(blob);
        sqlite3_close_v2(db);
        const QImage picture = QImage::fromData(part);
        QString lines;
        HexDump::appendLines(lines, part, 0, 40, 16);
        benchmark::DoNotOptimize(picture.isNull());
        benchmark::DoNotOptimize(lines.size());
    });
}

void BM_CellEditor(benchmark::State& state) {
    DataPage& page = global->window->dataPage();
    PopOverControl* pop = global->window->EditCellPopControl();
    run(state, "cell editor", [&] {
        // The grid shows the row id, id and b: b is the third column.
        page.DataListBox_CellClick(0, 2, CellData::kTagBlob, QStringLiteral("1"), QStringLiteral("t"), false, true);
        if (pop->isHidden() || pop->mode() != PopOverControl::Mode::Hex) qFatal("the cell editor did not open");
        render(pop);
    });
    pop->HidePopOver();
}

void BM_CellEditorText(benchmark::State& state) {
    DataPage& page = global->window->dataPage();
    PopOverControl* pop = global->window->EditCellPopControl();
    run(state, "cell editor text", [&] {
        page.DataListBox_CellClick(2, 2, CellData::kTagBlob, QStringLiteral("3"), QStringLiteral("t"), false, true);
        if (pop->isHidden() || pop->mode() != PopOverControl::Mode::Text) qFatal("the cell editor did not open on the text");
        render(pop);
    });
    pop->HidePopOver();
}

void BM_RecordEditorOpen(benchmark::State& state) {
    run(state, "record editor", [] {
        WRecordEditor w(*global->window->db, QStringLiteral("t"), QStringLiteral("1"), TextEncoding::utf8());
        if (w.model().field(1).bytes.size() != kValueBytes) qFatal("record editor");
        w.show();
        w.RowListbox->selectRow(1);
        render(&w);
        recordEditorHex = w.HexField && w.HexField->isVisible() && w.HexField->bytes().size() == kValueBytes;
    });
}

void BM_RecordEditorSteps(benchmark::State& state) {
    WRecordEditor w(*global->window->db, QStringLiteral("t"), QStringLiteral("1"), TextEncoding::utf8());
    w.show();
    w.RowListbox->selectRow(1);
    render(&w);
    for (auto _ : state) {
        const double off = global->measure("record editor step off", [&] {
            w.RecordActionBar_CustomButtonPressed(QStringLiteral("N"));
            w.RowListbox->selectRow(1);
            render(&w);
        });
        const double back = global->measure("record editor step back", [&] {
            w.RecordActionBar_CustomButtonPressed(QStringLiteral("P"));
            w.RowListbox->selectRow(1);
            render(&w);
        });
        if (w.model().rowID() != 1) qFatal("record editor steps");
        state.SetIterationTime(off + back);
    }
}

void BM_HexView(benchmark::State& state) {
    QWidget owner;
    run(state, "hex view", [&] {
        auto rs = global->window->db->SQLSelect(QStringLiteral("SELECT b FROM t WHERE id = 1;"));
        if (!rs) qFatal("hex view read");
        WBLOBPreview& viewer = WBLOBPreview::instance();
        viewer.ShowRecord(global->window->db.get(), &owner, QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("1"),
                          rs->IdxField(1).NativeValue());
        render(&viewer);
    });
    if (WBLOBPreview* viewer = WBLOBPreview::current()) viewer->close();
}

// The grid paints the row of the value as it would after a scroll: nothing held before.
void BM_GridRow(benchmark::State& state) {
    DataPage& page = global->window->dataPage();
    run(state, "grid row", [&] {
        if (!page.SelectDataSourceListBox(QStringLiteral("t"), 1, QString(), true)) qFatal("open t");
        render(global->window->DataListBox());
    });
}

BENCHMARK(BM_Bare)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePart)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellEditor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellEditorText)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordEditorOpen)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordEditorSteps)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexView)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void largeValueGoals(const Fixture& f) {
    const auto best = [&](const char* name) {
        const auto it = f.best.find(name);
        return it == f.best.end() ? -1.0 : it->second;
    };
    const auto peak = [&](const char* name) {
        const auto it = f.peak.find(name);
        return it == f.peak.end() ? -1.0 : it->second;
    };
    auto line = [](const std::string& what, double figure, double limit, const char* unit) {
        Goals::atMost(what, figure < 0 ? Goals::kNotMeasured : figure, limit, unit);
    };
    std::printf("\ngrid row %.3f s, peak +%.0f MB; cell editor's hex %.3f s\n", best("grid row"), peak("grid row"),
                best("cell editor"));
    line("grid row: peak above the resident size before", peak("grid row"), 16, "MB");
    Goals::figure("cell editor's hex", best("cell editor") < 0 ? Goals::kNotMeasured : best("cell editor"), "s",
                  "the peer's was timed by hand on other days, 0.04 s and 0.22-0.56 s");
    Goals::atLeast("record editor: the BLOB's hex view shows (1 yes, 0 no)", recordEditorHex ? 1 : 0, 1);
}

void summary(const Fixture& f) {
    const auto best = [&](const char* name) {
        const auto it = f.best.find(name);
        return it == f.best.end() ? -1.0 : it->second;
    };
    const auto peak = [&](const char* name) {
        const auto it = f.peak.find(name);
        return it == f.peak.end() ? -1.0 : it->second;
    };
    const double bare = best("bare");
    std::printf("\nvalue: %.1f MB; bare read + one screenful: %.3f s, peak +%.0f MB\n", kValueMB, bare, peak("bare"));
    for (const char* name :
         {"cell editor", "cell editor text", "record editor", "record editor step off", "record editor step back", "hex view"}) {
        std::printf("  %-24s %7.3f s  %5.2f x bare (goal <= 2)   peak +%4.0f MB (goal <= %.0f)\n", name, best(name),
                    bare > 0 ? best(name) / bare : -1.0, peak(name), kValueMB + 64);
    }
    const double barePart = best("bare part");
    std::printf("  %-24s %7.3f s\n", "bare part", barePart);
    const bool edited = best("cell editor") >= 0;
    Goals::atMost("cell editor / bare part", edited && barePart > 0 ? best("cell editor") / barePart : Goals::kNotMeasured,
                  kCellEditorGoal, "x");
    for (const char* name : {"record editor", "record editor step off", "record editor step back", "hex view"}) {
        const bool ran = best(name) >= 0;
        Goals::atMost(std::string(name) + " / bare", ran && bare > 0 ? best(name) / bare : Goals::kNotMeasured, 2, "x");
    }
    for (const char* name :
         {"cell editor", "record editor", "record editor step off", "record editor step back", "hex view"}) {
        const bool ran = best(name) >= 0;
        Goals::atMost(std::string(name) + ": peak above the resident size before",
                      ran ? peak(name) : Goals::kNotMeasured, kValueMB + 64, "MB");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks<Fixture>(argc, argv, global, [](const Fixture& f) {
        summary(f);
        largeValueGoals(f);
    });
}
