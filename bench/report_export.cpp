// The PDF export against the PDF writer in the same run: a 200-page form report (ten texts,
// five lines, five rectangles and one picture a page) exported through PdfExportFilter,
// and the same shapes written straight onto a PdfFile. The styled-text element, which
// the export rasterises at 288 dpi, is measured apart: one a page, time per element.
// Outside the report code, Qt's own PDF writer (QPdfWriter) draws the same pages.
//     build/bench/bench_report_export --benchmark_min_time=1x
// Goals, in processor time: the filter within 1.5 x the straight writing (their real times
// read 1.0x to 2.0x over four runs at load averages of 5 to 10, the process waiting its turn
// for a core; processor times 0.98x to 1.24x over three), and at most 0.1 x Qt's writer.
// Then the same run loads and builds a 200-page form file (texts, lines, rectangles, one
// picture and one styled text a page) through the form file report, against the settings
// file store loading the same file, and that against a bare loop reading the file's lines
// and splitting them at "=". Goals: within 3.5 x the store's load (1.9x to 2.8x over four
// runs at load averages of 5 to 10; in processor time 2.4x to 3.0x), the store within 3 x
// the bare read.

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "bench/support/Goals.h"
#include "bench/support/WidgetBenchMain.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/StyledTextElement.h"
#include "report/elements/TextElement.h"
#include "report/forms/FormFileReport.h"
#include "report/forms/FormReportData.h"
#include "report/forms/FormFileWriter.h"
#include "report/pages/ReportPage.h"
#include "report/pages/ReportExportWalk.h"
#include "report/pdf/PdfFile.h"
#include "report/pdfexport/PdfExportFilter.h"
#include "report/settings/IniSettingsStore.h"

namespace {

constexpr int kExportPages = 200;
constexpr int kExportTexts = 10;
constexpr int kExportShapes = 5;

struct ExportBenchFixture {
    QTemporaryDir folder;
    QString picturePath;
    std::vector<std::shared_ptr<ReportPage>> pages;
    std::vector<std::shared_ptr<ReportPage>> styledPages;

