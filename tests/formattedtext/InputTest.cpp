// The control's input through real Qt events: keys, text input, the typing style,
// deletion, clipboard and mouse clicks.

#include "FTTestSupport.h"
#include "formattedtext/FTAutoCompleteWindow.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "tests/support/TestUiService.h"
#include "platform/menus/MenuBar.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMimeData>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

// Sends real Qt key events to the control of DocFixture and finds the pixel of a text place, so
// that the tests go the way a user's input goes. Each test starts with an empty undo history; a
// test that calls setText and then looks at the history clears it once more, so that only the step
// under test is counted.
class InputFixture : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // Comes after the base set-up, so that nothing recorded while the document was built can
        // be undone by a test.
        mControl.getUndoManager()->clear();
    }
    void keys(const QString& text) { QTest::keyClicks(&mControl, text); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&mControl, k, m); }
    FTUndoManager& history() { return *mControl.getUndoManager(); }
    // A point inside the line at the place (p, o), from where the caret is drawn there.
    QPoint pointAt(FTInt p, FTInt o) {
        // The point is read off the drawn caret, so the caret has to go there first. A selection
        // is put aside and set again at the end, but a bare caret stays at (p, o): callers set
        // their caret or selection after asking for points.
        const bool selected = mDoc->isSelected();
        std::shared_ptr<FTInsertionOffset> s, e;
        if (selected) mDoc->getSelectionRange(s, e);
        mDoc->setSelectionRange();
        moveCaret(p, o);
        // Focus and the caret state are both forced on before the redraw, because caretLeft and
        // caretTop are read right after it and must belong to the new place.
        mControl.setFocusState(true);
        mDoc->getInsertionPoint()->setCaretState(true);
        mControl.update(true, true);
        // The alignment offset turns the caret's position into the control's own pixels, and 4
        // pixels down from the caret's top puts the point within the line instead of on its upper
        // edge.
        const QPoint at(int(mControl.caretLeft + mControl.xDisplayAlignmentOffset), int(mControl.caretTop + 4));
        if (selected) mDoc->setSelectionRange(s, e);
        return at;
    }
};

// Letters and Return typed in a row form one "Typing" step: a single Ctrl+Z takes back "abc", the
// paragraph break and "d" together, and Ctrl+Shift+Z brings all of it back.
TEST_F(InputFixture, TypingReturnAndUndoThroughKeys) {
    keys(QStringLiteral("abc"));
    key(Qt::Key_Return);
    keys(QStringLiteral("d"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("abc"), QStringLiteral("d")}));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Typing"));
    key(Qt::Key_Z, Qt::ControlModifier);
    // An empty document still has one paragraph, so the expected list holds one empty string and
    // is not itself empty.
    EXPECT_EQ(texts(), QStringList{QString()});
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("abc"), QStringLiteral("d")}));
}

// Typing over a selection is one step: Ctrl+Z takes the typed text away and brings the
// selection back, selected, in one go.
TEST_F(InputFixture, TypingOverASelectionIsOneUndoStep) {
    setText(QStringLiteral("hello"));
    history().clear();
    // Offsets 1 to 4 cover "ell", so "XY" lands between "h" and "o". The first typed letter
    // replaces the selection and the second has to join the same undo step.
    select(0, 1, 0, 4);
    keys(QStringLiteral("XY"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("hXYo")});
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("hello")});
    EXPECT_TRUE(mDoc->isSelected());
    // One undo must use up the history. Had the removal and the typing been recorded apart, a
    // second step would still be waiting here.
    EXPECT_FALSE(history().isUndoable());
}

// A true result means the key was dealt with, even if nothing was typed. Escape (27), control
// character 1, a key in a read-only field and a key during a mouse press are all taken without
// changing the text.
TEST_F(InputFixture, SwallowedAndLeftKeys) {
    setText(QStringLiteral("ab"));
    EXPECT_TRUE(mControl.callKeyDown(QString(QChar(27))));
    EXPECT_TRUE(mControl.callKeyDown(QString(QChar(1))));
    mControl.ReadOnly = true;
    EXPECT_TRUE(mControl.callKeyDown(QStringLiteral("z")));
    mControl.ReadOnly = false;
    mControl.inMouseDownEvent = true;
    EXPECT_TRUE(mControl.callKeyDown(QStringLiteral("z")));
    mControl.inMouseDownEvent = false;
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ab")});
    // The ways out that swallow a key must not leave updates held back, or the control would stop
    // redrawing after an ignored key.
    EXPECT_FALSE(mControl.inhibitUpdates);
}

TEST_F(InputFixture, KeyPressMayChangeTheKey) {
    // The handler gets the key by reference, and what it leaves there is what goes into the text:
    // "a" arrives and "A" is inserted.
    mControl.KeyPress = [](QString& k) { k = k.toUpper(); };
    keys(QStringLiteral("ab"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("AB")});
}

// The caret starts at the end, 11. Left goes to 10 and two Shift+Left select 8 to 10. A plain
// Right then only drops the selection at its right end, so the caret is at 10 and not at 11;
// Ctrl+Left goes on to 6, the start of "world".
TEST_F(InputFixture, ArrowsAndShiftArrows) {
    setText(QStringLiteral("hello world"));
    key(Qt::Key_Left);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (Sel{0, 8, 0, 10}));
    key(Qt::Key_Right);
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), (At{0, 10}));
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(caretAt(), (At{0, 6}));
}

