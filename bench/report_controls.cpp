// The keyed list box and the keyed popup against a bare QStandardItemModel, in the same run:
//   fill of 10,000 rows (caption and key)           vs  10,000 appendRow of the captions
//   the same fill followed by one key lookup per row
// Both controls should stay within 3x of the bare fill.

#include <QApplication>
#include <QStandardItemModel>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "report/controls/lstListBox.h"
#include "report/controls/lstPopup.h"

namespace {

constexpr int kRows = 10000;

const QStringList& captions() {
    static const QStringList list = [] {
        QStringList l;
        for (int i = 0; i < kRows; ++i) l << QStringLiteral("Eintrag %1").arg(i);
        return l;
    }();
    return list;
}

const QStringList& keys() {
    static const QStringList list = [] {
        QStringList l;
        for (int i = 0; i < kRows; ++i) l << QStringLiteral("k%1").arg(i);
        return l;
    }();
    return list;
}

void BM_BareModelFill(benchmark::State& state) {
    for (auto _ : state) {
        QStandardItemModel model;
        for (const QString& caption : captions()) model.appendRow(new QStandardItem(caption));
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_BareModelFill)->Unit(benchmark::kMillisecond);

template <typename List>
void fill(List& list) {
    const QStringList& c = captions();
    const QStringList& k = keys();
    for (int i = 0; i < kRows; ++i) list.Data_Add(c[i], ReportValue(k[i]), -1, false);
}

template <typename List>
void lookUp(List& list) {
    qsizetype sum = 0;
    for (const QString& key : keys()) sum += list.Data_PosOfKey(ReportValue(key));
    benchmark::DoNotOptimize(sum);
}

void BM_ListBoxFill(benchmark::State& state) {
    for (auto _ : state) {
        lstListBox list;
        fill(list);
        if (state.range(0)) lookUp(list);
    }
}
BENCHMARK(BM_ListBoxFill)->Arg(0)->Arg(1)->ArgName("lookups")->Unit(benchmark::kMillisecond);

void BM_PopupFill(benchmark::State& state) {
    for (auto _ : state) {
        lstPopup popup;
        fill(popup);
        if (state.range(0)) lookUp(popup);
    }
}
BENCHMARK(BM_PopupFill)->Arg(0)->Arg(1)->ArgName("lookups")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
