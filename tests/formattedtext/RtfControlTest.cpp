// The control's RTF entry points: loading, insertion, insertion as one undoable "Paste",
// and what they give back when something fails (updates, the pointer, the history).

#include "RtfSupport.h"

#include <stdexcept>

// Puts RTF into a control through its loading and insertion calls, then checks what reaches the
// document, the caret, the undo history and the owner's callback. SetUp hooks TextChanged to a
// counter that starts at zero for each test, so the expected counts are totals since the test
// began. A test that installs its own callback, or clears it, stops that counting. Typing is
// imitated by recording the step in the history and then inserting the same text into the
// document.
class RtfControl : public RtfFixture {
protected:
    int mTextChanged = 0;
    void SetUp() override {
        RtfFixture::SetUp();
        mControl.TextChanged = [this](FormattedText&) { ++mTextChanged; };
    }
    FTUndoManager& history() { return *mControl.getUndoManager(); }
};

TEST_F(RtfControl, SetRTFReplacesEverythingAndStartsANewHistory) {
    setText(QStringLiteral("old\rtext"));
    // The step is recorded before the insertion because the offset passed is the caret's place in
    // front of the new text.
    history().saveTyping(QStringLiteral("x"), mDoc->getInsertionOffset());
    mDoc->insertString(QStringLiteral("x"));
    ASSERT_TRUE(history().isUndoable());
    mControl.setRTF("{\\rtf1\\paperw7200\\margl720 one\\par two}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_FALSE(history().isUndoable());
    EXPECT_EQ(caretAt(), At(0, 0));
    // Page sizes arrive in twips, 1440 to the inch: 7200 / 1440 = 5.0, and the margin 720 / 1440 =
    // 0.5.
    EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), 5.0);
    EXPECT_DOUBLE_EQ(mDoc->getLeftMargin(), 0.5);
    EXPECT_EQ(mTextChanged, 1);
    EXPECT_FALSE(mControl.inhibitUpdates);
}

TEST_F(RtfControl, SetRTFGivesBackTheUpdateSettingOnEveryPath) {
    for (const bool outer : {false, true}) {
        SCOPED_TRACE(outer);
        mControl.setInhibitUpdates(outer);
        mControl.setRTF("{\\rtf1 fine}");
        EXPECT_EQ(mControl.inhibitUpdates, outer);

        // The exception leaves setRTF through the caller, so the setting has to come back during
        // unwinding as well as on a normal return.
        mControl.TextChanged = [](FormattedText&) { throw std::runtime_error("owner failed"); };
        EXPECT_THROW(mControl.setRTF("{\\rtf1 fails}"), std::runtime_error);
        EXPECT_EQ(mControl.inhibitUpdates, outer);
        // The throwing callback must go before the next pass, whose first load is expected to
        // succeed.
        mControl.TextChanged = nullptr;
        mControl.setInhibitUpdates(false);
    }
}

TEST_F(RtfControl, InsertRTFDropsNulBytesAndReplacesTheSelection) {
    setText(QStringLiteral("one two"));
    select(0, 4, 0, 7);
    // The explicit length carries the array past its first NUL, where a plain C string would end.
    // It counts 15 written bytes and the literal's own terminator; with the NULs dropped, {\rtf1
    // three} remains.
    mControl.insertRTF(QByteArray("{\\rt\0f1 th\0ree}", 16));
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one three")}));
    EXPECT_EQ(mTextChanged, 1);
}

