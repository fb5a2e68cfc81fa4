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

class Events : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        control.Mode = 1;
        control.AllowPictures = true;
        control.resizeDisplay(500, 300);
        control.getUndoManager()->clear();
    }
    FTUndoManager& history() { return *control.getUndoManager(); }
    // Where the picture was last drawn, in display coordinates.
    QPoint pictureCorner(const std::shared_ptr<FTPicture>& picture) {
        control.update(true, true);
        std::shared_ptr<FTPage> page;
        FTInt px = 0, py = 0;
        EXPECT_TRUE(control.findPictureCoordinates(picture, page, px, py));
        FTInt dx = 0, dy = 0;
        control.convertPageToDisplayCoordinates(page ? page->getAbsolutePage() : 0, px, py, dx, dy);
        return QPoint(int(dx), int(dy));
    }
    // "ab", a 100 x 50 picture, "cd" in one paragraph; the picture.
    std::shared_ptr<FTPicture> textWithPicture() {
        setText(QStringLiteral("ab"));
        control.insertPicture(solidImage(100, 50));
        doc->insertString(QStringLiteral("cd"));
        doc->compose();
        history().clear();
        return doc->getPictureAtOffset(*at(0, 3));
    }
    void click(QPoint p) {
        control.callMouseDown(p.x(), p.y());
        control.callMouseUp(p.x(), p.y());
    }
    // A point inside the line at the place (p, o).
    QPoint pointAt(FTInt p, FTInt o) {
        doc->setSelectionRange();
        moveCaret(p, o);
        control.setFocusState(true);
        doc->getInsertionPoint()->setCaretState(true);
        control.update(true, true);
        return QPoint(int(control.caretLeft + control.xDisplayAlignmentOffset), int(control.caretTop + 4));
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
    c.NewDocument = [&] {
        owned = FTDocument::create(&c, c.BackgroundColor);
        owned->insertString(QStringLiteral("left over\rtext"));
        return owned;
    };
    QStringList atOpen;
    c.Open = [&] {
        for (const auto& p : c.getDoc()->paragraphs) atOpen << p->getText(false);
    };
    c.open();
    EXPECT_EQ(c.getDoc(), owned);
    EXPECT_EQ(atOpen, QStringList{QString()});
    EXPECT_FALSE(c.getUndoManager()->isUndoable());
}

TEST(ControlLife, ClosingReleasesTheDocumentAndRaisesCloseOnce) {
    int closed = 0;
    {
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
        EXPECT_FALSE(c.IsEventImplemented(name)) << row.name;
        row.set();
        EXPECT_TRUE(c.IsEventImplemented(name)) << row.name;
    }
    EXPECT_FALSE(c.IsEventImplemented(QStringLiteral("NoSuchEvent")));
    EXPECT_FALSE(c.IsEventImplemented(QString()));
}

TEST(ControlLife, AnEditFieldOpensInEditViewWithoutAHorizontalBar) {
    FTEditField field;
    FTScrollbar horizontal(Qt::Horizontal), vertical(Qt::Vertical);
    int asked = 0;
    field.GetHorizontalScrollbar = [&] { return ++asked, &horizontal; };
    field.GetVerticalScrollbar = [&] { return &vertical; };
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
    control.TextChanged = [&](FormattedText&) { ++changed; };
    control.insertPictureWithUndo(solidImage(20, 10));
    EXPECT_EQ(doc->getParagraph(0)->getLength(), 3);
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Paste"));
    EXPECT_EQ(changed, 2);
    control.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ab")});
    control.ReadOnly = true;
    control.insertPictureWithUndo(solidImage(20, 10));
    EXPECT_EQ(doc->getParagraph(0)->getLength(), 2);
}

TEST_F(Events, APageBreakReplacesTheSelectionAndUndoesWhole) {
    setText(QStringLiteral("abcdef"));
    history().clear();
    control.selectSegment(0, 2, 0, 4);
    EXPECT_EQ(selection(), (Sel{0, 2, 0, 4}));
    control.insertPageBreak();
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Page Break"));
    EXPECT_FALSE(texts().join(QString()).contains(QStringLiteral("cd")));
    control.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("abcdef")});
}

class Knob : public FTCustom {
public:
    using FTCustom::FTCustom;
};

