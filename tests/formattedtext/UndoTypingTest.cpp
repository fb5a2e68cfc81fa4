// Typing as undo steps: spans and Returns in one step, what ends a step, insertions of more
// than one character undone whole, styled text redone with its style, and typed text that
// a Backspace removed before the step was written down.

#include "UndoSupport.h"

namespace {

class UndoTyping : public UndoFixture {
protected:
    FTUndoTyping* top() { return dynamic_cast<FTUndoTyping*>(history().peek(0).get()); }
    // The kinds of the top step's spans: 't' text, 'r' Return.
    QString spans() {
        QString out;
        if (auto* t = top())
            for (const auto& s : t->contents) out += s->isReturn ? QLatin1Char('r') : QLatin1Char('t');
        return out;
    }
};

}  // namespace

// One row per typed sequence from an empty paragraph "XY" (caret between X and Y): the
// spans, the text after typing, and the text after one undo (always the start) and a redo.
TEST_F(UndoTyping, SequencesAreOneStep) {
    struct Case {
        QStringList keys;
        QString spans;
        QStringList typed;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, "t", {"XabcY"}},
        {{"a", "b", "\r", "c", "d"}, "trt", {"Xab", "cdY"}},
        {{"\r"}, "r", {"X", "Y"}},
        {{"a", "b", "\r", "\r"}, "trr", {"Xab", "", "Y"}},
        {{"\r", "a"}, "rt", {"X", "aY"}},
        {{"h\u00E9llo", " w"}, "t", {"Xh\u00E9llo wY"}},                              // input-method commits
        {{"\U0001F44D\U0001F3FD", "\U0001F1EB\U0001F1F7", "!"}, "t", {"X\U0001F44D\U0001F3FD\U0001F1EB\U0001F1F7!Y"}},
        {{"a\rb"}, "t", {"Xa", "bY"}},                                               // one insertion holding a break
    };
    for (const auto& c : cases) {
        start(QStringLiteral("XY"));
        moveTo(0, 1);
        for (const auto& k : c.keys) type(k);
        EXPECT_EQ(spans(), c.spans) << c.keys.join('|').toStdString();
        EXPECT_EQ(texts(), c.typed);
        EXPECT_EQ(stepNames(), QStringList{"Typing"});
        undo();
        EXPECT_EQ(texts(), QStringList{"XY"}) << c.keys.join('|').toStdString();
        EXPECT_EQ(caretAt(), (At{0, 1}));
        redo();
        EXPECT_EQ(texts(), c.typed) << c.keys.join('|').toStdString();
        undo();
        EXPECT_EQ(texts(), QStringList{"XY"});
    }
}

TEST_F(UndoTyping, RedoBringsTheTypedStyleBack) {
    start(QStringLiteral("XY"));
    select(0, 0, 0, 1);
    mControl.changeBoldStyle();
    moveTo(0, 1);  // after the bold X: typing continues its run
    type(QStringLiteral("ab"));
    undo();
    redo();
    EXPECT_EQ(texts(), QStringList{"XabY"});
    select(0, 0, 0, 3);
    EXPECT_TRUE(mControl.selectionBold(false));
}

TEST_F(UndoTyping, ACaretMoveOrATypingJumpStartsANewStep) {
    start(QStringLiteral("XY"));
    moveTo(0, 1);
    type(QStringLiteral("a"));
    type(QStringLiteral("b"));
    moveTo(0, 2);  // Left Arrow
    type(QStringLiteral("c"));
    EXPECT_EQ(stepNames(), (QStringList{"Typing", "Typing"}));
    undo();
    EXPECT_EQ(texts(), QStringList{"XabY"});
    // Text that goes in elsewhere without a recorded move (after an undo put the caret
    // somewhere) never stretches the step on top.
    mDoc->setInsertionPoint(0, 0, false);
    type(QStringLiteral("z"));
    EXPECT_EQ(stepNames(), (QStringList{"Typing", "Typing"}));
    undo();
    EXPECT_EQ(texts(), QStringList{"XabY"});
    undo();
    EXPECT_EQ(texts(), QStringList{"XY"});
}

