// The query report printing a table to a compressed PDF: 10,000 and 1,000,000 rows of an
// integer, a 30-letter text and a real, in the same run, against a bare loop that steps the
// same 10,000 rows forward-only and writes the same cell texts at the same places straight
// onto CQULPDF_File.
//     build/bench/bench_print_table --benchmark_min_time=1x
// Figures, printed after the runs: seconds, microseconds per row, and the resident peak
// during the case less the PDF file's size (and that peak over the size before the case).
// Goals: the large print's time per row within 1.2 x the small one's, its peak less the file
// within 1.25 x the small one's; the small print within 4 x the bare loop.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "bench/support/Goals.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/WidgetBenchMain.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "printing/CReport_SQLSelect.h"
#include "printing/TableCells.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/pdf/CQULPDF_File.h"

namespace {

using ProcessMemory::resetPeak;
using ProcessMemory::statusMB;

struct Figures {
    double seconds = 0;
    double peakMB = 0;     // the resident peak during the case, less the file
    double aboveMB = 0;    // the same above the resident size before the case
    double fileMB = 0;
    double residentMB = 0;   // the resident peak itself: a PDF written as it grows is not in it
    qint64 rows = 0;
};

struct Fixture {
    QTemporaryDir folder;
    QString file;
    std::unique_ptr<SQLite3Database> db;
    std::map<std::string, Figures> figures;
    // What the small print laid out, for the bare loop to repeat.
    std::vector<double> widthsPx;
    qint64 rowsPerPage = 0;
    double rowsTop = 0, rowHeight = 0;
    int fontSize = 11;

    Fixture() {
        PrintGlobals::instance().reset();
        file = folder.filePath(QStringLiteral("print.db"));
        SQLite3Database maker(file);
        if (!maker.CreateDatabaseFile()) qFatal("bench file");
        for (const auto& [name, rows] : {std::pair{"small", 10000}, std::pair{"large", 1000000}}) {
            maker.SQLExecute(QStringLiteral("CREATE TABLE %1 (n INTEGER, word TEXT, amount REAL);"
                                            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %2)"
                                            " INSERT INTO %1 SELECT i, substr('abcdefghijklmnopqrstuvwxyzabcdefghij', 1 + i %% 5, 30),"
                                            " i * 1.25 FROM k;")
                                 .arg(QLatin1String(name))
                                 .arg(rows)
                                 .replace(QStringLiteral("%%"), QStringLiteral("%")));
            if (maker.Error()) qFatal("bench table: %s", qPrintable(maker.ErrorMessage()));
        }
        maker.Close();
        db = std::make_unique<SQLite3Database>(file);
        if (!db->Connect()) qFatal("bench connect");
    }

    template <typename F>
    void measure(const std::string& name, qint64 rows, const QString& pdf, F&& once) {
        QFile::remove(pdf);
        const double before = statusMB("VmRSS:");
        resetPeak();
        QElapsedTimer t;
        t.start();
        once();
        Figures f;
        f.seconds = t.nsecsElapsed() / 1e9;
        f.fileMB = QFileInfo(pdf).size() / 1048576.0;
        const double peak = statusMB("VmHWM:");
        f.peakMB = peak - f.fileMB;
        f.residentMB = peak;
        f.aboveMB = peak - before - f.fileMB;
        f.rows = rows;
        auto it = figures.find(name);
        if (it == figures.end() || f.seconds < it->second.seconds) figures[name] = f;
    }

