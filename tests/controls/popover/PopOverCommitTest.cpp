// Ending a showing: the value and flags a commit hands back, the cancel's tag, the
// external editor, and the keys and buttons that lead there.

#include "PopOverTestSupport.h"

#include "tests/support/TestUiService.h"

#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace PopOverTest;

namespace {

// One row of the commit table: the cell as shown, what the user does to it, and what the record
// must hold after Update. An empty `edit` means the user touches nothing.
struct CommitCase {
    const char* name;
    const char* current;
    bool nullCell;
    std::function<void(PopOverControl*)> edit;
    const char* newValue;
    bool changed;
    bool isNull;
};

// `changed` compares the final text with the original, so retyping "abc" is no change, and
// emptying a cell is a change but not NULL. "Set to NULL" puts the word NULL in the field and sets
// the flag; any later edit clears the flag and makes the text an ordinary value. An untouched
// "a\r\nb\rc" comes back exactly, although the field itself would give "a\nb\nc".
TEST(PopOverCommit, NewValueChangedAndNull) {
    TestUiService ui;
    // The returned function keeps only the pointer, which is enough here because the texts passed
    // in are string literals.
    const auto type = [](const char* text) {
        return [text](PopOverControl* p) { p->DataField()->setPlainText(QString::fromUtf8(text)); };
    };
    const auto setNull = [&ui](PopOverControl* p) {
        // The answer is queued first, since the menu opened by the next call takes it at once.
        ui.popupAnswers.push_back("Set to NULL");
        p->ActionCanvas()->ActionButtonAction();
    };
    const CommitCase cases[] = {
        {"untouched", "abc", false, nullptr, "abc", false, false},
        {"edited", "abc", false, type("abd"), "abd", true, false},
        {"typed back", "abc", false, type("abc"), "abc", false, false},
        {"NULL cell untouched", "", true, nullptr, "", false, true},
        {"NULL cell given 0", "", true, type("0"), "0", true, false},
        {"emptied", "abc", false, type(""), "", true, false},
        {"Set to NULL", "abc", false, setNull, "NULL", true, true},
        {"Set to NULL, then edited", "abc", false,
         [&](PopOverControl* p) {
             setNull(p);
             p->DataField()->setPlainText("NULLX");
         },
         "NULLX", true, false},
        {"line ends kept when untouched", "a\r\nb\rc", false, nullptr, "a\r\nb\rc", false, false},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host per case keeps the count of updates at one and stops an edit or NULL state
        // from reaching the next row.
        PopOverHost h;
        auto d = textCell(QString::fromUtf8(c.current));
        d->isNULL = c.nullCell;
        h.show(d);
        if (c.edit) c.edit(h.pop);
        // A real click also covers the wiring of the button, which a direct call to DoUpdate would
        // skip.
        QTest::mouseClick(h.pop->UpdateButton(), Qt::LeftButton);
        ASSERT_EQ(h.updates.size(), 1u);
        EXPECT_EQ(h.updates[0], d);
        EXPECT_EQ(d->newValue, QString::fromUtf8(c.newValue));
        EXPECT_EQ(d->changed, c.changed);
        EXPECT_EQ(d->isNULL, c.isNull);
        EXPECT_TRUE(d->gotoNextCell);
        EXPECT_TRUE(h.pop->isHidden());
        EXPECT_EQ(h.pop->cellData(), d);  // kept after a commit
    }
}

// For a BLOB the bytes are committed and the text field is ignored, so setting its text leaves the
// value unchanged.
TEST(PopOverCommit, BlobValuesComeBackAsBytes) {
    TestUiService ui;
    PopOverHost h;
    // The length is given because the first byte is zero; read as a C string, the value would be
    // empty.
    auto d = blobCell(QByteArray("\x00\x01\x02", 3));
    h.show(d);
    h.pop->DataField()->setPlainText("typing into the dump changes nothing");
    h.pop->DoUpdate();
    EXPECT_EQ(d->newBlob, QByteArray("\x00\x01\x02", 3));
    EXPECT_FALSE(d->changed);

    // Set BLOB to NULL.
    auto n = blobCell("bytes");
    h.show(n);
    ui.popupAnswers.push_back("Set BLOB to NULL");
    h.pressActionButton();
    h.pop->DoUpdate();
    EXPECT_TRUE(n->newBlob.isEmpty());
    EXPECT_TRUE(n->changed);
    EXPECT_TRUE(n->isNULL);
    // An empty BLOB set to NULL is unchanged but NULL.
    auto e = blobCell(QByteArray());
    h.show(e);
    ui.popupAnswers.push_back("Set BLOB to NULL");
    h.pressActionButton();
    h.pop->DoUpdate();
    // Going from empty bytes to NULL changes no byte, so `changed` stays false. Whoever receives
    // the record must look at isNULL too, or this edit is lost.
    EXPECT_FALSE(e->changed);
    EXPECT_TRUE(e->isNULL);
}

// Unlike a commit, a cancel lets go of the record, and the callback gets only its listBoxTag.
// Hiding the panel while it holds no record still calls back, with a tag of 0; finding 0 and not
// the earlier 3 proves that the extra call was made.
TEST(PopOverCommit, CancelHandsBackOnlyTheGridTag) {
    PopOverHost h;
    for (qint64 tag : {1, 2, 3}) {
        auto d = textCell("v");
        d->listBoxTag = tag;
        h.show(d);
        QTest::mouseClick(h.pop->CancelButton(), Qt::LeftButton);
        EXPECT_EQ(h.cancels.back(), tag);
        EXPECT_EQ(h.pop->cellData(), nullptr);
        EXPECT_TRUE(h.pop->isHidden());
    }
    h.pop->HidePopOver();  // holding no record
    EXPECT_EQ(h.cancels.back(), 0);
    EXPECT_TRUE(h.updates.empty());
}

// Handing over to the external editor closes the panel but keeps the record, as a commit does, and
// leaves `changed` unset.
TEST(PopOverCommit, TheExternalEditorGetsTheRecordAsShown) {
    PopOverHost h;
    auto d = blobCell("bytes");
    h.show(d);
    h.pop->DoExternalEditor();
    ASSERT_EQ(h.externals.size(), 1u);
    EXPECT_EQ(h.externals[0], d);
    EXPECT_FALSE(d->changed);
    EXPECT_TRUE(h.pop->isHidden());
    EXPECT_EQ(h.pop->cellData(), d);
}

// Shows the panel directly so that all three callbacks can be null. Committing and cancelling must
// then still close it.
TEST(PopOverCommit, MissingCallbacksAreSkipped) {
    PopOverHost h;
    h.pop->ShowPopOverAtMouseClick(textCell("v"), 300, 300, nullptr, nullptr, nullptr);
    h.pop->DoUpdate();
    EXPECT_TRUE(h.pop->isHidden());
    h.pop->ShowPopOverAtMouseClick(textCell("v"), 300, 300, nullptr, nullptr, nullptr);
    h.pop->DoCancel();
    EXPECT_TRUE(h.pop->isHidden());
}

// The counts run on through the test because one host serves all three parts. Return arrives as
// "\r" but is stored as "\n", so typing x, Return, y commits "x\ny".
TEST(PopOverCommit, KeysInTheTextField) {
    PopOverHost h;
    // Tab commits.
    auto a = textCell("a");
    h.show(a);
    key(h.pop->DataField(), Qt::Key_Tab, "\t");
    EXPECT_EQ(h.updates.size(), 1u);
    EXPECT_EQ(a->newValue, "a");  // no tab typed
    // Escape cancels.
    h.show(textCell("b"));
    key(h.pop->DataField(), Qt::Key_Escape, "\x1b");
    EXPECT_EQ(h.cancels.size(), 1u);
    // Other keys edit, Return included.
    auto c = textCell("");
    h.show(c);
    key(h.pop->DataField(), Qt::Key_X, "x");
    key(h.pop->DataField(), Qt::Key_Return, "\r");
    key(h.pop->DataField(), Qt::Key_Y, "y");
    EXPECT_TRUE(h.pop->isVisible());
    h.pop->DoUpdate();
    EXPECT_EQ(c->newValue, "x\ny");
}

TEST(PopOverCommit, ReturnAndEscapeElsewhereInThePanel) {
    PopOverHost h;
    auto d = textCell("");
    // The same record is shown again after its commit, so a commit must leave it fit for another
    // showing.
    d->foreignKeyPopOver = true;  // no text field: the keys reach the panel
    h.show(d);
    key(h.pop, Qt::Key_Return, "\r");
    EXPECT_EQ(h.updates.size(), 1u);
    h.show(d);
    key(h.pop, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(h.cancels.size(), 1u);
}

// Here the keys go to whichever widget has the focus, so the test fails if showing the panel
// leaves the focus in the grid.
TEST(PopOverCommit, ReturnAndEscapeReachThePanelWithoutATextField) {
    // The keyboard's keys go where the focus is: a picture or the chooser leaves it in the
    // panel, not in the grid the panel was opened over.
    const struct {
        const char* name;
        bool picture;
    } cases[] = {{"picture", true}, {"foreign key", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopOverHost h;
        auto* grid = new QWidget(&h.window);
        grid->setFocusPolicy(Qt::StrongFocus);
        grid->show();
        const auto open = [&] {
            // The grid takes the focus before every showing, so the panel has to win it anew each
            // time and cannot keep it from the showing before.
            grid->setFocus();
            QApplication::processEvents();
            CellDataPtr d;
            if (c.picture) {
                // A small PNG made in memory is enough for the cell to be treated as a picture, so
                // the test needs no data file.
                QImage img(4, 4, QImage::Format_RGB32);
                img.fill(Qt::red);
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                img.save(&buffer, "PNG");
                d = blobCell(png);
            } else {
                d = textCell("");
                d->foreignKeyPopOver = true;
            }
            h.show(d);
            return d;
        };
        open();
        // Without a focused widget the key call below would be given a null pointer, so the test
        // stops here.
        ASSERT_TRUE(QApplication::focusWidget());
        ASSERT_NE(QApplication::focusWidget(), grid);
        key(QApplication::focusWidget(), Qt::Key_Escape, "\x1b");
        EXPECT_EQ(h.cancels.size(), 1u);
        EXPECT_TRUE(h.pop->isHidden());
        open();
        key(QApplication::focusWidget(), Qt::Key_Return, "\r");
        EXPECT_EQ(h.updates.size(), 1u);
        EXPECT_TRUE(h.pop->isHidden());
    }
}

// A read-only display has nothing to cancel, so even Escape ends through the update callback. The
// record is not written to: `changed` keeps the owner's true and newValue stays empty. The Key_J
// row carries a line feed as its text and closes the panel, while the letter A leaves it open, so
// the text of a key counts and not only its code.
TEST(PopOverCommit, AReadOnlyDisplayClosesThroughTheUpdateCallback) {
    const struct {
        Qt::Key key;
        const char* text;
    } cases[] = {{Qt::Key_Return, "\r"}, {Qt::Key_Tab, "\t"}, {Qt::Key_Escape, "\x1b"}, {Qt::Key_J, "\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PopOverHost h;
        auto d = textCell("description");
        d->tag = CellData::kTagReadOnly;
        d->listBoxTag = CellData::kAnalyzeGrid;
        d->changed = true;  // as the owner left it
        h.show(d);
        EXPECT_FALSE(h.pop->DataField()->hasFocus());
        // The text field does not take the focus here, so the key goes to whatever has it, or to
        // the panel itself if nothing does.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : h.pop;
        key(target, c.key, c.text);
        ASSERT_EQ(h.updates.size(), 1u);
        EXPECT_TRUE(h.cancels.empty());
        EXPECT_TRUE(d->changed);
        EXPECT_TRUE(d->newValue.isEmpty());
        // A letter does nothing.
        h.show(d);
        key(QApplication::focusWidget() ? QApplication::focusWidget() : h.pop, Qt::Key_A, "a");
        EXPECT_TRUE(h.pop->isVisible());
    }
}

}  // namespace
