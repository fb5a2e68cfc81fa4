// The keyed popup and the keyed list box: filling with Last_Key following, separator rows
// stepped over, refusals with and without Last_Key, a handler that raises, row keys that
// match as values, and the bulk adds.

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/VisibleText.h"
#include "report/controls/ReportComboField.h"
#include "report/controls/ReportKeyedRows.h"
#include "report/controls/ReportListBox.h"
#include "report/controls/ReportDropDown.h"
#include "report/settings/NamedValues.h"

namespace {

// A popup in a shown window that records its events as text.
struct PopupHarness {
    // Owns the popup as its parent. It is declared before the pointer because members are built in
    // that order, and the constructor passes the window's address to the popup.
    QWidget window;
    ReportDropDown* popup;
    QStringList events;
    // The owner's answer to each OnCanChange; a test sets it to false to refuse from then on.
    bool allow = true;

    PopupHarness() : popup(new ReportDropDown(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(popup);
        // Each question is recorded as "can old>new". A key that is none has an empty text, so
        // "can >1" means from no key to 1 and "can 1>" a move onto a row without a key.
        popup->OnCanChange = [this](const ReportValue& oldKey, const ReportValue& newKey, bool& allowed) {
            events << QStringLiteral("can %1>%2").arg(oldKey.toText(), newKey.toText());
            allowed = allow;
        };
        // Position -1 stands for the selected row, so the record holds the key the popup had
        // settled on when it raised the event.
        popup->OnKeyChanged = [this] { events << QStringLiteral("key %1").arg(popup->Data_Key(-1).toText()); };
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        popup->setFocus();
    }
    // Rows a (1), separator, b (2), c (3).
    void fill() {
        // Position -1 appends. The tests count on the resulting rows: a at 0, the separator at 1,
        // b at 2 and c at 3, with keys one lower than the row for b and c.
        popup->Data_Add(QStringLiteral("a"), ReportValue(qint64(1)), -1, false);
        popup->Data_AddSeparator(-1, true);
        popup->Data_Add(QStringLiteral("b"), ReportValue(qint64(2)), -1, false);
        popup->Data_Add(QStringLiteral("c"), ReportValue(qint64(3)), -1, false);
    }
};

}  // namespace

TEST(ReportPopup, FillingSelectsTheFirstRowOrTheRowOfLastKey) {
    {
        PopupHarness h;
        h.fill();
        // The first row is selected as soon as it is added, with one question and one event. The
        // three rows that follow raise nothing.
        EXPECT_EQ(h.events, QStringList({"can >1", "key 1"}));
        EXPECT_EQ(h.popup->currentIndex(), 0);
        EXPECT_EQ(h.popup->Last_Key.toText(), "1");
    }
    {
        PopupHarness h;
        // An owner that refuses while it fills, as the preview does, keeps Last_Key; its row
        // is chosen the moment it arrives.
        h.popup->Last_Key = ReportValue(QStringLiteral("3"));
        h.allow = false;
        h.fill();
        EXPECT_EQ(h.popup->currentIndex(), 3) << "the text key \"3\" finds the row of the number 3";
        // Questions may have been asked and refused while filling, so only the "key" records are
        // ruled out, not an empty list.
        EXPECT_FALSE(h.events.join(' ').contains("key")) << h.events.join(' ').toStdString();
        EXPECT_EQ(h.popup->Last_Key.toText(), "3");
    }
}

TEST(ReportPopup, SeparatorRowsAreSteppedOverInTheDirectionOfTravel) {
    PopupHarness h;
    h.fill();
    h.events.clear();
    h.popup->setCurrentIndex(1);   // as a choice with the mouse: downwards
    EXPECT_EQ(h.popup->currentIndex(), 2);
    // One choice brings one question, asked with the separator's missing key and not with b's, and
    // then one event for the row the selection came to rest on.
    EXPECT_EQ(h.events, QStringList({"can 1>", "key 2"}));

    h.events.clear();
    // Up from row 2 reaches the separator at 1 from below and so goes on to 0; Down afterwards
    // crosses it the other way, from 0 to 2.
    QTest::keyClick(h.popup, Qt::Key_Up);
    EXPECT_EQ(h.popup->currentIndex(), 0) << "Up onto the separator lands on the row above";
    EXPECT_EQ(h.events, QStringList({"can 2>", "key 1"}));

    h.events.clear();
    QTest::keyClick(h.popup, Qt::Key_Down);
    EXPECT_EQ(h.popup->currentIndex(), 2);

    // A separator at the end sends the selection back to the row of Last_Key.
    h.popup->Data_AddSeparator(-1, false);
    h.events.clear();
    // Row 4 is the last, so there is nothing below to step on to, and the selection returns to row
    // 2, which holds Last_Key 2.
    h.popup->setCurrentIndex(4);
    EXPECT_EQ(h.popup->currentIndex(), 2);
    EXPECT_EQ(h.events, QStringList({"can 2>", "key 2"})) << "OnKeyChanged also when the key ends up unchanged";
    EXPECT_EQ(ReportDropDown::SeparatorCaption().size(), 61);
    // 183 bytes for 61 characters is three bytes each, so the caption is drawn with characters
    // outside ASCII and its byte length must not be taken for its width.
    EXPECT_EQ(ReportDropDown::SeparatorCaption().toUtf8().size(), 183);
}

TEST(ReportPopup, RefusalsWithAndWithoutLastKey) {
    PopupHarness h;
    h.fill();
    h.allow = false;
    h.events.clear();
    h.popup->setCurrentIndex(3);
    EXPECT_EQ(h.popup->currentIndex(), 0) << "the row of Last_Key comes back";
    EXPECT_EQ(h.events, QStringList({"can 1>3"}));
    EXPECT_EQ(h.popup->Last_Key.toText(), "1");

    // Clearing Last_Key leaves a refusal no row to go back to. The popup then shows row 3, but the
    // refused key is not accepted: Last_Key stays empty and no "key" record follows.
    h.popup->Last_Key = ReportValue();
    h.events.clear();
    h.popup->setCurrentIndex(3);
    EXPECT_EQ(h.popup->currentIndex(), 3) << "without Last_Key the new row stays";
    EXPECT_EQ(h.events, QStringList({"can >3"}));
    EXPECT_TRUE(h.popup->Last_Key.isEmpty());
}

TEST(ReportPopup, AHandlerThatRaisesLeavesThePopupTakingKeysAndSelections) {
    PopupHarness h;
    h.fill();
    h.popup->OnKeyChanged = [] { throw std::runtime_error("owner failed"); };
    // The exception leaves in the middle of handling a change. The checks below would fail if the
    // popup still believed it was in that change.
    EXPECT_THROW(h.popup->setCurrentIndex(2), std::runtime_error);
    h.popup->OnKeyChanged = [&h] { h.events << QStringLiteral("key %1").arg(h.popup->Data_Key(-1).toText()); };
    h.events.clear();
    // 31 is the code of the Down key, as KeyText gives it.
    QString down(QChar(31));
    EXPECT_FALSE(h.popup->Event_KeyDown(down)) << "keys are not swallowed";
    h.popup->setCurrentIndex(3);
    EXPECT_EQ(h.popup->currentIndex(), 3) << "selections are not pulled back";
    // Only the last record is checked, because the question that comes before it depends on which
    // key the failed change left behind.
    EXPECT_EQ(h.events.last(), "key 3");
}

TEST(ReportPopup, WithoutChangeEventsSelectionsChangeSilentlyAndKeysAreConsumed) {
    PopupHarness h;
    h.fill();
    h.popup->DoChangeEvent = false;
    h.events.clear();
    h.popup->setCurrentIndex(3);
    EXPECT_TRUE(h.events.isEmpty());
    // The row is 3 while Last_Key is still 1. That difference is the pending change which losing
    // the focus settles below.
    EXPECT_EQ(h.popup->Last_Key.toText(), "1");
    QString key(QStringLiteral("x"));
    EXPECT_TRUE(h.popup->Event_KeyDown(key));
    // With events off even a plain "x" was used up. Switched on again, the popup still needs the
    // loss of focus to announce the move from 1 to 3.
    h.popup->DoChangeEvent = true;
    h.window.setFocus();
    h.popup->clearFocus();
    EXPECT_EQ(h.events, QStringList({"can 1>3", "key 3"})) << "losing the focus handles the pending change";
}

TEST(ReportPopup, RowOperations) {
    ReportDropDown popup;
    // The first separator splits the rows, the second the key from the caption. "a|A" gives key a
    // with caption A, "b" serves as both, and the part holding only blanks makes no row.
    popup.Data_AddItems(QStringLiteral("a|A;b;  "), QStringLiteral(";"), QStringLiteral("|"), false);
    ASSERT_EQ(popup.Data_Count(), 2);
    EXPECT_EQ(popup.Data_Caption(0), "A");
    EXPECT_EQ(popup.Data_Key(0).toText(), "a");
    EXPECT_EQ(popup.Data_Caption(1), "b");
    EXPECT_EQ(popup.Data_PosOfKey(ReportValue(QStringLiteral("A"))), -1) << "letter case counts in keys";
    EXPECT_EQ(popup.Data_PosOfKey(ReportValue(QString())), -1);

    // The key a is there already, so with the last argument true its row is updated and no second
    // one is added: the count stays at 2 through both calls.
    popup.Data_Add(QStringLiteral("a"), ReportValue(QStringLiteral("a")), -1, true);
    EXPECT_EQ(popup.Data_Caption(0), "A") << "a caption differing in letter case only changes nothing";
    popup.Data_Add(QStringLiteral("Anker"), ReportValue(QStringLiteral("a")), -1, true);
    EXPECT_EQ(popup.Data_Caption(0), "Anker");
    EXPECT_EQ(popup.Data_Count(), 2);

    // Key 42 is unknown, so a separator goes to row 2 and a new row to 3, taking the count from 2
    // to 4. The new row is selected, since -1 reads its caption. The second call finds the key and
    // adds nothing.
    popup.Sel_KeyAdding(ReportValue(qint64(42)), QString(), true);
    EXPECT_EQ(popup.Data_Count(), 4);
    EXPECT_TRUE(popup.Data_IsSeparator(2));
    EXPECT_EQ(popup.Data_Caption(-1), "Unbekannt (42)");
    popup.Sel_KeyAdding(ReportValue(qint64(42)), QString(), true);
    EXPECT_EQ(popup.Data_Count(), 4);
    popup.Sel_KeyAdding(ReportValue(QStringLiteral("abc")), QString(), false);
    EXPECT_EQ(popup.Data_Caption(-1), "Unbekannt");

    ReportDropDown seps;
    // With true, a separator that would stand at the very top is left out. With false both are
    // added, and trimming then removes them, leaving the list empty.
    seps.Data_AddSeparator(-1, true);
    EXPECT_EQ(seps.Data_Count(), 0);
    seps.Data_AddSeparator(-1, false);
    seps.Data_AddSeparator(-1, false);
    seps.Data_TrimSeparators();
    EXPECT_EQ(seps.Data_Count(), 0);

    ReportDropDown three;
    for (int i = 0; i < 3; ++i) three.Data_Add(QStringLiteral("row%1").arg(i), ReportValue(qint64(i + 1)), -1, false);
    three.setCurrentIndex(1);
    // No row has key 99, so the second argument decides. Position 5 lies beyond the three rows and
    // leaves row 1 selected, while -1 chooses the last row, 2.
    three.Sel_Key(ReportValue(qint64(99)), 5);
    EXPECT_EQ(three.currentIndex(), 1);
    three.Sel_Key(ReportValue(qint64(99)), -1);
    EXPECT_EQ(three.currentIndex(), 2);
    // Nothing was stored and the key given is none, so the selection falls back to the first row.
    three.Sel_Restore(ReportValue());
    EXPECT_EQ(three.currentIndex(), 0);

    ReportDropDown wide;
    wide.Data_Add(QStringLiteral("twelve chars"), ReportValue(qint64(1)), -1, false);
    EXPECT_EQ(wide.maxCaptionWidth(), 80);

    ReportDropDown sorted;
    sorted.Data_Add(QStringLiteral("pear"), ReportValue(qint64(2)), -1, false);
    sorted.Data_Add(QStringLiteral("apple"), ReportValue(qint64(1)), -1, false);
    // Keys travel with their captions. The selected pear moves from row 0 to row 1, and the
    // selection follows it instead of staying at its old position.
    sorted.Data_Sort();
    EXPECT_EQ(sorted.Data_Caption(0), "apple");
    EXPECT_EQ(sorted.Data_Key(0).toInteger(), 1);
    EXPECT_EQ(sorted.Data_Caption(-1), "pear") << "the stored selection is chosen again";
}

TEST(ReportListBox, FillingSeparatorsAndKeyChanges) {
    QWidget window;
    auto* list = new ReportListBox(&window);
    window.show();
    int keyChanges = 0;
    list->OnKeyChanged = [&] { ++keyChanges; };

    // The closing ";" adds no row, so there are two. Unlike the popup, the list box does not
    // select its first row while it is filled.
    list->Data_AddItems(QStringLiteral("a=Apfel;b=Birne;"), QStringLiteral(";"), QStringLiteral("="));
    ASSERT_EQ(list->Data_Count(), 2);
    EXPECT_EQ(list->Data_Caption(1), "Birne");
    EXPECT_EQ(list->Data_Key(1).toText(), "b");
    EXPECT_EQ(list->selectedRow(), -1) << "filling with Last_Key none selects nothing";

    list->Data_AddSeparator(-1, true);
    list->Data_AddSeparator(-1, true);
    EXPECT_EQ(list->Data_Count(), 3) << "no two separators in a row";
    // Parts without "=" use their text as both key and caption. The rows are now Apfel, Birne, the
    // separator, x and y, at 0 to 4.
    list->Data_AddItems(QStringLiteral("x;y"), QStringLiteral(";"), QStringLiteral("="));
    EXPECT_EQ(list->Data_Caption(3), "x");
    EXPECT_EQ(list->Data_Key(4).toText(), "y");

    list->selectRow(1);
    EXPECT_EQ(keyChanges, 1);
    // Stepping from the separator at 2 to x at 3 counts as one key change, with no extra one for
    // the separator.
    list->selectRow(2);
    EXPECT_EQ(list->selectedRow(), 3) << "a separator row passes the selection down";
    EXPECT_EQ(keyChanges, 2);
    EXPECT_EQ(list->Last_Key.toText(), "x");

    // Inserting above keeps the chosen row by its key.
    list->Data_Add(QStringLiteral("first"), ReportValue(QStringLiteral("f")), 0, false);
    // x moves from row 3 to 4 when a row goes in at the top, and the selection moves with it.
    EXPECT_EQ(list->selectedRow(), 4);
    EXPECT_EQ(list->Data_Caption(-1), "x");

    list->Data_AddSeparator(-1, false);
    keyChanges = 0;
    // The popup goes back to Last_Key in this position. The list box stays on the closing
    // separator and reports no key change.
    list->selectRow(list->Data_Count() - 1);
    EXPECT_EQ(list->selectedRow(), list->Data_Count() - 1) << "a separator at the end stays selected";
    EXPECT_EQ(keyChanges, 0);
    EXPECT_EQ(list->Data_PosOfKey(ReportValue(QString())), -1);
}

TEST(ReportListBox, KeylessRowsReportEveryChangeAndLettersJump) {
    QWidget window;
    auto* list = new ReportListBox(&window);
    window.show();
    int keyChanges = 0;
    list->OnKeyChanged = [&] { ++keyChanges; };
    // Two rows without a key, then two that share the key k, so one test shows how missing and
    // equal keys are compared.
    list->Data_Add(QStringLiteral("one"), ReportValue(), -1, false);
    list->Data_Add(QStringLiteral("two"), ReportValue(), -1, false);
    list->Data_Add(QStringLiteral("banana"), ReportValue(QStringLiteral("k")), -1, false);
    list->Data_Add(QStringLiteral("Berry"), ReportValue(QStringLiteral("k")), -1, false);
    list->selectRow(0);
    list->selectRow(1);
    // Two missing keys do not count as equal, so each selection among such rows is reported;
    // otherwise the owner would not hear of the move from row 0 to row 1.
    EXPECT_EQ(keyChanges, 2);
    list->selectRow(2);
    list->selectRow(3);
    EXPECT_EQ(keyChanges, 3) << "equal keys raise nothing";

    list->OnKeyDown = [](const QString&) { return true; };
    // Starts the letter jump from row 0, so that arriving at row 2 is a real move. "B" finds
    // banana there before Berry at 3, whatever the letter case.
    list->selectRow(0);
    QString b(QStringLiteral("B"));
    EXPECT_TRUE(list->Event_KeyDown(b));
    EXPECT_EQ(list->selectedRow(), 2) << "the first row beginning with b, even when the owner takes the key";

    // Stores the key k of row 2. After clearing, the only row has the key o, so restoring cannot
    // find k and takes row 0.
    list->Sel_Store();
    list->Data_Clear(false);
    list->Data_Add(QStringLiteral("other"), ReportValue(QStringLiteral("o")), -1, false);
    list->Sel_Restore(ReportValue());
    EXPECT_EQ(list->selectedRow(), 0) << "a stored key no row has falls back to row 0";
}

TEST(ReportListBox, NamedValuesAndDisabledPainting) {
    NamedValues values;
    values.Append(QStringLiteral("k1"), ReportValue(QStringLiteral("Eins")), false);
    values.Append(QStringLiteral("k2"), ReportValue(QStringLiteral("Zwei")), false);
    QWidget window;
    auto* list = new ReportListBox(&window);
    list->setGeometry(0, 0, 120, 100);
    // The name of each entry becomes the key and its value the caption.
    list->Data_AddNamedValues(&values, false);
    EXPECT_EQ(list->Data_Caption(1), "Zwei");
    EXPECT_EQ(list->Data_Key(1).toText(), "k2");
    list->setEnabled(false);
    window.show();
    const QImage shot = list->grab().toImage();
    // The point (60, 90) is near the foot of the 100 pixel high list, below its two rows, so it
    // shows the empty area and no row's own painting.
    EXPECT_EQ(Color::fromQColor(shot.pixelColor(60, 90)), ReportControls::Color_Background())
        << "a disabled list paints below its rows in the background colour";
}

TEST(ReportPopup, TooltipCopyAndDropDownWidth) {
    PopupHarness h;
    h.fill();
    h.popup->setCurrentIndex(3);
    EXPECT_EQ(h.popup->toolTip(), Text::plainToolTip(u"c"));
    // The list's width is worked out when a selection changes, not on resizing, which is why each
    // resize here is followed by a choice.
    h.popup->resize(200, 26);
    h.popup->setCurrentIndex(0);
    EXPECT_EQ(h.popup->view()->minimumWidth(), 200) << "the control is wider than the estimate";
    // Switched off, the adjustment leaves the width alone: the control grows to 300 and the list
    // keeps its 200.
    h.popup->FixWidthWin32 = false;
    h.popup->resize(300, 26);
    h.popup->setCurrentIndex(2);
    EXPECT_EQ(h.popup->view()->minimumWidth(), 200);

    ReportDropDown copy;
    copy.Data_Copy(h.popup);
    ASSERT_EQ(copy.Data_Count(), 4);
    // The separator is copied as a separator with no key, and the number 3 arrives as a number,
    // not as text.
    EXPECT_TRUE(copy.Data_IsSeparator(1));
    EXPECT_TRUE(copy.Data_Key(1).isEmpty());
    EXPECT_EQ(copy.Data_Key(3).toInteger(), 3);
    copy.Sel_Caption(QStringLiteral("B"), 0);
    EXPECT_EQ(copy.currentIndex(), 2) << "captions match ignoring letter case";
    copy.Data_DeleteByKey(ReportValue(qint64(2)));
    EXPECT_EQ(copy.Data_Count(), 3);
    EXPECT_EQ(copy.Data_PosOfKey(ReportValue(qint64(2))), -1);
}

TEST(ReportListBox, TheSelectedRowIsPaintedInTheHighlightColours) {
    QWidget window;
    auto* list = new ReportListBox(&window);
    list->setGeometry(0, 0, 150, 100);
    list->Data_Add(QStringLiteral("erste"), ReportValue(QStringLiteral("1")), -1, false);
    list->Data_Add(QStringLiteral("zweite"), ReportValue(QStringLiteral("2")), -1, false);
    int asked = 0;
    // Setting bold in the handler and counting its calls shows that the list consults the owner
    // while painting.
    list->OnDrawCellText = [&](qsizetype, bool& bold, bool&, bool&, Color&) {
        ++asked;
        bold = true;
    };
    window.show();
    list->selectRow(1);
    const QRect second = list->visualRect(list->rows()->index(1, 0));
    QImage shot = list->viewport()->grab().toImage();
    // Two pixels from the right edge at mid-height the short text does not reach, so the sample
    // holds the row's background alone.
    EXPECT_EQ(shot.pixelColor(second.right() - 2, second.center().y()), list->palette().color(QPalette::Highlight));
    EXPECT_GT(asked, 0);
    // Row 1 is still selected; only the painting changes, and the same point now has the ordinary
    // text background.
    list->Show_Selection = false;
    list->viewport()->update();
    shot = list->viewport()->grab().toImage();
    EXPECT_EQ(Color::fromQColor(shot.pixelColor(second.right() - 2, second.center().y())),
              ReportControls::Color_Text_Background());
}

TEST(ReportPopup, ACaptionChangeOfTheSelectedRowKeepsItSelectedAndRaisesNothing) {
    for (const bool reselect : {false, true}) {
        PopupHarness h;
        h.fill();
        // Selects b at row 2 first and then drops the records of that move, so anything recorded
        // later must come from the caption change.
        h.popup->Sel_Key(ReportValue(qint64(2)), 0);
        h.events.clear();
        // Position -1 names the selected row. Whether or not it is chosen again afterwards, the
        // key stays 2, so the owner has nothing to be told.
        h.popup->setData_Caption_Change(-1, reselect, QStringLiteral("B neu"));
        EXPECT_EQ(h.popup->currentIndex(), 2);
        EXPECT_EQ(h.popup->currentText(), "B neu");
        EXPECT_EQ(h.popup->Data_Key(-1).toText(), "2");
        EXPECT_TRUE(h.events.isEmpty()) << h.events.join(", ").toStdString();
    }
}

// The rows' lookups (the short-list scan, the index, the last key's answer) answer as a
// search of every row does, whatever changed in between: rows appended past the scan's
// limit, a key looked up before the row that holds it comes, rows inserted, removed, given
// other keys, cleared.
TEST(ReportKeyedRows, LookupsAnswerAsASearchOfEveryRowAfterEveryChange) {
    ReportKeyedRows rows;
    const auto textOf = [](const ReportValue& v) { return v.isText() ? v.text() : v.toText(); };
    // Text and whole numbers are compared by their text, so the number 7 and the text "7" may
    // match. Other kinds, such as true, rest on sameKey alone.
    const auto byText = [](const ReportValue& v) { return v.isText() || v.kind() == ReportValue::Kind::Integer; };
    // The first row whose key matches: by text for text and whole-number keys.
    const auto searched = [&](const ReportValue& key) -> qsizetype {
        // An empty text is no key and so finds no row, even if a row had one.
        if (!ReportKeyedRows::isKey(key)) return -1;
        for (qsizetype r = 0; r < rows.count(); ++r) {
            const ReportValue& k = rows.key(r);
            if (!ReportKeyedRows::sameKey(k, key)) continue;
            if (byText(key) && byText(k) && textOf(k) != textOf(key)) continue;
            return r;
        }
        return -1;
    };
    // The probes cover a key in the first row, two that later occur twice, one that arrives last,
    // one that is not there at all, the same 7 as number and as text, a truth value and an empty
    // text.
    const std::vector<ReportValue> probes = {ReportValue(QStringLiteral("k0")),  ReportValue(QStringLiteral("k5")),
                                             ReportValue(QStringLiteral("k1")),  ReportValue(QStringLiteral("k39")),
                                             ReportValue(QStringLiteral("x")),   ReportValue(qint64(7)),
                                             ReportValue(QStringLiteral("7")),   ReportValue(true),
                                             ReportValue(QString())};
    const auto check = [&](const char* step) {
        for (const ReportValue& probe : probes) {
            // Each twice: the second answer is the remembered one.
            EXPECT_EQ(rows.find(probe), searched(probe)) << step << ": " << qPrintable(probe.toText());
            EXPECT_EQ(rows.find(probe), searched(probe)) << step << " again: " << qPrintable(probe.toText());
        }
    };
    for (int i = 0; i < 40; ++i) {
        rows.insert(-1, QStringLiteral("row %1").arg(i), ReportValue(QStringLiteral("k%1").arg(i)));
        // Checking after each append looks up k39 in vain 39 times before its row comes, so a
        // remembered "not found" that outlived the append would show up here.
        check("append");
    }
    // k5 now stands at row 0 as well as further down, and every other row has moved by one, so
    // both the remembered answer and the indexed positions have to change.
    rows.insert(0, QStringLiteral("first"), ReportValue(QStringLiteral("k5")));
    check("insert at the top");
    // The new k1 goes to the end while the earlier one is at row 2, and the first must still win.
    rows.insert(-1, QStringLiteral("again"), ReportValue(QStringLiteral("k1")));
    check("append of a key there already");
    // Removing the top row sends k5 back to row 5 and k1 to row 1.
    rows.remove(0);
    check("remove");
    // Row 3 gives up k3 and becomes another k1; the answer for k1 stays row 1, the first of now
    // three.
    rows.setKey(3, ReportValue(QStringLiteral("k1")));
    check("set key");
    rows.setCaption(2, QStringLiteral("renamed"));
    check("set caption");
    rows.insert(-1, QStringLiteral("yes"), ReportValue(true));
    rows.insert(-1, QStringLiteral("seven"), ReportValue(qint64(7)));
    // The number 7 comes before the text "7" here. After the clearing they go in the other way
    // round, so whichever comes first has to win for both probes.
    rows.insert(-1, QStringLiteral("seven as text"), ReportValue(QStringLiteral("7")));
    check("keys of other kinds");
    rows.clear();
    check("clear");
    rows.insert(-1, QStringLiteral("seven as text"), ReportValue(QStringLiteral("7")));
    rows.insert(-1, QStringLiteral("seven"), ReportValue(qint64(7)));
    check("a short list again");
}

// A tool tip made from a value shows the value's characters: markup in it (a picture that
// would read a device file, bold text) is never interpreted.
TEST(ReportControlTips, TipsMadeFromValuesShowTheValueAsItStands) {
    for (const char* raw : {"<img src='/dev/zero'>", "<b>bold</b> & more", "plain"}) {
        const QString value = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        const QString plain = Text::plainToolTip(value);

        ReportDropDown popup;
        popup.Data_Add(value, ReportValue(value), -1, false);
        popup.setCurrentIndex(0);
        EXPECT_EQ(popup.toolTip(), plain);
        const QAbstractItemModel* rows = popup.model();
        // Both columns of the row, caption and key, carry the plain tip, while the display text
        // below stays the raw value: only tips are converted.
        EXPECT_EQ(rows->data(rows->index(0, 0), Qt::ToolTipRole).toString(), plain);
        EXPECT_EQ(rows->data(rows->index(0, 1), Qt::ToolTipRole).toString(), plain);
        EXPECT_EQ(rows->data(rows->index(0, 0), Qt::DisplayRole).toString(), value);

        ReportComboField combo;
        // The combo box can get its text in two ways, typed in here and chosen from its rows
        // below, and its tip must be plain after either.
        combo.setEditText(value);
        EXPECT_EQ(combo.toolTip(), plain);
        combo.AddStrings({value}, false);
        combo.setCurrentIndex(0);
        EXPECT_EQ(combo.toolTip(), plain);
    }
}
