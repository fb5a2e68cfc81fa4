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
// - RtfInsertedBeforeParagraphs: the same RTF put in at the caret (insertRtfString) near the
//   start of a document that holds as many paragraphs already, as a paste near the top of a
//   long document; within 4x of reading into an empty document (the text after the caret
//   moves on at every paragraph end, as a split moves it; put in before the rest of the
//   document, each paragraph once moved and renumbered all that followed: 70-130x).
// - FreshHeapOfADocument: as many bytes as RtfIntoDocument kept, taken from a trimmed heap in
//   128-byte blocks and written once, nothing else: what the machine charges for new memory,
//   the floor under RtfIntoDocument's time. Printed as a baseline beside the goal.
//
// - CodeFieldLines: a coloured SQL field (as the SQL page's, soft wrap, 900 x 700) holding
//   10,000 lines of 52 characters, laid out; counter "bytes_per_line" (goal: at most 1.5 KB,
//   the line's text costing about a hundred). Also 10,000 empty lines (the cost of a bare
//   laid-out paragraph), and Qt's QPlainTextEdit holding the same lines in the same run as a
//   baseline outside the editor.
//
// Heap figures come from the allocator (mallinfo2), so they hold every allocation the
// document keeps, the allocator's own overhead included. Each goal is printed as met or
// missed after the runs (bench/support/Goals.h).

#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "rtf/RTFReader.h"
#include "bench/support/WidgetBenchGoals.h"

#include <QPlainTextEdit>
#include <QStringList>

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

// Heap per paragraph the last RtfIntoDocument kept, for FreshHeapOfADocument.
double gKeptPerParagraph = 400.0;

void BM_RtfIntoDocument(benchmark::State& state) {
    intoDocument(state, false);
    gKeptPerParagraph = state.counters["bytes_per_paragraph"];
}

void BM_RtfInsertedBeforeParagraphs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto owner = std::make_unique<FTHeadlessOwner>(2);
        const auto doc = owner->getDoc();
        doc->setRTF(gFixture->rtf(state));
        doc->setInsertionPoint(0, 2, false);
        malloc_trim(0);
        state.ResumeTiming();
        doc->insertRtfString(gFixture->rtf(state));
        state.PauseTiming();
        owner.reset();
        state.ResumeTiming();
    }
}

void BM_FreshHeapOfADocument(benchmark::State& state) {
    // Blocks of 128 bytes as the heap counts them (mallinfo2, as bytes_per_paragraph): the
    // allocator's 8-byte header takes the rest of what is asked.
    constexpr size_t kBlock = 128;
    const size_t blocks = size_t(double(state.range(0)) * gKeptPerParagraph) / kBlock;
    std::vector<char*> taken;
    double bytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        taken.assign(blocks, nullptr);  // the list's own pages are touched outside the time
        malloc_trim(0);
        const double before = heapInUse();
        state.ResumeTiming();
        for (auto& block : taken) {
            block = static_cast<char*>(std::malloc(kBlock - sizeof(size_t)));
            if (block) block[0] = 1;
        }
        benchmark::DoNotOptimize(taken.data());
        state.PauseTiming();
        bytes = heapInUse() - before;
        for (char* block : taken) std::free(block);
        taken.clear();
        state.ResumeTiming();
    }
    state.counters["bytes"] = bytes;
}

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

// ---- a code field's lines ------------------------------------------------------------------------

constexpr int kCodeLines = 10000;

// 10,000 SQL lines of 52 characters each, or as many empty lines.
QString codeLines(bool empty) {
    QStringList lines;
    for (int i = 0; i < kCodeLines; ++i)
        lines << (empty ? QString()
                        : QStringLiteral("SELECT id, name FROM orders WHERE customer = %1;").arg(i, 6, 10, QChar(u'0')));
    return lines.join(u'\n');
}

// Heap the widget keeps for the lines, per line (counter "bytes_per_line").
template <typename Make>
void perLine(benchmark::State& state, Make make) {
    double bytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const double before = heapInUse();
        state.ResumeTiming();
        auto kept = make();
        state.PauseTiming();
        bytes = heapInUse() - before;
        kept.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_line"] = bytes / double(kCodeLines);
}

