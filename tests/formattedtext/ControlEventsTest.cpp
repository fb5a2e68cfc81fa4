// The control's life and owner events (defaults, the owner's document, closing, which
// events the owner implements, the edit field), the recorded editing calls, pictures under
// the mouse (resize by a handle, pointer shapes, dragging a picture), following the
// pointer while dragging, file drops, moves across paragraphs, the Edit menu through a
// command router and the contextual menu.

#include "FTTestSupport.h"
#include "formattedtext/FTAutoCompleteWindow.h"
#include "formattedtext/FTCustom.h"
#include "formattedtext/FTEditField.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTScrollbar.h"
#include "platform/Clock.h"
#include "tests/support/TestUiService.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Shared start of the editing tests: a control in mode 1 with pictures allowed, a 500 x 300
// display and an empty undo history. Tests that name or count undo steps clear the history again
// after filling in their text, so that the steps they see are their own.
class Events : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        mControl.Mode = 1;
        mControl.AllowPictures = true;
        mControl.resizeDisplay(500, 300);
        mControl.getUndoManager()->clear();
    }
    FTUndoManager& history() { return *mControl.getUndoManager(); }
    // Where the picture was last drawn, in display coordinates.
    QPoint pictureCorner(const std::shared_ptr<FTPicture>& picture) {
        // Drawn first, because the coordinates read below are those of the last drawing.
        mControl.update(true, true);
        std::shared_ptr<FTPage> page;
        FTInt px = 0, py = 0;
        // The place comes back relative to a page, so it has to be converted before it can serve
        // as a mouse position. EXPECT is used since an ASSERT cannot stand in a function that
        // returns a value.
        EXPECT_TRUE(mControl.findPictureCoordinates(picture, page, px, py));
        FTInt dx = 0, dy = 0;
        mControl.convertPageToDisplayCoordinates(page ? page->getAbsolutePage() : 0, px, py, dx, dy);
        return QPoint(int(dx), int(dy));
    }
    // "ab", a 100 x 50 picture, "cd" in one paragraph; the picture.
    std::shared_ptr<FTPicture> textWithPicture() {
        // A picture takes one position, like a character: a and b end at offsets 1 and 2, the
        // picture at 3, c and d at 4 and 5.
        setText(QStringLiteral("ab"));
        mControl.insertPicture(solidImage(100, 50));
        mDoc->insertString(QStringLiteral("cd"));
        mDoc->compose();
        // Building the text must not count as a step in the tests that follow.
        history().clear();
        // The lookup takes the offset just after the picture, hence 3 and not 2.
        return mDoc->getPictureAtOffset(*at(0, 3));
    }
    void click(QPoint p) {
        mControl.callMouseDown(p.x(), p.y());
        mControl.callMouseUp(p.x(), p.y());
    }
    // A point inside the line at the place (p, o).
    QPoint pointAt(FTInt p, FTInt o) {
        // The place is measured by putting the caret there and drawing it, so focus and caret
        // state must be on before update. The caret stays at (p, o) with the focus set; a test
        // that needs either of them otherwise has to change it after this call.
        mDoc->setSelectionRange();
        moveCaret(p, o);
        mControl.setFocusState(true);
        mDoc->getInsertionPoint()->setCaretState(true);
        mControl.update(true, true);
        // caretTop is the upper edge of the caret; 4 pixels further down falls inside the line.
        return QPoint(int(mControl.caretLeft + mControl.xDisplayAlignmentOffset), int(mControl.caretTop + 4));
    }
};

// ---- life and owner events ------------------------------------------------------------------

TEST(ControlLife, DefaultsOfANewControl) {
    FormattedText c;
    EXPECT_EQ(c.Mode, 0);
    EXPECT_FALSE(c.AllowPictures);
    EXPECT_EQ(c.UndoLimit, 128);
    EXPECT_DOUBLE_EQ(c.DefaultTabStop(), 0.5);
    EXPECT_EQ(c.InvisiblesColor, Color(0x52, 0x6A, 0xFF));
    EXPECT_EQ(c.BackgroundColor, Color(0xA0, 0xAD, 0xCD));
    EXPECT_EQ(c.MarginGuideColor, Color(0xCA, 0xCA, 0xCA));
    EXPECT_TRUE(c.DragAndDrop);
    EXPECT_FALSE(c.isOpen());
}