    void print(const std::string& name, const char* table, qint64 rows) {
        const QString pdf = folder.filePath(QString::fromStdString(name) + ".pdf");
        measure(name, rows, pdf, [&] {
            auto options = std::make_shared<PlainPrintOptions>();
            options->options.db = db.get();
            CReport_SQLSelect report(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)), QLatin1String(table),
                                     options);
            if (!report.Execute().isDone() || !report.esErrorMessage.isEmpty()) qFatal("bench build");
            if (!report.PDF_Save_AllPages(FolderItem::fromNative(pdf), true, false, false, false, false).isDone())
                qFatal("bench save");
            if (name == "small") {
                widthsPx.clear();
                for (double w : report.edWidths) widthsPx.push_back(modPrintingGlobals::MMToPixel(w));
                rowsPerPage = report.bands().front().rowCount;
                fontSize = report.eiFontSize;
            }
        });
    }

    // The same texts at the same places, straight onto the PDF writer.
    void bare() {
        const QString pdf = folder.filePath(QStringLiteral("bare.pdf"));
        measure("bare", 10000, pdf, [&] {
            const PrintGlobals& g = PrintGlobals::instance();
            const float left = float(g.gdPrint_LeftBorder_Pixel), top = float(g.gdPrint_TopBorder_Pixel);
            CQULPDF_File doc(595, 842);
            doc.TextFont = QStringLiteral("Helvetica");
            doc.TextSize = float(fontSize);
            auto rs = db->SQLSelect(QStringLiteral("SELECT * FROM small"), {}, RecordSet::Retention::ForwardOnly);
            if (!rs) qFatal("bare select");
            const float lineHeight = float(fontSize) * 1.2f;
            const float rowsTopPx = 62 + lineHeight + 10;
            qint64 onPage = 0;
            QString align;
            while (!rs->AfterLastRow()) {
                if (onPage == rowsPerPage) {
                    doc.Page_Add();
                    onPage = 0;
                }
                if (onPage == 0) {
                    doc.Bold = true;
                    doc.drawString(QStringLiteral("small"), left, top + 20);
                    doc.drawString(QStringLiteral("Page"), left, top + 780);
                    float x = left;
                    for (int c = 0; c < 3; ++c) {
                        doc.drawString(rs->ColumnName(c), x + 5, top + 62 + 5 + lineHeight);
                        x += float(widthsPx[c]);
                    }
                    doc.Bold = false;
                }
                const float y = top + rowsTopPx + float(onPage) * (lineHeight + 10) + 5 + lineHeight;
                const TableCell cells[3] = {TableCell::fromInteger(rs->IdxField(1).IntegerValue()),
                                            TableCell::fromText(rs->IdxField(2).StringValue()),
                                            TableCell::fromReal(rs->IdxField(3).DoubleValue())};
                float x = left;
                for (int c = 0; c < 3; ++c) {
                    doc.drawString(TableCellText::convert(cells[c], align), x + 5, y);
                    x += float(widthsPx[c]);
                }
                ++onPage;
                rs->MoveNext();
            }
            if (!doc.Save(FolderItem::fromNative(pdf), true, false, false)) qFatal("bare save");
        });
    }
};

Fixture* global = nullptr;

void BM_PrintSmall(benchmark::State& state) {
    for (auto _ : state) global->print("small", "small", 10000);
}
void BM_Bare(benchmark::State& state) {
    for (auto _ : state) global->bare();
}
void BM_PrintLarge(benchmark::State& state) {
    for (auto _ : state) global->print("large", "large", 1000000);
}

BENCHMARK(BM_PrintSmall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Bare)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PrintLarge)->Unit(benchmark::kMillisecond)->Iterations(1);

void report(const Fixture& f) {
    for (const auto& [name, x] : f.figures)
        std::printf("%-6s %8lld rows %8.3f s %7.2f us/row  peak less file %7.1f MB (%+.1f MB over the size before)"
                    "  file %7.1f MB  peak %7.1f MB\n",
                    name.c_str(), static_cast<long long>(x.rows), x.seconds, x.seconds / double(x.rows) * 1e6, x.peakMB,
                    x.aboveMB, x.fileMB, x.residentMB);
    if (!f.figures.count("small") || !f.figures.count("large") || !f.figures.count("bare")) {
        for (const char* goal : {"time per row, large / small", "peak less the file, large / small", "small print / bare loop"})
            Goals::notMeasured(goal);
        return;
    }
    const Figures& s = f.figures.at("small");
    const Figures& l = f.figures.at("large");
    const Figures& b = f.figures.at("bare");
    std::printf("time per row large / small %.2f (goal <= 1.2); peak large / small %.2f (goal <= 1.25); "
                "small / bare %.2f (goal <= 4); resident peak large / small %.2f\n",
                (l.seconds / double(l.rows)) / (s.seconds / double(s.rows)), l.peakMB / std::max(0.1, s.peakMB),
                s.seconds / b.seconds, l.residentMB / std::max(0.1, s.residentMB));
    Goals::atMost("time per row, large / small", (l.seconds / double(l.rows)) / (s.seconds / double(s.rows)), 1.2, "x");
    Goals::atMost("peak less the file, large / small", l.peakMB / std::max(0.1, s.peakMB), 1.25, "x");
    Goals::atMost("small print / bare loop", s.seconds / b.seconds, 4, "x");
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, report); }
