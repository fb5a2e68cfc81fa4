// The report export and form files, in the same run:
//   a 200-page form file loaded and built by the form file report
//     vs  the settings file store loading the same file
// The form file report should stay within 3x of the store's load. Each page holds texts,
// lines, rectangles, one picture and one styled text (written; the reader skips it).

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/Fonts.h"
#include "report/elements/CQULImage.h"
#include "report/elements/CQULLine.h"
#include "report/elements/CQULRectangle.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/StyledTextElement.h"
#include "report/elements/TextElement.h"
#include "report/forms/CQULReport_FormDVF.h"
#include "report/forms/FormReportData.h"
#include "report/forms/modReportTextFile.h"
#include "report/pages/CQULPage.h"
#include "report/settings/CSettingsIni.h"

namespace {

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
            auto page = std::make_shared<CQULPage>();
            for (int t = 0; t < 3; ++t) {
                page->Element_Add(std::make_shared<CQULText>(20, 20 + 15 * t,
                                                             QStringLiteral("Seite %1, Zeile %2").arg(p + 1).arg(t + 1), 11,
                                                             QStringLiteral("Arial")));
            }
            for (int l = 0; l < 2; ++l) page->Element_Add(std::make_shared<CQULLine>(20, 80 + 10 * l, 150, 0.5));
            for (int r = 0; r < 2; ++r) page->Element_Add(std::make_shared<CQULRectangle>(20 + 80 * r, 110, 70, 30));
            auto image = std::make_shared<CQULImage>();
            image->setPictureFilePath(formFolder().filePath("logo.png"));
            image->setLeft_MM(150);
            image->setTop_MM(20);
            page->Element_Add(image);
            page->Element_Add(std::make_shared<CQULRtf>(
                20, 160, QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Seite {\\b %1}\\par}").arg(p + 1)));
            report.Pages.push_back(page);
        }
        const QString p = formFolder().filePath("form200.dvf");
        modReportTextFile::ReportAsTextFile(p, report, 0, false);
        return p;
    }();
    return path;
}

void BM_FormFileLoadAndBuild200(benchmark::State& state) {
    const QString path = formFile200();
    for (auto _ : state) {
        CQULReport_FormDVF report;
        report.Load(path);
        report.Execute();
        benchmark::DoNotOptimize(report.Page_Count);
    }
    PrintGlobals::instance().reset();
}

void BM_FormFileSettingsLoad200(benchmark::State& state) {
    const QString path = formFile200();
    for (auto _ : state) {
        CSettingsIni store;
        store.WindowsANSI = true;
        store.SetFile(FolderItem::fromNative(path));
        benchmark::DoNotOptimize(store.Section_Count());
    }
}

}  // namespace

BENCHMARK(BM_FormFileLoadAndBuild200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormFileSettingsLoad200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