// Shift with Control and Left or Right grows the selection a word at a time from either
// end, and shrinks it again from the end the caret is at.
TEST_F(InputFixture, WordExtensionTable) {
    struct Case {
        FTInt caret;
        std::vector<Qt::Key> keys;
        Sel expected;
    };
    // In "one two three four" the words stand at 0-3, 4-7, 8-13 and 14-18, so caret 9 is one
    // letter into "three". Right goes to word ends (13, then 18) and Left to word starts (8, then
    // 4). In the expected Sel the smaller place comes first, whichever end the caret is at.
    const std::vector<Case> cases = {
        {9, {Qt::Key_Right}, Sel{0, 9, 0, 13}},
        {9, {Qt::Key_Right, Qt::Key_Right}, Sel{0, 9, 0, 18}},
        {9, {Qt::Key_Left}, Sel{0, 8, 0, 9}},
        {9, {Qt::Key_Left, Qt::Key_Left}, Sel{0, 4, 0, 9}},
        // Turning back after one word: the selection goes to the word before (after) the start.
        {9, {Qt::Key_Right, Qt::Key_Left}, Sel{0, 8, 0, 9}},
        {9, {Qt::Key_Left, Qt::Key_Right}, Sel{0, 9, 0, 13}},
        {9, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}, Sel{0, 9, 0, 13}},
        {9, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right}, Sel{0, 8, 0, 9}},
        // At the text's ends nothing is selected.
        {0, {Qt::Key_Left}, Sel{0, 0, 0, 0}},
        {18, {Qt::Key_Right}, Sel{0, 18, 0, 18}},
    };
    for (const Case& c : cases) {
        setText(QStringLiteral("one two three four"));
        // The text is set anew and the caret placed for each row, so the selection of one row
        // cannot be the start of the next.
        moveCaret(0, c.caret);
        for (const Qt::Key k : c.keys) key(k, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(selection(), c.expected) << "caret " << c.caret << ", keys " << c.keys.size();
    }
}

TEST_F(InputFixture, WordDeletionTable) {
    // The paragraph comes last and has a default, so only the row that starts in the second
    // paragraph needs to name it.
    struct Case {
        QString text;
        FTInt caret;
        Qt::Key key;
        QStringList expected;
        QString undoName;
        FTInt paragraph = 0;
    };
    // Backspace removes back to a word's start. Delete removes up to the next word's start, so
    // from 0 in "hello world" the space goes too, while from 5 only the space goes. Across
    // paragraphs the break counts as part of the gap: from the start of "three", Backspace takes
    // the break and "two" and leaves "one three".
    const std::vector<Case> cases = {
        {"hello world", 11, Qt::Key_Backspace, {"hello "}, "Delete"},
        {"hello world", 0, Qt::Key_Delete, {"world"}, "Forward Delete"},
        {"hello world", 5, Qt::Key_Delete, {"helloworld"}, "Forward Delete"},
        {"a b", 3, Qt::Key_Backspace, {""}, "Delete"},
        // The scans run on into the neighbouring paragraph.
        {"abc\rdef ghi", 3, Qt::Key_Delete, {"abcghi"}, "Forward Delete"},
        {"one two\rthree", 0, Qt::Key_Backspace, {"one three"}, "Delete", 1},
        // Offsets count code points: a character beyond the BMP is one step of the word.
        {"ab \U0001F600cd", 6, Qt::Key_Backspace, {"ab "}, "Delete"},
        {"\U0001F600cd ef", 0, Qt::Key_Delete, {"ef"}, "Forward Delete"},
        // A run without a word break goes whole.
        {QString(5000, u'x'), 5000, Qt::Key_Backspace, {""}, "Delete"},
        {QString(5000, u'x'), 0, Qt::Key_Delete, {""}, "Forward Delete"},
    };
    for (const Case& c : cases) {
        setText(c.text);
        history().clear();
        moveCaret(c.paragraph, c.caret);
        key(c.key, Qt::ControlModifier);
        // Only the first 20 characters go into the message, which keeps a failure in the
        // 5000-character rows readable.
        EXPECT_EQ(texts(), c.expected) << c.text.left(20).toStdString() << " " << c.caret;
        EXPECT_EQ(history().getUndoName(), c.undoName);
    }
}

// Only "b" is bold. Removing it with Backspace keeps its style for the next typed character, so
// "x" comes out bold although the "a" before the caret is not.
TEST_F(InputFixture, BackspaceBindsTheRemovedCharactersStyle) {
    setText(QStringLiteral("ab"));
    select(0, 1, 0, 2);
    mControl.changeBoldStyle();
    // The selection is dropped first, so that Backspace works from a bare caret and removes the
    // character before it.
    mDoc->setSelectionRange();
    moveCaret(0, 2);
    key(Qt::Key_Backspace);
    keys(QStringLiteral("x"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ax")});
    select(0, 1, 0, 2);
    EXPECT_TRUE(mControl.selectionBold(false));
    // An arrow drops the typing style.
    mDoc->setSelectionRange();
    moveCaret(0, 2);
    key(Qt::Key_Backspace);
    key(Qt::Key_Left);
    // Backspace over the bold "x" has just bound a style; moving the caret must let go of it, or
    // text typed elsewhere would turn bold.
    EXPECT_EQ(mControl.styleBinding, nullptr);
}

TEST_F(InputFixture, FlatOffsets) {
    setText(QStringLiteral("ab\rcd"));
    // A flat offset counts the whole text as one string, in which a paragraph break takes one
    // place: 2 + 1 + 2 = 5.
    EXPECT_EQ(mControl.callTextLength(), 5);
    // Each row holds the flat offset, then the paragraph, offset and bias expected. Both 2 and 3,
    // the two sides of the break, give the start of the second paragraph. Offsets outside the text
    // are held to its ends: 9 gives (1, 2), and -4 gives (0, 0) with the bias set.
    const std::vector<std::tuple<FTInt, FTInt, FTInt, bool>> table = {
        {3, 1, 0, false}, {2, 1, 0, false}, {9, 1, 2, false}, {-4, 0, 0, true}};
    for (const auto& [flat, p, o, bias] : table) {
        const auto at = mControl.positionAtFlatOffset(flat);
        EXPECT_EQ(at->paragraph, p) << flat;
        EXPECT_EQ(at->offset, o) << flat;
        EXPECT_EQ(at->bias, bias) << flat;
    }
    // The way back counts the first paragraph and its break, 3, and then one character, which
    // makes 4.
    EXPECT_EQ(mControl.flatOffsetOf(this->at(1, 1)), 4);
    moveCaret(0, 1);
    const auto range = mControl.Event_SelectedRange();
    // For a bare caret after one character the reported range is not empty: it starts at 2 and is
    // one long.
    EXPECT_EQ(range.Location, 2);
    EXPECT_EQ(range.Length, 1);
}

TEST_F(InputFixture, PreeditIsReplacedAndCommitted) {
    keys(QStringLiteral("x"));
    // The second preedit string takes the place of the first. Were it added instead, the text
    // would read "xkka".
    for (const QString& preedit : {QStringLiteral("k"), QStringLiteral("ka")}) {
        QInputMethodEvent e(preedit, {});
        QApplication::sendEvent(&mControl, &e);
    }
    EXPECT_EQ(texts(), QStringList{QStringLiteral("xka")});
    // The commit event has an empty preedit and carries the final text, so "ka" has to go and "か"
    // come in within the one event.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("か"));
    QApplication::sendEvent(&mControl, &commit);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("xか")});
    // No composition may be left pending after the commit, or the next input would overwrite text
    // that is already final.
    EXPECT_FALSE(mControl.incompleteText.has_value());
    key(Qt::Key_Z, Qt::ControlModifier);
    // This asks only that undo changes the committed text, not how much of the typing goes with
    // it.
    EXPECT_NE(texts(), QStringList{QStringLiteral("xか")});
}

