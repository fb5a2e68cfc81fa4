// One key where the editor is slowest to answer, against a baseline timed by turns in the
// same run. Run by hand: build/bench/bench_editor_keys
//
// Each key is sent as the window receives it (a key event to the shown field), then the
// field is painted; its processor time is the key's cost. The work a key leaves to the
// window's later turns (the Lua field's colouring of lines out of sight) is not counted:
// the window answers between those turns.
//
// The fields have the main window's look (FieldLook: 13 points, keywords offered, a bar).
//
// - FirstKeyAfterSetText: setText of 100,000 SQL lines (untimed), Ctrl+Home, then the first
//   key "x", against the keys after it (the median of five) in the same text. Goals: within
//   2x, and the first key within 0.2 s of processor time (the median of the rounds), a wait
//   the user notices: the keys after it are no baseline for a field where every key is slow.
// - FirstKeyAfterPasteTabs: a click into the empty SQL field, one line of 50,000 "x<TAB>"
//   pairs pasted with Ctrl+V (untimed), then the first key at its end, against the keys
//   after it. Goals: within 2x, and within 0.2 s. (The paste once left a run in the
//   control's size, 12, which the first key recoloured in the field's 13: the whole line
//   laid out again, 190x.)
// - LuaCommentOpen: `--[[` typed at the start of line 1 of a 100,000-line Lua script: the
//   key that opens the comment (the second "[") and the Backspace that closes it again,
//   each against the same key at the start of the sixth line from the end, where the lines
//   after it are as many as the field shows. Goal: within 2x each: a key costs the same
//   wherever the comment opens. (When every later line was coloured before the key
//   returned: 300x and 600x.)
// - TabLineMiddleKey/N: one key in the middle of one line of N tabs (N = 50,000 and
//   200,000), against QPlainTextEdit (wrapping at its width) holding the same line and
//   taking the same key. Goal: within 2x.
//
// Each side is taken a round at a time by turns (bench/support/Goals.h ByTurns); the goal
// judges the median of the rounds' ratios. Every goal is printed as met or missed; beside
// them, as figures, the longest turn of the window and the sum of the Lua field's colouring
// steps after the key that opened the comment.

#include "bench/support/EditorScript.h"
#include "bench/support/WidgetBenchGoals.h"
#include "editors/FieldLook.h"
#include "editors/LuaScriptField.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int kLaterKeys = 5;

QString luaScript(int lines) {
    QStringList out;
    out.reserve(lines);
    for (int i = 0; i < lines; ++i) out << luaLine(i);
    return out.join(u'\n');
}

// The key as the window gets it, and the paint that shows it.
void sendKey(QWidget& w, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&w, &release);
    w.repaint();
}

