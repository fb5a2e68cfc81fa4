// Cost of the code fields, SQL and Lua scripts of 10,000 and of 100 lines measured in the
// same run. Run by hand: build/bench/bench_code_fields
//
// - Keystroke: one character typed in the middle line (line 5,000 of the large script)
//   through callKeyDown, then the update that follows. It must recolour exactly one
//   paragraph (counter "recoloured") and cost within 1.5x of the same key in the small
//   script; the Lua key within 2x (keys of 2 to 4 ms: 1.02x to 1.57x over nine runs at load
//   averages of 1 to 12).
// - SetText: the 10,000 SQL lines set into SQLiteEditField and into SimpleEditField; the
//   coloured field must stay within 2x of the plain one.
// - SetTextHeap: the heap a fresh coloured field keeps for the 10,000 lines, per line
//   (counter "bytes_per_line"): a measure of the size of the styled runs and lines.
// - LongComment: a key typed inside a Lua long comment that spans the middle lines
//   recolours one line.
// - ColourAllLines: the colouring alone of the 10,000 SQL lines, without layout: what the
//   coloured field's setText adds before the layout of its (more numerous) runs.
// - The 10,000 lines as a user handles them in the SQL field, each within 2x of SetText of
//   the same text: SelectAllCopy (Ctrl+A, Ctrl+C), PasteOverSelection (Ctrl+A, Ctrl+V of
//   the lines on the clipboard), UndoPaste and RedoPaste (that paste taken back and made
//   again), SelectAllType (Ctrl+A, then one character typed over everything, and drawn).
// - RangeXml, RangeRtf: the styled formats of the first 100 and of all 10,000 lines of
//   the coloured SQL field (what a styled control's copy makes); the time per line
//   (counter "s_per_line") of 10,000 lines within 10x of that of 100 lines.
// - IdleCpuLongLine: the processor time an open, focused field spends in 5 s of its event loop
//   (caret blink, redraws) with one line of 200,000 characters, within 2x of the same
//   field with a one-character line, or of 5 ms where that field spends less: the median
//   of three rounds by turns (counter "over_one_char"; taken apart, the two read 0.65x to
//   2.15x over ten runs at load averages of 1 to 12, figures of 3 to 25 ms, and 1.94x on a
//   quiet machine whose speed drifts by 1.4x from minute to minute). The 5 s start half a
//   second after the window was shown, once its first exposure was painted.
// - IdleCpuLines: the same 5 s with an empty field and with the 10,000 SQL lines; each
//   within 2x of Qt's QPlainTextEdit holding the same text for the same 5 s
//   (PlainTextEdit_IdleCpuLines), or of 5 ms (0.1 % of a core) where the plain class spends
//   less: a few milliseconds either way swing the ratio of such small figures (0.20x to
//   2.23x empty, 0.32x to 0.99x with the lines, over seven runs at load averages of 1 to 12). The share of a core the peer SQL editor spent idle with its caret
//   blinking, timed by hand on another day (0.2-0.4 %), is printed beside them.
//
// - LongLineKeystroke: one character typed in the middle of a one-line INSERT of 20,000
//   VALUES tuples (514 KB, as dumps and generated scripts write it), within 2x of the same
//   key typed into the same tuples spread over 1,000 lines (SpreadKeystroke).
//
// Baselines outside the code under test:
// - The same work in Qt's QPlainTextEdit in the same run (PlainTextEdit*): typing over the
//   10,000 lines within 4x of it (1.12x to 3.0x over ten runs); paste, undo and redo
//   printed beside ours. The peer SQL editor's typing over, timed by hand on another day
//   (0.01 s), is printed beside ours, not judged. Paste, undo and redo as the window does
//   them, clipboard and paint included, are measured in bench_code_field_paste: the field
//   alone, as here, does less.
//
// Every goal above is printed as met or missed after the runs (bench/support/Goals.h).
//
// The fields are open in edit view (soft wrap on, as every owner sets it), 900 x 700.

#include "bench/support/EditorScript.h"
#include "bench/support/WidgetBenchGoals.h"
#include "editors/LuaScriptField.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {

