// The typing style: the run at the caret, making and changing the typing style, typed
// text taking it, and copying the style at a position.

#include "FTTestSupport.h"
#include "formattedtext/FTCharacterStyle.h"

namespace {

// These tests place a caret or a selection in a short document and check which run supplies the
// typing style, how a command alters that style, and how inserted text takes it. type() hands the
// control's current style binding to insertString and then clears it, so a style set by a command
// covers a single insertion. boldMap() flattens the runs of paragraph 0 into one letter per
// character, which makes the expectations independent of how the text is split into runs. Tests
// that care about the split look at the paragraph's items directly.
class TypingStyle : public DocFixture {
protected:
    // Typing as the control does it: the text goes in with the typing style, which ends.
    void type(const QString& text) {
        // The binding has to be read before the next line clears it; in the other order the text
        // would go in without the typing style.
        mDoc->insertString(text, mControl.getCurrentStyleBinding());
        mControl.setStyleBinding(nullptr);
    }
    // Per character of paragraph 0, whether it is bold.
    QString boldMap() const {
        // Items that fail the cast to FTStyleRun add no letters, so an index in the map equals a
        // text offset only while the paragraph holds nothing but runs.
        QString out;
        for (const auto& item : mDoc->getParagraph(0)->items)
            if (const auto* r = dynamic_cast<const FTStyleRun*>(item.get()))
                out += QString(r->length, r->bold ? QLatin1Char('B') : QLatin1Char('.'));
        return out;
    }
    // "plain" followed by "bold", in two runs.
    void plainThenBold() {
        // Ranges exclude their end: 0 to 5 stays "plain" and 5 to 9 becomes bold "bold", which
        // puts the boundary between the runs at offset 5.
        setText(QStringLiteral("plainbold"));
        mDoc->changeBoldStyle(at(0, 5), at(0, 9), true);
    }
};

}  // namespace

TEST_F(TypingStyle, TheRunAtTheCaretIsTheOneBeforeIt) {
    plainThenBold();
    // Offset 5 touches both runs, and the one that ends there wins. At 6 the character before the
    // caret is the bold "b". At 0 nothing lies before the caret, so the first item is the answer.
    moveCaret(0, 5);
    auto r = mDoc->getCurrentStyleRun();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->bold);
    moveCaret(0, 6);
    EXPECT_TRUE(mDoc->getCurrentStyleRun()->bold);
    moveCaret(0, 0);
    EXPECT_EQ(mDoc->getCurrentStyleRun(), mDoc->getParagraph(0)->getItem(0));

    setText(QStringLiteral("ab\tcd"));
    moveCaret(0, 3);  // right after the tab
    EXPECT_EQ(mDoc->getCurrentStyleRun()->text, QStringLiteral("ab"));
}

TEST_F(TypingStyle, BoldOutsideAWordTogglesTheTypingStyleOnly) {
    setText(QStringLiteral("one "));
    // The caret follows a space, so no word is there for the command to format; it can only change
    // the typing style, and the text and the undo history stay as they were.
    moveCaret(0, 4);
    mControl.changeBoldStyle();
    ASSERT_TRUE(mControl.getCurrentStyleBinding());
    EXPECT_TRUE(mControl.getCurrentStyleBinding()->getBold());
    EXPECT_EQ(boldMap(), QStringLiteral("...."));
    EXPECT_FALSE(mControl.getUndoManager()->isUndoable());
    type(QStringLiteral("two"));
    EXPECT_EQ(boldMap(), QStringLiteral("....BBB"));
    EXPECT_FALSE(mControl.getCurrentStyleBinding());  // typing ended it
    type(QStringLiteral("x"));                       // continues the run just typed into
    EXPECT_EQ(boldMap(), QStringLiteral("....BBBB"));

    // Two toggles cancel out in value, yet a binding still exists afterwards: it says "not bold"
    // and is not null.
    moveCaret(0, 0);
    mControl.changeBoldStyle();
    mControl.changeBoldStyle();  // back where it was
    EXPECT_FALSE(mControl.getCurrentStyleBinding()->getBold());
}

TEST_F(TypingStyle, MadeFromThePlainRunBeforeABoldOne) {
    setText(QStringLiteral("plain bold"));
    mDoc->changeBoldStyle(at(0, 6), at(0, 10), true);
    moveCaret(0, 6);  // after the space: no word at the caret
    std::shared_ptr<FTCharacterStyle> style;
    std::shared_ptr<FTStyleRun> r;
    // Both arguments are filled in by the call: the style to start from and the run it was taken
    // from, here the plain run that ends at the caret.
    mControl.findInsertionReferences(style, r);
    EXPECT_FALSE(style->getBold());
    EXPECT_EQ(r->text, QStringLiteral("plain "));
    mControl.changeBoldStyle();
    EXPECT_TRUE(mControl.getCurrentStyleBinding()->getBold());
}