TEST_F(Events, ACustomObjectIsRecordedUnderItsCallersName) {
    setText(QStringLiteral("xy"));
    history().clear();
    control.selectSegment(0, 1, 0, 2);
    auto knob = FTCustom::create<Knob>(&control, 20, 10, true);
    control.insertCustomObject(knob, QStringLiteral("Insert Knob"));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Insert Knob"));
    EXPECT_EQ(doc->getParagraph(0)->getLength(), 2);
    EXPECT_EQ(doc->getPictureAtOffset(*at(0, 2)), knob);
    control.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("xy")});
    control.insertObject(nullptr);  // nothing
    EXPECT_EQ(texts(), QStringList{QStringLiteral("xy")});
}

TEST_F(Events, DeleteAllAndEmptyingTheDocumentClearTheTypingStyle) {
    setText(QStringLiteral("one "));
    moveCaret(0, 4);
    control.changeBoldStyle();
    ASSERT_TRUE(control.getCurrentStyleBinding());
    control.deleteAll();
    EXPECT_FALSE(control.getCurrentStyleBinding());

    setText(QStringLiteral("two"));
    moveCaret(0, 3);
    control.changeItalicStyle();
    ASSERT_TRUE(control.getCurrentStyleBinding());
    control.selectAll();
    QTest::keyClick(&control, Qt::Key_Delete);
    EXPECT_EQ(texts(), QStringList{QString()});
    EXPECT_FALSE(control.getCurrentStyleBinding());
}

// ---- pictures under the mouse ---------------------------------------------------------------

TEST_F(Events, AHandleResizesThePictureAsOneUndoStep) {
    ManualClock clock;
    ScopedClock scoped(clock);
    const auto picture = textWithPicture();
    ASSERT_TRUE(picture);
    control.setFocusState(true);
    const QPoint corner = pictureCorner(picture);
    click(corner + QPoint(40, 20));  // the body: resize mode
    EXPECT_TRUE(doc->isInResizeMode());
    EXPECT_EQ(doc->getResizePicture(), picture);
    int changed = 0;
    control.TextChanged = [&](FormattedText&) { ++changed; };

    // A press on the corner handle released where it was: no step, handles drawn again.
    clock.advance(2000);
    const QPoint handle = corner + QPoint(97, 47);
    control.callMouseDown(handle.x(), handle.y());
    EXPECT_EQ(doc->getResizeHandle(), 8);
    EXPECT_EQ(control.cursor().shape(), Qt::SizeFDiagCursor);
    control.callMouseUp(handle.x(), handle.y());
    EXPECT_FALSE(history().isUndoable());
    EXPECT_EQ(changed, 1);

    clock.advance(2000);
    control.callMouseDown(handle.x(), handle.y());
    control.callMouseDrag(handle.x() + 20, handle.y() + 5);
    control.callMouseDrag(handle.x() + 40, handle.y() + 10);
    EXPECT_EQ(control.cursor().shape(), Qt::SizeFDiagCursor) << "the handle's pointer stays while dragging";
    control.callMouseUp(handle.x() + 40, handle.y() + 10);
    const FTInt width = FTUtilities::toInt(picture->getWidth(1.0, 0.0));
    EXPECT_GT(width, 100);
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Image Resize"));
    EXPECT_EQ(history().undoStack.size(), 1u);
    control.editUndoAction();
    const auto restored = doc->getPictureAtOffset(*at(0, 3));
    ASSERT_TRUE(restored);
    EXPECT_EQ(FTUtilities::toInt(restored->getWidth(1.0, 0.0)), 100);
    EXPECT_EQ(FTUtilities::toInt(restored->getHeight(1.0)), 50);
}

TEST_F(Events, AReadOnlyControlNeverTargetsAPicture) {
    const auto picture = textWithPicture();
    control.ReadOnly = true;
    click(pictureCorner(picture) + QPoint(40, 20));
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_FALSE(control.targetResizePicture);
}