TEST_F(InputFixture, DoCommandOwnerFirstAndUnknownSelectors) {
    setText(QStringLiteral("ab"));
    // The owner's handler is asked first. Its true ends the matter: Event_DoCommand reports
    // success and the built-in deletion does not run, so "ab" stays. Its false for the other
    // selectors leaves them to the control.
    mControl.DoCommand = [](const QString& s) { return s == QStringLiteral("deleteBackward:"); };
    EXPECT_TRUE(mControl.Event_DoCommand(QStringLiteral("deleteBackward:")));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ab")});
    EXPECT_FALSE(mControl.Event_DoCommand(QStringLiteral("noSuchThing:")));
    // An unknown selector must also leave updates running, although it did nothing.
    EXPECT_FALSE(mControl.inhibitUpdates);
    EXPECT_TRUE(mControl.Event_DoCommand(QStringLiteral("pageDown:")));
    // Paging moves the view away from the caret. With this flag set, the view would be brought
    // back to it.
    EXPECT_FALSE(mControl.scrollToCaretFlag);
    EXPECT_TRUE(mControl.Event_DoCommand(QStringLiteral("insertTab:")));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ab\t")});
}

TEST_F(InputFixture, CopyWritesThreeFormsWithLfLineEnds) {
    keys(QStringLiteral("a\tb"));
    key(Qt::Key_Return);
    keys(QStringLiteral("c"));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The paragraph break typed with Return becomes a line feed in the plain text, while the tab
    // stays as it is.
    EXPECT_EQ(data->text(), QStringLiteral("a\tb\nc"));
    EXPECT_TRUE(data->hasFormat(FormattedText::kXmlMime));
    EXPECT_TRUE(data->hasFormat(FormattedText::kRtfMime));
}

// Regression: Ctrl+A then Ctrl+C in an empty field emptied the system clipboard: a
// selection of nothing counted as something to copy. A selection that holds nothing leaves
// the clipboard as it was; one that holds a character copies it.
TEST_F(InputFixture, ASelectionOfNothingLeavesTheClipboardAsItWas) {
    // Each row's act runs after the clipboard has been filled with "kept". The last field is what
    // must be there afterwards: "kept" again if nothing was copied, or the copied text.
    struct Case {
        const char* name;
        QString text;
        std::function<void()> act;
        QString clipboard;
    };
    const QString kept = QStringLiteral("kept");
    const Case cases[] = {
        {"empty field, Ctrl+A Ctrl+C", QString(),
         [&] {
             key(Qt::Key_A, Qt::ControlModifier);
             key(Qt::Key_C, Qt::ControlModifier);
         },
         kept},
        {"empty field, Ctrl+A Ctrl+X", QString(),
         [&] {
             key(Qt::Key_A, Qt::ControlModifier);
             key(Qt::Key_X, Qt::ControlModifier);
         },
         kept},
        {"empty field, Select All and the Copy command", QString(),
         [&] {
             mControl.selectAll();
             mControl.editCopyAction();
         },
         kept},
        {"an empty paragraph selected", QStringLiteral("a\r\rb"),
         [&] {
             // The middle paragraph is empty, so both ends of the selection are the same place and
             // there is no character to copy.
             select(1, 0, 1, 0);
             key(Qt::Key_C, Qt::ControlModifier);
         },
         kept},
        {"both ends at the caret", QStringLiteral("abc"),
         [&] {
             select(0, 2, 0, 2);
             key(Qt::Key_C, Qt::ControlModifier);
         },
         kept},
        {"one character", QStringLiteral("abc"),
         [&] {
             // This row guards the other side: a check that refused too much would pass the rows
             // above and fail here.
             select(0, 1, 0, 2);
             key(Qt::Key_C, Qt::ControlModifier);
         },
         QStringLiteral("b")},
    };
    for (const Case& c : cases) {
        setText(c.text);
        QApplication::clipboard()->setText(kept);
        c.act();
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard) << c.name;
        if (!c.text.isEmpty()) {
            // The acts on rows with text only copy, so the paragraphs joined with the same
            // separator that setText was given must make up the old text.
            EXPECT_EQ(texts().join(u'\r'), c.text) << c.name;
        }
    }
}

// Bold can survive only if the paste reads a form that carries styles, since plain text would
// bring back the letters alone. The field is emptied before the paste, so the bold found
// afterwards came from the clipboard.
TEST_F(InputFixture, PastedOwnFormKeepsBoldAndUndoes) {
    setText(QStringLiteral("bold"));
    mDoc->selectAll();
    mControl.changeBoldStyle();
    mControl.editCopyAction();
    mControl.deleteAll();
    mControl.editPasteAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("bold")});
    mDoc->selectAll();
    EXPECT_TRUE(mControl.selectionBold(false));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Paste"));
    mControl.editUndoAction();
    // One undo takes back the paste and stops there, at the empty field that deleteAll left, not
    // at the first text.
    EXPECT_EQ(texts(), QStringList{QString()});
}

