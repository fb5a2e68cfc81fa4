// Cost of the deletion keys on a long line of the SQL field, against a character typed at
// the same place of the same line in the same run (the baseline, TypeAtEnd). Every key goes
// in as the platform sends it (press and release, drawn as its handling ends), then the
// field's update; the line is put back outside the timing. Run by hand:
// build/bench/bench_code_field_deletion
//
// - On a one-line INSERT of 20,000 VALUES tuples (514 KB, as dumps and generated scripts
//   write it; about 100,000 coloured runs), at its end: Backspace right after a typed
//   character (Backspace; the undo step of the typing is written first), Backspace alone
//   (BackspaceAlone), Ctrl+Backspace (the last tuple's number goes) and Ctrl+Delete before
//   the last tuple: each within 2x of the typed character (over three runs at load
//   averages of 9 to 18: 1.22x to 1.84x, 0.86x to 1.25x, 1.12x to 1.61x and 1.02x to 1.50x
//   in that order, the typed character 18 to 25 ms). Before, a range taken out of
//   a paragraph, and the character undo puts back for a moment, laid the whole line out
//   again: Backspace after typing cost 3.5x, Ctrl+Backspace 16.6x, Ctrl+Delete 16.1x (one
//   run at a load average of about 10).
// - On a hex literal of 200,000 digits (one run without a word break, which both keys
//   delete whole): Ctrl+Backspace at its end and Ctrl+Delete at its start, each within 2x
//   of a character typed at the end of that line (0.24x to 0.30x over the same runs). The
//   word scan steps every digit: it reads the paragraph's characters once, never once a
//   step.
//
// Each key is judged by turns: every run of it follows a character typed at the end of the
// same line, timed alone, and the goal takes the median of the runs' ratios (counter
// over_typed). A machine here runs for minutes at one speed, then 1.4 times slower: the two
// cases timed a minute apart once read 1.94x where by turns they read 1.3x.
//
// Counters: removed (characters the key took away; -1 for the typed one), chars (the
// line's length), over_typed (the median ratio). Every goal is printed as met or missed after the runs
// (bench/support/Goals.h). The field is open in edit view (soft wrap on, as every owner
// sets it), 900 x 700.

#include "bench/support/WidgetBenchGoals.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "platform/KeyState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// The INSERT of `rows` VALUES tuples on one line.
QString valuesLine(int rows) {
    QString out = QStringLiteral("INSERT INTO t(id, name, n) VALUES ");
    out.reserve(rows * 26 + 40);
    for (int i = 0; i < rows; ++i) {
        out += QStringLiteral("(%1,'name %1',%1)").arg(i);
        out += i + 1 == rows ? u';' : u',';
    }
    return out;
}

// A BLOB written as a hex literal of `digits` digits: one word.
QString hexLine(int digits) {
    QString out = QStringLiteral("INSERT INTO b VALUES (X'");
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < digits; ++i) out += QLatin1Char(hex[(i * 7 + i / 16) % 16]);
    return out + QStringLiteral("');");
}

struct Fixture {
    Fixture() {
        SQLiteReservedKeywords::Init();
        // Installed before the first key, so the word keys find Control down.
        KeyStateTracker::instance();
        for (SQLiteEditField* field : {&values, &hex}) {
            field->Softwrap = true;
            field->resize(902, 702);
            field->open();
        }
        values.setText(valuesText);
        hex.setText(hexText);
        values.update(true, true);
        hex.update(true, true);
    }
    SQLiteEditField values, hex;
    const QString valuesText = valuesLine(20000);
    const QString hexText = hexLine(200000);
};

Fixture* gFixture = nullptr;

enum class Line { Values, Hex };
enum class Key { Type, Backspace, BackspaceAlone, WordBackspace, WordDelete };

SQLiteEditField& fieldOf(Line line) { return line == Line::Values ? gFixture->values : gFixture->hex; }
const QString& textOf(Line line) { return line == Line::Values ? gFixture->valuesText : gFixture->hexText; }

// Where each key is pressed: the end of the line; Ctrl+Delete before the last tuple, or at
// the start of the hex digits.
FTInt placeOf(Line line, Key key) {
    const QString& text = textOf(line);
    if (key != Key::WordDelete) return FTInt(text.size());
    return FTInt(line == Line::Values ? text.lastIndexOf(u'(') + 1 : text.indexOf(u'\'') + 1);
}

// A key pressed and released as the platform sends it (the field draws what changed as
// the key's handling ends).
void sendKey(SQLiteEditField& field, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&field, &release);
    if (modifiers & Qt::ControlModifier) {
        QKeyEvent control(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(&field, &control);
    }
}

