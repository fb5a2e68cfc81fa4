// Deletion steps: runs of Backspace or Delete, paragraph joins, pictures and emoji put back
// whole, and a removed selection put back selected with its paragraphs' attributes.

#include "UndoSupport.h"

#include "formattedtext/undo/FTUndoDeletion.h"

namespace {

// These tests press Backspace or Delete, or remove a selection, and then compare the document with
// its earlier state after undo and redo. Consecutive presses of one key gather into a single step
// until something else happens in between. A step has to bring back more than characters: styles,
// paragraph attributes and the caret or selection are checked too. Where exact equality matters,
// the document's whole XML is compared instead of its text.
class UndoDeletion : public UndoFixture {};

}  // namespace

TEST_F(UndoDeletion, ARunOfBackspacesIsOneStep) {
    start(QStringLiteral("xabc"));
    select(0, 2, 0, 3);
    mControl.changeBoldStyle();  // "b" bold
    // From offset 4 the three presses remove "c", the bold "b" and "a", leaving "x". The step
    // keeps one entry for each press, hence a size of 3.
    moveTo(0, 4);
    for (int i = 0; i < 3; ++i) backspace();
    EXPECT_EQ(stepNames(), (QStringList{"Bold", "Backspace"}));
    // Index 0 is the top of the history, so the backspace step is found one place below it.
    const auto* step = dynamic_cast<FTUndoBackspace*>(history().peek(1).get());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->obj.size(), 3u);
    undo();
    EXPECT_EQ(texts(), QStringList{"xabc"});
    EXPECT_EQ(caretAt(), (At{0, 4}));
    // Only "b", from 2 to 3, was bold before the deletion, so its neighbour "a" must not come back
    // bold.
    select(0, 2, 0, 3);
    EXPECT_TRUE(mControl.selectionBold(false));
    select(0, 1, 0, 2);
    EXPECT_FALSE(mControl.selectionBold(true));
    redo();
    EXPECT_EQ(texts(), QStringList{"x"});
    EXPECT_EQ(caretAt(), (At{0, 1}));
}

TEST_F(UndoDeletion, ARunOfDeletesIsOneForwardDeleteStep) {
    start(QStringLiteral("abcd"));
    // Forward deletion leaves the caret at 0 while "a", "b" and "c" vanish in front of it, so undo
    // puts it back at 0 and not behind the restored text.
    moveTo(0, 0);
    for (int i = 0; i < 3; ++i) forwardDelete();
    EXPECT_EQ(stepNames(), QStringList{"Forward Delete"});
    undo();
    EXPECT_EQ(texts(), QStringList{"abcd"});
    EXPECT_EQ(caretAt(), (At{0, 0}));
    redo();
    EXPECT_EQ(texts(), QStringList{"d"});
}

TEST_F(UndoDeletion, JoinedParagraphsComeApartWithTheirAttributes) {
    start(QStringLiteral("one\rtwo"));
    // The second paragraph gets attributes unlike those of the first, because the join makes it
    // disappear and the step alone can bring them back.
    mDoc->getParagraph(1)->setAlignment(2);
    mDoc->getParagraph(1)->setLeftMargin(0.5);
    // From behind the "t", the first press removes "t", the second joins "wo" to "one", and the
    // third removes the "e", giving "onwo". The join does not end the run, so one undo reverses
    // all three.
    moveTo(1, 1);
    backspace();
    backspace();  // joins "two"'s rest to "one"
    backspace();
    EXPECT_EQ(texts(), QStringList{"onwo"});
    EXPECT_EQ(stepNames(), QStringList{"Backspace"});
    undo();
    EXPECT_EQ(texts(), (QStringList{"one", "two"}));
    EXPECT_EQ(mDoc->getParagraph(1)->getAlignment(), 2);
    EXPECT_EQ(mDoc->getParagraph(1)->getLeftMargin(), 0.5);
    EXPECT_EQ(caretAt(), (At{1, 1}));
    redo();
    EXPECT_EQ(texts(), QStringList{"onwo"});
}