// Cut takes "a" and Clear takes "b", each as a step of its own under its own name, so it needs two
// undos to get "abc" back.
TEST_F(InputFixture, CutAndClearRecordTheirNames) {
    setText(QStringLiteral("abc"));
    select(0, 0, 0, 1);
    mControl.editCutAction();
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Cut"));
    select(0, 0, 0, 1);
    mControl.editClearAction();
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Clear"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("c")});
    mControl.editUndoAction();
    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("abc")});
}

TEST_F(InputFixture, PastedFileReferencesThatAreNotPlainFilesAreRefused) {
    // Created before the first paste, so that the messages about refused files are collected in
    // its asked list and can be counted.
    TestUiService ui;
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("x.txt"));
    // A named pipe with an ordinary .txt name: the name says nothing of its kind. Opening it to
    // read with nobody writing would block, so a paste that did not look at the file type first
    // would hang the test.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Sets the length to 1 GiB without writing that much data. The refusal has to come from
        // the size, before the content is read.
        ASSERT_TRUE(f.resize(1024LL * 1024 * 1024));
    }
    const QString small = dir.filePath(QStringLiteral("s.txt"));
    {
        // The inner block closes the file, which writes out its buffer, before the paste further
        // down reads it.
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hi\nthere");
    }
    for (const QString& path : {fifo, big}) {
        // Made with new and not deleted here, because the clipboard takes ownership of the data
        // given to it.
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        QApplication::clipboard()->setMimeData(data);
        mControl.editPasteAction();
        EXPECT_EQ(texts(), QStringList{QString()}) << path.toStdString();
    }
    // One message for each of the two refused files: a refusal is told to the user and is not
    // silent.
    EXPECT_EQ(ui.asked.size(), 2u);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(small)});
    QApplication::clipboard()->setMimeData(data);
    mControl.editPasteAction();
    // The small file shows that file references as such are accepted; its line feed becomes a
    // paragraph break.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("hi"), QStringLiteral("there")}));
}

TEST_F(InputFixture, DoubleAndTripleClicksSelectWordAndParagraph) {
    // Time stands still except where the test moves it on, so whether two clicks belong together
    // does not depend on how fast the machine runs.
    ManualClock clock;
    ScopedClock scoped(clock);
    mControl.resizeDisplay(400, 300);
    setText(QStringLiteral("hello world"));
    moveCaret(0, 2);
    mControl.setFocusState(true);
    mDoc->getInsertionPoint()->setCaretState(true);
    mControl.update(true, true);
    // One pixel to the right of the caret at offset 2, in the first "l" of "hello". The presses
    // that follow all use this same point, as a series of clicks needs.
    const FTInt x = mControl.caretLeft + mControl.xDisplayAlignmentOffset + 1, y = mControl.caretTop + 4;
    mControl.callMouseDown(x, y);
    mControl.callMouseUp(x, y);
    EXPECT_FALSE(mDoc->isSelected());
    clock.advance(100);
    mControl.callMouseDown(x, y);
    mControl.callMouseUp(x, y);
    EXPECT_EQ(selection(), (Sel{0, 0, 0, 5}));
    clock.advance(100);
    mControl.callMouseDown(x, y);
    mControl.callMouseUp(x, y);
    // The word was 0 to 5. The paragraph runs to 12, one more than its 11 characters, because the
    // paragraph's end is selected with it.
    EXPECT_EQ(selection(), (Sel{0, 0, 0, 12}));
    EXPECT_FALSE(mControl.inMouseDownEvent);
    // Too late for a series: the press places the caret only.
    clock.advance(5000);
    mControl.callMouseDown(x, y);
    mControl.callMouseUp(x, y);
    EXPECT_FALSE(mDoc->isSelected());
}

TEST_F(InputFixture, OwnDragMovesAndAForgedOriginIsAForeignDrop) {
    mControl.resizeDisplay(400, 300);
    setText(QStringLiteral("one two three"));
    history().clear();
    // Asked for before the selection is made, since pointAt moves the caret to find the place.
    const QPoint end = pointAt(0, 13);
    select(0, 0, 0, 4);
    auto data = mControl.handleContentDrag(0, 0, true);
    ASSERT_TRUE(data);
    // With the control itself as the source the drop is a move: "one " leaves the start and goes
    // in after "three", in one step named "Move".
    EXPECT_TRUE(mControl.callDropObject(*data, &mControl, end.x() + 2, end.y()));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("two threeone ")});
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Move"));
    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("one two three")});

    // The same data from no source of ours: a copy goes in, nothing moves.
    select(0, 0, 0, 4);
    // The data is the same object as before and only the source passed with it differs. So it is
    // the source that decides between move and copy, not anything the data says about itself.
    EXPECT_TRUE(mControl.callDropObject(*data, nullptr, end.x() + 2, end.y()));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("one two threeone ")});
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Drop"));
}

TEST_F(InputFixture, ADropOnTheOwnSelectionChangesNothing) {
    mControl.resizeDisplay(400, 300);
    setText(QStringLiteral("one two"));
    // Offset 1 lies within the selection 0 to 3 made next, so the content would be moved into
    // itself.
    const QPoint inside = pointAt(0, 1);
    select(0, 0, 0, 3);
    auto data = mControl.handleContentDrag(0, 0, true);
    mControl.callDropObject(*data, &mControl, inside.x(), inside.y());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("one two")});
    EXPECT_EQ(selection(), (Sel{0, 0, 0, 3}));
    mControl.ReadOnly = true;
    // A read-only field refuses the drop with false, even from a foreign source.
    EXPECT_FALSE(mControl.callDropObject(*data, nullptr, inside.x(), inside.y()));
}

}  // namespace