// The Lua script; with a long comment, its middle lines sit inside one "--[[ ]]".
QString luaScript(int lines, bool comment) {
    QStringList out;
    for (int i = 0; i < lines; ++i) out << luaLine(i);
    if (comment) {
        out[lines / 2 - 2] = QStringLiteral("--[[ the old version");
        out[lines / 2 + 2] = QStringLiteral("]]");
    }
    return out.join(u'\n');
}

// The INSERT of `rows` VALUES tuples, on one line (lines = 1) or spread evenly over
// `lines` lines; the same tokens either way.
QString valuesScript(int rows, int lines) {
    QString out = QStringLiteral("INSERT INTO t(id, name, n) VALUES ");
    out.reserve(rows * 26 + 40);
    const int perLine = std::max(rows / std::max(lines, 1), 1);
    for (int i = 0; i < rows; ++i) {
        out += QStringLiteral("(%1,'name %1',%1)").arg(i);
        out += i + 1 == rows ? u';' : u',';
        if (lines > 1 && (i + 1) % perLine == 0 && i + 1 < rows) out += u'\n';
    }
    return out;
}

template <typename Field>
void openOn(Field& field, const QString& text) {
    field.Softwrap = true;
    field.resize(902, 702);
    field.open();
    field.setText(text);
}

struct Fixture {
    Fixture() {
        SQLiteReservedKeywords::Init();
        openOn(sqlLarge, sqlScript(10000));
        openOn(sqlSmall, sqlScript(100));
        openOn(luaLarge, luaScript(10000, false));
        openOn(luaSmall, luaScript(100, false));
        openOn(luaComment, luaScript(10000, true));
        sqlSet.Softwrap = simpleSet.Softwrap = true;
        sqlSet.resize(902, 702);
        simpleSet.resize(902, 702);
        sqlSet.open();
        simpleSet.open();
        openOn(sqlEdit, setTextScript);
        openOn(longLine, valuesScript(20000, 1));
        openOn(spreadLines, valuesScript(20000, 1000));
        plain.resize(902, 702);
    }
    SQLiteEditField sqlLarge, sqlSmall, sqlSet, sqlEdit, longLine, spreadLines;
    QPlainTextEdit plain;
    SimpleEditField simpleSet;
    LuaScriptField luaLarge, luaSmall, luaComment;
    const QString setTextScript = sqlScript(10000);
};

Fixture* gFixture = nullptr;

// One key typed in the middle line and the update after it; the key's character is taken
// away again outside the timing, so every iteration types into the same line.
void keystroke(benchmark::State& state, CodeEditField& field, FTInt line, FTInt offset = 3) {
    FTDocument& doc = *field.getDoc();
    field.coloredParagraphs = 0;
    for (auto _ : state) {
        field.setInsertionPoint(line, offset, false);
        field.callKeyDown(QStringLiteral("x"));
        field.update(true, true);
        state.PauseTiming();
        field.callKeyDown(QString(QChar(8)));
        field.update(true, true);
        state.ResumeTiming();
    }
    state.counters["recoloured"] = double(field.coloredParagraphs) / double(state.iterations()) / 2.0;
    state.counters["paragraphs"] = double(doc.getParagraphCount());
}

void BM_SqlKeystroke(benchmark::State& state) {
    auto& f = state.range(0) == 0 ? gFixture->sqlLarge : gFixture->sqlSmall;
    keystroke(state, f, f.getDoc()->getParagraphCount() / 2);
}

void BM_LuaKeystroke(benchmark::State& state) {
    auto& f = state.range(0) == 0 ? gFixture->luaLarge : gFixture->luaSmall;
    keystroke(state, f, f.getDoc()->getParagraphCount() / 2);
}

void BM_LuaKeystrokeInLongComment(benchmark::State& state) {
    auto& f = gFixture->luaComment;
    keystroke(state, f, f.getDoc()->getParagraphCount() / 2);
}