TEST_F(Events, ThePointerFollowsWhatIsUnderIt) {
    setText(QStringLiteral("plain link"));
    control.selectSegment(0, 6, 0, 10);
    control.changeHyperLink(QStringLiteral("https://example.org"), false);
    doc->compose();
    const QPoint text = pointAt(0, 2), link = pointAt(0, 8);
    control.setFocusState(false);
    control.setCursor(Qt::WaitCursor);
    control.setMousePointer(text.x(), text.y());
    EXPECT_EQ(control.cursor().shape(), Qt::WaitCursor) << "without the focus the pointer stays";
    control.setFocusState(true);
    control.setMousePointer(text.x(), text.y());
    EXPECT_EQ(control.cursor().shape(), Qt::IBeamCursor);
    control.setMousePointer(link.x(), link.y());
    EXPECT_EQ(control.cursor().shape(), Qt::PointingHandCursor);
    FTScrollbar bar(Qt::Vertical);
    control.GetVerticalScrollbar = [&] { return &bar; };
    control.open();
    control.show();
    control.setFocusState(true);
    control.setMousePointer(control.width() - 3, 10);
    EXPECT_EQ(control.cursor().shape(), Qt::ArrowCursor) << "the standard pointer over the bar";
}

TEST_F(Events, APictureDraggedByItsBodyMovesWithUndo) {
    ManualClock clock;
    ScopedClock scoped(clock);
    const auto picture = textWithPicture();
    control.useTestDragItems = true;
    const QPoint body = pictureCorner(picture) + QPoint(30, 20);
    // The press puts the picture into resize mode; a drag step within 250 ms of it is
    // too early to drag it.
    control.callMouseDown(body.x(), body.y());
    ASSERT_TRUE(doc->isInResizeMode());
    clock.advance(100);
    control.callMouseDrag(body.x() + 10, body.y());
    EXPECT_FALSE(control.testDragItem);
    clock.advance(300);
    control.callMouseDrag(body.x() + 30, body.y());
    ASSERT_TRUE(control.testDragItem);
    EXPECT_TRUE(control.testDragItem->hasImage());
    EXPECT_TRUE(control.testDragItem->hasFormat(FormattedText::kXmlMime));
    control.callMouseUp(body.x() + 30, body.y());
    const auto data = std::move(control.testDragItem);
    // Dropped right before itself: nothing moves.
    control.handleMovePicture(at(0, 3), at(0, 2));
    control.handleMovePicture(at(0, 3), at(0, 3));
    EXPECT_EQ(doc->getPictureAtOffset(*at(0, 3)), picture);
    EXPECT_FALSE(history().isUndoable());
    // Dropped at the paragraph's end (the caret is drawn, and measured, outside resize mode).
    doc->deselectResizePictures();
    const QPoint end = pointAt(0, 5);
    control.draggedPictureEnd = at(0, 3);
    EXPECT_TRUE(control.callDropObject(*data, &control, end.x() + 2, end.y()));
    EXPECT_EQ(doc->getParagraph(0)->getText(false), QStringLiteral("abcd "));  // the picture reads as a blank
    EXPECT_TRUE(doc->getPictureAtOffset(*at(0, 5)));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Move"));
    control.editUndoAction();
    EXPECT_TRUE(doc->getPictureAtOffset(*at(0, 3)));

    // Without DragAndDrop the body drag does nothing.
    control.DragAndDrop = false;
    clock.advance(5000);
    const QPoint again = pictureCorner(doc->getPictureAtOffset(*at(0, 3))) + QPoint(30, 20);
    click(again);
    clock.advance(5000);
    control.callMouseDown(again.x(), again.y());
    clock.advance(400);
    control.callMouseDrag(again.x() + 30, again.y());
    EXPECT_FALSE(control.testDragItem);
    control.callMouseUp(again.x() + 30, again.y());
}

// ---- drag selection, drops and moves --------------------------------------------------------

TEST_F(Events, DraggingBelowTheViewScrollsIt) {
    FTScrollbar bar(Qt::Vertical);
    control.GetVerticalScrollbar = [&] { return &bar; };
    control.open();
    QStringList lines;
    for (int i = 0; i < 80; ++i) lines << QStringLiteral("line %1").arg(i);
    doc->insertString(lines.join(QLatin1Char('\r')));
    doc->setInsertionPoint(0, 0, true);
    control.updateFull();
    const QPoint start = pointAt(0, 1);
    control.callMouseDown(start.x(), start.y());
    control.callMouseDrag(start.x(), int(control.getDisplayHeight()) + 40);
    EXPECT_LT(control.yDisplayPosition, 0) << "the view followed the pointer down";
    EXPECT_TRUE(doc->isSelected());
    control.callMouseUp(start.x(), int(control.getDisplayHeight()) + 40);
}