namespace {

// Adds an Edit menu of six items to the input tests, all starting disabled, so that an item found
// enabled later was enabled by the control.
class MenuFixture : public InputFixture {
protected:
    MenuBar mBar;
    void SetUp() override {
        InputFixture::SetUp();
        auto edit = std::make_shared<MenuItem>(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
        mBar.append(edit);
        for (const char* name : {"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditClear"}) {
            auto item = std::make_shared<MenuItem>(QString::fromLatin1(name), QString::fromLatin1(name));
            item->setAutoEnable(true);
            item->setEnabled(false);
            edit->append(item);
        }
    }
    // The name must be one of those added in SetUp, because the result of the lookup is used
    // without a check.
    bool enabled(const char16_t* name) { return mBar.lookup(name)->isEnabled(); }
};

TEST_F(MenuFixture, EnablesAndNamesTheEditItems) {
    // Takes the items out of automatic enabling, so the states read below come from
    // callEnableMenuItems alone.
    mControl.setEditMenuAutoEnable(mBar, false);
    EXPECT_FALSE(mBar.lookup(u"EditCut")->autoEnable());
    mControl.callEnableMenuItems(mBar);
    // With an empty history the caption is bare; once there is a step, its name is added, as in
    // "&Undo Typing" below.
    EXPECT_EQ(mBar.lookup(u"EditUndo")->caption(), QStringLiteral("&Undo"));
    EXPECT_FALSE(enabled(u"EditUndo"));
    keys(QStringLiteral("ab"));
    select(0, 0, 0, 1);
    mControl.callEnableMenuItems(mBar);
    EXPECT_EQ(mBar.lookup(u"EditUndo")->caption(), QStringLiteral("&Undo Typing"));
    EXPECT_TRUE(enabled(u"EditUndo"));
    EXPECT_TRUE(enabled(u"EditCut"));
    EXPECT_TRUE(enabled(u"EditCopy"));
    EXPECT_TRUE(enabled(u"EditClear"));
    // Switched off by hand, since they are still on from the call before. After the next call Copy
    // being on, and Cut and Clear off, shows what that call does for a read-only field.
    for (const char16_t* n : {u"EditCut", u"EditCopy", u"EditClear"}) mBar.lookup(n)->setEnabled(false);
    mControl.ReadOnly = true;
    mControl.callEnableMenuItems(mBar);
    EXPECT_FALSE(enabled(u"EditCut"));
    EXPECT_TRUE(enabled(u"EditCopy"));
    EXPECT_FALSE(enabled(u"EditClear"));
    mControl.setEditMenuAutoEnable(mBar, true);
    EXPECT_TRUE(mBar.lookup(u"EditCut")->autoEnable());
}

}  // namespace

namespace {

TEST_F(InputFixture, AutoCompleteThroughTab) {
    mControl.AutoComplete = true;
    QStringList words{QStringLiteral("SELECT"), QStringLiteral("select_all"), QStringLiteral("from"),
                      QStringLiteral("Selection")};
    mControl.setAutoCompleteOptions(words);
    // The list passed in is itself put in order, without regard to case: "from" moves ahead of the
    // three words in "sel". The binary search below relies on that order.
    EXPECT_EQ(words.front(), QStringLiteral("from"));
    // The result is the index of the first word with the prefix, here 1 just after "from", or -1
    // if there is none.
    EXPECT_EQ(FormattedText::prefixBinarySearch(words, QStringLiteral("sel")), 1);
    EXPECT_EQ(FormattedText::prefixBinarySearch(words, QStringLiteral("zz")), -1);

    keys(QStringLiteral("a.fr"));
    // With "." given as the second argument the prefix runs on across the dot; with word
    // characters alone it would be "fr".
    EXPECT_EQ(mControl.getAutoCompletePrefix(QStringLiteral("\\w"), QStringLiteral(".")), QStringLiteral("a.fr"));
    // Only "from" begins with "fr", so Tab completes it at once, with no pop-up, and one undo
    // gives the typed prefix back.
    setText(QStringLiteral("x fr"));
    history().clear();
    key(Qt::Key_Tab);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("x from")});
    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("x fr")});

    // Several options: the pop-up, Return takes the selected row in the prefix's case.
    setText(QStringLiteral("SEL"));
    key(Qt::Key_Tab);
    ASSERT_TRUE(mControl.isAutoCompleteOpen());
    EXPECT_EQ(mControl.autoCompleteWindow()->list()->count(), 3);
    // These keys are handed straight to the pop-up, not sent through the control. Two steps down
    // reach "Selection", which goes in as "SELECTION" because the typed "SEL" is in capitals.
    mControl.autoCompleteWindow()->handleKey(Qt::Key_Down, QString());
    mControl.autoCompleteWindow()->handleKey(Qt::Key_Down, QString());
    mControl.autoCompleteWindow()->handleKey(Qt::Key_Return, QString());
    EXPECT_FALSE(mControl.isAutoCompleteOpen());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("SELECTION")});

    // Nothing to complete: a tab, taken back by undo.
    setText(QStringLiteral("x "));
    history().clear();
    key(Qt::Key_Tab);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("x \t")});
    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("x ")});
}

}  // namespace

namespace {

// The first paragraph has 11 characters, so the range 6 to 12 is "world" and the paragraph's end.
// Moving the end as well would join or split paragraphs; instead two paragraphs remain, with
// "world" after "second line".
TEST_F(InputFixture, MovingAWordWithItsParagraphEndDownAndBack) {
    mControl.resizeDisplay(400, 300);
    setText(QStringLiteral("hello world\rsecond line"));
    history().clear();
    select(0, 6, 0, 12);
    mControl.handleMoveContent(at(0, 6), at(0, 12), at(1, 11));
    const QStringList moved = texts();
    // The paragraph's end stays where it was; only the word moves.
    EXPECT_EQ(moved, (QStringList{QStringLiteral("hello "), QStringLiteral("second lineworld")}));
    mControl.editUndoAction();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("hello world"), QStringLiteral("second line")}));
    mControl.editRedoAction();
    // Redo must give exactly what the first move gave, although it works on the text as undo
    // rebuilt it.
    EXPECT_EQ(texts(), moved);
}

}  // namespace