// The key typed in the middle of the tuples: inside the name of the middle tuple.
void BM_LongLineKeystroke(benchmark::State& state) {
    auto& f = gFixture->longLine;
    keystroke(state, f, 0, f.getDoc()->getParagraph(0)->getLength() / 2);
    state.counters["lines"] = double(f.getDoc()->getParagraph(0)->getLineCount());
}

void BM_SpreadKeystroke(benchmark::State& state) {
    auto& f = gFixture->spreadLines;
    const FTInt middle = f.getDoc()->getParagraphCount() / 2;
    keystroke(state, f, middle, f.getDoc()->getParagraph(middle)->getLength() / 2);
}

// Each field holds the lines before its timing: every timed setText replaces them. The
// first setText of a process, its heap still cold, once ran alone 0.6 s, 3x the rest.
void BM_SetText_SQLiteEditField(benchmark::State& state) {
    gFixture->sqlSet.setText(gFixture->setTextScript);
    for (auto _ : state) gFixture->sqlSet.setText(gFixture->setTextScript);
}

// Heap a fresh coloured field keeps for the 10,000 lines, per line (counter "bytes_per_line").
void BM_SetTextHeap_SQLiteEditField(benchmark::State& state) {
    double bytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<SQLiteEditField>();
        malloc_trim(0);
        const struct mallinfo2 before = mallinfo2();
        state.ResumeTiming();
        openOn(*field, gFixture->setTextScript);
        state.PauseTiming();
        const struct mallinfo2 after = mallinfo2();
        bytes = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
        field.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_line"] = bytes / 10000.0;
}

void BM_SetText_SimpleEditField(benchmark::State& state) {
    gFixture->simpleSet.setText(gFixture->setTextScript);
    for (auto _ : state) gFixture->simpleSet.setText(gFixture->setTextScript);
}

// ---- 10,000 lines handled as a user does ---------------------------------------------------------

// The field holds the 10,000 lines, nothing selected; outside the timing.
void restoreLines(benchmark::State& state, SQLiteEditField& field) {
    state.PauseTiming();
    field.setText(gFixture->setTextScript);
    state.ResumeTiming();
}

void BM_SelectAllCopy(benchmark::State& state) {
    auto& f = gFixture->sqlEdit;
    f.setText(gFixture->setTextScript);
    for (auto _ : state) {
        f.selectAll();
        f.editCopyAction();
    }
    state.counters["clipboard_chars"] = double(QApplication::clipboard()->text().size());
}

void BM_PasteOverSelection(benchmark::State& state) {
    auto& f = gFixture->sqlEdit;
    QApplication::clipboard()->setText(gFixture->setTextScript);
    for (auto _ : state) {
        restoreLines(state, f);
        f.selectAll();
        f.editPasteAction();
    }
}

// The paste over everything, then its undo (undo = true) or its redo, timed alone.
void undoRedo(benchmark::State& state, bool undo) {
    auto& f = gFixture->sqlEdit;
    QApplication::clipboard()->setText(gFixture->setTextScript);
    for (auto _ : state) {
        restoreLines(state, f);
        state.PauseTiming();
        f.selectAll();
        f.editPasteAction();
        if (!undo) f.editUndoAction();
        state.ResumeTiming();
        if (undo) f.editUndoAction();
        else f.editRedoAction();
    }
}

void BM_UndoPaste(benchmark::State& state) { undoRedo(state, true); }
void BM_RedoPaste(benchmark::State& state) { undoRedo(state, false); }

void BM_SelectAllType(benchmark::State& state) {
    auto& f = gFixture->sqlEdit;
    for (auto _ : state) {
        restoreLines(state, f);
        f.selectAll();
        f.callKeyDown(QStringLiteral("x"));
        f.update(true, true);
    }
}

// ---- the same in Qt's plain-text widget ------------------------------------------------------------

// The widget holds the 10,000 lines, its history cleared; outside the timing.
void restorePlain(benchmark::State& state) {
    state.PauseTiming();
    gFixture->plain.setPlainText(gFixture->setTextScript);
    state.ResumeTiming();
}