TEST_F(UndoDeletion, WhatEndsARun) {
    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList steps;
    };
    // In the second and third cases the caret never jumps: typing in between, or switching to the
    // other key, is enough to start a new step.
    const Case cases[] = {
        {"backspace, move, backspace", [this] { backspace(); moveTo(0, 3); backspace(); }, {"Backspace", "Backspace"}},
        {"backspace, type, backspace", [this] { backspace(); type(QStringLiteral("x")); backspace(); },
         {"Backspace", "Typing", "Backspace"}},
        {"backspace, delete", [this] { backspace(); forwardDelete(); }, {"Backspace", "Forward Delete"}},
        {"backspace, bold, backspace",
         [this] { backspace(); select(0, 0, 0, 1); mControl.changeBoldStyle(); moveTo(0, 4); backspace(); },
         {"Backspace", "Bold", "Backspace"}},
    };
    for (const auto& c : cases) {
        start(QStringLiteral("abcdefg"));
        moveTo(0, 5);
        c.act();
        EXPECT_EQ(stepNames(), c.steps) << c.what;
        while (history().isUndoable()) undo();
        // Undoing step after step must lead back to the starting text, which shows that splitting
        // the run lost nothing between its parts.
        EXPECT_EQ(texts(), QStringList{"abcdefg"}) << c.what;
    }
}

// Whatever one key removes comes back whole: a picture (not in resize mode), an emoji with
// its modifier, a flag, a letter with its combining mark, a tab.
TEST_F(UndoDeletion, ItemsAndClustersComeBackWhole) {
    struct Case {
        const char* what;
        std::function<void()> build;
        FTInt caret;
        bool forward;
    };
    // The caret stands directly behind the cluster for Backspace and directly before it for
    // Delete. In the emoji, flag and mark cases 3 is "a" plus the cluster's two code points.
    const Case cases[] = {
        {"picture back", [this] { setText(QStringLiteral("ab")); moveCaret(0, 1); mDoc->insertPicture(solidImage(30, 20)); }, 2, false},
        {"picture forward", [this] { setText(QStringLiteral("ab")); moveCaret(0, 1); mDoc->insertPicture(solidImage(30, 20)); }, 1, true},
        {"emoji back", [this] { setText(QStringLiteral("a\U0001F44D\U0001F3FDb")); }, 3, false},
        {"emoji forward", [this] { setText(QStringLiteral("a\U0001F44D\U0001F3FDb")); }, 1, true},
        {"flag back", [this] { setText(QStringLiteral("a\U0001F1EB\U0001F1F7b")); }, 3, false},
        {"mark back", [this] { setText(QStringLiteral("ae\u0301b")); }, 3, false},
        {"tab forward", [this] { setText(QStringLiteral("a\tb")); }, 1, true},
    };
    for (const auto& c : cases) {
        c.build();
        mDoc->compose();
        // The history is emptied after building, so that the single undo below can reverse only
        // the key press and not the insertion of the picture.
        history().clear();
        const QString before = mDoc->getXML();
        moveTo(0, c.caret);
        if (c.forward) forwardDelete(); else backspace();
        const QString after = mDoc->getXML();
        // Without this check a key that removed nothing would pass the undo comparison unnoticed.
        EXPECT_NE(after, before) << c.what;
        undo();
        EXPECT_EQ(mDoc->getXML(), before) << c.what;
        EXPECT_FALSE(mDoc->isInResizeMode()) << c.what;
        redo();
        EXPECT_EQ(mDoc->getXML(), after) << c.what;
    }
}

TEST_F(UndoDeletion, ACutOverThreeParagraphsComesBackSelected) {
    start(QStringLiteral("first line\rsecond line\rthird line"));
    mDoc->getParagraph(0)->setAlignment(3);
    mDoc->getParagraph(2)->setAlignment(2);
    const QString before = mDoc->getXML();
    // What remains is "first " and " line", each with its own space, so the joined text has two
    // spaces in the middle.
    select(0, 6, 2, 5);
    removeSelection(QStringLiteral("Cut"));
    EXPECT_EQ(texts(), QStringList{"first  line"});
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Cut"));
    undo();
    EXPECT_EQ(mDoc->getXML(), before);
    EXPECT_EQ(selection(), (Sel{0, 6, 2, 5}));
    EXPECT_EQ(mDoc->getParagraph(2)->getAlignment(), 2);
    redo();
    EXPECT_EQ(texts(), QStringList{"first  line"});
    EXPECT_FALSE(mDoc->isSelected());
}

TEST_F(UndoDeletion, NothingSelectedNothingRecorded) {
    start(QStringLiteral("abc"));
    // start() leaves a caret and no selection, so there is nothing to save and the history must
    // stay empty.
    mControl.saveUndoDelete(QStringLiteral("Delete"));
    EXPECT_FALSE(history().isUndoable());
}
