// The typing style: the run at the caret, making and changing the typing style, typed
// text taking it, and copying the style at a position.

#include "FTTestSupport.h"
#include "formattedtext/FTCharacterStyle.h"

namespace {

class TypingStyle : public DocFixture {
protected:
    // Typing as the control does it: the text goes in with the typing style, which ends.
    void type(const QString& text) {
        doc->insertString(text, control.getCurrentStyleBinding());
        control.setStyleBinding(nullptr);
    }
    // Per character of paragraph 0, whether it is bold.
    QString boldMap() const {
        QString out;
        for (const auto& item : doc->getParagraph(0)->items)
            if (const auto* r = dynamic_cast<const FTStyleRun*>(item.get()))
                out += QString(r->length, r->bold ? QLatin1Char('B') : QLatin1Char('.'));
        return out;
    }
    // "plain" followed by "bold", in two runs.
    void plainThenBold() {
        setText(QStringLiteral("plainbold"));
        doc->changeBoldStyle(at(0, 5), at(0, 9), true);
    }
};

}  // namespace

TEST_F(TypingStyle, TheRunAtTheCaretIsTheOneBeforeIt) {
    plainThenBold();
    moveCaret(0, 5);
    auto r = doc->getCurrentStyleRun();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->bold);
    moveCaret(0, 6);
    EXPECT_TRUE(doc->getCurrentStyleRun()->bold);
    moveCaret(0, 0);
    EXPECT_EQ(doc->getCurrentStyleRun(), doc->getParagraph(0)->getItem(0));

    setText(QStringLiteral("ab\tcd"));
    moveCaret(0, 3);  // right after the tab
    EXPECT_EQ(doc->getCurrentStyleRun()->text, QStringLiteral("ab"));
}

TEST_F(TypingStyle, BoldOutsideAWordTogglesTheTypingStyleOnly) {
    setText(QStringLiteral("one "));
    moveCaret(0, 4);
    control.changeBoldStyle();
    ASSERT_TRUE(control.getCurrentStyleBinding());
    EXPECT_TRUE(control.getCurrentStyleBinding()->getBold());
    EXPECT_EQ(boldMap(), QStringLiteral("...."));
    EXPECT_FALSE(control.getUndoManager()->isUndoable());
    type(QStringLiteral("two"));
    EXPECT_EQ(boldMap(), QStringLiteral("....BBB"));
    EXPECT_FALSE(control.getCurrentStyleBinding());  // typing ended it
    type(QStringLiteral("x"));                       // continues the run just typed into
    EXPECT_EQ(boldMap(), QStringLiteral("....BBBB"));

    moveCaret(0, 0);
    control.changeBoldStyle();
    control.changeBoldStyle();  // back where it was
    EXPECT_FALSE(control.getCurrentStyleBinding()->getBold());
}

TEST_F(TypingStyle, MadeFromThePlainRunBeforeABoldOne) {
    setText(QStringLiteral("plain bold"));
    doc->changeBoldStyle(at(0, 6), at(0, 10), true);
    moveCaret(0, 6);  // after the space: no word at the caret
    std::shared_ptr<FTCharacterStyle> style;
    std::shared_ptr<FTStyleRun> r;
    control.findInsertionReferences(style, r);
    EXPECT_FALSE(style->getBold());
    EXPECT_EQ(r->text, QStringLiteral("plain "));
    control.changeBoldStyle();
    EXPECT_TRUE(control.getCurrentStyleBinding()->getBold());
}

TEST_F(TypingStyle, AParagraphThatBeginsWithAPictureGetsARun) {
    auto pic = picture();
    auto p = doc->getParagraph(0);
    p->items.clear();
    p->addObjectFast(pic);
    p->updatePositions(true);
    caret(0, 0);
    EXPECT_FALSE(doc->getCurrentStyleRun());
    std::shared_ptr<FTCharacterStyle> style;
    std::shared_ptr<FTStyleRun> r;
    control.findInsertionReferences(style, r);
    ASSERT_TRUE(style && r);
    EXPECT_EQ(p->getItem(0), r);
    EXPECT_EQ(p->getItem(1), pic);
}

TEST_F(TypingStyle, TypingInTheStyleAlreadyThereAddsNoRun) {
    setText(QStringLiteral("ab"));
    const auto before = doc->getParagraph(0)->getItemCount();
    control.setStyleBinding(doc->getCurrentStyleRun().get());
    type(QStringLiteral("c"));
    EXPECT_EQ(doc->getParagraph(0)->getItemCount(), before);
}

TEST_F(TypingStyle, AfterDeletingABoldCharacterTypingStaysBold) {
    setText(QStringLiteral("ab"));
    doc->changeBoldStyle(at(0, 1), at(0, 2), true);
    moveCaret(0, 2);
    control.setStyleBinding(doc->getObjectAtOffset(*doc->getInsertionOffset()).get());
    std::shared_ptr<FTParagraph> removed;
    doc->deleteCharacter(false, removed);
    type(QStringLiteral("X"));
    EXPECT_EQ(doc->getParagraph(0)->getText(false), QStringLiteral("aX"));
    EXPECT_EQ(boldMap(), QStringLiteral(".B"));
}

TEST_F(TypingStyle, SettingAndClearing) {
    setText(QStringLiteral("ab"));
    doc->changeItalicStyle(at(0, 0), at(0, 2), true);
    select(0, 0, 0, 1);
    control.setSelectStyleBinding();
    ASSERT_TRUE(control.getCurrentStyleBinding());
    EXPECT_TRUE(control.getCurrentStyleBinding()->getItalic());
    const auto kept = control.getCurrentStyleBinding();
    control.setStyleBinding(picture().get());  // not a run: unchanged
    EXPECT_EQ(control.getCurrentStyleBinding(), kept);
    control.setStyleBinding(nullptr);
    EXPECT_FALSE(control.getCurrentStyleBinding());
    caret(0, 1);
    control.setSelectStyleBinding();  // no selection: nothing
    EXPECT_FALSE(control.getCurrentStyleBinding());
}

TEST_F(TypingStyle, CopyingTheStyleAtAPosition) {
    setText(QStringLiteral("abcd"));
    doc->changeBoldStyle(at(0, 0), at(0, 2), true);
    auto p = doc->getParagraph(0);
    FTStyleRun target(&control, QStringLiteral("t"), true, -1);
    p->copyStyleAtOffset(0, target);  // below 1: the first item
    EXPECT_EQ(target.bold, std::static_pointer_cast<FTStyleRun>(p->getItem(0))->bold);
    FTStyleRun other(&control, QStringLiteral("o"), true, -1);
    p->copyStyleAtOffset(9, other);  // past the end: nothing
    EXPECT_FALSE(other.bold);
    moveCaret(0, 2);
    FTStyleRun atCaret(&control, QStringLiteral("c"), true, -1);
    doc->copyStyleAtInsertion(atCaret);
    EXPECT_TRUE(atCaret.bold);
    EXPECT_EQ(atCaret.text, QStringLiteral("c"));
}