TEST(ControlLife, TheOwnersDocumentIsTakenAndEmptiedAtOpen) {
    FormattedText c;
    std::shared_ptr<FTDocument> owned;
    // Hands over a document that already holds two paragraphs, split at the \r, so that the
    // emptying has something to remove. The pointer is kept to check below that the control uses
    // this very document and not a copy.
    c.NewDocument = [&] {
        owned = FTDocument::create(&c, c.BackgroundColor);
        owned->insertString(QStringLiteral("left over\rtext"));
        return owned;
    };
    QStringList atOpen;
    // Reads the paragraphs while the event runs, which shows that the emptying comes before Open
    // is raised and not after it.
    c.Open = [&] {
        for (const auto& p : c.getDoc()->paragraphs) atOpen << p->getText(false);
    };
    c.open();
    EXPECT_EQ(c.getDoc(), owned);
    // One empty paragraph, not an empty list: an emptied document still has a paragraph to hold
    // the caret.
    EXPECT_EQ(atOpen, QStringList{QString()});
    // Neither the owner's insertion nor the emptying may be left as something the user could undo.
    EXPECT_FALSE(c.getUndoManager()->isUndoable());
}

TEST(ControlLife, ClosingReleasesTheDocumentAndRaisesCloseOnce) {
    int closed = 0;
    {
        // The inner scope makes the destructor run before the count is read again. Event_Close is
        // called twice and the destructor follows, yet the count stays at 1.
        FormattedText c;
        c.Close = [&] { ++closed; };
        c.open();
        c.Event_Close();
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(c.getDoc());
        EXPECT_FALSE(c.getUndoManager());
        EXPECT_FALSE(c.insertionPointTimer);
        EXPECT_FALSE(c.updateTimer);
        c.Event_Close();  // a closed control: nothing
    }
    EXPECT_EQ(closed, 1);
    {
        // Never opened and never closed by hand, so the one further call can come only from the
        // destructor.
        FormattedText c;
        c.Close = [&] { ++closed; };
    }
    EXPECT_EQ(closed, 2) << "the destructor closes a control that was not closed";
}

TEST(ControlLife, WhichEventsTheOwnerImplements) {
    FormattedText c;
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    // Each row assigns one handler under the name that is asked for. The lower-case "newdocument"
    // stands for the NewDocument member, so the lookup has to ignore case.
    const Case cases[] = {
        {"TextChanged", [&] { c.TextChanged = [](FormattedText&) {}; }},
        {"newdocument", [&] { c.NewDocument = [] { return nullptr; }; }},
        {"DragEnter", [&] { c.DragEnter = [](const QMimeData&, Qt::DropAction) { return true; }; }},
        {"DragExit", [&] { c.DragExit = [] {}; }},
        {"DropFolderItem", [&] { c.DropFolderItem = [](const QString&, const std::shared_ptr<FTInsertionOffset>&) {}; }},
        {"XmlObjectCreateFromAttributeList",
         [&] { c.XmlObjectCreateFromAttributeList = [](const QXmlStreamAttributes&) { return nullptr; }; }},
    };
    for (const Case& row : cases) {
        const QString name = QString::fromLatin1(row.name);
        // Handlers from earlier rows are still set at this point, so a false here also shows that
        // one event's handler is not reported under another's name.
        EXPECT_FALSE(c.IsEventImplemented(name)) << row.name;
        row.set();
        EXPECT_TRUE(c.IsEventImplemented(name)) << row.name;
    }
    // Unknown and null names are answered with false.
    EXPECT_FALSE(c.IsEventImplemented(QStringLiteral("NoSuchEvent")));
    EXPECT_FALSE(c.IsEventImplemented(QString()));
}

TEST(ControlLife, AnEditFieldOpensInEditViewWithoutAHorizontalBar) {
    FTEditField field;
    FTScrollbar horizontal(Qt::Horizontal), vertical(Qt::Vertical);
    int asked = 0;
    // The comma expression counts the call and still returns the bar. The count must stay 0: an
    // edit field does not even ask its owner for a horizontal bar.
    field.GetHorizontalScrollbar = [&] { return ++asked, &horizontal; };
    field.GetVerticalScrollbar = [&] { return &vertical; };
    // Set against the field's own rule, so that the false read after open() proves that opening
    // turns it off.
    field.ShowPilcrows = true;
    bool opened = false;
    field.Open = [&] { opened = true; };
    field.open();
    EXPECT_TRUE(opened);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(field.hScrollbar);
    EXPECT_EQ(field.vScrollbar.data(), &vertical);
    EXPECT_TRUE(field.isEditViewMode());
    EXPECT_FALSE(field.ShowPilcrows);
    EXPECT_DOUBLE_EQ(field.getDoc()->getLeftMargin(), 0.06);
}

// ---- recorded editing calls -----------------------------------------------------------------

