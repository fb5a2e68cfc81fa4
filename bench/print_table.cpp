// The query report printing a table to a compressed PDF: 10,000 and 1,000,000 rows of an
// integer, a 30-letter text and a real, in the same run, against a bare loop that steps the
// same 10,000 rows forward-only and writes the same cell texts at the same places straight
// onto PdfFile.
//     build/bench/bench_print_table --benchmark_min_time=1x
// Figures, printed after the runs: seconds, processor seconds and microseconds of them per
// row, and the resident peak during the case less the PDF file's size (and that peak over
// the size before the case); each case's best run. The goals on time compare processor time
// (the process's, all its threads), which other programs' load sways less than the wall
// clock, though it still moves with the caches they share. Goals: the large print's time per
// row within 2 x the small one's (0.69x to 1.66x over five runs at load averages of 2 to 8:
// the large print runs 20 s, through whatever load comes and goes meanwhile), its peak less
// the file within 1.25 x the small one's; the small print within 6 x the bare loop (2.9x to
// 4.9x over five runs: the bare loop's 45 to 95 ms swing with the load).
//
// Photos: a table of 1,000 rows of a 2000 x 1500 JPEG each (one picture whose data every row
// makes its own with a comment segment, so that each row is an image of its own in the PDF),
// printed to a compressed PDF, against reading the same BLOBs forward-only and decoding each
// picture once. Goal: the print within 3 x that (1.7x to 2.0x over three runs). Also
// printed: decodes per row, the file against the JPEG data, and the resident peak.
//     build/bench/bench_print_table --benchmark_min_time=1x --benchmark_filter='Photos|Decode'
//
// Fit to page width on 120 columns, which shrinks the text to its 6-point floor and goes on
// over sheets: 500 and 5,000 rows. Goal: the peak less the file at 5,000 rows within 1.25 x
// that at 500. A cell of 1,000,000 characters against one of 200,000, each printed whole over
// pages: goal, the time per character of the large within 2 x the small one's (1.1x to 1.6x
// over three runs; in real time 1.0x to 1.3x over four).
//     build/bench/bench_print_table --benchmark_min_time=1x --benchmark_filter='Fit|Tall'

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <map>

#include "bench/support/Goals.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/WidgetBenchMain.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "printing/QueryReport.h"
#include "printing/TableCells.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportPicture.h"
#include "report/elements/ReportUnits.h"
#include "report/pdf/PdfFile.h"

namespace {

using ProcessMemory::resetPeak;
using ProcessMemory::statusMB;

struct Figures {
    double seconds = 0;
    double cpuSeconds = 0;  // processor time of the process, what the goals on time compare
    double peakMB = 0;     // the resident peak during the case, less the file
    double aboveMB = 0;    // the same above the resident size before the case
    double fileMB = 0;
    double residentMB = 0;   // the resident peak itself: a PDF written as it grows is not in it
    qint64 rows = 0;
    qint64 decodes = 0;      // pictures decoded by the report layer during the case
};

constexpr int kPhotoRows = 1000;

constexpr int kWideColumns = 120;

// Words "w0 w1 ..." of at least `length` characters.
QString numberedWords(int length) {
    QString text;
    for (int i = 0; text.size() < length; ++i) text += QStringLiteral("w%1 ").arg(i);
    return text;
}

// A 2000 x 1500 picture with the smooth areas and fine detail of a photograph.
QByteArray photoJpeg() {
    QImage image(2000, 1500, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double wave = std::sin(x * 0.013) * std::cos(y * 0.021);
            const int grain = (x * 7919 + y * 104729) % 23;
            line[x] = qRgb(int(128 + 90 * wave) + grain % 8, (x / 8 + y / 6) % 256, int(100 + 60 * std::sin((x + y) * 0.004)));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 85)) qFatal("bench photo");
    return bytes;
}

