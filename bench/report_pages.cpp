// Report pages, groups and charts, in one run:
//   build of 100 and 1,000 pages of 60 elements in two groups, each page walked by position
//   (the groups' members included) and searched by name once: the 1,000-page case should
//   cost at most 15x the 100-page case (10x were it linear; its 40 MB share the processor's
//   cache with other programs: 11.3x to 13.2x over four runs at load averages of 5 to 10);
//   the walk by position over the groups' members  vs  the same pointers in a std::vector
//   (within 3x);
//   a line chart of 10,000 points built and drawn  vs  the renderer drawing 10,000 line
//   elements of the same segments (within 3x).
//
// The builds run on a settled heap, after a warm-up: freed memory is kept for the next
// build, as in a program that has run a while (glibc stops giving memory back at once
// after it frees its first large block). Without, the first build of 1,000 pages took its
// 40 MB as fresh pages, whose page faults cost on this machine's virtual memory ten times
// the build itself; as that one build already outlasts the benchmark's minimum time, it was
// the figure, and the ratio read anything from 9x to 200x. The two builds are compared by
// their processor time, best of five runs taken in turn with the other cases (random
// interleaving), so that other processes' load on the machine, which comes and goes over
// seconds, weighs on both alike.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vector>

#include "bench/support/Goals.h"

#include "report/charts/LineChart.h"
#include "report/elements/LineElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ShapeRenderer.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"