// Typing over a selection is one step: its undo brings the selection back, selected, and
// its redo replaces it again; the keys that follow join the step. Keys go through the
// control's key engine.
TEST_F(UndoTyping, TypingOverASelectionIsOneStep) {
    start(QStringLiteral("one two\rthree"));
    select(0, 4, 1, 2);
    mControl.callKeyDown(QStringLiteral("x"));
    mControl.callKeyDown(QStringLiteral("y"));
    EXPECT_EQ(texts(), QStringList{"one xyree"});
    EXPECT_EQ(stepNames(), QStringList{"Typing"});
    undo();
    EXPECT_EQ(texts(), (QStringList{"one two", "three"}));
    EXPECT_EQ(selection(), (Sel{0, 4, 1, 2}));
    EXPECT_FALSE(history().isUndoable());
    redo();
    EXPECT_EQ(texts(), QStringList{"one xyree"});
    undo();
    EXPECT_EQ(texts(), (QStringList{"one two", "three"}));
    // A Return typed over a selection too.
    select(0, 0, 0, 3);
    mControl.callKeyDown(QStringLiteral("\r"));
    EXPECT_EQ(texts(), (QStringList{"", " two", "three"}));
    undo();
    EXPECT_EQ(texts(), (QStringList{"one two", "three"}));
    EXPECT_EQ(selection(), (Sel{0, 0, 0, 3}));
}

TEST_F(UndoTyping, TypingAfterABackspaceStartsAtTheCaret) {
    start(QStringLiteral("abc"));
    moveTo(0, 3);
    backspace();
    type(QStringLiteral("x"));
    EXPECT_EQ(stepNames(), (QStringList{"Backspace", "Typing"}));
    undo();
    EXPECT_EQ(texts(), QStringList{"ab"});
    undo();
    EXPECT_EQ(texts(), QStringList{"abc"});
}

// Regression: Backspace removes typed text before the typing step is written down; the
// step must still redo what was typed, not what followed it.
TEST_F(UndoTyping, BackspaceRightAfterTypingKeepsTheTypedText) {
    start(QStringLiteral("XY\rZ"));
    moveTo(0, 1);
    for (const char* k : {"a", "b", "\U0001F44D"}) type(QString::fromUtf8(k));
    backspace();
    EXPECT_EQ(texts(), (QStringList{"XabY", "Z"}));
    EXPECT_EQ(stepNames(), (QStringList{"Typing", "Backspace"}));
    undo();
    EXPECT_EQ(texts(), (QStringList{"Xab\U0001F44DY", "Z"}));
    undo();
    EXPECT_EQ(texts(), (QStringList{"XY", "Z"}));
    redo();
    EXPECT_EQ(texts(), (QStringList{"Xab\U0001F44DY", "Z"}));
    redo();
    EXPECT_EQ(texts(), (QStringList{"XabY", "Z"}));
}

TEST_F(UndoTyping, AClickWithoutTypingOffersTheSameUndoAndRedo) {
    start(QStringLiteral("XY"));
    moveTo(0, 1);
    type(QStringLiteral("a"));
    moveTo(0, 0);
    type(QStringLiteral("b"));
    undo();
    const QString name = history().getUndoName();
    moveTo(0, 2);
    EXPECT_EQ(history().getUndoName(), name);
    EXPECT_TRUE(history().isRedoable());
    EXPECT_FALSE(top()->isUndoable());
}

// A keystroke keeps a position, no XML: the span is written once, when it is finished.
TEST_F(UndoTyping, KeystrokesWriteNothingUntilTheSpanIsFinished) {
    start(QStringLiteral("XY"));
    moveTo(0, 1);
    type(QStringLiteral("a"));
    type(QStringLiteral("b"));
    ASSERT_TRUE(top());
    EXPECT_TRUE(top()->contents.back()->content.isEmpty());
    top()->finish();
    EXPECT_FALSE(top()->contents.back()->content.isEmpty());
    EXPECT_EQ(top()->contents.back()->startOffset->offset, 1);
    EXPECT_EQ(top()->contents.back()->getEnd()->offset, 3);
}
