// The styled-text editor's formats over a 10,000-line SQL script (plain text, one style):
// what undo asks for on every step (the XML of a range of a few paragraphs, and that text
// put back at the caret), a whole document written and loaded, and the plain text the
// windows set and read. Run by hand:
// build/bench/bench_editor_xml
//
// Counters: bytes (the XML text's length in characters), paragraphs.
//
// Baseline outside the editor: Qt's QPlainTextEdit setting and reading the same plain text
// in the same run. Goals, in processor time: SetText at most kSetTextGoal x QPlainTextEdit's
// setPlainText (4.9x to 6.9x measured over eight runs at load averages of 10 to 21), GetText
// at most kGetTextGoal x its toPlainText (2.4x to 5.6x): the editor keeps styled paragraphs
// and runs where Qt's plain editor keeps a plain block list. A build with a loop of 100 in
// either missed its goal at 88x and 94x.

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FormattedText.h"
#include "bench/support/WidgetBenchGoals.h"

#include <QPlainTextEdit>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLines = 10000;
constexpr double kSetTextGoal = 10;
constexpr double kGetTextGoal = 8;

QString scriptLine(int i) {
    switch (i % 4) {
    case 0: return QStringLiteral("SELECT id, name, amount FROM orders WHERE customer_id = %1;").arg(i);
    case 1: return QStringLiteral("UPDATE orders SET status = 'shipped' WHERE id = %1;").arg(i);
    case 2: return QStringLiteral("-- step %1: totals per customer").arg(i);
    default: return QStringLiteral("DELETE FROM cart WHERE updated < %1;").arg(i);
    }
}

struct Fixture {
    FormattedText control;
    std::shared_ptr<FTDocument> doc = control.getDoc();
    QString script;

    Fixture() {
        control.Mode = 2;
        QStringList lines;
        for (int i = 0; i < kLines; ++i) lines << scriptLine(i);
        script = lines.join(QLatin1Char('\r'));
        doc->setText(script);
        doc->compose();
    }
    std::shared_ptr<FTInsertionOffset> at(FTInt paragraph, FTInt offset) { return doc->newInsertionOffset(paragraph, offset); }
};

Fixture* gFixture = nullptr;

// The XML of three paragraphs in the middle, from inside the first to inside the last:
// what an undo record keeps before and after a change.
void BM_RangeXml(benchmark::State& state) {
    auto& f = *gFixture;
    QString xml;
    for (auto _ : state) xml = f.doc->getXML(f.at(kLines / 2, 5), f.at(kLines / 2 + 2, 9));
    state.counters["bytes"] = double(xml.size());
}

// That range deleted and its XML put back at its start, as undoing a change does.
void BM_RangePutBack(benchmark::State& state) {
    auto& f = *gFixture;
    const auto start = f.at(kLines / 2, 5), end = f.at(kLines / 2 + 2, 9);
    const QString xml = f.doc->getXML(start, end);
    for (auto _ : state) {
        f.doc->deleteSegment(start, end);
        f.doc->setInsertionPoint(start, false);
        f.doc->insertXml(xml, false, false);
    }
    state.counters["paragraphs"] = double(f.doc->getParagraphCount());
}

void BM_WholeDocumentXml(benchmark::State& state) {
    QString xml;
    for (auto _ : state) xml = gFixture->doc->getXML();
    state.counters["bytes"] = double(xml.size());
}

void BM_WholeDocumentLoad(benchmark::State& state) {
    const QString xml = gFixture->doc->getXML();
    FormattedText other;
    for (auto _ : state) other.getDoc()->setXML(xml);
    state.counters["paragraphs"] = double(other.getDoc()->getParagraphCount());
}

void BM_SetText(benchmark::State& state) {
    FormattedText other;
    for (auto _ : state) other.setText(gFixture->script);
    state.counters["paragraphs"] = double(other.getDoc()->getParagraphCount());
}

void BM_GetText(benchmark::State& state) {
    QString text;
    for (auto _ : state) {
        gFixture->doc->markAllParagraphsDirty();  // the paragraphs' texts taken afresh
        text = gFixture->doc->getText();
    }
    state.counters["bytes"] = double(text.size());
}

void BM_PlainTextEditSetText(benchmark::State& state) {
    QPlainTextEdit edit;
    edit.resize(900, 700);
    for (auto _ : state) edit.setPlainText(gFixture->script);
}

void BM_PlainTextEditGetText(benchmark::State& state) {
    QPlainTextEdit edit;
    edit.setPlainText(gFixture->script);
    QString text;
    for (auto _ : state) text = edit.toPlainText();
    state.counters["bytes"] = double(text.size());
}

BENCHMARK(BM_RangeXml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RangePutBack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeDocumentXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeDocumentLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEditSetText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEditGetText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarksWithGoals(argc, argv, gFixture, [](const GoalReporter& r, BenchGoals& goals) {
        for (const char* what : {"SetText", "GetText"}) {
            const std::string ours = std::string("BM_") + what, plain = std::string("BM_PlainTextEdit") + what;
            if (r.has(ours) && r.has(plain) && r.seconds(plain) > 0)
                std::printf("baseline %s: editor %.4g s, QPlainTextEdit %.4g s (%.2fx)\n", what, r.seconds(ours),
                            r.seconds(plain), r.seconds(ours) / r.seconds(plain));
            ratioGoal(goals, r, std::string(what) + " / QPlainTextEdit's, processor time", ours, plain,
                      std::string(what) == "SetText" ? kSetTextGoal : kGetTextGoal);
        }
    });
}