void BM_PlainTextEdit_PasteOverSelection(benchmark::State& state) {
    auto& w = gFixture->plain;
    QApplication::clipboard()->setText(gFixture->setTextScript);
    for (auto _ : state) {
        restorePlain(state);
        w.selectAll();
        w.paste();
        QApplication::processEvents();
    }
}

void plainUndoRedo(benchmark::State& state, bool undo) {
    auto& w = gFixture->plain;
    QApplication::clipboard()->setText(gFixture->setTextScript);
    for (auto _ : state) {
        restorePlain(state);
        state.PauseTiming();
        w.selectAll();
        w.paste();
        if (!undo) w.undo();
        QApplication::processEvents();
        state.ResumeTiming();
        if (undo) w.undo();
        else w.redo();
        QApplication::processEvents();
    }
}

void BM_PlainTextEdit_UndoPaste(benchmark::State& state) { plainUndoRedo(state, true); }
void BM_PlainTextEdit_RedoPaste(benchmark::State& state) { plainUndoRedo(state, false); }

void BM_PlainTextEdit_SelectAllType(benchmark::State& state) {
    auto& w = gFixture->plain;
    for (auto _ : state) {
        restorePlain(state);
        w.selectAll();
        w.textCursor().insertText(QStringLiteral("x"));
        QApplication::processEvents();
    }
}

// The XML or RTF of the first `lines` lines of the coloured 10,000 lines.
void rangeFormat(benchmark::State& state, bool xml) {
    auto& f = gFixture->sqlLarge;
    FTDocument& doc = *f.getDoc();
    const FTInt lines = std::min<FTInt>(state.range(0), doc.getParagraphCount());
    const auto start = doc.newInsertionOffset(0, 0);
    const auto end = doc.newInsertionOffset(lines - 1, doc.getParagraph(lines - 1)->getLength());
    qsizetype size = 0;
    for (auto _ : state) size = xml ? doc.getXML(start, end).size() : doc.getRTF(start, end).size();
    state.counters["chars"] = double(size);
    state.counters["s_per_line"] = benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}

void BM_RangeXml(benchmark::State& state) { rangeFormat(state, true); }
void BM_RangeRtf(benchmark::State& state) { rangeFormat(state, false); }

// The event loop run for ms milliseconds.
void runLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Time for a window just shown to be exposed and painted for the first time (the platform
// delivers that later, from its own events): showing is not what idling costs.
constexpr int kSettleMs = 500;

// An open, shown and focused field holding `text`, left to its event loop for 5 s: the
// caret blinks and the field redraws as it does on screen.
double idleMilliseconds(const QString& text, double* drawnLines = nullptr) {
    SQLiteEditField field;
    // As the SQL page's field: the keywords complete, so every drawn caret looks for them.
    field.AutoComplete = true;
    openOn(field, text);
    field.setAutoCompleteOptions(SQLiteReservedKeywords::ReservedKeywordsArray());
    field.show();
    field.setFocus();
    field.callGotFocus();
    QApplication::processEvents();
    runLoop(kSettleMs);
    const double before = 1000.0 * Goals::processorSeconds();
    const FTInt drawn = field.getDoc()->linesDrawnCount;
    // A real event loop: it sleeps between events, so only the field's own work counts.
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    if (drawnLines) *drawnLines = double(field.getDoc()->linesDrawnCount - drawn);
    return 1000.0 * Goals::processorSeconds() - before;
}

// The same with 10,000 lines and with an empty field (counter "cpu_ms").
void BM_IdleCpuLines(benchmark::State& state) {
    const QString text = state.range(0) == 0 ? QString() : gFixture->setTextScript;
    double total = 0.0, drawn = 0.0;
    for (auto _ : state) total += idleMilliseconds(text, &drawn);
    state.counters["cpu_ms"] = total / double(state.iterations());
    // Lines the document drew in the 5 s: a blink repaints the caret alone, so none.
    state.counters["drawn"] = drawn;
}

// The same 5 s for Qt's QPlainTextEdit holding the same text, shown and focused: its caret
// blinks as Qt's does (counter "cpu_ms").
void BM_PlainTextEdit_IdleCpuLines(benchmark::State& state) {
    const QString text = state.range(0) == 0 ? QString() : gFixture->setTextScript;
    double total = 0.0;
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.resize(902, 702);
        edit.setPlainText(text);
        edit.show();
        edit.setFocus();
        QApplication::processEvents();
        runLoop(kSettleMs);
        const double before = 1000.0 * Goals::processorSeconds();
        runLoop(5000);
        total += 1000.0 * Goals::processorSeconds() - before;
    }
    state.counters["cpu_ms"] = total / double(state.iterations());
}