namespace {

TEST_F(InputFixture, LiveSpellCheckMarksTheWordTheCaretLeft) {
    setText(QStringLiteral("helo good"));
    const QStringList wrong{QStringLiteral("helo")};
    QStringList asked;
    // True means the word is wrong. The handler also notes each word it is asked about, so the
    // test can tell when a check was made and not only what it marked.
    mControl.SpellCheckWord = [&](const QString& w) {
        asked << w;
        return wrong.contains(w);
    };
    // Collects the text of the runs marked as misspelled. A paragraph's items are not all style
    // runs, hence the cast and its check.
    const auto marked = [&] {
        QStringList out;
        for (const auto& item : mDoc->getParagraph(0)->items)
            if (const auto* run = dynamic_cast<const FTStyleRun*>(item.get()); run && run->misspelled)
                out << run->getText(false);
        return out;
    };
    // "helo" covers 0 to 4. Two steps from 2 bring the caret to its end while checking is off, and
    // the third, with checking on, leaves the word.
    moveCaret(0, 2);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_TRUE(asked.isEmpty());  // off
    mControl.SpellCheckWhileTyping = true;
    key(Qt::Key_Right);  // 4 to 5: the caret left "helo"
    EXPECT_EQ(asked, QStringList{QStringLiteral("helo")});
    EXPECT_EQ(marked(), QStringList{QStringLiteral("helo")});
    key(Qt::Key_Right);  // 5 to 6: into "good", the place it left is no word's inside
    EXPECT_EQ(asked.size(), 1);
}

}  // namespace

namespace {

// With no start or end given, the whole text is searched, and a find sets s and e to its two ends.
// A miss returns false and empties s, so an earlier result cannot be taken for a new one. An empty
// search string finds nothing.
TEST_F(InputFixture, SearchAndReplaceAll) {
    setText(QStringLiteral("abxy"));
    std::shared_ptr<FTInsertionOffset> s, e;
    ASSERT_TRUE(mControl.search(QStringLiteral("xy"), nullptr, nullptr, s, e));
    EXPECT_EQ(std::make_pair(s->offset, e->offset), std::make_pair(FTInt(2), FTInt(4)));
    // "xy" stands at 2 to 4, so with the search ending at 3 the match would reach past the end and
    // does not count.
    EXPECT_FALSE(mControl.search(QStringLiteral("xy"), nullptr, at(0, 3), s, e));
    EXPECT_EQ(s, nullptr);
    EXPECT_FALSE(mControl.search(QString(), nullptr, nullptr, s, e));

    setText(QStringLiteral("aba\rxa"));
    history().clear();
    // The replacement contains the text searched for. Each search has to go on after the text just
    // put in; starting over from it would find "a" again without end. The four-character "aabaa"
    // pattern aside, "xa" shows the second paragraph is covered too.
    mControl.replaceAll(QStringLiteral("a"), QStringLiteral("aa"), nullptr, nullptr);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("aabaa"), QStringLiteral("xaa")}));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Replace All"));
    mControl.editUndoAction();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("aba"), QStringLiteral("xa")}));
    // An empty search string matches nowhere and must leave the text alone, not insert "z" between
    // the characters.
    mControl.replaceAll(QString(), QStringLiteral("z"), nullptr, nullptr);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("aba"), QStringLiteral("xa")}));
}

}  // namespace

// Regression: after Redo the pasted text stood selected, so the next keystroke replaced
// it all (a note was saved with its pasted text gone). Redo leaves the caret after the
// text, nothing selected, as the paste itself did.
TEST_F(InputFixture, RedoLeavesThePastedTextUnselectedWithTheCaretAfterIt) {
    setText(QStringLiteral("alpha"));
    history().clear();
    moveCaret(0, 5);
    QApplication::clipboard()->setText(QStringLiteral(" beta\ngamma"));
    mControl.editPasteAction();
    // The caret after the paste is kept as the measure for the one after redo: the second
    // paragraph, behind "gamma".
    const At afterPaste = caretAt();
    EXPECT_FALSE(mDoc->isSelected());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("alpha")});
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), afterPaste);
    // The keystroke shows the effect directly: with the text still selected, "!" would have
    // replaced it instead of following "gamma".
    keys(QStringLiteral("!"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("alpha beta"), QStringLiteral("gamma!")}));
}