TEST_F(Events, MovingContentAcrossParagraphs) {
    struct Case {
        Sel source;
        At drop;
        QStringList after;
    };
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
        setText(QStringLiteral("aabb\rccc\rfff\rhhh"));
        history().clear();
        control.handleMoveContent(at(row.source[0], row.source[1]), at(row.source[2], row.source[3]),
                                  at(row.drop.first, row.drop.second));
        EXPECT_EQ(texts(), row.after) << row.after.join(QLatin1Char('|')).toStdString();
        control.editUndoAction();
        EXPECT_EQ(texts(), (QStringList{"aabb", "ccc", "fff", "hhh"})) << row.after.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(Events, DroppedFilesGoInOrToTheOwner) {
    TestUiService ui;
    QTemporaryDir dir;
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
    control.DropFolderItem = [&](const QString& path, const std::shared_ptr<FTInsertionOffset>& p) {
        owner << QStringLiteral("%1@%2").arg(QFileInfo(path).fileName()).arg(p->offset);
    };
    const QPoint end = pointAt(0, 2);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(archive)});
    EXPECT_TRUE(control.callDropObject(data, nullptr, end.x() + 2, end.y()));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("abhello")});
    EXPECT_EQ(owner, QStringList{QStringLiteral("pack.zip@2")});
    // One step per dropped item.
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Drop"));
    control.editUndoAction();
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Drop"));
    control.editUndoAction();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ab")});
    EXPECT_TRUE(ui.asked.empty());
}

