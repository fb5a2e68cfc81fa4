// Showing the cell editor: where it opens, when it cancels instead, the four modes and the
// read-only display, the open-BLOB button, the bar's label, and following a scroll.

#include "PopOverTestSupport.h"

#include "controls/chrome/ActionBarButton.h"
#include "controls/chrome/SmartBox.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace PopOverTest;

namespace {

// Shows records of different kinds at different points, then reads the panel's place, mode,
// visible controls, buttons and label. Most tests show several records in one host, so they also
// check that a showing replaces what the one before it left behind. Points are in window
// coordinates and are judged against the grid rectangle stored in the record. The cancel callback
// receives the grid's tag, which tells the owner whose editor was closed. picturePng returns an
// empty array when its file cannot be read.
QByteArray picturePng() {
    QFile f(TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("picture.png")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// In the bar's own order, so the tests also see where a button was added.
QStringList buttonIds(const PopOverControl* p) {
    QStringList ids;
    for (const auto& b : p->ActionCanvas()->customButtons) ids << b->identifier();
    return ids;
}

// With popOnRight the panel starts 248 left of the point, otherwise 30 left of it; with
// popOnBottom it ends at the point, 199 rows up, otherwise it starts there. So (258, 300) gives
// (10, 101) and (257, 300) gives (227, 101).
TEST(PopOverShow, PlacementBesideThePoint) {
    // L = T = 0 and no header band.
    const struct {
        int x, y;
        bool right, bottom;
        QPoint topLeft;
    } cases[] = {
        {258, 300, true, true, {10, 101}},   {257, 300, false, true, {227, 101}},
        {300, 199, true, true, {52, 0}},     {300, 198, true, false, {52, 198}},
        {30, 10, false, false, {0, 10}},
    };
    PopOverHost h;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        h.show(textCell("v"), c.x, c.y);
        EXPECT_TRUE(h.pop->isVisible());
        EXPECT_EQ(h.pop->popOnRight(), c.right);
        EXPECT_EQ(h.pop->popOnBottom(), c.bottom);
        EXPECT_EQ(h.pop->pos(), c.topLeft);
    }
    // The grid's own place moves the thresholds.
    auto d = textCell("v");
    d->listBoxLeft = 100;
    d->listBoxTop = 50;
    // The first values that flip both sides: 100 + 258 = 358 and 50 + 199 = 249. One less on
    // either axis flips back.
    h.show(d, 358, 249);
    EXPECT_TRUE(h.pop->popOnRight());
    EXPECT_TRUE(h.pop->popOnBottom());
    h.show(d, 357, 248);
    EXPECT_FALSE(h.pop->popOnRight());
    EXPECT_FALSE(h.pop->popOnBottom());
    // A forced threshold opens it above nearer the top.
    h.pop->forceBottomForYLessThan = 20;
    // Row 25 is far under the usual threshold of 199 but past the forced one of 20.
    h.show(textCell("v"), 300, 25);
    EXPECT_TRUE(h.pop->popOnBottom());
    EXPECT_TRUE(h.cancels.empty());
}

// The left edge and the first row under the header still belong to the grid: x from 100, and y
// from 50 + 20 = 70. A cancelled showing also lets go of its record.
TEST(PopOverShow, APointOutsideTheGridCancels) {
    PopOverHost h;
    auto d = textCell("v");
    d->listBoxLeft = 100;
    d->listBoxTop = 50;
    d->listBoxHeaderSize = 20;
    d->listBoxTag = CellData::kSQLGrid;
    const struct {
        int x, y;
        bool cancels;
    } cases[] = {{99, 200, true}, {100, 200, false}, {200, 69, true}, {200, 70, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // The host is shared by the cases, so an earlier cancel would otherwise be counted again.
        h.cancels.clear();
        h.show(d, c.x, c.y);
        EXPECT_EQ(h.pop->isVisible(), !c.cancels);
        // 2 comes from the record's listBoxTag, kSQLGrid; records tagged kDataGrid report 1.
        EXPECT_EQ(h.cancels, c.cancels ? std::vector<qint64>{2} : std::vector<qint64>{});
        EXPECT_EQ(h.pop->cellData() == nullptr, c.cancels);
    }
}

TEST(PopOverShow, ModesPutTheirOwnControlIntoTheContentArea) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    PopOverHost h;
    const QByteArray png = picturePng();
    // With an empty array the picture case would be just another empty BLOB and open in hex mode.
    ASSERT_FALSE(png.isEmpty());
    auto fk = textCell("");
    fk->foreignKeyPopOver = true;
    fk->db = &db;
    const struct {
        const char* name;
        CellDataPtr data;
        PopOverControl::Mode mode;
        // The one control expected at row 11 and visible; the other three must be parked and
        // hidden.
        QWidget* shown;
    } cases[] = {
        {"text", textCell("abc"), PopOverControl::Mode::Text, h.pop->DataField()},
        {"hex", blobCell(QByteArray("\x01\x02", 2)), PopOverControl::Mode::Hex, h.pop->HexField()},
        {"empty BLOB", blobCell(QByteArray()), PopOverControl::Mode::Hex, h.pop->HexField()},
        {"picture", blobCell(png), PopOverControl::Mode::Picture, h.pop->BLOBCanvas()},
        {"foreign key", fk, PopOverControl::Mode::ForeignKey, h.pop->FKBox()},
    };
    // The foreign-key case has to stay last, because the check after the loop reads the state it
    // leaves behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.show(c.data);
        EXPECT_EQ(h.pop->mode(), c.mode);
        for (QWidget* w : {static_cast<QWidget*>(h.pop->DataField()), static_cast<QWidget*>(h.pop->HexField()),
                           static_cast<QWidget*>(h.pop->BLOBCanvas()), static_cast<QWidget*>(h.pop->FKBox())}) {
            const bool isShown = w == c.shown;
            EXPECT_EQ(w->y(), isShown ? 11 : PopOverControl::kParkedTop) << w->objectName().toStdString();
            EXPECT_EQ(w->isVisible(), isShown) << w->objectName().toStdString();
        }
    }
    // In foreign-key mode the text field stays disabled.
    EXPECT_FALSE(h.pop->DataField()->isEnabled());
}

// The whole value is selected and the field has the focus, so the first key typed replaces the
// value.
TEST(PopOverShow, TextModeShowsTheValueSelectedWithTheFocus) {
    PopOverHost h;
    h.show(textCell("hello"));
    EXPECT_EQ(h.pop->DataField()->toPlainText(), "hello");
    EXPECT_TRUE(h.pop->DataField()->textCursor().hasSelection());
    EXPECT_EQ(h.pop->DataField()->textCursor().selectedText(), "hello");
    // Needs an active window, which is why the host activates it and processes events before the
    // first showing.
    EXPECT_TRUE(h.pop->DataField()->hasFocus());
    EXPECT_FALSE(h.pop->DataField()->isReadOnly());
}

// Three showings in one host: the first changes the button text, hides Cancel and locks the field,
// and the next must undo all of that. The third replaces the text "Update" by the record's
// buttonLabel and drops the bar's buttons and menu.
TEST(PopOverShow, ReadOnlyDisplayThenAnOrdinaryCell) {
    PopOverHost h;
    auto ro = textCell("Jump to P2");
    ro->tag = CellData::kTagReadOnly;
    ro->rowID.clear();
    ro->userData = "Goto";
    ro->hideCancelButton = true;
    h.show(ro);
    EXPECT_EQ(h.pop->UpdateButton()->text(), "Close");
    EXPECT_TRUE(h.pop->CancelButton()->isHidden());
    EXPECT_TRUE(h.pop->DataField()->isReadOnly());
    EXPECT_FALSE(h.pop->ActionCanvas()->hasCustomButtons);
    EXPECT_FALSE(h.pop->ActionCanvas()->hasActionMenu);
    EXPECT_EQ(h.pop->ActionCanvas()->mLabel, "Goto");

    h.show(textCell("x"));
    EXPECT_EQ(h.pop->UpdateButton()->text(), "Update");
    EXPECT_FALSE(h.pop->CancelButton()->isHidden());
    EXPECT_FALSE(h.pop->DataField()->isReadOnly());
    EXPECT_TRUE(h.pop->ActionCanvas()->hasCustomButtons);
    EXPECT_TRUE(h.pop->ActionCanvas()->hasActionMenu);

    auto save = textCell("x", CellData::kTagCheck);
    save->buttonLabel = "Save";
    save->disableLoadSaveButtons = true;
    h.show(save);
    EXPECT_EQ(h.pop->UpdateButton()->text(), "Save");
    EXPECT_FALSE(h.pop->ActionCanvas()->hasCustomButtons);
    EXPECT_FALSE(h.pop->ActionCanvas()->hasActionMenu);
}

// A row id wins over the user data, which is used when the id is empty; with both empty the label
// is empty too.
TEST(PopOverShow, BarLabelIsTheRowidOrTheUserData) {
    PopOverHost h;
    const struct {
        const char* rowID;
        const char* userData;
        const char* label;
    } cases[] = {{"12", "ignored", "rowid: 12"}, {"", "Foreign Key", "Foreign Key"}, {"", "", ""}};
    for (const auto& c : cases) {
        auto d = textCell("v");
        d->rowID = c.rowID;
        d->userData = c.userData;
        h.show(d);
        EXPECT_EQ(h.pop->ActionCanvas()->mLabel, c.label);
    }
}

// A picture adds the button behind the three fixed ones. A second picture must not add another,
// and a text cell takes it away again.
TEST(PopOverShow, TheOpenBLOBButtonComesOnceAndGoesWithAnotherKindOfCell) {
    PopOverHost h;
    const QByteArray png = picturePng();
    const QStringList three{"SaveToFile", "LoadFromFile", "GoToNextRecord"};
    EXPECT_EQ(buttonIds(h.pop), three);
    h.show(blobCell(png));
    EXPECT_EQ(buttonIds(h.pop), three + QStringList{"OpenBLOB"});
    EXPECT_EQ(h.pop->ActionCanvas()->customButtons[3]->tooltip(), "Open BLOB in external editor");
    h.show(blobCell(png));
    EXPECT_EQ(buttonIds(h.pop).size(), 4);
    h.show(blobCell("not a picture"));  // a hex showing keeps it
    EXPECT_EQ(buttonIds(h.pop).size(), 4);
    EXPECT_TRUE(h.pop->openBLOBVisible());
    h.show(textCell("text"));
    EXPECT_EQ(buttonIds(h.pop), three);
    EXPECT_FALSE(h.pop->openBLOBVisible());
}

TEST(PopOverShow, ScrollingMovesThePanelAndKeepsTheTypedText) {
    PopOverHost h;
    auto d = textCell("old");
    // Together with the header band, the grid's rows run from 50 + 20 = 70 down to 50 + 600 = 650.
    d->listBoxTop = 50;
    d->listBoxHeaderSize = 20;
    h.show(d, 400, 300);
    const QPoint before = h.pop->pos();
    h.pop->DataField()->setPlainText("typed");
    // The remembered point goes from (400, 300) to (395, 260), still in the grid, and the panel
    // moves by the same step.
    h.pop->ScrollPopOver(-5, -40);
    EXPECT_EQ(h.pop->pos(), before + QPoint(-5, -40));
    EXPECT_EQ(h.pop->DataField()->toPlainText(), "typed");
    EXPECT_TRUE(h.cancels.empty());
    // Into the header band with the typed change: the panel stays where it was, and follows
    // the point again once it is back in the grid.
    h.pop->ScrollPopOver(0, -200);
    EXPECT_TRUE(h.pop->isVisible());
    EXPECT_EQ(h.pop->pos(), before + QPoint(-5, -40));
    EXPECT_TRUE(h.cancels.empty());
    // The point had gone to row 60, inside the header, while the panel waited. The skipped step
    // still counted: 60 + 220 = 280, which is 20 above the first showing.
    h.pop->ScrollPopOver(0, 220);
    EXPECT_EQ(h.pop->pos(), before + QPoint(-5, -20));
    EXPECT_EQ(h.pop->DataField()->toPlainText(), "typed");
    EXPECT_TRUE(h.cancels.empty());
    // Past the grid's bottom (top 50, height 600) the same.
    h.pop->ScrollPopOver(0, 400);
    EXPECT_EQ(h.pop->pos(), before + QPoint(-5, -20));
    // From row 680, past the bottom, back to 290, so the panel ends 10 above its first place.
    h.pop->ScrollPopOver(0, -390);
    EXPECT_EQ(h.pop->pos(), before + QPoint(-5, -10));
    EXPECT_TRUE(h.cancels.empty());
    // Without a change it is cancelled there, and the callbacks are those of the first showing.
    h.pop->DataField()->setPlainText("old");
    // Row 290 - 260 = 30 is inside the header again, but with the field back at the record's own
    // value nothing is lost by closing.
    h.pop->ScrollPopOver(0, -260);
    EXPECT_TRUE(h.pop->isHidden());
    EXPECT_EQ(h.cancels, std::vector<qint64>{1});
}

// A second showing refills the list; appending would give 4.
TEST(PopOverShow, TheChoosersTableListHoldsEachTableOnce) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    db.SQLExecute("CREATE TABLE a (x); CREATE TABLE b (y);");
    PopOverHost h;
    auto d = textCell("");
    d->foreignKeyPopOver = true;
    d->db = &db;
    h.show(d);
    h.show(d);
    EXPECT_EQ(h.pop->FKTablePopup()->count(), 2);
}

}  // namespace
