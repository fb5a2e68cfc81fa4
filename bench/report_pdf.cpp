// The PDF writer against two baselines in the same run: Qt's own PDF writer drawing the
// same lines, and a bare loop that only formats the same content-stream text and
// compresses it. 1,000 A4 pages of 60 lines of 80 characters, compressed, into memory;
// the "Logo" cases add a 400 x 136 PNG file loaded anew on every page (the writer sees the
// same file again and embeds it once; Qt's writer decodes and embeds it on every page; the
// bare loop looks at the file on every page and decodes and compresses it once).
//     build/bench/bench_report_pdf --benchmark_min_time=1x
// Goals: the writer at most 0.05 x Qt's writer, and within 2 x the bare loop.

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "bench/support/Goals.h"
#include "bench/support/WidgetBenchMain.h"
#include "platform/Deflate.h"
#include "report/pdf/CQULPDF_File.h"
#include "report/pdf/modPDFGlobals.h"

namespace {

constexpr int kPages = 1000;
constexpr int kLines = 60;

// The writer's document: pages of the lines, the logo file on each when given, into out.
void writeDocument(const QStringList& lines, int pages, const QString& logoPath, QBuffer& out) {
    CQULPDF_File doc(595, 842);
    doc.TextFont = QStringLiteral("Helvetica");
    doc.TextSize = 10;
    for (int page = 0; page < pages; ++page) {
        if (page > 0) doc.Page_Add();
        if (!logoPath.isEmpty()) doc.drawPicture(FolderItem::fromNative(logoPath), 40, 20, 200, 68);
        float y = 110;
        for (const QString& line : lines) {
            doc.drawString(line, 40, y);
            y += 12;
        }
    }
    out.open(QIODevice::WriteOnly);
    modPDFGlobals::PDF_Compress = true;
    doc.data(out);
}

struct PdfBenchFixture {
    QStringList lines;
    QTemporaryDir folder;
    QString logoPath;
    PdfBenchFixture() {
        for (int i = 0; i < kLines; ++i) {
            QString line = QStringLiteral("Line %1: ").arg(i + 1, 2, 10, QLatin1Char('0'));
            while (line.size() < 80) line += QStringLiteral("lorem ipsum dolor sit amet ");
            lines << line.left(80);
        }
        QImage logo(400, 136, QImage::Format_RGB32);
        logo.fill(QColor(20, 60, 160));
        QPainter p(&logo);
        p.fillRect(20, 20, 360, 96, QColor(240, 200, 40));
        p.end();
        logoPath = folder.filePath(QStringLiteral("logo.png"));
        logo.save(logoPath, "PNG");
        // One whole document first, so the font and its metrics are loaded and the heap has
        // grown before any case is timed (else the first case pays for it).
        QBuffer warmUp;
        writeDocument(lines, kPages, logoPath, warmUp);
    }
};

PdfBenchFixture* gPdfBench = nullptr;

void writerPages(benchmark::State& state, bool logo) {
    for (auto _ : state) {
        QBuffer out;
        writeDocument(gPdfBench->lines, kPages, logo ? gPdfBench->logoPath : QString(), out);
        state.counters["bytes"] = double(out.size());
        state.counters["images"] = double(out.data().count("/Subtype /Image"));
    }
}

void qtPages(benchmark::State& state, bool logo) {
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter writer(&out);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        QPainter p(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(10);
        p.setFont(font);
        for (int page = 0; page < kPages; ++page) {
            if (page > 0) writer.newPage();
            if (logo) p.drawImage(QRectF(40, 20, 200, 68), QImage(gPdfBench->logoPath));
            int y = 110;
            for (const QString& line : gPdfBench->lines) {
                p.drawText(40, y, line);
                y += 12;
            }
        }
        p.end();
        state.counters["bytes"] = double(out.size());
    }
}

// Only what any writer must do: the operators of every line, compressed per page.
void barePages(benchmark::State& state, bool logo) {
    for (auto _ : state) {
        qint64 total = 0;
        if (logo) {
            const QImage image = QImage(gPdfBench->logoPath).convertToFormat(QImage::Format_RGB888);
            QByteArray samples;
            for (int row = 0; row < image.height(); ++row)
                samples.append(reinterpret_cast<const char*>(image.constScanLine(row)), image.width() * 3);
            total += Deflate::compress(samples).size();
        }
        for (int page = 0; page < kPages; ++page) {
            QByteArray stream;
            if (logo) {
                benchmark::DoNotOptimize(QFileInfo(gPdfBench->logoPath).lastModified());
                stream += "q\r\n200 0 0 68 40 754 cm\r\n/Im1 Do\r\nQ\r\n";
            }
            float y = 842 - 110;
            for (const QString& line : gPdfBench->lines) {
                stream += "BT\r\n/F1 10 Tf\r\n1 0 0 1 40 " + modPDFGlobals::PDF_Format(y) + " Tm\r\n(" +
                          modPDFGlobals::PDF_EscapeLiteral(line.toLatin1()) + ")Tj\r\nET\r\n";
                y -= 12;
            }
            total += Deflate::compress(stream).size();
        }
        state.counters["bytes"] = double(total);
    }
}

}  // namespace

BENCHMARK_CAPTURE(writerPages, Text, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(qtPages, Text, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(barePages, Text, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(writerPages, Logo, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(qtPages, Logo, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(barePages, Logo, true)->Unit(benchmark::kMillisecond)->Iterations(3);

void goals(const PdfBenchFixture&) {
    for (const char* kind : {"Text", "Logo"}) {
        const std::string k = kind;
        Goals::ratioAtMost(k + ": the writer / Qt's writer", "writerPages/" + k, "qtPages/" + k, 0.05);
        Goals::ratioAtMost(k + ": the writer / the bare loop", "writerPages/" + k, "barePages/" + k, 2);
    }
}

int main(int argc, char** argv) { return runWidgetBenchmarks<PdfBenchFixture>(argc, argv, gPdfBench, goals); }