TEST_F(Events, APictureWithUndoIsOnePasteStep) {
    setText(QStringLiteral("ab"));
    history().clear();
    int changed = 0;
    // The one insertion raises TextChanged twice but leaves a single step in the history. A
    // handler must therefore not take the number of calls for the number of edits.
    mControl.TextChanged = [&](FormattedText&) { ++changed; };
    mControl.insertPictureWithUndo(solidImage(20, 10));
    EXPECT_EQ(mDoc->getParagraph(0)->getLength(), 3);
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Paste"));
    EXPECT_EQ(changed, 2);
    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ab")});
    // Set after the undo, when the paragraph is back at length 2. The second insertion has to
    // leave that length alone.
    mControl.ReadOnly = true;
    mControl.insertPictureWithUndo(solidImage(20, 10));
    EXPECT_EQ(mDoc->getParagraph(0)->getLength(), 2);
}

TEST_F(Events, APageBreakReplacesTheSelectionAndUndoesWhole) {
    setText(QStringLiteral("abcdef"));
    history().clear();
    // Offsets 2 to 4 of "abcdef" cover "cd".
    mControl.selectSegment(0, 2, 0, 4);
    EXPECT_EQ(selection(), (Sel{0, 2, 0, 4}));
    mControl.insertPageBreak();
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Page Break"));
    // The paragraphs are joined first, since the break may spread the remaining text over more
    // than one of them.
    EXPECT_FALSE(texts().join(QString()).contains(QStringLiteral("cd")));
    // A single undo has to bring back the deleted selection as well as take out the break.
    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("abcdef")});
}

// The smallest subclass that FTCustom::create can build: it inherits the constructors and adds
// nothing.
class Knob : public FTCustom {
public:
    using FTCustom::FTCustom;
};

TEST_F(Events, ACustomObjectIsRecordedUnderItsCallersName) {
    setText(QStringLiteral("xy"));
    history().clear();
    // Selects "y", which the object then replaces. The length stays 2, for x and the object, and
    // the object is found at offset 2, just after itself.
    mControl.selectSegment(0, 1, 0, 2);
    auto knob = FTCustom::create<Knob>(&mControl, 20, 10, true);
    mControl.insertCustomObject(knob, QStringLiteral("Insert Knob"));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Insert Knob"));
    EXPECT_EQ(mDoc->getParagraph(0)->getLength(), 2);
    EXPECT_EQ(mDoc->getPictureAtOffset(*at(0, 2)), knob);
    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("xy")});
    mControl.insertObject(nullptr);  // nothing
    EXPECT_EQ(texts(), QStringList{QStringLiteral("xy")});
}

TEST_F(Events, DeleteAllAndEmptyingTheDocumentClearTheTypingStyle) {
    setText(QStringLiteral("one "));
    moveCaret(0, 4);
    // With no selection there is no text to restyle, so the bold is kept as a binding for what is
    // typed next. That binding must not survive the text it was set in.
    mControl.changeBoldStyle();
    ASSERT_TRUE(mControl.getCurrentStyleBinding());
    mControl.deleteAll();
    EXPECT_FALSE(mControl.getCurrentStyleBinding());

    setText(QStringLiteral("two"));
    moveCaret(0, 3);
    mControl.changeItalicStyle();
    ASSERT_TRUE(mControl.getCurrentStyleBinding());
    // The second way to an empty document goes through the keyboard: select all and press Delete.
    // It must drop the pending style just as deleteAll does.
    mControl.selectAll();
    QTest::keyClick(&mControl, Qt::Key_Delete);
    EXPECT_EQ(texts(), QStringList{QString()});
    EXPECT_FALSE(mControl.getCurrentStyleBinding());
}

// ---- pictures under the mouse ---------------------------------------------------------------