// Processor milliseconds in 5 s idle below which no one notices the difference (0.1 % of a core).
constexpr double kIdleFloorMs = 5.0;
constexpr int kIdleRounds = 3;

// A field with one line of 200,000 characters and one with a single character, each left
// to its event loop for 5 s, by turns: kIdleRounds rounds, each judged over the field with
// one character just before it (or over kIdleFloorMs where that spent less). Counters:
// one_char_cpu_ms and long_line_cpu_ms (medians), over_one_char (the median ratio).
void BM_IdleCpuLongLine(benchmark::State& state) {
    Goals::ByTurns rounds;
    for (auto _ : state)
        for (int round = 0; round < kIdleRounds; ++round) {
            const double oneChar = idleMilliseconds(QString(1, u'x'));
            rounds.add(oneChar, idleMilliseconds(QString(200000, u'x')), kIdleFloorMs);
        }
    state.counters["one_char_cpu_ms"] = Goals::median(rounds.baseline);
    state.counters["long_line_cpu_ms"] = Goals::median(rounds.measured);
    state.counters["over_one_char"] = rounds.ratio();
}

// The colouring alone of every line of the large SQL script (no layout): the part of
// setText the coloured field adds.
void BM_ColourAllLines_SQL(benchmark::State& state) {
    auto& f = gFixture->sqlLarge;
    const FTInt count = f.getDoc()->getParagraphCount();
    for (auto _ : state)
        for (FTInt i = 0; i < count; ++i) f.colorCodeLine(i);
    f.updateFull();
}

void sizes(benchmark::internal::Benchmark* b) { b->ArgNames({"small"})->Arg(0)->Arg(1); }

