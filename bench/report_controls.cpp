// The keyed list box and the keyed popup against a bare QStandardItemModel, in the same run:
//   fill of 10,000 rows (caption and key)           vs  10,000 appendRow of the captions
//   the same fill followed by one key lookup per row
// Goals: both controls, with and without the lookups, within 3x of the bare fill.
//
// Every case runs on a settled heap: freed memory is kept for the next fill, as in a
// program that has run a while (glibc stops giving memory back at once after it frees its
// first large block). A fresh process gives back what a fill freed and pays the page faults
// of taking it again on the next one, which on this machine's virtual memory cost more than
// the fill itself, and by how much depended on the cases run before and on the load: the
// same code measured 1x to 8x the bare fill for that alone.

#include <QApplication>
#include <QStandardItemModel>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench/support/Goals.h"

#include "report/controls/ReportListBox.h"
#include "report/controls/ReportDropDown.h"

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
        ReportListBox list;
        fill(list);
        if (state.range(0)) lookUp(list);
    }
}
BENCHMARK(BM_ListBoxFill)->Arg(0)->Arg(1)->ArgName("lookups")->Unit(benchmark::kMillisecond);

void BM_PopupFill(benchmark::State& state) {
    for (auto _ : state) {
        ReportDropDown popup;
        fill(popup);
        if (state.range(0)) lookUp(popup);
    }
}
BENCHMARK(BM_PopupFill)->Arg(0)->Arg(1)->ArgName("lookups")->Unit(benchmark::kMillisecond);

void goals() {
    Goals::ratioAtMost("list box fill / bare model fill", "BM_ListBoxFill/lookups:0", "BM_BareModelFill", 3);
    Goals::ratioAtMost("list box fill and lookups / bare model fill", "BM_ListBoxFill/lookups:1", "BM_BareModelFill", 3);
    Goals::ratioAtMost("popup fill / bare model fill", "BM_PopupFill/lookups:0", "BM_BareModelFill", 3);
    Goals::ratioAtMost("popup fill and lookups / bare model fill", "BM_PopupFill/lookups:1", "BM_BareModelFill", 3);
}

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return Goals::runBenchmarks(argc, argv, goals);
}