TEST_F(Events, AHandleResizesThePictureAsOneUndoStep) {
    // Time moves only when the test advances it, so the gaps between presses are the same on a
    // slow and on a fast machine.
    ManualClock clock;
    ScopedClock scoped(clock);
    const auto picture = textWithPicture();
    ASSERT_TRUE(picture);
    mControl.setFocusState(true);
    const QPoint corner = pictureCorner(picture);
    click(corner + QPoint(40, 20));  // the body: resize mode
    EXPECT_TRUE(mDoc->isInResizeMode());
    EXPECT_EQ(mDoc->getResizePicture(), picture);
    // Counted from here on, so that the click that entered resize mode is left out.
    int changed = 0;
    mControl.TextChanged = [&](FormattedText&) { ++changed; };

    // A press on the corner handle released where it was: no step, handles drawn again.
    clock.advance(2000);
    // The picture is 100 x 50, so (97, 47) lies 3 pixels inside its lower right corner, on the
    // handle numbered 8.
    const QPoint handle = corner + QPoint(97, 47);
    mControl.callMouseDown(handle.x(), handle.y());
    EXPECT_EQ(mDoc->getResizeHandle(), 8);
    EXPECT_EQ(mControl.cursor().shape(), Qt::SizeFDiagCursor);
    mControl.callMouseUp(handle.x(), handle.y());
    // TextChanged is raised once although nothing was resized, so the event alone does not mean
    // that there is a step to undo.
    EXPECT_FALSE(history().isUndoable());
    EXPECT_EQ(changed, 1);

    clock.advance(2000);
    mControl.callMouseDown(handle.x(), handle.y());
    // Two drag moves, then the release: the size may change at each move, but the history must end
    // up with a single step.
    mControl.callMouseDrag(handle.x() + 20, handle.y() + 5);
    mControl.callMouseDrag(handle.x() + 40, handle.y() + 10);
    EXPECT_EQ(mControl.cursor().shape(), Qt::SizeFDiagCursor) << "the handle's pointer stays while dragging";
    mControl.callMouseUp(handle.x() + 40, handle.y() + 10);
    const FTInt width = FTUtilities::toInt(picture->getWidth(1.0, 0.0));
    EXPECT_GT(width, 100);
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Image Resize"));
    EXPECT_EQ(history().undoStack.size(), 1u);
    mControl.editUndoAction();
    // Looked up anew in the document instead of using the old pointer, since undo need not put the
    // same object back.
    const auto restored = mDoc->getPictureAtOffset(*at(0, 3));
    ASSERT_TRUE(restored);
    EXPECT_EQ(FTUtilities::toInt(restored->getWidth(1.0, 0.0)), 100);
    EXPECT_EQ(FTUtilities::toInt(restored->getHeight(1.0)), 50);
}

TEST_F(Events, AReadOnlyControlNeverTargetsAPicture) {
    const auto picture = textWithPicture();
    mControl.ReadOnly = true;
    // The same spot as in the resize test, where this click does start resize mode, so ReadOnly
    // alone makes the difference.
    click(pictureCorner(picture) + QPoint(40, 20));
    EXPECT_FALSE(mDoc->isInResizeMode());
    EXPECT_FALSE(mControl.targetResizePicture);
}

TEST_F(Events, ThePointerFollowsWhatIsUnderIt) {
    setText(QStringLiteral("plain link"));
    // Offsets 6 to 10 are the word "link". The points measured below lie at offset 2, in the plain
    // text, and at offset 8, in the middle of the link.
    mControl.selectSegment(0, 6, 0, 10);
    mControl.changeHyperLink(QStringLiteral("https://example.org"), false);
    mDoc->compose();
    const QPoint text = pointAt(0, 2), link = pointAt(0, 8);
    // Has to follow the measuring, because pointAt gives the control the focus.
    mControl.setFocusState(false);
    // A shape that none of the rules tested here would choose, so finding it again means that
    // setMousePointer left the pointer alone.
    mControl.setCursor(Qt::WaitCursor);
    mControl.setMousePointer(text.x(), text.y());
    EXPECT_EQ(mControl.cursor().shape(), Qt::WaitCursor) << "without the focus the pointer stays";
    mControl.setFocusState(true);
    mControl.setMousePointer(text.x(), text.y());
    EXPECT_EQ(mControl.cursor().shape(), Qt::IBeamCursor);
    mControl.setMousePointer(link.x(), link.y());
    EXPECT_EQ(mControl.cursor().shape(), Qt::PointingHandCursor);
    FTScrollbar bar(Qt::Vertical);
    // Has to be set before open(), which is where the control asks its owner for the bar.
    mControl.GetVerticalScrollbar = [&] { return &bar; };
    mControl.open();
    mControl.show();
    // Given again after opening and showing, since without the focus setMousePointer would change
    // nothing and the check would say nothing about the bar.
    mControl.setFocusState(true);
    // Three pixels from the right edge, where the vertical bar is.
    mControl.setMousePointer(mControl.width() - 3, 10);
    EXPECT_EQ(mControl.cursor().shape(), Qt::ArrowCursor) << "the standard pointer over the bar";
}

