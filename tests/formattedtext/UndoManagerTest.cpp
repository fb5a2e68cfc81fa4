// The undo history's rules: the empty typing step, names and availability that look past
// it, the bound, when the redo stack empties, the control's entry points, read-only, the
// history emptied by changes made outside it, and steps whose positions went stale.

#include "UndoSupport.h"

#include "formattedtext/undo/FTUndoDeletion.h"

namespace {

// Every test starts from a composed text of two paragraphs, "one two" (7 characters) and "three"
// (5), with the caret and selection set by the test itself.
class UndoManager : public UndoFixture {
protected:
    // start() clears the history after it sets the text, so the set-up is not a step that a test
    // could undo by mistake.
    void SetUp() override {
        UndoFixture::SetUp();
        start(QStringLiteral("one two\rthree"));
    }
};

}  // namespace

// A control of its own is used, because the fixture's history has already been through clear() and
// would not show what the constructor leaves.
TEST_F(UndoManager, AFreshHistoryHoldsOnlyAnEmptyTypingStep) {
    FormattedText fresh;
    const auto& h = *fresh.getUndoManager();
    ASSERT_EQ(h.undoStack.size(), 1u);
    EXPECT_TRUE(dynamic_cast<FTUndoTyping*>(h.undoStack[0].get()));
    EXPECT_FALSE(h.isUndoable());
    EXPECT_EQ(h.getUndoName(), QString());
    EXPECT_FALSE(fresh.isUndoActionAvailable());
    fresh.editUndoAction();  // nothing to undo: the floor stays
    EXPECT_EQ(h.undoStack.size(), 1u);
    EXPECT_EQ(h.getStackLimit(), 128);
}

// Both letters go in side by side without a caret move between them, so one undo takes "ab" out
// together and one redo puts it back.
TEST_F(UndoManager, TypingIsOneStepUndoneAndRedone) {
    moveTo(0, 3);
    type(QStringLiteral("a"));
    type(QStringLiteral("b"));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Typing"));
    EXPECT_TRUE(mControl.isUndoActionAvailable());
    undo();
    EXPECT_EQ(texts(), (QStringList{"one two", "three"}));
    EXPECT_EQ(history().getRedoName(), QStringLiteral("Typing"));
    redo();
    EXPECT_EQ(texts(), (QStringList{"oneab two", "three"}));
    EXPECT_FALSE(history().isRedoable());
}

// Each row starts with an italic step undone, so exactly that step waits on the redo stack. The
// rows that type or backspace move the caret first; the first row shows that a move alone keeps
// the redo, so the loss comes from the edit after it.
TEST_F(UndoManager, WhatEmptiesTheRedoStack) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool redoKept;
    };
    const Case cases[] = {
        {"caret move", [this] { moveTo(1, 2); }, true},
        {"click without typing", [this] { moveTo(0, 0); }, true},
        {"typing", [this] { moveTo(1, 2); type(QStringLiteral("x")); }, false},
        {"formatting", [this] { select(1, 0, 1, 2); mControl.changeBoldStyle(); }, false},
        {"backspace", [this] { moveTo(1, 2); backspace(); }, false},
    };
    for (const auto& c : cases) {
        start(QStringLiteral("one two\rthree"));
        select(0, 0, 0, 3);
        mControl.changeItalicStyle();
        undo();
        ASSERT_TRUE(mControl.isRedoActionAvailable()) << c.what;
        c.act();
        EXPECT_EQ(mControl.isRedoActionAvailable(), c.redoKept) << c.what;
    }
}