// A click near the top left corner of the field, as the user puts the caret there.
void click(QWidget& w) {
    const QPointF at(20, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
    QApplication::processEvents();
}

double timedKey(QWidget& w, int key, const QString& text) {
    const double before = Goals::processorSeconds();
    sendKey(w, key, text);
    return Goals::processorSeconds() - before;
}

// What the window does between keys: its pending events, and the turns a field left.
void idle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Runs the window's turns until the field has nothing left to do (at most a few seconds);
// answers the processor time of the longest turn and adds that of all to `total`.
double settleAll(QWidget& w, double* total = nullptr) {
    double longest = 0;
    const double start = Goals::processorSeconds();
    for (int i = 0; i < 20000; ++i) {
        const double before = Goals::processorSeconds();
        QApplication::processEvents();
        longest = std::max(longest, Goals::processorSeconds() - before);
    }
    w.repaint();
    if (total) *total += Goals::processorSeconds() - start;
    return longest;
}

// As the main window's SQL field: its look, its bar, the keywords offered while typing.
void openShown(CodeEditField& field, bool keywords = true) {
    field.resize(560, 104);
    FieldLook look;
    look.keywords = keywords;
    FieldLooks::ApplyAndOpen(field, look);
    field.show();
    field.setFocus();
    QApplication::processEvents();
}

// The scripts are made when a case first asks for them.
struct Fixture {
    Fixture() { SQLiteReservedKeywords::Init(); }
    const QString& sql() {
        if (mSql.isEmpty()) mSql = sqlScript(100000);
        return mSql;
    }
    const QString& lua() {
        if (mLua.isEmpty()) mLua = luaScript(100000);
        return mLua;
    }

private:
    QString mSql, mLua;
};

Fixture* gFixture = nullptr;

double medianLaterKeys(QWidget& w) {
    std::vector<double> later;
    for (int k = 0; k < kLaterKeys; ++k) {
        idle();
        later.push_back(timedKey(w, Qt::Key_X, QStringLiteral("x")));
    }
    return Goals::median(later);
}

void report(benchmark::State& state, const Goals::ByTurns& rounds, const char* what) {
    state.counters[std::string(what) + "_ms"] = Goals::median(rounds.measured) * 1000.0;
    state.counters["baseline_ms"] = Goals::median(rounds.baseline) * 1000.0;
    state.counters["ratio"] = rounds.ratio();
}

// Rounds of a fresh shown SQL field given its text (untimed), then the first key "x"
// against the median of the keys after it.
void firstKeyRounds(benchmark::State& state, const std::function<void(SQLiteEditField&)>& give) {
    Goals::ByTurns rounds;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            SQLiteEditField field;
            openShown(field);
            give(field);
            idle();
            const double first = timedKey(field, Qt::Key_X, QStringLiteral("x"));
            rounds.add(medianLaterKeys(field), first);
        }
    report(state, rounds, "first");
}

void BM_FirstKeyAfterSetText(benchmark::State& state) {
    firstKeyRounds(state, [](SQLiteEditField& field) {
        field.setText(gFixture->sql());
        idle();
        sendKey(field, Qt::Key_Home, QString(), Qt::ControlModifier);
    });
}

void BM_FirstKeyAfterPasteTabs(benchmark::State& state) {
    firstKeyRounds(state, [](SQLiteEditField& field) {
        QApplication::clipboard()->setText(QStringLiteral("x\t").repeated(50000));
        click(field);
        sendKey(field, Qt::Key_V, QString(), Qt::ControlModifier);
    });
}

// `--[[` typed at the start of a line of the script, the window's turns run out between
// the keys; answers the second "[" (it opens the comment) and the Backspace that takes it
// away again (it closes the comment), then takes the rest of what was typed away.
struct CommentKeys {
    double open = 0, close = 0;
    // The window's turns after the key that opened the comment: the longest, and all.
    double longestTurn = 0, turns = 0;
};
CommentKeys typeComment(LuaScriptField& field, FTInt line) {
    field.setInsertionPoint(line, 0, true);
    settleAll(field);
    for (const char* key : {"-", "-", "["})
        sendKey(field, key[0] == '-' ? Qt::Key_Minus : Qt::Key_BracketLeft, QString::fromLatin1(key));
    settleAll(field);
    CommentKeys keys;
    keys.open = timedKey(field, Qt::Key_BracketLeft, QStringLiteral("["));
    keys.longestTurn = settleAll(field, &keys.turns);
    keys.close = timedKey(field, Qt::Key_Backspace, QStringLiteral("\b"));
    for (int k = 0; k < 3; ++k) sendKey(field, Qt::Key_Backspace, QStringLiteral("\b"));
    settleAll(field);
    return keys;
}