TEST_F(Events, DragEnterAndExitReachTheOwner) {
    QStringList seen;
    control.DragEnter = [&](const QMimeData& data, Qt::DropAction) {
        seen << QStringLiteral("enter ") + data.text();
        return true;
    };
    control.DragExit = [&] { seen << QStringLiteral("exit"); };
    QMimeData data;
    data.setText(QStringLiteral("x"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&control, &leave);
    EXPECT_EQ(seen, (QStringList{"enter x", "exit"}));
}

// ---- menus ------------------------------------------------------------------------------------

TEST_F(Events, TheEditMenuFollowsTheFocusedControlThroughTheRouter) {
    CommandRouter router;
    MenuBar bar;
    auto edit = std::make_shared<MenuItem>(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    bar.append(edit);
    for (const char* name : {"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        edit->append(std::make_shared<MenuItem>(QString::fromLatin1(name), QString::fromLatin1(name)));
    control.addEditMenuHandlers(router);
    QWidget window;
    const CommandRouter::Context focused{&window, {&control}}, elsewhere{&window, {}};
    const auto enabled = [&](const char16_t* name) { return bar.lookup(name)->isEnabled(); };
    QApplication::clipboard()->clear();

    setText(QStringLiteral("copy me"));
    history().clear();
    moveCaret(0, 0);
    router.runEnablingPass(bar, focused);
    EXPECT_FALSE(enabled(u"EditCopy"));
    EXPECT_FALSE(enabled(u"EditCut"));
    EXPECT_FALSE(enabled(u"EditUndo"));
    EXPECT_TRUE(enabled(u"EditSelectAll"));
    EXPECT_EQ(bar.lookup(u"EditUndo")->caption(), QStringLiteral("&Undo"));

    EXPECT_EQ(router.dispatch(*bar.lookup(u"EditSelectAll"), focused), true);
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
    EXPECT_EQ(bar.lookup(u"EditUndo")->caption(), QStringLiteral("&Undo Cut"));
    EXPECT_TRUE(enabled(u"EditPaste"));
    EXPECT_EQ(router.dispatch(*bar.lookup(u"EditUndo"), focused), true);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("copy me")});

    // Another control has the focus: the items are not the control's.
    router.runEnablingPass(bar, elsewhere);
    EXPECT_FALSE(enabled(u"EditCopy"));
    EXPECT_EQ(router.dispatch(*bar.lookup(u"EditCopy"), elsewhere), std::nullopt);
}

TEST_F(Events, TheContextualMenuKeepsTheCaretAndReachesTheOwner) {
    TestUiService ui;
    setText(QStringLiteral("hello world"));
    const QPoint far = pointAt(0, 9);
    moveCaret(0, 1);
    QStringList seen;
    control.ConstructContextualMenu = [&](MenuItem* base, FTInt x, FTInt y) {
        seen << QStringLiteral("build %1").arg(doc->getInsertionOffset()->offset);
        base->append(std::make_shared<MenuItem>(QStringLiteral("Shout"), QStringLiteral("Shout")));
        return x >= 0 && y >= 0;
    };
    control.ContextualMenuAction = [&](MenuItem* item) {
        seen << item->name() + QStringLiteral(" at %1").arg(doc->getInsertionOffset()->offset);
        return true;
    };
    ui.popupAnswers.push_back(QStringLiteral("Shout"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, far + QPoint(1, 1), control.mapToGlobal(far));
    QApplication::sendEvent(&control, &event);
    EXPECT_EQ(seen, (QStringList{"build 1", "Shout at 1"}));
    EXPECT_EQ(caretAt(), (At{0, 1}));
    EXPECT_FALSE(control.inMouseDownEvent);

    // Without an owner handler no menu shows.
    control.ConstructContextualMenu = nullptr;
    ui.asked.clear();
    QApplication::sendEvent(&control, &event);
    EXPECT_TRUE(ui.asked.empty());
}

// ---- auto-complete pop-up -------------------------------------------------------------------

// Regression: with the keyboard still at the field, Escape left the pop-up open; focus
// leaving the field kept it open; and a later drawing (an undo) showed it again. Each
// of these closes it now, and only Tab opens it again.
TEST_F(Events, TheCompletionPopUpClosesAndStaysClosed) {
    control.AutoComplete = true;
    QStringList words{QStringLiteral("select"), QStringLiteral("selection"), QStringLiteral("set")};
    control.setAutoCompleteOptions(words);
    control.show();
    setText(QStringLiteral("x se"));
    QLineEdit elsewhere;
    elsewhere.show();
    const auto open = [&] {
        moveCaret(0, 4);
        control.setFocus();
        control.setFocusState(true);
        QTest::keyClick(&control, Qt::Key_Tab);
        control.update(true, true);
        return control.isAutoCompleteOpen() && control.autoCompleteWindow() && control.autoCompleteWindow()->isVisible();
    };
    struct Case {
        const char* how;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Escape at the field", [&] { QTest::keyClick(&control, Qt::Key_Escape); }},
        {"Escape at the list", [&] { QTest::keyClick(control.autoCompleteWindow()->list(), Qt::Key_Escape); }},
        {"a click in the text", [&] { QTest::mouseClick(&control, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150)); }},
        // A press on a widget that takes no focus: the keyboard stays where it was.
        {"a click elsewhere", [&] {
             QWidget plain;
             plain.setFocusPolicy(Qt::NoFocus);
             plain.show();
             QTest::mouseClick(&plain, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
         }},
        {"the focus leaving", [&] {
             elsewhere.setFocus();
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(&control, &out);
         }},
        {"the caret leaving the word", [&] { moveCaret(0, 1); }},
        {"undo", [&] { control.editUndoAction(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(open());
        c.close();
        EXPECT_FALSE(control.isAutoCompleteOpen());
        // Drawing the caret again, and undo and redo, never bring it back.
        control.setFocusState(true);
        control.update(true, true);
        control.editUndoAction();
        control.editRedoAction();
        control.update(true, true);
        EXPECT_FALSE(control.isAutoCompleteOpen());
        EXPECT_FALSE(control.autoCompleteWindow() && control.autoCompleteWindow()->isVisible());
        setText(QStringLiteral("x se"));
    }
}

TEST_F(Events, TheCompletionPopUpSitsBelowTheCaretAndTakesAClick) {
    control.AutoComplete = true;
    QStringList words{QStringLiteral("select"), QStringLiteral("selection"), QStringLiteral("set")};
    control.setAutoCompleteOptions(words);
    control.show();
    setText(QStringLiteral("x se"));
    moveCaret(0, 4);
    control.setFocusState(true);
    history().clear();
    QTest::keyClick(&control, Qt::Key_Tab);
    ASSERT_TRUE(control.isAutoCompleteOpen());
    FTAutoCompleteWindow* popup = control.autoCompleteWindow();
    ASSERT_TRUE(popup);
    control.update(true, true);
    // Beside the caret's top: 10 pixels to the right of it.
    EXPECT_EQ(popup->pos(), control.mapToGlobal(QPoint(int(control.caretLeft) + 10, int(control.caretTop))));
    EXPECT_TRUE(popup->isVisible());
    auto* list = popup->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3);
    const QRect row = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_FALSE(control.isAutoCompleteOpen());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("x selection")});
    EXPECT_TRUE(history().isUndoable());
}

}  // namespace