// moveTo() before each letter makes it a step of its own. The column grows by 2 to pass the letter
// just typed and one old one: "aone two", "aobne two", "aobnce two", "aobnced two". With a limit
// of 2 the history keeps 3 of these 4 steps.
TEST_F(UndoManager, TheBoundKeepsLimitPlusOneSteps) {
    auto& h = history();
    h.setStackLimit(2);
    FTInt column = 0;
    for (const char* letter : {"a", "b", "c", "d"}) {
        moveTo(0, column);
        type(QString::fromLatin1(letter));
        column += 2;
    }
    EXPECT_EQ(h.undoStack.size(), 3u);
    EXPECT_EQ(stepNames(), (QStringList{"Typing", "Typing", "Typing"}));
    undo();
    undo();
    undo();
    EXPECT_EQ(texts()[0], QStringLiteral("aone two"));  // "a" fell off the bottom
    EXPECT_FALSE(h.isUndoable());

    // A limit of 0 is raised to 1, while a negative one, below, becomes -1 and trims nothing. The
    // two redos act on the fixture's history, not on this one, and put steps back so that there is
    // something a wrong trim could remove.
    FTUndoManager zero(&mControl, 0);
    EXPECT_EQ(zero.getStackLimit(), 1);
    redo();
    redo();
    const size_t kept = h.undoStack.size();
    h.setStackLimit(-5);
    EXPECT_EQ(h.getStackLimit(), -1);
    EXPECT_EQ(h.undoStack.size(), kept);  // nothing removed
}

// Unlike a backspace, formatting gets no empty typing step above it: peek(0) is the Bold step
// itself.
TEST_F(UndoManager, FormattingOnASelectionStaysOnTop) {
    select(0, 0, 0, 3);
    mControl.changeBoldStyle();
    EXPECT_FALSE(dynamic_cast<FTUndoTyping*>(history().peek(0).get()));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Bold"));
    undo();
    EXPECT_TRUE(history().isRedoable());
    EXPECT_EQ(history().getRedoName(), QStringLiteral("Bold"));
}

// peek() counts from the top, so 1 is the backspace and 0 the empty typing step above it. That
// step is not undoable, and getUndoName() has to look past it to answer "Backspace".
TEST_F(UndoManager, ABackspaceLeavesAnEmptyTypingStepAboveIt) {
    moveTo(0, 3);
    backspace();
    EXPECT_TRUE(dynamic_cast<FTUndoBackspace*>(history().peek(1).get()));
    EXPECT_TRUE(dynamic_cast<FTUndoTyping*>(history().peek(0).get()));
    EXPECT_FALSE(history().peek(0)->isUndoable());
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Backspace"));
}

TEST_F(UndoManager, ReadOnlyNeitherUndoesNorRedoes) {
    select(0, 0, 0, 3);
    mControl.changeBoldStyle();
    mControl.ReadOnly = true;
    EXPECT_FALSE(mControl.isUndoActionAvailable());
    // The action returns true even when read-only stops it, so its result does not tell whether
    // anything was undone. The bold text and the step's name are checked for that.
    EXPECT_TRUE(mControl.EditUndo_Action());
    EXPECT_TRUE(mControl.selectionBold(false));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Bold"));
    mControl.ReadOnly = false;
    // The counter is attached after the bold change and the blocked undo, so it counts just the
    // undo that goes through, which must report one change.
    int changes = 0;
    mControl.TextChanged = [&](FormattedText&) { ++changes; };
    EXPECT_TRUE(mControl.EditUndo_Action());
    EXPECT_FALSE(mControl.selectionBold(true));
    EXPECT_EQ(changes, 1);
    mControl.ReadOnly = true;
    EXPECT_FALSE(mControl.isRedoActionAvailable());
    EXPECT_TRUE(mControl.EditRedo_Action());
    // The blocked redo must leave its step on the stack, ready for when the control can be edited
    // again.
    EXPECT_TRUE(history().isRedoable());
}

// The setting is tried with both values, true around the undo and false around the redo. A manager
// that ended each step by writing a fixed value would fail one of the two.
TEST_F(UndoManager, UpdatesAreHeldOffWhileAStepRunsAndGivenBack) {
    select(0, 0, 0, 3);
    mControl.changeBoldStyle();
    mControl.setInhibitUpdates(true);
    undo();  // the control's own updates wait; the manager gives the setting back
    EXPECT_TRUE(mControl.inhibitUpdates);
    mControl.setInhibitUpdates(false);
    redo();
    EXPECT_FALSE(mControl.inhibitUpdates);
}