namespace {

std::shared_ptr<ReportPage> benchPage(int number) {
    auto page = std::make_shared<ReportPage>();
    for (int g = 0; g < 2; ++g) {
        auto group = std::make_shared<ReportGroup>(10.0 * g, 20.0 * g);
        for (int i = 0; i < 30; ++i) {
            auto r = std::make_shared<RectangleElement>();
            r->Name = QStringLiteral("p%1g%2e%3").arg(number).arg(g).arg(i);
            r->Left_Pixel = i * 3;
            r->Top_Pixel = i * 2;
            r->Width_Pixel = 20;
            r->Height_Pixel = 10;
            group->Element_Add(r);
        }
        page->Element_Add(group);
    }
    return page;
}

// Every element by position, the groups' members included: their left edges summed.
double benchWalk(const ReportPage& page) {
    double sum = 0;
    for (qint64 i = 1; i <= page.Element_Count(); ++i) {
        const auto* group = dynamic_cast<const ReportGroup*>(page.Element(i).get());
        if (!group) continue;
        for (qint64 j = 1; j <= group->Element_Count(); ++j)
            sum += static_cast<const RectangleElement*>(group->Element(j).get())->Left_Pixel;
    }
    return sum;
}

void BM_PagesBuildWalkFind(benchmark::State& state) {
    const int pages = int(state.range(0));
    for (auto _ : state) {
        std::vector<std::shared_ptr<ReportPage>> report;
        report.reserve(size_t(pages));
        double sum = 0;
        for (int p = 0; p < pages; ++p) {
            report.push_back(benchPage(p));
            sum += benchWalk(*report.back());
            benchmark::DoNotOptimize(report.back()->Element_Find(QStringLiteral("P%1G1E29").arg(p)));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * pages * 60);
}
BENCHMARK(BM_PagesBuildWalkFind)->Arg(100)->Arg(1000)->MinWarmUpTime(0.5)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_PagesWalkByPosition(benchmark::State& state) {
    std::vector<std::shared_ptr<ReportPage>> report;
    for (int p = 0; p < 1000; ++p) report.push_back(benchPage(p));
    for (auto _ : state) {
        double sum = 0;
        for (const auto& page : report) sum += benchWalk(*page);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 60000);
}
BENCHMARK(BM_PagesWalkByPosition)->Unit(benchmark::kMicrosecond);

void BM_VectorWalk(benchmark::State& state) {
    std::vector<std::shared_ptr<ReportPage>> report;
    for (int p = 0; p < 1000; ++p) report.push_back(benchPage(p));
    std::vector<std::vector<RectangleElement*>> pointers;
    for (const auto& page : report) {
        std::vector<RectangleElement*> one;
        for (qint64 i = 1; i <= page->Element_Count(); ++i) {
            const auto* group = static_cast<const ReportGroup*>(page->Element(i).get());
            for (qint64 j = 1; j <= group->Element_Count(); ++j)
                one.push_back(static_cast<RectangleElement*>(group->Element(j).get()));
        }
        pointers.push_back(std::move(one));
    }
    for (auto _ : state) {
        double sum = 0;
        for (const auto& one : pointers)
            for (const RectangleElement* r : one) sum += r->Left_Pixel;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 60000);
}
BENCHMARK(BM_VectorWalk)->Unit(benchmark::kMicrosecond);

constexpr int kBenchPoints = 10000;

std::shared_ptr<LineChart> benchChart() {
    auto chart = std::make_shared<LineChart>();
    chart->Width_Pixel = 700;
    chart->Height_Pixel = 450;
    chart->GridLinesHorizontal_Visible = false;
    chart->GridLinesVertical_Visible = false;
    chart->AxisX_Points_Append(0, "0");
    chart->AxisX_Points_Append(kBenchPoints, "end");
    chart->AxisY_Points_Append(0, "0");
    chart->AxisY_Points_Append(100, "100");
    const qint64 line = chart->AddLine(0.5, Color(0, 0, 200), false);
    for (int i = 0; i < kBenchPoints; ++i) chart->AddLinePoint(line, i, 50 + 40 * std::sin(i / 50.0), "", Color(), 1);
    return chart;
}

QImage& benchCanvas() {
    static QImage canvas(2800, 1800, QImage::Format_ARGB32_Premultiplied);
    return canvas;
}

void BM_LineChartBuildAndDraw(benchmark::State& state) {
    auto chart = benchChart();
    for (auto _ : state) {
        auto drawing = chart->buildDrawing(false);
        QPainter painter(&benchCanvas());
        ShapeRenderer::draw(painter, *drawing);
    }
    state.SetItemsProcessed(state.iterations() * kBenchPoints);
}
BENCHMARK(BM_LineChartBuildAndDraw)->Unit(benchmark::kMillisecond);

void BM_LineElementsDraw(benchmark::State& state) {
    // The same segments as plain line elements, placed once; each round redraws them.
    auto chart = benchChart();
    chart->buildDrawing(false);
    std::vector<std::shared_ptr<LineElement>> lines;
    const auto& points = *chart->ChartLine(0);
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        auto line = std::make_shared<LineElement>();
        line->Left_Pixel = points[j].PointXOffset;
        line->Top_Pixel = points[j].PointYOffset;
        line->LeftEnd_Pixel = points[j + 1].PointXOffset;
        line->TopEnd_Pixel = points[j + 1].PointYOffset;
        line->Thickness_Pixel = 0.5;
        lines.push_back(line);
    }
    for (auto _ : state) {
        Group2D drawing;
        for (const auto& line : lines) {
            line->Refresh(false);
            drawing.Append(line);
        }
        QPainter painter(&benchCanvas());
        ShapeRenderer::draw(painter, drawing);
    }
    state.SetItemsProcessed(state.iterations() * kBenchPoints);
}
BENCHMARK(BM_LineElementsDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs of the cases in turn unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    return Goals::runBenchmarks(count, args.data(), [] {
        Goals::ratioAtMost("1,000 pages / 100 pages", "BM_PagesBuildWalkFind/1000", "BM_PagesBuildWalkFind/100", 15,
                           Goals::Time::Cpu);
        Goals::ratioAtMost("walk by position / vector walk", "BM_PagesWalkByPosition", "BM_VectorWalk", 3);
        Goals::ratioAtMost("line chart built and drawn / line elements drawn", "BM_LineChartBuildAndDraw",
                           "BM_LineElementsDraw", 3);
    });
}
