// Memory and time of the styled-text document per paragraph: RTF of 100,000 and of
// 1,000,000 one-word paragraphs read by the RTF reader alone (events dropped) and read into a document,
// then laid out. Run by hand: build/bench/bench_editor_memory
//
// - RtfReaderAlone: the RTF reader's own cost, the measure loading is held to.
// - RtfIntoDocument: FTDocument::setRTF of the same text; within 5x of the reader alone.
//   Counter "bytes_per_paragraph": heap in use after loading, less before, per paragraph
//   (goal: at most 400).
// - RtfIntoDocumentWarmHeap: the same load where an earlier one left its pages mapped, to tell
//   the document's own work from the kernel's first touch of new memory.
// - RtfIntoDocumentComposed: the same, then laid out as a control lays its document out
//   (every paragraph's lines and its place on the page); counters as above.
//
// Heap figures come from the allocator (mallinfo2), so they hold every allocation the
// document keeps, the allocator's own overhead included.

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "rtf/RTFReader.h"
#include "bench/support/Goals.h"
#include "bench/support/WidgetBenchMain.h"

#include <benchmark/benchmark.h>
#include <climits>
#include <malloc.h>

namespace {

QByteArray wordParagraphs(int count) {
    QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\n");
    rtf.reserve(rtf.size() + qsizetype(count) * 10 + 2);
    for (int i = 0; i < count; ++i) {
        rtf += "word";
        rtf += QByteArray::number(i % 10);
        rtf += "\\par\n";
    }
    rtf += '}';
    return rtf;
}

struct Fixture {
    const QByteArray small = wordParagraphs(100000);
    const QByteArray large = wordParagraphs(1000000);
    const QByteArray& rtf(benchmark::State& state) const { return state.range(0) == 1000000 ? large : small; }
};

Fixture* gFixture = nullptr;

// Heap bytes in use (small and mapped blocks).
double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

class DroppingReader : public RTFReader {
public:
    qint64 paragraphs = 0;

protected:
    void NewParagraph() override { ++paragraphs; }
};

void BM_RtfReaderAlone(benchmark::State& state) {
    qint64 paragraphs = 0;
    for (auto _ : state) {
        DroppingReader reader;
        reader.parse(gFixture->rtf(state));
        paragraphs = reader.paragraphs;
    }
    state.counters["paragraphs"] = double(paragraphs);
}

void intoDocument(benchmark::State& state, bool compose) {
    double bytes = 0.0;
    FTInt paragraphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto owner = std::make_unique<FTHeadlessOwner>(2);
        const auto doc = owner->getDoc();
        malloc_trim(0);
        const double before = heapInUse();
        state.ResumeTiming();
        doc->setRTF(gFixture->rtf(state));
        if (compose) doc->compose();
        state.PauseTiming();
        bytes = heapInUse() - before;
        paragraphs = doc->getParagraphCount();
        owner.reset();
        state.ResumeTiming();
    }
    state.counters["paragraphs"] = double(paragraphs);
    state.counters["bytes_per_paragraph"] = paragraphs > 0 ? bytes / double(paragraphs) : 0.0;
}

void BM_RtfIntoDocument(benchmark::State& state) { intoDocument(state, false); }

// The same load into a heap that an earlier load of the same text has left mapped: what the
// document's own work costs without the kernel's first touch of each new page, which on some
// virtual machines costs about 10 us a page (400 MB: about a second).
void BM_RtfIntoDocumentWarmHeap(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    {
        auto owner = std::make_unique<FTHeadlessOwner>(2);
        owner->getDoc()->setRTF(gFixture->rtf(state));
    }
    FTInt paragraphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto owner = std::make_unique<FTHeadlessOwner>(2);
        const auto doc = owner->getDoc();
        state.ResumeTiming();
        doc->setRTF(gFixture->rtf(state));
        state.PauseTiming();
        paragraphs = doc->getParagraphCount();
        owner.reset();
        state.ResumeTiming();
    }
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    malloc_trim(0);
    state.counters["paragraphs"] = double(paragraphs);
}
void BM_RtfIntoDocumentComposed(benchmark::State& state) { intoDocument(state, true); }

void counts(benchmark::internal::Benchmark* b) { b->ArgNames({"paragraphs"})->Arg(100000)->Arg(1000000); }

BENCHMARK(BM_RtfReaderAlone)->Apply(counts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfIntoDocument)->Apply(counts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfIntoDocumentWarmHeap)->Apply(counts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfIntoDocumentComposed)->Apply(counts)->Iterations(1)->Unit(benchmark::kMillisecond);

void goals(const Fixture&) {
    for (const char* count : {"100000", "1000000"}) {
        const std::string arg = std::string("/paragraphs:") + count;
        Goals::ratioAtMost(std::string("RTF into a document / the reader alone, ") + count + " paragraphs",
                           "BM_RtfIntoDocument" + arg, "BM_RtfReaderAlone" + arg, 5);
        Goals::counterAtMost(std::string("heap per paragraph, ") + count + " paragraphs", "BM_RtfIntoDocument" + arg,
                             "bytes_per_paragraph", 400, "bytes");
    }
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, gFixture, goals); }