TEST_F(Events, APictureDraggedByItsBodyMovesWithUndo) {
    ManualClock clock;
    ScopedClock scoped(clock);
    const auto picture = textWithPicture();
    // The drag's data is then kept in testDragItem, where the test can look at it and drop it by
    // hand.
    mControl.useTestDragItems = true;
    const QPoint body = pictureCorner(picture) + QPoint(30, 20);
    // The press puts the picture into resize mode; a drag step within 250 ms of it is
    // too early to drag it.
    mControl.callMouseDown(body.x(), body.y());
    ASSERT_TRUE(mDoc->isInResizeMode());
    // 100 ms after the press, still under the limit of 250.
    clock.advance(100);
    mControl.callMouseDrag(body.x() + 10, body.y());
    EXPECT_FALSE(mControl.testDragItem);
    // Now 100 + 300 = 400 ms after the same press, so this move may start the drag.
    clock.advance(300);
    mControl.callMouseDrag(body.x() + 30, body.y());
    ASSERT_TRUE(mControl.testDragItem);
    EXPECT_TRUE(mControl.testDragItem->hasImage());
    EXPECT_TRUE(mControl.testDragItem->hasFormat(FormattedText::kXmlMime));
    mControl.callMouseUp(body.x() + 30, body.y());
    // Taken over from the control, as the drop further down still needs the data.
    const auto data = std::move(mControl.testDragItem);
    // Dropped right before itself: nothing moves.
    mControl.handleMovePicture(at(0, 3), at(0, 2));
    // Offset 3 is the picture's own end, so this drop leaves it in place as well.
    mControl.handleMovePicture(at(0, 3), at(0, 3));
    EXPECT_EQ(mDoc->getPictureAtOffset(*at(0, 3)), picture);
    EXPECT_FALSE(history().isUndoable());
    // Dropped at the paragraph's end (the caret is drawn, and measured, outside resize mode).
    mDoc->deselectResizePictures();
    const QPoint end = pointAt(0, 5);
    // Tells the drop which picture is on the move, by the offset just after it, the same
    // convention as getPictureAtOffset.
    mControl.draggedPictureEnd = at(0, 3);
    // The control is passed as the source of its own drop, which is recorded as "Move"; the file
    // drop test passes null and gets "Drop". The point is 2 pixels right of the caret at offset 5,
    // the end of the paragraph.
    EXPECT_TRUE(mControl.callDropObject(*data, &mControl, end.x() + 2, end.y()));
    EXPECT_EQ(mDoc->getParagraph(0)->getText(false), QStringLiteral("abcd "));  // the picture reads as a blank
    // Taking the picture out shifts c and d to offsets 3 and 4, so after the drop it ends at 5
    // again, now behind them.
    EXPECT_TRUE(mDoc->getPictureAtOffset(*at(0, 5)));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Move"));
    mControl.editUndoAction();
    EXPECT_TRUE(mDoc->getPictureAtOffset(*at(0, 3)));

    // Without DragAndDrop the body drag does nothing.
    mControl.DragAndDrop = false;
    clock.advance(5000);
    // Measured again, since the move and its undo have drawn the picture in other places.
    const QPoint again = pictureCorner(mDoc->getPictureAtOffset(*at(0, 3))) + QPoint(30, 20);
    click(again);
    clock.advance(5000);
    mControl.callMouseDown(again.x(), again.y());
    // Well over the 250 ms, so the waiting time cannot be what stops the drag here.
    clock.advance(400);
    mControl.callMouseDrag(again.x() + 30, again.y());
    EXPECT_FALSE(mControl.testDragItem);
    mControl.callMouseUp(again.x() + 30, again.y());
}

// ---- drag selection, drops and moves --------------------------------------------------------

TEST_F(Events, DraggingBelowTheViewScrollsIt) {
    FTScrollbar bar(Qt::Vertical);
    // Set before open(), so that the control has a bar when the view is scrolled.
    mControl.GetVerticalScrollbar = [&] { return &bar; };
    mControl.open();
    QStringList lines;
    // 80 lines are far more than a display 300 pixels high can show, so there is room to scroll.
    for (int i = 0; i < 80; ++i) lines << QStringLiteral("line %1").arg(i);
    mDoc->insertString(lines.join(QLatin1Char('\r')));
    mDoc->setInsertionPoint(0, 0, true);
    mControl.updateFull();
    const QPoint start = pointAt(0, 1);
    mControl.callMouseDown(start.x(), start.y());
    // The pointer goes 40 pixels below the lower edge, which is what makes the view follow.
    mControl.callMouseDrag(start.x(), int(mControl.getDisplayHeight()) + 40);
    // Positions count downwards from 0: the further the view is scrolled, the more negative the
    // value.
    EXPECT_LT(mControl.yDisplayPosition, 0) << "the view followed the pointer down";
    EXPECT_TRUE(mDoc->isSelected());
    mControl.callMouseUp(start.x(), int(mControl.getDisplayHeight()) + 40);
}