// Regression: Ctrl+Home and Ctrl+End did nothing and End only scrolled. Home and End move
// the caret to the line's start and end, with Control to the text's, with Shift extending
// the selection.
TEST_F(InputFixture, HomeAndEndMoveTheCaretAsOnThisPlatform) {
    // An empty selection field means that nothing may be selected afterwards, which is not the
    // same as a selection whose ends meet.
    struct Case {
        At from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        At caret;
        std::optional<Sel> selection;
    };
    // All rows start at 3 in "second line", which is 11 long and fits on one display line, so End
    // gives (1, 11). With Control the end is (2, 5), behind "third". With Shift the place 3 stays
    // put as one end of the selection.
    const Case cases[] = {
        {{1, 3}, Qt::Key_End, Qt::NoModifier, {1, 11}, {}},
        {{1, 3}, Qt::Key_Home, Qt::NoModifier, {1, 0}, {}},
        {{1, 3}, Qt::Key_End, Qt::ControlModifier, {2, 5}, {}},
        {{1, 3}, Qt::Key_Home, Qt::ControlModifier, {0, 0}, {}},
        {{1, 3}, Qt::Key_End, Qt::ShiftModifier, {1, 11}, Sel{1, 3, 1, 11}},
        {{1, 3}, Qt::Key_Home, Qt::ShiftModifier, {1, 0}, Sel{1, 0, 1, 3}},
        {{1, 3}, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier, {2, 5}, Sel{1, 3, 2, 5}},
        {{1, 3}, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier, {0, 0}, Sel{0, 0, 1, 3}},
    };
    for (const Case& c : cases) {
        setText(QStringLiteral("first line\rsecond line\rthird"));
        moveCaret(c.from.first, c.from.second);
        key(c.key, c.modifiers);
        // Turns the key and modifiers into a readable name such as "Ctrl+End" for the failure
        // message.
        const std::string what = QKeySequence(c.key | c.modifiers.toInt()).toString().toStdString();
        EXPECT_EQ(caretAt(), c.caret) << what;
        EXPECT_EQ(mDoc->isSelected(), c.selection.has_value()) << what;
        if (c.selection) {
            EXPECT_EQ(selection(), *c.selection) << what;
        }
    }
    // A selection made with Shift+End shrinks back with Shift+Home; a plain End ends it.
    setText(QStringLiteral("first line\rsecond line"));
    moveCaret(1, 3);
    key(Qt::Key_End, Qt::ShiftModifier);
    key(Qt::Key_Home, Qt::ShiftModifier);
    // Shift+End selected 3 to 11. Shift+Home moves the caret's end to 0 while the other stays at
    // 3, so the selection turns over to 0 to 3 and does not become the whole line.
    EXPECT_EQ(selection(), (Sel{1, 0, 1, 3}));
    key(Qt::Key_End);
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), (At{1, 11}));
    // Typing after End goes at the line's end.
    keys(QStringLiteral("!"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("first line"), QStringLiteral("second line!")}));
}

// Regression: a clipboard that held HTML and no plain text (as some programs fill it)
// pasted nothing. Its text goes in as plain text.
TEST_F(InputFixture, AClipboardWithOnlyHtmlPastesItsText) {
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<p>Hello <b>world</b> &amp; all</p><p>next<img src=\"none.png\"></p>"));
    // Makes sure that the data offers HTML alone; with plain text beside it the test would pass
    // without the HTML being read.
    ASSERT_FALSE(data->hasText());
    QApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(mControl.isPasteActionAvailable());
    mControl.editPasteAction();
    // The second paragraph element starts a new paragraph, the entity becomes "&", and the image
    // leaves no character behind.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Hello world & all"), QStringLiteral("next")}));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Paste"));
}

// Regression: an RTF file pasted or dropped lost its windows-1252 characters 0x80-0x9F
// (decoded, then squeezed into Latin-1 for the RTF reader).
TEST_F(InputFixture, APastedOrDroppedRtfFileKeepsItsWindowsCharacters) {
    mControl.resizeDisplay(400, 300);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quote.rtf"));
    const QString bomPath = dir.filePath(QStringLiteral("bom.txt"));
    // The first file has raw windows-1252 bytes: 0x93 and 0x94 are the curly quotes, 0xE9 is é and
    // 0x80 the euro sign. Its literal is split after \x93 because C, a and f are hex digits and
    // would be read as part of the escape. The second file is named .txt and starts with the UTF-8
    // byte-order mark, followed by RTF with escaped quotes.
    for (const auto& [file, bytes] : {std::pair{path, QByteArray("{\\rtf1\\ansi\\ansicpg1252 \x93" "Caf\xE9\x94 \x80 5}")},
                                      std::pair{bomPath, QByteArray("\xEF\xBB\xBF{\\rtf1 \\'93x\\'94}")}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString expected = QStringLiteral("\u201cCaf\u00e9\u201d \u20ac 5");
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    QApplication::clipboard()->setMimeData(data);
    mControl.editPasteAction();
    EXPECT_EQ(texts(), QStringList{expected});

    setText(QString());
    // This one can live on the stack: the drop only gets a reference to it, while the clipboard
    // took over the data given to it above.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = pointAt(0, 0);
    EXPECT_TRUE(mControl.callDropObject(dropped, nullptr, at.x() + 2, at.y()));
    EXPECT_EQ(texts(), QStringList{expected});

    // A text file that is RTF after a byte-order mark is read as RTF.
    setText(QString());
    auto* bom = new QMimeData;
    bom->setUrls({QUrl::fromLocalFile(bomPath)});
    QApplication::clipboard()->setMimeData(bom);
    mControl.editPasteAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("\u201cx\u201d")});
}

