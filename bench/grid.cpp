// Paint cost of the data grid over tables of 100, 1,000,000 and 10,000,000 rows, browsed
// the way the Data panel browses them (row ids in the record set, one prepared one-row
// query per visible row). Run by hand: build/bench/bench_grid (the tables take about a
// gigabyte in a temporary folder and several seconds to make).
//
// Counters per paint: getdata (GetData calls), limit ((visible rows + 1) x visible
// columns), fetches (one-row queries). A paint's cost must not grow with the row count;
// scrolling to the end fetches only the rows that come into view.
//
// Narrow columns: 100 rows shown in 20 columns of 50 pixels, every text wrapped, against
// the wide 100-row table (texts on one line). The narrow grid shows about three times as
// many cells, so the two are compared by per_cell (time per drawn cell): wrapping may
// cost at most 1.3 times the wide paint's per_cell of the same run. The grid keeps where the
// texts it drew wrap, so these paints draw kept lines; the FirstSight cases forget them
// before every paint, as for texts never drawn before, and their per_cell ratio is printed
// beside the goals for comparison (it has no goal of its own).
//
// Outside the grid's code, Qt's own table (QTableView over a QStandardItemModel holding the
// 100-row table's texts, the same size, columns and row height) paints the same screen.
//
// Goals: getdata at most limit in every paint; the 10,000,000-row paint at most 1.5 x the
// 100-row one; narrow per_cell at most 1.3 x wide per_cell; no fetch for a repaint, one for
// a scroll by one row, at most the visible rows for a jump to the end; the cold paint of the
// 100 rows (its one-row queries included) at most 1.0 x Qt's table painting texts it holds.

#include "controls/grid/GridCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "bench/support/Goals.h"
#include "bench/support/WidgetBenchMain.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// One table browsed in a shown grid.
struct Browse {
    QWidget window;
    InfiniteListBox* grid = nullptr;
    std::unique_ptr<DataQuery> query;
    SQLite3Database* db = nullptr;
    qint64 calls = 0;

    // widths: the column width rules, or empty for those the browse gives.
    Browse(SQLite3Database& database, const QString& table, const QString& widths = QString()) : db(&database) {
        QElapsedTimer t;
        t.start();
        query = QueryRows::browse(database, table, 1, QString(), QString());
        if (!query) {
            std::fprintf(stderr, "browse failed: %s\n", qPrintable(database.ErrorMessage()));
            std::exit(1);
        }
        std::printf("browse %-6s %8lld rows: %.1f ms (query %.1f ms), record set %zu bytes\n", qPrintable(table),
                    query->numRecords, t.nsecsElapsed() / 1e6, query->queryTime * 1000, query->rs->BytesHeld());
        window.resize(800, 600);
        grid = new InfiniteListBox(&window);
        grid->setGeometry(0, 0, 800, 600);
        window.show();
        QApplication::processEvents();
        grid->SetColumnsInfo(query->numColumns, widths.isEmpty() ? query->colWidths : widths, query->colNames,
                             QString(), query->colTags, 100);
        grid->setRowCount(query->numRecords);
        grid->setRowHeight(20);
        grid->GetData = [this](qint64 row, qint64 column, qint64, QString& text, Color& colour, qint64&, qint64&,
                               QImage&) {
            ++calls;
            const auto v = QueryRows::dataCell(*db, *query, row, column);
            if (!v) return false;
            if (v->IsNull()) {
                text = QStringLiteral("NULL");
                colour = Color(255, 0, 0);
            } else {
                text = v->StringValue();
            }
            return false;
        };
    }

    QImage paint() {
        QImage img(grid->CanvasListBox->size(), QImage::Format_RGB32);
        grid->CanvasListBox->render(&img);
        return img;
    }
    qint64 visibleColumns() const {
        qint64 n = 0;
        for (qint64 j = grid->startColumn(); j <= grid->endColumn(); ++j) n += !grid->columns()[size_t(j)].hidden;
        return n;
    }
    qint64 limit() const {
        const qint64 visibleRows = (grid->CanvasListBox->height() - grid->HeaderHeight()) / grid->RowHeight() + 1;
        return (visibleRows + 1) * visibleColumns();
    }
};

constexpr int kNarrowColumns = 20;  // the row id and 19 texts