BENCHMARK(BM_SqlKeystroke)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaKeystroke)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaKeystrokeInLongComment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongLineKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourAllLines_SQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetText_SQLiteEditField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetTextHeap_SQLiteEditField)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetText_SimpleEditField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteOverSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoPaste)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoPaste)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllType)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEdit_PasteOverSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEdit_UndoPaste)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEdit_RedoPaste)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEdit_SelectAllType)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeXml)->ArgNames({"lines"})->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeRtf)->ArgNames({"lines"})->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleCpuLongLine)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleCpuLines)->ArgNames({"lines"})->Arg(0)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEdit_IdleCpuLines)->ArgNames({"lines"})->Arg(0)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer SQL editor's figures, timed by hand on another day: seconds to type over the
// same 10,000 lines, and the share of a core it spent idle with its caret blinking.
constexpr char kPeerTypeOver[] = "0.01 s";
constexpr char kPeerIdleShare[] = "0.2-0.4 %";
void judge(const GoalReporter& r, BenchGoals& goals) {
    const auto counterGoal = [&](const std::string& name, const std::string& bench, const std::string& counter,
                                 double limit) {
        if (!r.has(bench)) return goals.notMeasured(name);
        goals.atMost(name, r.counter(bench, counter), limit, counter);
    };
    ratioGoal(goals, r, "SQL keystroke, 10,000 lines against 100", "BM_SqlKeystroke/small:0", "BM_SqlKeystroke/small:1",
              1.5);
    counterGoal("SQL keystroke recolours one paragraph", "BM_SqlKeystroke/small:0", "recoloured", 1.0);
    ratioGoal(goals, r, "Lua keystroke, 10,000 lines against 100", "BM_LuaKeystroke/small:0", "BM_LuaKeystroke/small:1",
              2.0);
    counterGoal("Lua keystroke recolours one paragraph", "BM_LuaKeystroke/small:0", "recoloured", 1.0);
    counterGoal("key in a long comment recolours one paragraph", "BM_LuaKeystrokeInLongComment", "recoloured", 1.0);
    ratioGoal(goals, r, "keystroke on the 20,000-tuple line against the tuples over 1,000 lines",
              "BM_LongLineKeystroke", "BM_SpreadKeystroke", 2.0);
    ratioGoal(goals, r, "coloured setText against the plain field", "BM_SetText_SQLiteEditField",
              "BM_SetText_SimpleEditField", 2.0);
    for (const char* bench : {"BM_SelectAllCopy", "BM_PasteOverSelection", "BM_UndoPaste", "BM_RedoPaste",
                              "BM_SelectAllType"})
        ratioGoal(goals, r, std::string(bench + 3) + " against setText of the same lines", bench,
                  "BM_SetText_SQLiteEditField", 2.0);
    ratioGoal(goals, r, "typing over 10,000 lines / QPlainTextEdit's", "BM_SelectAllType",
              "BM_PlainTextEdit_SelectAllType", 4.0);
    goals.figure("typing over 10,000 lines (processor time)",
                 r.has("BM_SelectAllType") ? r.seconds("BM_SelectAllType") : Goals::kNotMeasured, "s",
                 std::string("the peer's own, timed by hand on another day, was ") + kPeerTypeOver);
    for (const char* bench : {"PasteOverSelection", "UndoPaste", "RedoPaste", "SelectAllType"}) {
        const std::string ours = std::string("BM_") + bench, plain = std::string("BM_PlainTextEdit_") + bench;
        if (r.has(ours) && r.has(plain) && r.seconds(plain) > 0)
            std::printf("baseline %s: %.4g s, QPlainTextEdit %.4g s (%.2fx)\n", bench, r.seconds(ours),
                        r.seconds(plain), r.seconds(ours) / r.seconds(plain));
    }
    for (const char* format : {"BM_RangeXml", "BM_RangeRtf"}) {
        const std::string large = std::string(format) + "/lines:10000", small = std::string(format) + "/lines:100";
        if (!r.has(large) || !r.has(small) || r.counter(small, "s_per_line") <= 0) {
            goals.notMeasured(std::string(format + 3) + " per line, 10,000 against 100 lines");
            continue;
        }
        goals.atMost(std::string(format + 3) + " per line, 10,000 against 100 lines",
                     r.counter(large, "s_per_line") / r.counter(small, "s_per_line"), 10.0, "x");
    }
    const std::string longLine = "idle with a 200,000-character line against one character (at least 5 ms)";
    if (r.has("BM_IdleCpuLongLine/iterations:1"))
        goals.atMost(longLine + ", median of " + std::to_string(kIdleRounds) + " rounds by turns",
                     r.counter("BM_IdleCpuLongLine/iterations:1", "over_one_char"), 2.0, "x");
    else
        goals.notMeasured(longLine);
    for (const char* lines : {"0", "10000"}) {
        const std::string ours = std::string("BM_IdleCpuLines/lines:") + lines + "/iterations:1",
                          plain = std::string("BM_PlainTextEdit_IdleCpuLines/lines:") + lines + "/iterations:1",
                          what = std::string("idle, ") + (lines[0] == '0' ? "empty field" : "10,000 lines");
        const std::string goal = what + " / QPlainTextEdit's (at least 5 ms)";
        if (!r.has(ours) || !r.has(plain)) goals.notMeasured(goal);
        else goals.atMost(goal, r.counter(ours, "cpu_ms") / std::max(r.counter(plain, "cpu_ms"), kIdleFloorMs), 2.0, "x");
        goals.figure(what + ": share of a core", r.has(ours) ? r.counter(ours, "cpu_ms") / 50.0 : Goals::kNotMeasured, "%",
                     std::string("the peer's own, timed by hand on another day, was ") + kPeerIdleShare);
    }
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