void BM_CodeFieldLines(benchmark::State& state) {
    const QString text = codeLines(state.range(0) == 0);
    SQLiteReservedKeywords::Init();
    perLine(state, [&] {
        auto field = std::make_unique<SQLiteEditField>();
        field->Softwrap = true;
        field->resize(902, 702);
        field->open();
        field->setText(text);
        return field;
    });
}

void BM_PlainTextEditLines(benchmark::State& state) {
    const QString text = codeLines(state.range(0) == 0);
    perLine(state, [&] {
        auto edit = std::make_unique<QPlainTextEdit>();
        edit->resize(902, 702);
        edit->setPlainText(text);
        return edit;
    });
}

void counts(benchmark::internal::Benchmark* b) { b->ArgNames({"paragraphs"})->Arg(100000)->Arg(1000000); }

BENCHMARK(BM_RtfReaderAlone)->Apply(counts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfIntoDocument)->Apply(counts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfInsertedBeforeParagraphs)->ArgNames({"paragraphs"})->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshHeapOfADocument)->Apply(counts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfIntoDocumentWarmHeap)->Apply(counts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfIntoDocumentComposed)->Apply(counts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeFieldLines)->ArgNames({"chars"})->Arg(52)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEditLines)->ArgNames({"chars"})->Arg(52)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

void judge(const GoalReporter& r, BenchGoals& goals) {
    for (const char* count : {"100000", "1000000"}) {
        const std::string into = std::string("BM_RtfIntoDocument/paragraphs:") + count + "/iterations:1";
        const std::string alone = std::string("BM_RtfReaderAlone/paragraphs:") + count;
        ratioGoal(goals, r, std::string("RTF of ") + count + " paragraphs into a document against the reader alone", into,
                  alone, 5.0);
        const std::string fresh = std::string("BM_FreshHeapOfADocument/paragraphs:") + count + "/iterations:1";
        if (r.has(fresh) && r.has(alone) && r.seconds(alone) > 0.0)
            std::printf("baseline: new heap of the document's size alone, %s paragraphs: %.0f ms, %.2f x the reader alone\n",
                        count, r.seconds(fresh) * 1000.0, r.seconds(fresh) / r.seconds(alone));
        const std::string warm = std::string("BM_RtfIntoDocumentWarmHeap/paragraphs:") + count + "/iterations:1";
        if (r.has(warm) && r.has(alone) && r.seconds(alone) > 0.0)
            std::printf("baseline: into a document on a warm heap, %s paragraphs: %.2f x the reader alone\n", count,
                        r.seconds(warm) / r.seconds(alone));
        if (r.has(into))
            goals.atMost(std::string("heap per paragraph of ") + count + " read", r.counter(into, "bytes_per_paragraph"),
                         400.0, "bytes");
        else
            goals.notMeasured(std::string("heap per paragraph of ") + count + " read");
    }
    ratioGoal(goals, r, "RTF of 100000 paragraphs inserted before 100000 against read into an empty document",
              "BM_RtfInsertedBeforeParagraphs/paragraphs:100000/iterations:1",
              "BM_RtfIntoDocument/paragraphs:100000/iterations:1", 4.0);
    const std::string lines = "BM_CodeFieldLines/chars:52/iterations:1";
    if (r.has(lines))
        goals.atMost("heap per laid-out 52-character SQL line of a code field", r.counter(lines, "bytes_per_line"),
                     1536.0, "bytes");
    else
        goals.notMeasured("heap per laid-out 52-character SQL line of a code field");
    for (const char* chars : {"52", "0"}) {
        const std::string ours = std::string("BM_CodeFieldLines/chars:") + chars + "/iterations:1";
        const std::string plain = std::string("BM_PlainTextEditLines/chars:") + chars + "/iterations:1";
        if (r.has(ours) && r.has(plain))
            std::printf("baseline bytes per %s line: code field %.0f, QPlainTextEdit %.0f\n",
                        std::string(chars) == "0" ? "empty" : "52-character", r.counter(ours, "bytes_per_line"),
                        r.counter(plain, "bytes_per_line"));
    }
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