// CREATE TABLE narrow and its 100 rows: 19 texts of a few words each.
QString narrowTableSql() {
    QStringList columns, values;
    for (int c = 1; c < kNarrowColumns; ++c) {
        columns << QStringLiteral("t%1 TEXT").arg(c);
        values << QStringLiteral("'note %1 of some length for row ' || i").arg(c);
    }
    return QStringLiteral("CREATE TABLE narrow(%1);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)"
                          " INSERT INTO narrow SELECT %2 FROM n;")
        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString narrowWidths() {
    QStringList widths;
    for (int c = 0; c < kNarrowColumns; ++c) widths << QStringLiteral("50");
    return widths.join(QLatin1Char(','));
}

struct Fixture {
    QTemporaryDir dir;
    SQLite3Database db;
    std::unique_ptr<Browse> huge, big, small, narrow;

    Fixture() : db(dir.filePath(QStringLiteral("bench.sqlite"))) {
        if (!db.CreateDatabaseFile()) std::exit(1);
        QElapsedTimer t;
        t.start();
        db.SQLExecute(QStringLiteral(
            "CREATE TABLE big(name TEXT, city TEXT, amount REAL, note TEXT, photo BLOB);"
            "CREATE TABLE small(name TEXT, city TEXT, amount REAL, note TEXT, photo BLOB);"
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)"
            " INSERT INTO big SELECT 'name ' || i, 'city ' || (i % 97), i * 0.25,"
            "  CASE WHEN i % 7 = 0 THEN NULL ELSE 'a note of some length for row ' || i END, randomblob(16) FROM n;"
            "INSERT INTO small SELECT * FROM big WHERE rowid <= 100;"
            "CREATE TABLE huge(name TEXT, city TEXT, amount REAL, note TEXT, photo BLOB);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000000)"
            " INSERT INTO huge SELECT 'name ' || i, 'city ' || (i % 97), i * 0.25,"
            "  CASE WHEN i % 7 = 0 THEN NULL ELSE 'a note of some length for row ' || i END, randomblob(16) FROM n;") +
                      narrowTableSql() + QStringLiteral("COMMIT;"));
        if (db.Error()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.ErrorMessage()));
            std::exit(1);
        }
        std::printf("made the tables in %.0f ms\n", t.nsecsElapsed() / 1e6);
        huge = std::make_unique<Browse>(db, QStringLiteral("huge"));
        big = std::make_unique<Browse>(db, QStringLiteral("big"));
        small = std::make_unique<Browse>(db, QStringLiteral("small"));
        narrow = std::make_unique<Browse>(db, QStringLiteral("narrow"), narrowWidths());
    }
};

Fixture* gFixture = nullptr;