// The same JPEG data with a comment segment after its start, made distinct by the number.
QByteArray photoNumbered(const QByteArray& jpeg, int number) {
    const QByteArray text = "photo " + QByteArray::number(number);
    QByteArray segment("\xFF\xFE", 2);
    segment += char((text.size() + 2) >> 8);
    segment += char((text.size() + 2) & 0xFF);
    segment += text;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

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
        const QByteArray photo = photoJpeg();
        photoMB = photo.size() / 1048576.0;
        maker.SQLExecute(QStringLiteral("CREATE TABLE photos (n INTEGER, photo BLOB); BEGIN;"));
        for (int i = 1; i <= kPhotoRows; ++i)
            maker.SQLExecute(QStringLiteral("INSERT INTO photos VALUES (?, ?)"),
                             {SqlValue(i), SqlValue::blob(photoNumbered(photo, i))});
        maker.SQLExecute(QStringLiteral("COMMIT;"));
        if (maker.Error()) qFatal("bench photos: %s", qPrintable(maker.ErrorMessage()));
        QStringList columns, values;
        for (int c = 0; c < kWideColumns; ++c) {
            columns << QStringLiteral("c%1 TEXT").arg(c);
            values << QStringLiteral("'r' || i || 'c%1'").arg(c);
        }
        maker.SQLExecute(QStringLiteral("CREATE TABLE wide (%1); WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1"
                                        " FROM k WHERE i < 5000) INSERT INTO wide SELECT %2 FROM k;")
                             .arg(columns.join(u','), values.join(u',')));
        for (const auto& [name, length] : {std::pair{"tall200k", 200000}, std::pair{"tall1m", 1000000}}) {
            maker.SQLExecute(QStringLiteral("CREATE TABLE %1 (t TEXT);").arg(QLatin1String(name)));
            maker.SQLExecute(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(QLatin1String(name)),
                             {SqlValue(numberedWords(length))});
        }
        if (maker.Error()) qFatal("bench wide and tall: %s", qPrintable(maker.ErrorMessage()));
        maker.Close();
        db = std::make_unique<SQLite3Database>(file);
        if (!db->Connect()) qFatal("bench connect");
    }

    template <typename F>
    void measure(const std::string& name, qint64 rows, const QString& pdf, F&& once) {
        QFile::remove(pdf);
        const double before = statusMB("VmRSS:");
        resetPeak();
        const qint64 decodesBefore = ReportPictures::decodedCount();
        QElapsedTimer t;
        t.start();
        const double cpuBefore = Goals::processorSeconds();
        once();
        Figures f;
        f.seconds = t.nsecsElapsed() / 1e9;
        f.cpuSeconds = Goals::processorSeconds() - cpuBefore;
        f.decodes = ReportPictures::decodedCount() - decodesBefore;
        f.fileMB = QFileInfo(pdf).size() / 1048576.0;
        const double peak = statusMB("VmHWM:");
        f.peakMB = peak - f.fileMB;
        f.residentMB = peak;
        f.aboveMB = peak - before - f.fileMB;
        f.rows = rows;
        // The best run of each: another program's load only makes one slower.
        auto it = figures.find(name);
        if (it == figures.end()) figures[name] = f;
        else if (f.cpuSeconds < it->second.cpuSeconds) it->second = f;
    }

    // `rows` counts what the figures are per: rows, or characters of a tall cell.
    void print(const std::string& name, const char* table, qint64 rows, bool fit = false, const QString& tail = QString()) {
        const QString pdf = folder.filePath(QString::fromStdString(name) + ".pdf");
        measure(name, rows, pdf, [&] {
            auto options = std::make_shared<PlainPrintOptions>();
            options->options.db = db.get();
            options->options.fitToPageWidth = fit;
            QueryReport report(QStringLiteral("SELECT * FROM %1%2").arg(QLatin1String(table), tail), QLatin1String(table),
                                     options);
            if (!report.Execute().isDone() || !report.mFailureText.isEmpty()) qFatal("bench build");
            if (!report.PDF_Save_AllPages(FolderItem::fromNative(pdf), true, false, false, false, false).isDone())
                qFatal("bench save");
            if (name == "small") {
                widthsPx.clear();
                for (double w : report.mColumnWidthsMM) widthsPx.push_back(ReportUnits::MMToPixel(w));
                rowsPerPage = report.bands().front().rowCount;
                fontSize = report.mFontSize;
            }
        });
    }

    // Each picture of the photos table read forward-only and decoded once.
    void decodePhotos() {
        measure("decode", kPhotoRows, QString(), [&] {
            auto rs = db->SQLSelect(QStringLiteral("SELECT photo FROM photos"), {}, RecordSet::Retention::ForwardOnly);
            if (!rs) qFatal("decode select");
            qint64 decoded = 0;
            while (!rs->AfterLastRow()) {
                const QByteArray bytes = rs->IdxField(1).NativeValue();
                QBuffer buffer;
                buffer.setData(bytes);
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer);
                if (!reader.read().isNull()) ++decoded;
                rs->MoveNext();
            }
            if (decoded != kPhotoRows) qFatal("decode: %lld pictures", static_cast<long long>(decoded));
        });
    }

    double photoMB = 0;

    // The same texts at the same places, straight onto the PDF writer.
    void bare() {
        const QString pdf = folder.filePath(QStringLiteral("bare.pdf"));
        measure("bare", 10000, pdf, [&] {
            const PrintGlobals& g = PrintGlobals::instance();
            const float left = float(g.mLeftBorder), top = float(g.mTopBorder);
            PdfFile doc(595, 842);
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
void BM_PrintPhotos(benchmark::State& state) {
    for (auto _ : state) global->print("photos", "photos", kPhotoRows);
}
void BM_DecodePhotos(benchmark::State& state) {
    for (auto _ : state) global->decodePhotos();
}
void BM_FitShort(benchmark::State& state) {
    for (auto _ : state) global->print("fit500", "wide", 500, true, QStringLiteral(" LIMIT 500"));
}
void BM_FitLong(benchmark::State& state) {
    for (auto _ : state) global->print("fit5000", "wide", 5000, true);
}
void BM_TallSmall(benchmark::State& state) {
    for (auto _ : state) global->print("tall200k", "tall200k", 200000);
}
void BM_TallLarge(benchmark::State& state) {
    for (auto _ : state) global->print("tall1m", "tall1m", 1000000);
}

BENCHMARK(BM_PrintSmall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Bare)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PrintLarge)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecodePhotos)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_PrintPhotos)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_FitShort)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FitLong)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TallSmall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_TallLarge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

