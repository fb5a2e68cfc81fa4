// The control's RTF entry points: loading, insertion, insertion as one undoable "Paste",
// and what they give back when something fails (updates, the pointer, the history).

#include "RtfSupport.h"

#include <stdexcept>

class RtfControl : public RtfFixture {
protected:
    int textChanged = 0;
    void SetUp() override {
        RtfFixture::SetUp();
        control.TextChanged = [this](FormattedText&) { ++textChanged; };
    }
    FTUndoManager& history() { return *control.getUndoManager(); }
};

TEST_F(RtfControl, SetRTFReplacesEverythingAndStartsANewHistory) {
    setText(QStringLiteral("old\rtext"));
    history().saveTyping(QStringLiteral("x"), doc->getInsertionOffset());
    doc->insertString(QStringLiteral("x"));
    ASSERT_TRUE(history().isUndoable());
    control.setRTF("{\\rtf1\\paperw7200\\margl720 one\\par two}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_FALSE(history().isUndoable());
    EXPECT_EQ(caretAt(), At(0, 0));
    EXPECT_DOUBLE_EQ(doc->getPageWidth(), 5.0);
    EXPECT_DOUBLE_EQ(doc->getLeftMargin(), 0.5);
    EXPECT_EQ(textChanged, 1);
    EXPECT_FALSE(control.inhibitUpdates);
}

TEST_F(RtfControl, SetRTFGivesBackTheUpdateSettingOnEveryPath) {
    for (const bool outer : {false, true}) {
        SCOPED_TRACE(outer);
        control.setInhibitUpdates(outer);
        control.setRTF("{\\rtf1 fine}");
        EXPECT_EQ(control.inhibitUpdates, outer);

        control.TextChanged = [](FormattedText&) { throw std::runtime_error("owner failed"); };
        EXPECT_THROW(control.setRTF("{\\rtf1 fails}"), std::runtime_error);
        EXPECT_EQ(control.inhibitUpdates, outer);
        control.TextChanged = nullptr;
        control.setInhibitUpdates(false);
    }
}

TEST_F(RtfControl, InsertRTFDropsNulBytesAndReplacesTheSelection) {
    setText(QStringLiteral("one two"));
    select(0, 4, 0, 7);
    control.insertRTF(QByteArray("{\\rt\0f1 th\0ree}", 16));
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one three")}));
    EXPECT_EQ(textChanged, 1);
}

TEST_F(RtfControl, InsertRTFAloneRecordsNoStepAndDropsTheStaleHistory) {
    setText(QStringLiteral("ab"));
    history().clear();
    history().saveTyping(QStringLiteral("c"), doc->getInsertionOffset());
    doc->insertString(QStringLiteral("c"));
    ASSERT_TRUE(history().isUndoable());
    control.insertRTF("{\\rtf1 d}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("abcd")}));
    // The recorded positions no longer fit the content: the history is emptied.
    EXPECT_FALSE(history().isUndoable());
    // An empty text still tells the owner and redraws.
    control.insertRTF(QByteArray());
    EXPECT_EQ(textChanged, 2);
}

TEST_F(RtfControl, InsertRTFWithUndoIsOnePasteStep) {
    setText(QStringLiteral("one two three"));
    history().clear();
    select(0, 4, 0, 7);
    control.insertRTFWithUndo("{\\rtf1 {\\b 2}\\par and}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one 2"), QStringLiteral("and three")}));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Paste"));
    EXPECT_EQ(textChanged, 2);
    EXPECT_EQ(caretAt(), At(1, 3));

    control.editUndoAction();
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one two three")}));
    EXPECT_EQ(selection(), (Sel{0, 4, 0, 7}));
    EXPECT_FALSE(history().isUndoable());

    control.editRedoAction();
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one 2"), QStringLiteral("and three")}));
    EXPECT_TRUE(runWith(QStringLiteral("2"))->bold);
}

TEST_F(RtfControl, InsertRTFWithUndoAfterTypingKeepsTheTypingStep) {
    setText(QString());
    history().clear();
    history().saveTyping(QStringLiteral("ab"), doc->getInsertionOffset());
    doc->insertString(QStringLiteral("ab"));
    control.insertRTFWithUndo("{\\rtf1 cd}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("abcd")}));
    control.editUndoAction();
    EXPECT_EQ(texts(), QStringList({QStringLiteral("ab")}));
    control.editUndoAction();
    EXPECT_EQ(texts(), QStringList({QString()}));
}

TEST_F(RtfControl, InsertRTFWithUndoDoesNothingWhileReadOnly) {
    setText(QStringLiteral("ab"));
    history().clear();
    control.ReadOnly = true;
    control.insertRTFWithUndo("{\\rtf1 cd}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("ab")}));
    EXPECT_EQ(textChanged, 0);
    EXPECT_FALSE(history().isUndoable());
}

TEST_F(RtfControl, InsertRTFWithUndoGivesThePointerBack) {
    control.setCursor(Qt::IBeamCursor);
    control.insertRTFWithUndo("{\\rtf1 x}");
    EXPECT_EQ(control.cursor().shape(), Qt::IBeamCursor);

    control.TextChanged = [](FormattedText&) { throw std::runtime_error("owner failed"); };
    EXPECT_THROW(control.insertRTFWithUndo("{\\rtf1 y}"), std::runtime_error);
    EXPECT_EQ(control.cursor().shape(), Qt::IBeamCursor);

    control.unsetCursor();
    control.TextChanged = nullptr;
    control.insertRTFWithUndo("{\\rtf1 z}");
    EXPECT_EQ(control.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RtfControl, OpenEmptiesTheDocumentOnceAndRaisesOpen) {
    FormattedText field;
    int opened = 0;
    field.Open = [&] { ++opened; };
    field.UndoLimit = 5;
    field.getDoc()->deleteAll();
    field.getDoc()->insertString(QStringLiteral("before"));
    field.open();
    EXPECT_TRUE(field.isOpen());
    EXPECT_EQ(field.getDoc()->getText(), QString());
    EXPECT_EQ(field.getUndoManager()->getStackLimit(), 5);
    EXPECT_EQ(opened, 1);
    field.open();
    EXPECT_EQ(opened, 1);
}
