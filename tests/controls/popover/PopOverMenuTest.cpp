// The action button: the value menu for BLOB and other cells, what each choice does, and
// the custom pop-up mode.

#include "PopOverTestSupport.h"

#include "tests/support/TestUiService.h"

#include <QTextCursor>
#include <gtest/gtest.h>

using namespace PopOverTest;

namespace {

// Keeps the items of every menu shown, to read their check marks and submenus.
class MenuUi : public TestUiService {
public:
    // One entry per menu opened, in order, so back() is the latest.
    QList<QList<PopupItem>> menus;
    // The items are kept before the base class answers, so an entry shows the check marks as they
    // were before the choice took effect. The object is not handed to the host: being alive is
    // enough for the editor to ask it.
    std::optional<PopupItem> popupMenu(QWidget* parent, const QPoint& pos, const QList<PopupItem>& items) override {
        menus << items;
        return TestUiService::popupMenu(parent, pos, items);
    }
};

// One level only; a submenu is compared by passing its children.
QStringList texts(const QList<PopupItem>& items) {
    QStringList out;
    for (const PopupItem& i : items) out << i.text;
    return out;
}

TEST(PopOverMenu, BinaryCellsGetTwoItems) {
    MenuUi ui;
    PopOverHost h;
    auto d = blobCell("bytes");
    h.show(d);
    h.pressActionButton();
    ASSERT_EQ(ui.menus.size(), 1);
    EXPECT_EQ(texts(ui.menus[0]), (QStringList{"Set BLOB to NULL", "Edit in Record Editor"}));
    // No answer was queued, so the menu counts as dismissed and must leave the record alone.
    EXPECT_FALSE(d->forceNoQuote);
}

TEST(PopOverMenu, OtherCellsGetTheFullMenu) {
    MenuUi ui;
    PopOverHost h;
    h.show(textCell("abc"));
    h.pressActionButton();
    ASSERT_EQ(ui.menus.size(), 1);
    const QList<PopupItem>& m = ui.menus[0];
    EXPECT_EQ(texts(m), (QStringList{"Set to NULL", "Force No Quote", "-", "Core Functions", "Date And Time Functions",
                                     "Aggregate Functions", "-", "Edit in Record Editor"}));
    EXPECT_FALSE(m[1].checked);
    EXPECT_EQ(m[3].children.size(), 32);
    // Checks that hex follows ifnull directly. It fails as well when both are missing, because
    // then 0 is compared with -1.
    EXPECT_EQ(texts(m[3].children).indexOf("ifnull") + 1, texts(m[3].children).indexOf("hex"));
    EXPECT_EQ(texts(m[4].children), (QStringList{"date", "time", "datetime", "julianday", "strftime", "-",
                                                 "CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"}));
    EXPECT_EQ(texts(m[5].children), (QStringList{"avg", "count", "group_concat", "max", "min", "sum", "total"}));
}

// A numeric column's text is not SQL until the user ticks Force No Quote.
TEST(PopOverMenu, NumericColumnsAreNotEvaluatedUntilForceNoQuoteIsTicked) {
    MenuUi ui;
    PopOverHost h;
    auto d = textCell("5", CellData::kTagNumeric);
    h.show(d);
    h.pressActionButton();  // dismissed
    EXPECT_FALSE(ui.menus.back()[1].checked);
    EXPECT_FALSE(d->forceNoQuote);
    // One queued answer serves one press; the press above had none and changed nothing.
    ui.popupAnswers.push_back("Force No Quote");
    h.pressActionButton();
    EXPECT_TRUE(d->forceNoQuote);
    // Another press is needed to see the mark, since the menu that turned the flag on was recorded
    // while it was still off.
    h.pressActionButton();
    EXPECT_TRUE(ui.menus.back()[1].checked);
    ui.popupAnswers.push_back("Force No Quote");
    h.pressActionButton();
    EXPECT_FALSE(d->forceNoQuote);
}

// A choice edits the field and the record's NULL flag but does not commit. A function name goes in
// bare, without parentheses, and sets neither forceNoQuote nor isFunction.
TEST(PopOverMenu, ChoicesOnATextCell) {
    const struct {
        const char* name;
        const char* choice;
        // True keeps the selection a showing makes over the whole value, so "upper" replaces
        // "abc"; false puts the caret at the end first, which gives "abcupper".
        bool selectAll;
        const char* field;
        // The flag is what tells a real NULL from the word typed into the field, since both look
        // the same there.
        bool isNull;
    } cases[] = {
        {"NULL", "Set to NULL", true, "NULL", true},
        {"replaces the selection", "upper", true, "upper", false},
        {"inserted at the caret", "upper", false, "abcupper", false},
        {"keyword in capitals", "CURRENT_TIMESTAMP", false, "abcCURRENT_TIMESTAMP", false},
        {"bare name", "strftime", true, "strftime", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuUi ui;
        PopOverHost h;
        auto d = textCell("abc");
        h.show(d);
        if (!c.selectAll) h.pop->DataField()->moveCursor(QTextCursor::End);
        // The answer has to be queued before the press, because the menu is asked for and answered
        // within that call.
        ui.popupAnswers.push_back(c.choice);
        h.pressActionButton();
        EXPECT_EQ(h.pop->DataField()->toPlainText(), c.field);
        EXPECT_EQ(d->isNULL, c.isNull);
        EXPECT_FALSE(d->forceNoQuote);
        EXPECT_FALSE(d->isFunction);
        EXPECT_TRUE(h.updates.empty());
    }
}

// This choice behaves like the Update button: the update callback gets the record once, with
// openRecordEditor set, and the panel closes.
TEST(PopOverMenu, EditInRecordEditorCommitsAtOnce) {
    MenuUi ui;
    PopOverHost h;
    auto d = textCell("abc");
    h.show(d);
    ui.popupAnswers.push_back("Edit in Record Editor");
    h.pressActionButton();
    ASSERT_EQ(h.updates.size(), 1u);
    EXPECT_TRUE(d->openRecordEditor);
    EXPECT_TRUE(h.pop->isHidden());
    // The next showing clears the flag.
    h.show(d);
    EXPECT_FALSE(d->openRecordEditor);
}

// With showCustomPopUp set, a press asks the callback instead of opening the value menu. The
// callback gets the record's tag, and its answer becomes the field's text.
TEST(PopOverMenu, CustomPopUpMode) {
    MenuUi ui;
    PopOverHost h;
    std::vector<qint64> asked;
    // Captured by reference, so clearing it later makes the next press return an empty string,
    // which stands for no choice and keeps "NOCASE" in the field.
    QString answer = "NOCASE";
    h.pop->ShowCustomPopUp = [&](qint64 tag) {
        asked.push_back(tag);
        return answer;
    };
    auto d = blobCell("bytes");  // the column class plays no part
    d->tag = CellData::kTagCollate;
    d->hasActionMenu = true;
    d->showCustomPopUp = true;
    d->currentValue = "BINARY";
    h.show(d);
    h.pressActionButton();
    EXPECT_EQ(h.pop->DataField()->toPlainText(), "NOCASE");
    answer.clear();
    h.pressActionButton();
    EXPECT_EQ(h.pop->DataField()->toPlainText(), "NOCASE");
    EXPECT_EQ(asked, (std::vector<qint64>{CellData::kTagCollate, CellData::kTagCollate}));
    EXPECT_TRUE(ui.menus.isEmpty());
}

// The press is sent straight to the bar's handler, so it is not enough for the bar to leave out
// the button: the handler itself must do nothing for a record without an action menu.
TEST(PopOverMenu, ABarWithoutActionMenuIgnoresThePress) {
    MenuUi ui;
    PopOverHost h;
    auto d = textCell("x", CellData::kTagCheck);
    h.show(d);
    EXPECT_FALSE(h.pop->ActionCanvas()->hasActionMenu);
    h.pressActionButton();
    EXPECT_TRUE(ui.menus.isEmpty());
}

}  // namespace