// The comment opened and closed at line 1 of the script, against the same near its end,
// where as many lines follow as the field shows.
void BM_LuaCommentOpen(benchmark::State& state) {
    Goals::ByTurns opening, closing;
    std::vector<double> longestTurns, turns;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            LuaScriptField field;
            openShown(field);
            field.setText(gFixture->lua());
            settleAll(field);
            const FTInt count = field.getDoc()->getParagraphCount();
            const CommentKeys nearEnd = typeComment(field, count - 6);
            const CommentKeys atTop = typeComment(field, 0);
            opening.add(nearEnd.open, atTop.open);
            closing.add(nearEnd.close, atTop.close);
            longestTurns.push_back(atTop.longestTurn);
            turns.push_back(atTop.turns);
        }
    report(state, opening, "open");
    state.counters["close_ms"] = Goals::median(closing.measured) * 1000.0;
    state.counters["close_baseline_ms"] = Goals::median(closing.baseline) * 1000.0;
    state.counters["close_ratio"] = closing.ratio();
    state.counters["longest_turn_ms"] = Goals::median(longestTurns) * 1000.0;
    state.counters["steps_ms"] = Goals::median(turns) * 1000.0;
}

// One key in the middle of one line of N tabs, in the SQL field and in QPlainTextEdit.
void BM_TabLineMiddleKey(benchmark::State& state) {
    const QString line = QString(qsizetype(state.range(0)), u'\t');
    Goals::ByTurns rounds;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            QPlainTextEdit plain;
            plain.setLineWrapMode(QPlainTextEdit::WidgetWidth);
            plain.resize(902, 702);
            plain.setPlainText(line);
            plain.show();
            plain.setFocus();
            QTextCursor caret = plain.textCursor();
            caret.setPosition(int(line.size() / 2));
            plain.setTextCursor(caret);
            settleAll(plain);
            const double theirs = timedKey(plain, Qt::Key_X, QStringLiteral("x"));
            SQLiteEditField field;
            openShown(field);
            field.setText(line);
            field.setInsertionPoint(0, line.size() / 2, true);
            settleAll(field);
            const double ours = timedKey(field, Qt::Key_X, QStringLiteral("x"));
            rounds.add(theirs, ours);
        }
    report(state, rounds, "key");
}

BENCHMARK(BM_FirstKeyAfterSetText)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstKeyAfterPasteTabs)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaCommentOpen)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabLineMiddleKey)->Arg(50000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

void judge(const GoalReporter& r, BenchGoals& goals) {
    const auto goal = [&](const std::string& what, const std::string& bench, const char* counter) {
        if (!r.has(bench)) return goals.notMeasured(what);
        goals.atMost(what, r.counter(bench, counter), 2.0, "x");
    };
    // A first key judged on its own as well: a wait of 0.2 s is one the user notices.
    const auto firstKey = [&](const std::string& after, const std::string& bench) {
        goal("first key after " + after + ", against the keys after it", bench, "ratio");
        const std::string what = "first key after " + after + " (processor time)";
        if (!r.has(bench)) return goals.notMeasured(what);
        goals.atMost(what, r.counter(bench, "first_ms"), 200.0, "ms");
    };
    firstKey("setText of 100,000 SQL lines", "BM_FirstKeyAfterSetText/iterations:1");
    firstKey("a paste of 50,000 x-TAB pairs", "BM_FirstKeyAfterPasteTabs/iterations:1");
    goal("Lua: the key opening a long comment at line 1 of 100,000, against the same near the end",
         "BM_LuaCommentOpen/iterations:1", "ratio");
    goal("Lua: the Backspace closing it again, against the same near the end", "BM_LuaCommentOpen/iterations:1",
         "close_ratio");
    const std::string lua = "BM_LuaCommentOpen/iterations:1";
    goals.figure("Lua: the longest turn of the window while the lines below the comment are coloured",
                 r.has(lua) ? r.counter(lua, "longest_turn_ms") : Goals::kNotMeasured, "ms",
                 "how long the window goes without answering meanwhile");
    goals.figure("Lua: all the colouring steps after that key", r.has(lua) ? r.counter(lua, "steps_ms") : Goals::kNotMeasured,
                 "ms", "spread over the window's turns; the key once did it all before returning");
    goal("key in the middle of 50,000 tabs, against QPlainTextEdit", "BM_TabLineMiddleKey/50000/iterations:1", "ratio");
    goal("key in the middle of 200,000 tabs, against QPlainTextEdit", "BM_TabLineMiddleKey/200000/iterations:1",
         "ratio");
}

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