// Paints the first screen; every iteration starts with no row in the cache, as after a
// fresh query. firstSight: the grid forgets the line breaks it kept too.
void paintCold(benchmark::State& state, Browse& b, bool firstSight = false) {
    qint64 calls = 0, fetches = 0, paints = 0;
    for (auto _ : state) {
        b.query->cache.clear();
        b.query->currentSeek = -1;
        if (firstSight) b.grid->forgetTextLayouts();
        b.calls = 0;
        const qint64 before = b.query->rowFetches;
        benchmark::DoNotOptimize(b.paint());
        calls += b.calls;
        fetches += b.query->rowFetches - before;
        ++paints;
    }
    state.counters["getdata"] = double(calls) / double(paints);
    // Time per drawn cell, to compare grids that show different numbers of cells.
    state.counters["per_cell"] =
        benchmark::Counter(double(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["limit"] = double(b.limit());
    state.counters["fetches"] = double(fetches) / double(paints);
}

void BM_PaintRows100(benchmark::State& state) {
    paintCold(state, *gFixture->small);
}
void BM_PaintRows1000000(benchmark::State& state) {
    paintCold(state, *gFixture->big);
}
void BM_PaintRows10000000(benchmark::State& state) {
    paintCold(state, *gFixture->huge);
}
// 20 columns of 50 pixels: every text wraps.
void BM_PaintNarrowColumns100(benchmark::State& state) {
    paintCold(state, *gFixture->narrow);
}
void BM_PaintRows100FirstSight(benchmark::State& state) {
    paintCold(state, *gFixture->small, true);
}
void BM_PaintNarrowColumns100FirstSight(benchmark::State& state) {
    paintCold(state, *gFixture->narrow, true);
}

// Repaints with every visible row in the cache (a repaint without scrolling).
void BM_RepaintRows1000000(benchmark::State& state) {
    Browse& b = *gFixture->big;
    b.paint();
    const qint64 before = b.query->rowFetches;
    for (auto _ : state) benchmark::DoNotOptimize(b.paint());
    state.counters["fetches"] = double(b.query->rowFetches - before) / double(state.iterations());
}

// Scrolls one row per paint through the middle of the big table.
void BM_ScrollByOneRow(benchmark::State& state) {
    Browse& b = *gFixture->big;
    b.query->cache.clear();
    b.grid->SetScrollbarValues(-1, 400'000);
    b.paint();
    const qint64 before = b.query->rowFetches;
    qint64 row = 400'000;
    for (auto _ : state) {
        b.grid->SetScrollbarValues(-1, ++row);
        benchmark::DoNotOptimize(b.paint());
    }
    state.counters["fetches"] = double(b.query->rowFetches - before) / double(state.iterations());
}

// Jumps from the top to the end and back: each jump fetches the rows that come into view.
void jumpToEnd(benchmark::State& state, Browse& b) {
    qint64 fetches = 0, jumps = 0;
    for (auto _ : state) {
        b.query->cache.clear();
        b.grid->SetScrollbarValues(-1, 0);
        b.paint();
        const qint64 before = b.query->rowFetches;
        b.grid->SetScrollbarValues(-1, b.grid->VScrollBar->maximum());
        benchmark::DoNotOptimize(b.paint());
        fetches += b.query->rowFetches - before;
        ++jumps;
    }
    state.counters["fetches"] = double(fetches) / double(jumps);
    state.counters["visible_rows"] = double(b.grid->RowCount() - b.grid->VScrollBarValue());
}

void BM_JumpToEnd(benchmark::State& state) {
    jumpToEnd(state, *gFixture->big);
}
void BM_JumpToEnd10000000(benchmark::State& state) {
    jumpToEnd(state, *gFixture->huge);
}

// Qt's own table over the same 100 rows, their texts held by the model (NULL in red, as the
// grid shows it), painted as the grid is: the same size, column widths and row height.
struct QtTable {
    QWidget window;
    QStandardItemModel model;
    QTableView* view = nullptr;

    explicit QtTable(Browse& b) {
        b.paint();   // the grid's layout works its column widths out
        const DataQuery& q = *b.query;
        model.setColumnCount(int(q.numColumns));
        for (qint64 row = 0; row < q.numRecords; ++row) {
            QList<QStandardItem*> items;
            for (qint64 column = 0; column < q.numColumns; ++column) {
                QString text;
                Color colour;
                qint64 a = 0, c = 0;
                QImage icon;
                b.grid->GetData(row, column, 0, text, colour, a, c, icon);
                auto* item = new QStandardItem(text);
                if (text == QLatin1String("NULL")) item->setForeground(Qt::red);
                items << item;
            }
            model.appendRow(items);
        }
        window.resize(800, 600);
        view = new QTableView(&window);
        view->setGeometry(0, 0, 800, 600);
        view->setModel(&model);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(20);
        for (qint64 column = 0; column < q.numColumns; ++column)
            view->setColumnWidth(int(column), b.grid->columns()[size_t(column)].width);
        window.show();
        QApplication::processEvents();
    }
    QImage paint() {
        QImage img(view->viewport()->size(), QImage::Format_RGB32);
        view->viewport()->render(&img);
        return img;
    }
};

void BM_QtTablePaintRows100(benchmark::State& state) {
    QtTable table(*gFixture->small);
    for (auto _ : state) benchmark::DoNotOptimize(table.paint());
}

void goals(const Fixture& f) {
    for (const char* name : {"BM_PaintRows100", "BM_PaintNarrowColumns100", "BM_PaintRows1000000", "BM_PaintRows10000000"}) {
        const double limit = Goals::counter(name, "limit");
        Goals::check(std::string(name).substr(3) + ": GetData calls", Goals::counter(name, "getdata"),
                     Goals::Bound::AtMost, std::isnan(limit) ? 0 : limit, "", Goals::failedOf(name));
    }
    Goals::ratioAtMost("paint of 10,000,000 rows / of 100 rows", "BM_PaintRows10000000", "BM_PaintRows100", 1.5);
    const double wide = Goals::counter("BM_PaintRows100", "per_cell"), narrow = Goals::counter("BM_PaintNarrowColumns100", "per_cell");
    Goals::atMost("narrow columns, time per cell / wide columns", wide > 0 ? narrow / wide : Goals::kNotMeasured, 1.3, "x");
    const double wideFirst = Goals::counter("BM_PaintRows100FirstSight", "per_cell"),
                 narrowFirst = Goals::counter("BM_PaintNarrowColumns100FirstSight", "per_cell");
    if (wideFirst > 0 && narrowFirst > 0)
        std::printf("For comparison, texts never drawn before: narrow columns, time per cell / wide columns: %.3g x\n",
                    narrowFirst / wideFirst);
    Goals::counterAtMost("repaint: fetches", "BM_RepaintRows1000000", "fetches", 0);
    Goals::counterAtMost("scroll by one row: fetches", "BM_ScrollByOneRow", "fetches", 1);
    for (const char* name : {"BM_JumpToEnd", "BM_JumpToEnd10000000"}) {
        const double visible = Goals::counter(name, "visible_rows");
        Goals::check(std::string(name).substr(3) + ": fetches", Goals::counter(name, "fetches"), Goals::Bound::AtMost,
                     std::isnan(visible) ? 0 : visible, "", Goals::failedOf(name));
    }
    Goals::ratioAtMost("cold paint of 100 rows / Qt's table", "BM_PaintRows100", "BM_QtTablePaintRows100", 1.0);
    (void)f;
}

BENCHMARK(BM_QtTablePaintRows100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintRows100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintNarrowColumns100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintRows100FirstSight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintNarrowColumns100FirstSight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintRows1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintRows10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintRows1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollByOneRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpToEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpToEnd10000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, gFixture, goals); }