// The rules of a drag with the button held, as one table: from a plain press the selection
// runs from the press to the pointer; after a double (triple) click it grows by whole words
// (paragraphs) and never shrinks below the one clicked; a press inside a selection made just
// before drags the content out once the pointer has moved the platform's drag distance, and
// one made later starts a new selection; Shift at a press extends the selection's far end,
// or selects from the caret.
TEST_F(InputFixture, DragSelectionRules) {
    ManualClock clock;
    ScopedClock scoped(clock);
    // The mouse calls below carry no modifiers, so Shift is known only from the key events, which
    // the tracker has to be there to see.
    KeyStateTracker::instance();  // watching Shift before the first press
    mControl.resizeDisplay(600, 300);
    setText(QStringLiteral("hello big world\rsecond line"));
    // With this set, content dragged out of the control shows up as testDragItem, which the loop
    // at the end reads.
    mControl.useTestDragItems = true;
    // Where each place is drawn, read before anything is pressed.
    std::map<At, QPoint> points;
    for (const At& a : std::vector<At>{{0, 0}, {0, 2}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 12}, {1, 3}}) {
        points[a] = pointAt(a.first, a.second);
        // Each point must lead back to the place it was made for. Otherwise a row could fail, or
        // pass, because of the geometry and not because of the drag rules.
        const auto found = mDoc->findInsertionOffset(points[a].x(), points[a].y());
        ASSERT_TRUE(found);
        ASSERT_EQ(At(found->paragraph, found->offset), a);
    }
    const auto press = [&](At a) { mControl.callMouseDown(points[a].x(), points[a].y()); };
    const auto drag = [&](At a, int dx = 0) { mControl.callMouseDrag(points[a].x() + dx, points[a].y()); };
    const auto release = [&](At a, int dx = 0) { mControl.callMouseUp(points[a].x() + dx, points[a].y()); };
    const auto click = [&](At a) {
        press(a);
        release(a);
    };
    // Shift is sent as key events around the click, not as a modifier of the mouse press, and is
    // let go afterwards so that it does not reach the next action.
    const auto shiftClick = [&](At a) {
        QTest::keyPress(&mControl, Qt::Key_Shift, Qt::ShiftModifier);
        click(a);
        QTest::keyRelease(&mControl, Qt::Key_Shift, Qt::NoModifier);
    };
    // Ends with the button still down after the second press, so that a row can go on with a drag.
    // The triple click below releases that press, adds a third and also stays down.
    const auto doubleClick = [&](At a) {
        click(a);
        clock.advance(100);
        press(a);
    };
    const auto tripleClick = [&](At a) {
        doubleClick(a);
        release(a);
        clock.advance(100);
        press(a);
    };
    // A selection of "big" made by a drag; the press found nothing selected.
    const auto dragOverBig = [&] {
        press({0, 6});
        drag({0, 9});
        release({0, 9});
    };
    // Taken from the platform, so that the rows with distance - 1 and distance lie just on either
    // side of the limit whatever its value is.
    const int distance = QApplication::startDragDistance();
    struct Case {
        const char* name;
        std::function<void()> act;
        std::optional<Sel> selection;
        bool draggedOut = false;
    };
    // In "hello big world" the words stand at 0-5, 6-9 and 10-15. A double click at 7 selects
    // "big", 6 to 9; dragged on to 12 it takes in all of "world" and ends at 15, and dragged back
    // to 2 it takes in "hello" from 0 while still ending at 9.
    const Case cases[] = {
        {"a plain drag selects from the press to the pointer", [&] { press({0, 2}); drag({0, 12}); }, Sel{0, 2, 0, 12}},
        {"the same dragged to the left", [&] { press({0, 12}); drag({0, 2}); }, Sel{0, 2, 0, 12}},
        {"back onto the press position", [&] { press({0, 2}); drag({0, 8}); drag({0, 2}); }, std::nullopt},
        {"a double click held inside its word keeps the word", [&] { doubleClick({0, 7}); drag({0, 8}); },
         Sel{0, 6, 0, 9}},
        {"a double click dragged after its word takes whole words", [&] { doubleClick({0, 7}); drag({0, 12}); },
         Sel{0, 6, 0, 15}},
        {"a double click dragged before its word takes whole words", [&] { doubleClick({0, 7}); drag({0, 2}); },
         Sel{0, 0, 0, 9}},
        {"a triple click dragged into the next paragraph takes it whole", [&] { tripleClick({0, 7}); drag({1, 3}); },
         Sel{0, 0, 1, 11}},
        {"a press in the selection moved less than the drag distance",
         [&] {
             dragOverBig();
             // A wait of 500 still counts as just after the selection was made; the row with 3000
             // is past that limit, and there the same press starts a new selection at 7.
             clock.advance(500);
             press({0, 7});
             drag({0, 7}, distance - 1);
         },
         Sel{0, 6, 0, 9}},
        {"a press in the selection moved the drag distance drags it out",
         [&] {
             dragOverBig();
             clock.advance(500);
             press({0, 7});
             drag({0, 7}, distance);
         },
         Sel{0, 6, 0, 9}, true},
        {"a press in the selection long after it starts a new one",
         [&] {
             dragOverBig();
             clock.advance(3000);
             press({0, 7});
             drag({0, 12});
         },
         Sel{0, 7, 0, 12}},
        {"Shift-click after the caret", [&] { click({0, 2}); shiftClick({0, 12}); }, Sel{0, 2, 0, 12}},
        {"Shift-click before the caret", [&] { click({0, 12}); shiftClick({0, 2}); }, Sel{0, 2, 0, 12}},
        {"Shift-click moves the end the caret is at",
         [&] {
             press({0, 2});
             drag({0, 8});
             release({0, 8});
             shiftClick({0, 12});
         },
         Sel{0, 2, 0, 12}},
        {"Shift-click then a drag moves the clicked end",
         [&] {
             // The first click makes 8 the fixed end, and Shift-click at 2 selects 2 to 8. The
             // next press with Shift moves the free end to 0 and the drag takes it to 5. Shift is
             // let go before the drag, so the fixed end must be remembered from the press.
             click({0, 8});
             shiftClick({0, 2});
             clock.advance(3000);
             QTest::keyPress(&mControl, Qt::Key_Shift, Qt::ShiftModifier);
             press({0, 0});
             QTest::keyRelease(&mControl, Qt::Key_Shift, Qt::NoModifier);
             drag({0, 5});
         },
         Sel{0, 5, 0, 8}},
        {"Shift-click on the caret", [&] { click({0, 5}); shiftClick({0, 5}); }, Sel{0, 5, 0, 5}},
    };
    for (const Case& c : cases) {
        // The long wait cuts each row off from the clicks of the one before, and the lines after
        // it clear the selection, the caret and the drag item that row may have left.
        clock.advance(5000);
        mDoc->setSelectionRange();
        moveCaret(0, 0);
        mControl.testDragItem.reset();
        c.act();
        // Many rows end with the button down. This release finishes them all, and as the results
        // are read after it, it must not change the selection.
        mControl.callMouseUp(0, 0);
        if (c.selection) {
            // Shift-click on the caret counts as selected even though both ends are at 5, so this
            // is checked apart from the range.
            EXPECT_TRUE(mDoc->isSelected()) << c.name;
            if (mDoc->isSelected()) {
                EXPECT_EQ(selection(), *c.selection) << c.name;
            }
        } else {
            EXPECT_FALSE(mDoc->isSelected()) << c.name;
        }
        EXPECT_EQ(mControl.testDragItem != nullptr, c.draggedOut) << c.name;
    }
}