TEST_F(TypingStyle, AParagraphThatBeginsWithAPictureGetsARun) {
    auto pic = picture();
    auto p = mDoc->getParagraph(0);
    // The paragraph is rebuilt by hand so that its only item is the picture, and positions are
    // updated after the item list has changed.
    p->items.clear();
    p->addObjectFast(pic);
    p->updatePositions(true);
    caret(0, 0);
    EXPECT_FALSE(mDoc->getCurrentStyleRun());
    std::shared_ptr<FTCharacterStyle> style;
    std::shared_ptr<FTStyleRun> r;
    // Unlike getCurrentStyleRun, which found nothing, this call changes the paragraph: it puts a
    // run at index 0 and the picture moves to index 1.
    mControl.findInsertionReferences(style, r);
    ASSERT_TRUE(style && r);
    EXPECT_EQ(p->getItem(0), r);
    EXPECT_EQ(p->getItem(1), pic);
}

TEST_F(TypingStyle, TypingInTheStyleAlreadyThereAddsNoRun) {
    setText(QStringLiteral("ab"));
    const auto before = mDoc->getParagraph(0)->getItemCount();
    // The binding comes from the run at the caret, so the typed "c" has the same style as "ab" and
    // can join it without a new item.
    mControl.setStyleBinding(mDoc->getCurrentStyleRun().get());
    type(QStringLiteral("c"));
    EXPECT_EQ(mDoc->getParagraph(0)->getItemCount(), before);
}

TEST_F(TypingStyle, AfterDeletingABoldCharacterTypingStaysBold) {
    setText(QStringLiteral("ab"));
    mDoc->changeBoldStyle(at(0, 1), at(0, 2), true);
    moveCaret(0, 2);
    // The style must be taken before the deletion, because "b" is the only bold character. Once it
    // is gone only the plain "a" is left, and "X" would have no bold run to follow.
    mControl.setStyleBinding(mDoc->getObjectAtOffset(*mDoc->getInsertionOffset()).get());
    std::shared_ptr<FTParagraph> removed;
    mDoc->deleteCharacter(false, removed);
    type(QStringLiteral("X"));
    EXPECT_EQ(mDoc->getParagraph(0)->getText(false), QStringLiteral("aX"));
    EXPECT_EQ(boldMap(), QStringLiteral(".B"));
}

TEST_F(TypingStyle, SettingAndClearing) {
    setText(QStringLiteral("ab"));
    mDoc->changeItalicStyle(at(0, 0), at(0, 2), true);
    select(0, 0, 0, 1);
    mControl.setSelectStyleBinding();
    ASSERT_TRUE(mControl.getCurrentStyleBinding());
    EXPECT_TRUE(mControl.getCurrentStyleBinding()->getItalic());
    // Kept for comparison: the call with a picture must leave this very binding in place, not
    // replace it with an equal one.
    const auto kept = mControl.getCurrentStyleBinding();
    mControl.setStyleBinding(picture().get());  // not a run: unchanged
    EXPECT_EQ(mControl.getCurrentStyleBinding(), kept);
    mControl.setStyleBinding(nullptr);
    EXPECT_FALSE(mControl.getCurrentStyleBinding());
    caret(0, 1);
    mControl.setSelectStyleBinding();  // no selection: nothing
    EXPECT_FALSE(mControl.getCurrentStyleBinding());
}

TEST_F(TypingStyle, CopyingTheStyleAtAPosition) {
    setText(QStringLiteral("abcd"));
    mDoc->changeBoldStyle(at(0, 0), at(0, 2), true);
    auto p = mDoc->getParagraph(0);
    FTStyleRun target(&mControl, QStringLiteral("t"), true, -1);
    p->copyStyleAtOffset(0, target);  // below 1: the first item
    EXPECT_EQ(target.bold, std::static_pointer_cast<FTStyleRun>(p->getItem(0))->bold);
    FTStyleRun other(&mControl, QStringLiteral("o"), true, -1);
    p->copyStyleAtOffset(9, other);  // past the end: nothing
    EXPECT_FALSE(other.bold);
    // Offset 2 is where the bold run "ab" ends, so the run before the caret is the bold one. Only
    // the style is copied; the target keeps its own text "c".
    moveCaret(0, 2);
    FTStyleRun atCaret(&mControl, QStringLiteral("c"), true, -1);
    mDoc->copyStyleAtInsertion(atCaret);
    EXPECT_TRUE(atCaret.bold);
    EXPECT_EQ(atCaret.text, QStringLiteral("c"));
}