TEST_F(RtfControl, InsertRTFAloneRecordsNoStepAndDropsTheStaleHistory) {
    setText(QStringLiteral("ab"));
    history().clear();
    history().saveTyping(QStringLiteral("c"), mDoc->getInsertionOffset());
    mDoc->insertString(QStringLiteral("c"));
    ASSERT_TRUE(history().isUndoable());
    mControl.insertRTF("{\\rtf1 d}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("abcd")}));
    // The recorded positions no longer fit the content: the history is emptied.
    EXPECT_FALSE(history().isUndoable());
    // An empty text still tells the owner and redraws.
    mControl.insertRTF(QByteArray());
    EXPECT_EQ(mTextChanged, 2);
}

TEST_F(RtfControl, InsertRTFWithUndoIsOnePasteStep) {
    setText(QStringLiteral("one two three"));
    // Starting from an empty history lets the check after a single undo prove that the paste was
    // one step.
    history().clear();
    select(0, 4, 0, 7);
    mControl.insertRTFWithUndo("{\\rtf1 {\\b 2}\\par and}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one 2"), QStringLiteral("and three")}));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Paste"));
    // One paste with undo raises the callback twice, where insertRTF raises it once.
    EXPECT_EQ(mTextChanged, 2);
    // The caret stands after the pasted "and", ahead of the " three" that was split off behind it.
    EXPECT_EQ(caretAt(), At(1, 3));

    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one two three")}));
    // Undo brings back the selection the paste replaced, not only its text.
    EXPECT_EQ(selection(), (Sel{0, 4, 0, 7}));
    EXPECT_FALSE(history().isUndoable());

    mControl.editRedoAction();
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one 2"), QStringLiteral("and three")}));
    // Redo must restore the formatting too, so the bold run is checked besides the text.
    EXPECT_TRUE(runWith(QStringLiteral("2"))->bold);
}

TEST_F(RtfControl, InsertRTFWithUndoAfterTypingKeepsTheTypingStep) {
    setText(QString());
    history().clear();
    history().saveTyping(QStringLiteral("ab"), mDoc->getInsertionOffset());
    mDoc->insertString(QStringLiteral("ab"));
    mControl.insertRTFWithUndo("{\\rtf1 cd}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("abcd")}));
    // The first undo takes back the paste alone and the second the typing; plain insertRTF would
    // have emptied the history.
    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList({QStringLiteral("ab")}));
    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList({QString()}));
}

TEST_F(RtfControl, InsertRTFWithUndoDoesNothingWhileReadOnly) {
    setText(QStringLiteral("ab"));
    history().clear();
    mControl.ReadOnly = true;
    mControl.insertRTFWithUndo("{\\rtf1 cd}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("ab")}));
    EXPECT_EQ(mTextChanged, 0);
    EXPECT_FALSE(history().isUndoable());
}

TEST_F(RtfControl, InsertRTFWithUndoGivesThePointerBack) {
    // A shape other than the default arrow shows that the earlier pointer was restored, not merely
    // reset.
    mControl.setCursor(Qt::IBeamCursor);
    mControl.insertRTFWithUndo("{\\rtf1 x}");
    EXPECT_EQ(mControl.cursor().shape(), Qt::IBeamCursor);

    mControl.TextChanged = [](FormattedText&) { throw std::runtime_error("owner failed"); };
    EXPECT_THROW(mControl.insertRTFWithUndo("{\\rtf1 y}"), std::runtime_error);
    EXPECT_EQ(mControl.cursor().shape(), Qt::IBeamCursor);

    mControl.unsetCursor();
    mControl.TextChanged = nullptr;
    mControl.insertRTFWithUndo("{\\rtf1 z}");
    EXPECT_EQ(mControl.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RtfControl, OpenEmptiesTheDocumentOnceAndRaisesOpen) {
    FormattedText field;
    int opened = 0;
    field.Open = [&] { ++opened; };
    // The limit is set before open(), after which the undo manager is expected to hold it.
    field.UndoLimit = 5;
    field.getDoc()->deleteAll();
    field.getDoc()->insertString(QStringLiteral("before"));
    field.open();
    EXPECT_TRUE(field.isOpen());
    EXPECT_EQ(field.getDoc()->getText(), QString());
    EXPECT_EQ(field.getUndoManager()->getStackLimit(), 5);
    EXPECT_EQ(opened, 1);
    // A second call on an open control must not raise Open again.
    field.open();
    EXPECT_EQ(opened, 1);
}