// The goal that `large` keeps to `small` by a figure per row (or per character), when both ran.
void ratioGoal(const Fixture& f, const char* goal, const char* small, const char* large, double most,
               double (*figure)(const Figures&)) {
    if (!f.figures.count(small) || !f.figures.count(large)) {
        Goals::notMeasured(goal);
        return;
    }
    const double ratio = figure(f.figures.at(large)) / std::max(1e-9, figure(f.figures.at(small)));
    std::printf("%s: %.2f\n", goal, ratio);
    Goals::atMost(goal, ratio, most, "x");
}

double processorPerRow(const Figures& x) { return x.cpuSeconds / double(x.rows); }

void report(const Fixture& f) {
    for (const auto& [name, x] : f.figures)
        std::printf("%-6s %8lld %s %8.3f s (processor %.3f s) %7.2f us/%s  peak less file %7.1f MB (%+.1f MB over the "
                    "size before)  file %7.1f MB  peak %7.1f MB\n",
                    name.c_str(), static_cast<long long>(x.rows), name.rfind("tall", 0) == 0 ? "chars" : "rows",
                    x.seconds, x.cpuSeconds, x.cpuSeconds / double(x.rows) * 1e6,
                    name.rfind("tall", 0) == 0 ? "char" : "row", x.peakMB, x.aboveMB, x.fileMB, x.residentMB);
    if (f.figures.count("photos") && f.figures.count("decode")) {
        const Figures& p = f.figures.at("photos");
        const Figures& d = f.figures.at("decode");
        std::printf("photos: print %.2f s, decoding each picture once %.2f s; %.2f decodes a row; file %.1f MB for "
                    "%.1f MB of JPEG data; peak %.0f MB\n",
                    p.seconds, d.seconds, double(p.decodes) / double(p.rows), p.fileMB, f.photoMB * kPhotoRows,
                    p.residentMB);
    }
    ratioGoal(f, "photos: print / decoding each picture once, processor time", "decode", "photos", 3, processorPerRow);
    ratioGoal(f, "fit to page width: peak less the file, 5,000 rows / 500", "fit500", "fit5000", 1.25,
              [](const Figures& x) { return x.peakMB; });
    ratioGoal(f, "a cell over pages: processor time per character, 1,000,000 / 200,000", "tall200k", "tall1m", 2,
              processorPerRow);
    ratioGoal(f, "processor time per row, large / small", "small", "large", 2, processorPerRow);
    ratioGoal(f, "peak less the file, large / small", "small", "large", 1.25,
              [](const Figures& x) { return std::max(0.1, x.peakMB); });
    ratioGoal(f, "small print / bare loop, processor time", "bare", "small", 6, processorPerRow);
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, report); }