TEST_F(UndoManager, PlainCallsOutsideARecordedActionEmptyTheHistory) {
    select(0, 0, 0, 3);
    mControl.changeBoldStyle();
    select(1, 0, 1, 2);
    mControl.changeItalicStyle();
    // Undoing the italic leaves Bold on the undo stack and Italic on the redo stack, so the checks
    // below can see either stack being emptied.
    undo();
    {
        // The guard lasts until the end of this block. The same insertXML() call keeps both stacks
        // inside it and empties both after it.
        FTUndoManager::RecordedAction inside(history());
        mControl.insertXML(mDoc->getXML(at(0, 0), at(0, 3)));
    }
    EXPECT_TRUE(history().isUndoable());
    EXPECT_TRUE(history().isRedoable());
    mControl.insertXML(mDoc->getXML(at(0, 0), at(0, 3)));
    EXPECT_FALSE(history().isUndoable());
    EXPECT_FALSE(history().isRedoable());
    // An unreadable text changes nothing, the history included.
    select(0, 0, 0, 3);
    // The history has just been emptied, so a new step is recorded first; otherwise the failed
    // insertion would have nothing to lose.
    mControl.changeBoldStyle();
    EXPECT_ANY_THROW(mControl.insertXML(QStringLiteral("<Paragraphs><FTParagraph>")));
    EXPECT_TRUE(history().isUndoable());
}

TEST_F(UndoManager, AnotherDocumentEmptiesTheHistory) {
    select(0, 0, 0, 3);
    mControl.changeBoldStyle();
    auto other = FTDocument::create(&mControl, mControl.BackgroundColor);
    other->deleteAll();
    // The Bold step belongs to the text of the old document, so it must not be offered once
    // another one is shown.
    mControl.setDoc(other);
    EXPECT_FALSE(history().isUndoable());
}

// A step whose positions are gone (the content changed behind the history's back) is
// never applied elsewhere: nothing changes and both stacks are emptied.
TEST_F(UndoManager, AStaleStepChangesNothingAndEmptiesTheHistory) {
    // Each row records a step that reaches into the second paragraph or past the first few
    // letters. Once the text is a single "o", with offsets 0 and 1 only, none of those positions
    // exist. The cut is undone first, so that redo is tested as well as undo.
    struct Case {
        const char* what;
        std::function<void()> record;
        bool undoFirst;  // the step goes stale on the redo stack
    };
    const Case cases[] = {
        {"typing", [this] { moveTo(1, 5); type(QStringLiteral("xyz")); }, false},
        {"bold", [this] { select(1, 1, 1, 5); mControl.changeBoldStyle(); }, false},
        {"backspace", [this] { moveTo(1, 5); backspace(); }, false},
        {"cut", [this] { select(0, 4, 1, 5); removeSelection(QStringLiteral("Cut")); }, true},
    };
    for (const auto& c : cases) {
        start(QStringLiteral("one two\rthree"));
        c.record();
        if (c.undoFirst) undo();
        // Behind the history's back: everything but a short first paragraph goes.
        mDoc->deleteAll();
        mDoc->insertString(QStringLiteral("o"));
        mDoc->compose();
        // The comparison uses the whole XML, so a step that was half applied, or that changed only
        // styles, would show too.
        const QString before = mDoc->getXML();
        if (c.undoFirst) redo(); else undo();
        EXPECT_EQ(mDoc->getXML(), before) << c.what;
        EXPECT_FALSE(history().isUndoable()) << c.what;
        EXPECT_FALSE(history().isRedoable()) << c.what;
    }
}

// InhibitSelections keeps the shown selection away, never the removal a step makes before
// it inserts.
TEST_F(UndoManager, InhibitedSelectionsDoNotDoubleTheText) {
    select(1, 0, 1, 5);
    mControl.changeBoldStyle();
    // Undoing the bold puts the saved text back in place of the formatted one. If the removal were
    // held off together with the shown selection, "three" would be inserted beside itself.
    mControl.InhibitSelections = true;
    undo();
    EXPECT_EQ(texts(), (QStringList{"one two", "three"}));
    EXPECT_FALSE(mDoc->isSelected());
    redo();
    EXPECT_EQ(texts(), (QStringList{"one two", "three"}));
    // Selections are allowed again so that the test can select the word and see that the redo
    // really made it bold.
    mControl.InhibitSelections = false;
    select(1, 0, 1, 5);
    EXPECT_TRUE(mControl.selectionBold(false));
}