void press(SQLiteEditField& field, Key key) {
    switch (key) {
    case Key::Type: sendKey(field, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); break;
    case Key::Backspace:
    case Key::BackspaceAlone: sendKey(field, Qt::Key_Backspace, Qt::NoModifier); break;
    case Key::WordBackspace: sendKey(field, Qt::Key_Backspace, Qt::ControlModifier); break;
    case Key::WordDelete: sendKey(field, Qt::Key_Delete, Qt::ControlModifier); break;
    }
}

void deletionKey(benchmark::State& state, Line line, Key key) {
    SQLiteEditField& field = fieldOf(line);
    const FTInt place = placeOf(line, key);
    FTInt removed = 0;
    std::vector<double> overTyped;
    QElapsedTimer clock;
    for (auto _ : state) {
        state.PauseTiming();
        // The line as it was, and for Backspace a character to take away.
        const auto restore = [&] {
            if (field.getDoc()->getParagraph(0)->getLength() != textOf(line).size() ||
                field.getDoc()->getParagraphCount() != 1) {
                field.setText(textOf(line));
                field.update(true, true);
            }
        };
        restore();
        double typed = 0;
        if (key != Key::Type) {
            // The baseline by turns: a character typed at the end, then taken away.
            field.setInsertionPoint(0, FTInt(textOf(line).size()), false);
            clock.start();
            press(field, Key::Type);
            field.update(true, true);
            typed = double(clock.nsecsElapsed());
            press(field, Key::BackspaceAlone);
            restore();
        }
        field.setInsertionPoint(0, place, false);
        if (key == Key::Backspace) press(field, Key::Type);
        const FTInt before = field.getDoc()->getParagraph(0)->getLength();
        state.ResumeTiming();
        clock.start();
        press(field, key);
        field.update(true, true);
        const double pressed = double(clock.nsecsElapsed());
        state.PauseTiming();
        if (typed > 0) overTyped.push_back(pressed / typed);
        removed = before - field.getDoc()->getParagraph(0)->getLength();
        if (key == Key::Type) press(field, Key::BackspaceAlone);
        state.ResumeTiming();
    }
    state.counters["removed"] = double(removed);
    state.counters["chars"] = double(textOf(line).size());
    if (!overTyped.empty()) state.counters["over_typed"] = Goals::median(overTyped);
}

void BM_TypeAtEnd(benchmark::State& s) { deletionKey(s, Line(s.range(0)), Key::Type); }
void BM_Backspace(benchmark::State& s) { deletionKey(s, Line::Values, Key::Backspace); }
void BM_BackspaceAlone(benchmark::State& s) { deletionKey(s, Line::Values, Key::BackspaceAlone); }
void BM_WordBackspace(benchmark::State& s) { deletionKey(s, Line(s.range(0)), Key::WordBackspace); }
void BM_WordDelete(benchmark::State& s) { deletionKey(s, Line(s.range(0)), Key::WordDelete); }

void lines(benchmark::internal::Benchmark* b) { b->ArgNames({"hex"})->Arg(0)->Arg(1); }

BENCHMARK(BM_TypeAtEnd)->Apply(lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backspace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackspaceAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordBackspace)->Apply(lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordDelete)->Apply(lines)->Unit(benchmark::kMillisecond);

// The median of a key's runs over the character typed just before each.
void byTurnsGoal(BenchGoals& goals, const GoalReporter& r, const std::string& name, const std::string& measured) {
    if (!r.has(measured) || r.counter(measured, "over_typed") <= 0.0) return goals.notMeasured(name);
    goals.atMost(name + " (median by turns)", r.counter(measured, "over_typed"), 2.0, "x");
}

void judge(const GoalReporter& r, BenchGoals& goals) {
    byTurnsGoal(goals, r, "Backspace after typing at the end of the 514 KB line against a typed character",
                "BM_Backspace");
    byTurnsGoal(goals, r, "Backspace alone at the end of the 514 KB line against a typed character",
                "BM_BackspaceAlone");
    byTurnsGoal(goals, r, "Ctrl+Backspace at the end of the 514 KB line against a typed character",
                "BM_WordBackspace/hex:0");
    byTurnsGoal(goals, r, "Ctrl+Delete in the 514 KB line against a typed character", "BM_WordDelete/hex:0");
    byTurnsGoal(goals, r, "Ctrl+Backspace over 200,000 hex digits against a typed character", "BM_WordBackspace/hex:1");
    byTurnsGoal(goals, r, "Ctrl+Delete over 200,000 hex digits against a typed character", "BM_WordDelete/hex:1");
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarksWithGoals(argc, argv, gFixture, judge); }