TEST_F(Events, MovingContentAcrossParagraphs) {
    // The source is start paragraph, start offset, end paragraph, end offset. The drop place is
    // given as it was before the move, so the control has to allow for the paragraphs that the
    // removal joins.
    struct Case {
        Sel source;
        At drop;
        QStringList after;
    };
    // In the first row the source is "bb", a break and "cc". Without it the text is "aac", "fff",
    // "hhh". The drop place (2, 1) lies after the first f, which by then is in paragraph 1, so
    // that paragraph becomes "fbb" and "ccff".
    const Case cases[] = {
        // Down: a range spanning a paragraph break, dropped into a later paragraph.
        {{0, 2, 1, 2}, {2, 1}, {"aac", "fbb", "ccff", "hhh"}},
        // Down: a range ending in the next paragraph, dropped into the last one.
        {{1, 1, 2, 1}, {3, 2}, {"aabb", "cff", "hhcc", "fh"}},
        // Down within one paragraph, dropped two paragraphs further.
        {{0, 0, 0, 2}, {2, 3}, {"bb", "ccc", "fffaa", "hhh"}},
        // Up: from the last paragraph to the first.
        {{3, 0, 3, 2}, {0, 1}, {"ahhabb", "ccc", "fff", "h"}},
    };
    for (const Case& row : cases) {
        // Filled in afresh for each row, so a row that fails does not spoil the next one.
        setText(QStringLiteral("aabb\rccc\rfff\rhhh"));
        history().clear();
        mControl.handleMoveContent(at(row.source[0], row.source[1]), at(row.source[2], row.source[3]),
                                  at(row.drop.first, row.drop.second));
        EXPECT_EQ(texts(), row.after) << row.after.join(QLatin1Char('|')).toStdString();
        // One undo must reverse both the removal and the insertion.
        mControl.editUndoAction();
        EXPECT_EQ(texts(), (QStringList{"aabb", "ccc", "fff", "hhh"})) << row.after.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(Events, DroppedFilesGoInOrToTheOwner) {
    // Collects what the control would ask the user; the list must still be empty at the end.
    TestUiService ui;
    QTemporaryDir dir;
    // Returns the path of the new file. The QFile closes as the lambda ends, so the bytes are
    // written out before the control reads them.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString text = write("note.txt", "hello");
    const QString archive = write("pack.zip", "PK\x03\x04");
    setText(QStringLiteral("ab"));
    history().clear();
    QStringList owner;
    // Notes the file name and the offset that was handed over, and inserts nothing.
    mControl.DropFolderItem = [&](const QString& path, const std::shared_ptr<FTInsertionOffset>& p) {
        owner << QStringLiteral("%1@%2").arg(QFileInfo(path).fileName()).arg(p->offset);
    };
    const QPoint end = pointAt(0, 2);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(archive)});
    EXPECT_TRUE(mControl.callDropObject(data, nullptr, end.x() + 2, end.y()));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("abhello")});
    // The offset is 2, the place of the drop, although "hello" went in at the same place.
    EXPECT_EQ(owner, QStringList{QStringLiteral("pack.zip@2")});
    // One step per dropped item.
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Drop"));
    // Two undos for two files: the step for the archive is there even though the owner's handler
    // changed no text.
    mControl.editUndoAction();
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Drop"));
    mControl.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ab")});
    EXPECT_TRUE(ui.asked.empty());
}

