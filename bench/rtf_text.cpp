// The plain text of a large RTF, as a code field takes it from a paste, a drop or setRTF.
// Run by hand: build/bench/bench_rtf_text
//
// - RtfText: the text of one million formatted paragraphs (50 MB of RTF), collected from
//   the RTF reader's events (FTUtilities::convertRTFToText).
// - RtfReaderAlone: the same RTF read by a reader that handles no event: the reader's own
//   pace, the baseline measured in this run.
//
// Goals: the text within 3x of the reader alone (a hidden editor laying the text out took
// 22 s and 2.3 GB for 50 MB; what the text adds is mostly writing its 72 MB of UTF-16,
// about the reader's own time again), and the memory the taking adds to the process (its
// peak resident size over the size before) within 3x of the text's own size.

#include "bench/support/Goals.h"
#include "bench/support/ProcessMemory.h"
#include "formattedtext/FTConverterWindow.h"
#include "rtf/RTFReader.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

constexpr int kParagraphs = 1000000;

const QByteArray& largeRtf() {
    static const QByteArray rtf = [] {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
                         "{\\colortbl;\\red255\\green0\\blue0;}";
        out.reserve(qsizetype(kParagraphs) * 52);
        for (int i = 0; i < kParagraphs; ++i)
            out += "{\\b\\cf1 SELECT} id, name FROM t\\tab -- caf\\'e9 " + QByteArray::number(i) + "\\par\n";
        return out + "}";
    }();
    return rtf;
}

// A reader that handles no event.
class BareReader : public RTFReader {};

void BM_RtfReaderAlone(benchmark::State& state) {
    const QByteArray& rtf = largeRtf();
    for (auto _ : state) {
        BareReader reader;
        reader.parse(rtf);
    }
    state.counters["MB"] = double(rtf.size()) / 1e6;
}
BENCHMARK(BM_RtfReaderAlone)->Unit(benchmark::kMillisecond);

void BM_RtfText(benchmark::State& state) {
    const QByteArray& rtf = largeRtf();
    double growth = 0.0, textMB = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        ProcessMemory::resetPeak();
        const double before = ProcessMemory::statusMB("VmRSS:");
        state.ResumeTiming();
        const QString text = FTUtilities::convertRTFToText(rtf);
        state.PauseTiming();
        growth = ProcessMemory::statusMB("VmHWM:") - before;
        textMB = double(text.size()) * 2.0 / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(text.size());
        state.ResumeTiming();
    }
    state.counters["MB text"] = textMB;
    state.counters["MB peak growth"] = growth;
    state.counters["growth per text"] = textMB > 0 ? growth / textMB : 0.0;
}
BENCHMARK(BM_RtfText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return Goals::runBenchmarks(argc, argv, [] {
        Goals::ratioAtMost("text of 1,000,000 RTF paragraphs / the RTF reader alone", "BM_RtfText", "BM_RtfReaderAlone",
                           3.0, Goals::Time::Cpu);
        Goals::counterAtMost("text of 1,000,000 RTF paragraphs: peak memory added / the text's size", "BM_RtfText",
                             "growth per text", 3.0, "x");
    });
}