    ExportBenchFixture() {
        PrintGlobals::instance().reset();
        QImage logo(400, 136, QImage::Format_RGB32);
        logo.fill(QColor(20, 60, 160));
        QPainter p(&logo);
        p.fillRect(20, 20, 360, 96, QColor(240, 200, 40));
        p.end();
        picturePath = folder.filePath(QStringLiteral("logo.png"));
        logo.save(picturePath, "PNG");
        for (int n = 0; n < kExportPages; ++n) {
            auto page = std::make_shared<ReportPage>();
            for (int i = 0; i < kExportTexts; ++i) {
                auto text = std::make_shared<TextElement>();
                text->setText(QStringLiteral("Position %1 on page %2: 12,50 EUR").arg(i + 1).arg(n + 1));
                text->Left_Pixel = 20;
                text->Top_Pixel = 100 + 20 * i;
                text->Width_Pixel = 400;
                page->Element_Add(text);
            }
            for (int i = 0; i < kExportShapes; ++i) {
                auto line = std::make_shared<LineElement>();
                line->Straight = QStringLiteral("horizontal");
                line->Left_Pixel = 20;
                line->Top_Pixel = 320 + 10 * i;
                line->Length_Pixel = 400;
                page->Element_Add(line);
                auto box = std::make_shared<RectangleElement>();
                box->Left_Pixel = 450;
                box->Top_Pixel = 100 + 40 * i;
                box->Width_Pixel = 80;
                box->Height_Pixel = 30;
                page->Element_Add(box);
            }
            auto image = std::make_shared<ImageElement>();
            image->setPictureFilePath(picturePath);
            image->Left_Pixel = 20;
            image->Top_Pixel = 20;
            page->Element_Add(image);
            pages.push_back(page);

            auto styled = std::make_shared<ReportPage>();
            auto rtf = std::make_shared<StyledTextElement>(
                10, 10, QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Styled {\\b bold} and {\\i italic} text\\par}"));
            rtf->setWidth_MM(120);
            styled->Element_Add(rtf);
            styledPages.push_back(styled);
        }
    }
};

ExportBenchFixture* gExportBench = nullptr;

void exportThroughFilter(const std::vector<std::shared_ptr<ReportPage>>& pages, const QString& path) {
    PdfExportFilter filter(FolderItem::fromNative(path));
    filter.PDF_ShowSaveDialog = false;
    filter.PDF_Compress = true;
    ReportExportWalk::exportPages(pages, &filter);
}

void ExportFilter(benchmark::State& state) {
    const QString path = gExportBench->folder.filePath(QStringLiteral("filter.pdf"));
    exportThroughFilter(gExportBench->pages, path);   // fonts, metrics and the heap warmed up
    for (auto _ : state) exportThroughFilter(gExportBench->pages, path);
}

// The same shapes, drawn straight: what the filter adds is the elements' own export walk.
void StraightOntoTheWriter(benchmark::State& state) {
    const QString path = gExportBench->folder.filePath(QStringLiteral("straight.pdf"));
    const PrintGlobals& g = PrintGlobals::instance();
    const float left = float(g.mLeftBorder), top = float(g.mTopBorder);
    for (auto _ : state) {
        PdfFile doc(g.mPageWidth, g.mPageHeight);
        for (int n = 0; n < kExportPages; ++n) {
            if (n > 0) doc.Page_Add();
            doc.drawPicture(FolderItem::fromNative(gExportBench->picturePath), left + 20, top + 20, 400, 136);
            doc.TextFont = QStringLiteral("Arial");
            doc.TextSize = 10;
            for (int i = 0; i < kExportTexts; ++i)
                doc.drawString(QStringLiteral("Position %1 on page %2: 12,50 EUR").arg(i + 1).arg(n + 1), left + 20,
                               top + 100 + 20 * i + 9);
            doc.PenWidth = 1;
            for (int i = 0; i < kExportShapes; ++i) {
                doc.drawLine(left + 20, top + 320 + 10 * i, left + 420, top + 320 + 10 * i);
                doc.drawRect(left + 450, top + 100 + 40 * i, 80, 30);
            }
        }
        doc.Save(FolderItem::fromNative(path), true, false, false);
    }
}

// The same pages through Qt's own PDF writer, at the page size and places the writer uses.
void QtPdfWriter(benchmark::State& state) {
    const QString path = gExportBench->folder.filePath(QStringLiteral("qt.pdf"));
    const PrintGlobals& g = PrintGlobals::instance();
    const double left = g.mLeftBorder, top = g.mTopBorder;
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(g.mPageWidth, g.mPageHeight), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(72);
        QPainter p(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(10);
        p.setFont(font);
        p.setPen(QPen(Qt::black, 1));
        for (int n = 0; n < kExportPages; ++n) {
            if (n > 0) writer.newPage();
            p.drawImage(QRectF(left + 20, top + 20, 400, 136), QImage(gExportBench->picturePath));
            for (int i = 0; i < kExportTexts; ++i)
                p.drawText(QPointF(left + 20, top + 100 + 20 * i + 9),
                           QStringLiteral("Position %1 on page %2: 12,50 EUR").arg(i + 1).arg(n + 1));
            for (int i = 0; i < kExportShapes; ++i) {
                p.drawLine(QPointF(left + 20, top + 320 + 10 * i), QPointF(left + 420, top + 320 + 10 * i));
                p.drawRect(QRectF(left + 450, top + 100 + 40 * i, 80, 30));
            }
        }
    }
}

void StyledTextRasterised(benchmark::State& state) {
    const QString path = gExportBench->folder.filePath(QStringLiteral("styled.pdf"));
    exportThroughFilter(gExportBench->styledPages, path);
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        exportThroughFilter(gExportBench->styledPages, path);
        ms += double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["ms_per_element"] = ms / double(state.iterations()) / kExportPages;
}

// ---- form files ----------------------------------------------------------------------------

QTemporaryDir& formFolder() {
    static QTemporaryDir dir;
    return dir;
}

QString formFile200() {
    static const QString path = [] {
        QImage logo(64, 32, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        logo.save(formFolder().filePath("logo.png"));
        FormReportData report;
        report.Title = QStringLiteral("Benchmark");
        report.PictureInFolder = false;
        for (int p = 0; p < 200; ++p) {
            auto page = std::make_shared<ReportPage>();
            for (int t = 0; t < 3; ++t) {
                page->Element_Add(std::make_shared<TextElement>(20, 20 + 15 * t,
                                                             QStringLiteral("Seite %1, Zeile %2").arg(p + 1).arg(t + 1), 11,
                                                             QStringLiteral("Arial")));
            }
            for (int l = 0; l < 2; ++l) page->Element_Add(std::make_shared<LineElement>(20, 80 + 10 * l, 150, 0.5));
            for (int r = 0; r < 2; ++r) page->Element_Add(std::make_shared<RectangleElement>(20 + 80 * r, 110, 70, 30));
            auto image = std::make_shared<ImageElement>();
            image->setPictureFilePath(formFolder().filePath("logo.png"));
            image->setLeft_MM(150);
            image->setTop_MM(20);
            page->Element_Add(image);
            page->Element_Add(std::make_shared<StyledTextElement>(
                20, 160, QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Seite {\\b %1}\\par}").arg(p + 1)));
            report.Pages.push_back(page);
        }
        const QString p = formFolder().filePath("form200.dvf");
        FormFileWriter::ReportAsTextFile(p, report, 0, false);
        return p;
    }();
    return path;
}

void BM_FormFileLoadAndBuild200(benchmark::State& state) {
    const QString path = formFile200();
    for (auto _ : state) {
        FormFileReport report;
        report.Load(path);
        report.Execute();
        benchmark::DoNotOptimize(report.Page_Count);
    }
    PrintGlobals::instance().reset();
}

void BM_FormFileSettingsLoad200(benchmark::State& state) {
    const QString path = formFile200();
    for (auto _ : state) {
        IniSettingsStore store;
        store.WindowsANSI = true;
        store.SetFile(FolderItem::fromNative(path));
        benchmark::DoNotOptimize(store.Section_Count());
    }
}

// Outside the store: every line of the form file read and split at its first "=".
void BM_FormFileBareRead200(benchmark::State& state) {
    const QString path = formFile200();
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        qint64 bytes = 0;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            const qsizetype eq = line.indexOf('=');
            const QByteArray key = eq < 0 ? line : line.left(eq);
            const QByteArray value = eq < 0 ? QByteArray() : line.mid(eq + 1);
            bytes += key.size() + value.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void goals(const ExportBenchFixture&) {
    Goals::ratioAtMost("export filter / straight writing", "ExportFilter", "StraightOntoTheWriter", 1.5,
                       Goals::Time::Cpu);
    Goals::ratioAtMost("export filter / Qt's PDF writer", "ExportFilter", "QtPdfWriter", 0.1, Goals::Time::Cpu);
    Goals::ratioAtMost("form file load and build / store's load", "BM_FormFileLoadAndBuild200",
                       "BM_FormFileSettingsLoad200", 3.5);
    Goals::ratioAtMost("form file store's load / bare read", "BM_FormFileSettingsLoad200", "BM_FormFileBareRead200", 3);
}

}  // namespace

BENCHMARK(ExportFilter)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StraightOntoTheWriter)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(QtPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(StyledTextRasterised)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK(BM_FormFileLoadAndBuild200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormFileSettingsLoad200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormFileBareRead200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runWidgetBenchmarks<ExportBenchFixture>(argc, argv, gExportBench, goals);
}