TEST_F(Events, DragEnterAndExitReachTheOwner) {
    QStringList seen;
    mControl.DragEnter = [&](const QMimeData& data, Qt::DropAction) {
        // The text is noted as well, to show that the handler gets the data of this very drag. Its
        // true is what lets the event be accepted.
        seen << QStringLiteral("enter ") + data.text();
        return true;
    };
    mControl.DragExit = [&] { seen << QStringLiteral("exit"); };
    QMimeData data;
    data.setText(QStringLiteral("x"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&mControl, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&mControl, &leave);
    EXPECT_EQ(seen, (QStringList{"enter x", "exit"}));
}

// ---- menus ------------------------------------------------------------------------------------

TEST_F(Events, TheEditMenuFollowsTheFocusedControlThroughTheRouter) {
    CommandRouter router;
    MenuBar bar;
    auto edit = std::make_shared<MenuItem>(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    bar.append(edit);
    // The names double as captions here, so the "&Undo" found later must have been written by the
    // enabling pass.
    for (const char* name : {"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        edit->append(std::make_shared<MenuItem>(QString::fromLatin1(name), QString::fromLatin1(name)));
    mControl.addEditMenuHandlers(router);
    QWidget window;
    // Both contexts name the same window; they differ only in the list of focused controls, which
    // is empty in the second.
    const CommandRouter::Context focused{&window, {&mControl}}, elsewhere{&window, {}};
    const auto enabled = [&](const char16_t* name) { return bar.lookup(name)->isEnabled(); };
    // The clipboard is shared by the whole process, so text left by another test could otherwise
    // enable Paste.
    QApplication::clipboard()->clear();

    setText(QStringLiteral("copy me"));
    history().clear();
    moveCaret(0, 0);
    // With a bare caret and an empty history, Copy, Cut and Undo have nothing to work on, while
    // Select All has.
    router.runEnablingPass(bar, focused);
    EXPECT_FALSE(enabled(u"EditCopy"));
    EXPECT_FALSE(enabled(u"EditCut"));
    EXPECT_FALSE(enabled(u"EditUndo"));
    EXPECT_TRUE(enabled(u"EditSelectAll"));
    EXPECT_EQ(bar.lookup(u"EditUndo")->caption(), QStringLiteral("&Undo"));

    EXPECT_EQ(router.dispatch(*bar.lookup(u"EditSelectAll"), focused), true);
    // The items are brought up to date by a pass, so one has to run after each change before their
    // state is read.
    router.runEnablingPass(bar, focused);
    EXPECT_TRUE(enabled(u"EditCopy"));
    EXPECT_TRUE(enabled(u"EditCut"));
    EXPECT_TRUE(enabled(u"EditClear"));
    EXPECT_EQ(router.dispatch(*bar.lookup(u"EditCopy"), focused), true);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copy me"));
    EXPECT_EQ(router.dispatch(*bar.lookup(u"EditCut"), focused), true);
    EXPECT_EQ(texts(), QStringList{QString()});
    router.runEnablingPass(bar, focused);
    EXPECT_TRUE(enabled(u"EditUndo"));
    // The caption carries the name of the step that would be undone.
    EXPECT_EQ(bar.lookup(u"EditUndo")->caption(), QStringLiteral("&Undo Cut"));
    EXPECT_TRUE(enabled(u"EditPaste"));
    EXPECT_EQ(router.dispatch(*bar.lookup(u"EditUndo"), focused), true);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("copy me")});

    // Another control has the focus: the items are not the control's.
    router.runEnablingPass(bar, elsewhere);
    EXPECT_FALSE(enabled(u"EditCopy"));
    // No value means that nothing took the command, which is different from a handler answering
    // false.
    EXPECT_EQ(router.dispatch(*bar.lookup(u"EditCopy"), elsewhere), std::nullopt);
}

TEST_F(Events, TheContextualMenuKeepsTheCaretAndReachesTheOwner) {
    TestUiService ui;
    setText(QStringLiteral("hello world"));
    const QPoint far = pointAt(0, 9);
    // Moves the caret away again, because pointAt left it at offset 9, where the right click will
    // land.
    moveCaret(0, 1);
    QStringList seen;
    // This handler and the one for the action both note the caret's offset. A 1 in both shows that
    // the click at offset 9 had not moved the caret when the menu was built, nor when the chosen
    // item was handled.
    mControl.ConstructContextualMenu = [&](MenuItem* base, FTInt x, FTInt y) {
        seen << QStringLiteral("build %1").arg(mDoc->getInsertionOffset()->offset);
        base->append(std::make_shared<MenuItem>(QStringLiteral("Shout"), QStringLiteral("Shout")));
        return x >= 0 && y >= 0;
    };
    mControl.ContextualMenuAction = [&](MenuItem* item) {
        seen << item->name() + QStringLiteral(" at %1").arg(mDoc->getInsertionOffset()->offset);
        return true;
    };
    // Queued before the event is sent, since sendEvent returns only after the menu has been
    // answered.
    ui.popupAnswers.push_back(QStringLiteral("Shout"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, far + QPoint(1, 1), mControl.mapToGlobal(far));
    QApplication::sendEvent(&mControl, &event);
    EXPECT_EQ(seen, (QStringList{"build 1", "Shout at 1"}));
    EXPECT_EQ(caretAt(), (At{0, 1}));
    EXPECT_FALSE(mControl.inMouseDownEvent);

    // Without an owner handler no menu shows.
    mControl.ConstructContextualMenu = nullptr;
    // Emptied so that the check below speaks only of the second event.
    ui.asked.clear();
    QApplication::sendEvent(&mControl, &event);
    EXPECT_TRUE(ui.asked.empty());
}

// ---- auto-complete pop-up -------------------------------------------------------------------

// Regression: with the keyboard still at the field, Escape left the pop-up open; focus
// leaving the field kept it open; and a later drawing (an undo) showed it again. Each
// of these closes it now, and only Tab opens it again.
TEST_F(Events, TheCompletionPopUpClosesAndStaysClosed) {
    mControl.AutoComplete = true;
    // All three begin with "se", the part of a word that the tests leave before the caret.
    QStringList words{QStringLiteral("select"), QStringLiteral("selection"), QStringLiteral("set")};
    mControl.setAutoCompleteOptions(words);
    mControl.show();
    setText(QStringLiteral("x se"));
    QLineEdit elsewhere;
    elsewhere.show();
    // Opens the pop-up from a known state and tells whether it is really on screen. The caret goes
    // to offset 4, the end of "x se", before Tab is pressed. The window is tested for null before
    // it is asked whether it is visible.
    const auto open = [&] {
        moveCaret(0, 4);
        mControl.setFocus();
        mControl.setFocusState(true);
        QTest::keyClick(&mControl, Qt::Key_Tab);
        mControl.update(true, true);
        return mControl.isAutoCompleteOpen() && mControl.autoCompleteWindow() && mControl.autoCompleteWindow()->isVisible();
    };
    struct Case {
        const char* how;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Escape at the field", [&] { QTest::keyClick(&mControl, Qt::Key_Escape); }},
        {"Escape at the list", [&] { QTest::keyClick(mControl.autoCompleteWindow()->list(), Qt::Key_Escape); }},
        {"a click in the text", [&] { QTest::mouseClick(&mControl, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150)); }},
        // A press on a widget that takes no focus: the keyboard stays where it was.
        {"a click elsewhere", [&] {
             QWidget plain;
             plain.setFocusPolicy(Qt::NoFocus);
             plain.show();
             QTest::mouseClick(&plain, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
         }},
        {"the focus leaving", [&] {
             elsewhere.setFocus();
             // Sent by hand, because setFocus delivers no event while the window is not the active
             // one, as can happen in a test run.
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(&mControl, &out);
         }},
        {"the caret leaving the word", [&] { moveCaret(0, 1); }},
        {"undo", [&] { mControl.editUndoAction(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(open());
        c.close();
        EXPECT_FALSE(mControl.isAutoCompleteOpen());
        // Drawing the caret again, and undo and redo, never bring it back.
        mControl.setFocusState(true);
        mControl.update(true, true);
        // Undo and redo both change the text and draw it again, which is when a pop-up that was
        // only hidden could come back.
        mControl.editUndoAction();
        mControl.editRedoAction();
        mControl.update(true, true);
        EXPECT_FALSE(mControl.isAutoCompleteOpen());
        EXPECT_FALSE(mControl.autoCompleteWindow() && mControl.autoCompleteWindow()->isVisible());
        // The steps above may have changed the text, and the next case needs "se" before the caret
        // again.
        setText(QStringLiteral("x se"));
    }
}

TEST_F(Events, TheCompletionPopUpSitsBelowTheCaretAndTakesAClick) {
    mControl.AutoComplete = true;
    QStringList words{QStringLiteral("select"), QStringLiteral("selection"), QStringLiteral("set")};
    mControl.setAutoCompleteOptions(words);
    mControl.show();
    setText(QStringLiteral("x se"));
    moveCaret(0, 4);
    mControl.setFocusState(true);
    // Cleared so that the undoable step found at the end can only come from the completion.
    history().clear();
    QTest::keyClick(&mControl, Qt::Key_Tab);
    ASSERT_TRUE(mControl.isAutoCompleteOpen());
    FTAutoCompleteWindow* popup = mControl.autoCompleteWindow();
    ASSERT_TRUE(popup);
    mControl.update(true, true);
    // Beside the caret's top: 10 pixels to the right of it.
    EXPECT_EQ(popup->pos(), mControl.mapToGlobal(QPoint(int(mControl.caretLeft) + 10, int(mControl.caretTop))));
    EXPECT_TRUE(popup->isVisible());
    auto* list = popup->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3);
    // Rows count from 0, so item 1 is "selection". Its rectangle is in the coordinates of the
    // viewport, which is also the widget that receives a list's mouse events.
    const QRect row = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_FALSE(mControl.isAutoCompleteOpen());
    // The chosen word takes the place of the typed "se" and is not added after it.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("x selection")});
    EXPECT_TRUE(history().isUndoable());
}

}  // namespace
