// The report layer's text, date, number and combo fields: paste that leaves the clipboard
// alone, the edit menu, lines added to a memo box, dates by letter keys and typed text,
// numbers at the shown precision, and completion from the combo box's rows.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "report/controls/ReportTextFields.h"
#include "report/controls/ReportDateField.h"
#include "report/controls/ReportComboField.h"
#include "report/controls/ReportNumberField.h"
#include "report/util/ReportFormat.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestUiService.h"

namespace {

// A shown, active window holding one control.
template <typename T>
struct OneField {
    // Declared before the field because members are built in this order and the field needs a
    // finished parent. The window then owns the field and deletes it, so tests must not.
    QWidget window;
    T* field;
    OneField() : field(new T(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        // Focus only takes effect in an active window, so this waits before setFocus. It is an
        // EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
};

// For texts with umlauts, which are read as UTF-8.
QString typed(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TEST(ReportTextFields, PasteInsertsTheTextAloneAndLeavesAPictureOnTheClipboard) {
    OneField<ReportTextField> f;
    // A picture carries no text, so pasting it must leave the field empty.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    QTest::keyClick(f.field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage()) << "the picture is still on the clipboard";
    EXPECT_EQ(f.field->text(), "");

    // Offers the same word as HTML and as plain text; the field must take the plain one. The
    // clipboard takes ownership in setMimeData, so the object is not deleted here.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b>"));
    data->setText(QStringLiteral("bold"));
    QApplication::clipboard()->setMimeData(data);
    int enabling = 0;
    // Counts how often the owner is told to refresh its menu items: one paste gives exactly one
    // call.
    f.field->OnEnableMenuItems = [&] { ++enabling; };
    QTest::keyClick(f.field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.field->text(), "bold");
    EXPECT_EQ(enabling, 1);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasHtml()) << "the formatted text stays on the clipboard";

    OneField<ReportMemoField> memo;
    QApplication::clipboard()->setImage(picture);
    QTest::keyClick(memo.field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
    // The clipboard is shared by the whole process, so it is emptied to keep the picture out of
    // later tests.
    QApplication::clipboard()->clear();
}

TEST(ReportTextFields, TheEditMenuFollowsTheSelectionAndTheReadOnlyState) {
    TestUiService ui;
    OneField<ReportTextField> f;
    f.field->setText(QStringLiteral("hello world"));
    // Selects "hello", so deleting it leaves " world" with its leading blank.
    f.field->setSelection(0, 5);
    QApplication::clipboard()->setText(QStringLiteral("clip"));

    // The menu is answered by the id of an entry, queued before the popup opens.
    ui.popupAnswers.push_back(QStringLiteral("edit_del"));
    ReportControls::Popup_TextEdit(f.field);
    EXPECT_EQ(f.field->text(), " world");
    EXPECT_EQ(QApplication::clipboard()->text(), "clip") << "Delete leaves the clipboard alone";

    // Five characters from position 1 are "world", so cutting them leaves the single blank and
    // replaces "clip" on the clipboard.
    f.field->setSelection(1, 5);
    ui.popupAnswers.push_back(QStringLiteral("edit_cut"));
    ReportControls::Popup_TextEdit(f.field);
    EXPECT_EQ(f.field->text(), " ");
    EXPECT_EQ(QApplication::clipboard()->text(), "world");

    f.field->setText(QStringLiteral("read only"));
    f.field->setReadOnly(true);
    f.field->deselect();
    // No answer is queued, so this menu closes without a choice and only its entries matter.
    ReportControls::Popup_TextEdit(f.field);
    const auto menus = ui.askedOf(QStringLiteral("popup"));
    ASSERT_EQ(menus.size(), 3u);
    // Cut, paste and delete stay listed although the field is read-only and nothing is selected.
    // Only labels and order are compared here, with "-" as the separator.
    EXPECT_EQ(menus[2].options, QStringList({"&Ausschneiden", "&Kopieren", typed("E&infügen"), typed("&Löschen"), "-",
                                             "&Alles markieren"}));
    QApplication::clipboard()->clear();
}

TEST(ReportTextFields, MemoLinesFocusAndKeys) {
    struct Case {
        const char* before;
        const char* added;
        const char* after;
    };
    // Add puts a line break in front of the new text only if the memo already holds something. An
    // empty addition to "a" therefore still gives "a\n", while an empty memo gets no leading
    // break.
    const Case cases[] = {{"a", "b", "a\nb"}, {"", "b", "b"}, {"a", "", "a\n"}};
    for (const Case& c : cases) {
        ReportMemoField memo;
        memo.setPlainText(QString::fromUtf8(c.before));
        memo.Add(QString::fromUtf8(c.added));
        EXPECT_EQ(memo.toPlainText(), QString::fromUtf8(c.after)) << c.before << "+" << c.added;
    }
    OneField<ReportMemoField> m;
    int keys = 0;
    // Returning false leaves the key to the memo, which is why Enter still breaks the line below.
    m.field->OnKeyDown = [&](const QString&) {
        ++keys;
        return false;
    };
    m.field->setPlainText(QStringLiteral("x"));
    // setPlainText leaves the cursor at the start; without this move the break would land before
    // the x.
    m.field->moveCursor(QTextCursor::End);
    QTest::keyClick(m.field, Qt::Key_Return);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(m.field->toPlainText(), "x\n") << "Enter makes a line break in a memo box";

    OneField<ReportTextField> f;
    f.field->setText(QStringLiteral("abc"));
    // An empty argument keeps the text and puts the cursor at its end; any other text, as in the
    // next call, replaces the content first.
    f.field->Text_Focus(QString());
    EXPECT_EQ(f.field->cursorPosition(), 3);
    f.field->Text_Focus(QStringLiteral("xyz1"));
    EXPECT_EQ(f.field->text(), "xyz1");
    EXPECT_EQ(f.field->cursorPosition(), 4);
    // The field is the only control in its window, so there is no next one to go to.
    EXPECT_EQ(f.field->GetNextFocusControl(), nullptr);
    // The key arrives as a string whose first character is code 13 for Enter. Returning true takes
    // the key, so the handler set below must not run.
    f.field->OnKeyDown = [](const QString& key) { return key.at(0).unicode() == 13; };
    int endOfLine = 0;
    f.field->OnKeyEndOfLine = [&](const QString&) { return ++endOfLine > 0; };
    QTest::keyClick(f.field, Qt::Key_Return);
    EXPECT_EQ(endOfLine, 0) << "an owner that takes Enter gets no OnKeyEndOfLine";
}

// Follows one field through stepping keys, typed dates, repeated assignment and the read-only
// state. Zero total seconds is how an empty date shows itself throughout.
TEST(ReportDateField, LetterKeysTypedDatesAndRejectedInput) {
    GermanRun german;
    OneField<ReportDateField> f;
    std::vector<ReportDate> changes;
    f.field->OnDateChanged = [&](const ReportDate& d) { changes.push_back(d); };
    EXPECT_EQ(f.field->Data_AsDate().TotalSeconds(), 0);

    QTest::keyClick(f.field, Qt::Key_N);
    EXPECT_EQ(f.field->Data_AsDate().date(), QDate(2024, 3, 5)) << "stepping an empty field starts from today";
    QTest::keyClick(f.field, Qt::Key_N);
    EXPECT_EQ(f.field->Data_AsDate().date(), QDate(2024, 3, 6));
    // Z and Down both step back, with or without Shift: from 6 March the two keys lead to 4 March.
    QTest::keyClick(f.field, Qt::Key_Z, Qt::ShiftModifier);
    QTest::keyClick(f.field, Qt::Key_Down);
    EXPECT_EQ(f.field->Data_AsDate().date(), QDate(2024, 3, 4));
    // H sets the current moment, time of day included, while typed dates below get midnight.
    QTest::keyClick(f.field, Qt::Key_H);
    EXPECT_EQ(f.field->Data_AsDate().toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // One notice for each of the five keys: N, N, Z, Down and H.
    EXPECT_EQ(changes.size(), 5u);

    struct Case {
        const char* text;
        bool accepted;
        QDate date;
    };
    // Two-digit years are completed, so 24 becomes 2024. The last two rows mark the lower limit: 1
    // January 1904 is refused and 1 January 1905 is taken.
    const Case cases[] = {{"1.2.24", true, QDate(2024, 2, 1)},
                          {"xyz", false, QDate()},
                          {"1.1.1904", false, QDate()},
                          {"1.1.1905", true, QDate(1905, 1, 1)}};
    for (const Case& c : cases) {
        // Every case starts with the focus in the field, whatever Enter did with it in the case
        // before.
        f.field->setFocus();
        f.field->setText(QString::fromUtf8(c.text));
        // Enter is what turns the typed text into a date.
        QTest::keyClick(f.field, Qt::Key_Return);
        if (c.accepted) {
            EXPECT_EQ(f.field->Data_AsDate().toDateTime(), QDateTime(c.date, QTime(0, 0))) << c.text;
            EXPECT_EQ(f.field->text(), ReportFormat::Format_Date(ReportDate::fromFields(c.date.year(), c.date.month(), c.date.day()), QString(), 0)) << c.text;
        } else {
            // Refused input clears the old value too: "xyz" follows an accepted 1 February 2024,
            // and none of it may remain. The focus stays so the user can type again.
            EXPECT_EQ(f.field->text(), "") << c.text;
            EXPECT_EQ(f.field->Data_AsDate().TotalSeconds(), 0) << c.text;
            EXPECT_EQ(QApplication::focusWidget(), f.field) << c.text;
        }
    }
    changes.clear();
    f.field->setData_AsDate(ReportDate::fromFields(2024, 1, 1));
    // Setting the same date again raises no second notice.
    f.field->setData_AsDate(ReportDate::fromFields(2024, 1, 1));
    EXPECT_EQ(changes.size(), 1u);
    f.field->setReadOnly(true);
    QTest::keyClick(f.field, Qt::Key_H);
    EXPECT_EQ(f.field->Data_AsDate().date(), QDate(2024, 1, 1)) << "a read-only field consumes every key";
}

TEST(ReportNumberField, ValueChangesAtTheShownPrecision) {
    GermanRun german;
    OneField<ReportNumberField> f;
    int changes = 0;
    f.field->OnDataChanged = [&] { ++changes; };
    QTest::keyClicks(f.field, QStringLiteral("2"));
    EXPECT_EQ(changes, 1);
    QTest::keyClicks(f.field, QStringLiteral(","));
    EXPECT_EQ(changes, 1) << "a trailing decimal comma changes no value";
    // After "2," the 5 makes the value 2.5 and raises the second notice; the remaining digits
    // alter neither value nor text.
    QTest::keyClicks(f.field, QStringLiteral("504"));
    EXPECT_EQ(changes, 2) << "the 5 changes the value, 0 and 4 are beyond the shown decimals";
    EXPECT_DOUBLE_EQ(f.field->Data_AsFloat(), 2.5);
    EXPECT_EQ(f.field->text(), "2,5");
    // Up adds a whole 1 and keeps the decimals.
    QTest::keyClick(f.field, Qt::Key_Up);
    EXPECT_EQ(f.field->text(), "3,5");
    f.field->setData_AsFloat(1234.5);
    EXPECT_EQ(f.field->text(), "1.234,5");
    // The comparison also works at the shown precision, so the extra 0.004 does not count as a
    // difference.
    EXPECT_TRUE(f.field->Data_Compare_Double(1234.504));
    // Empty text reads as 0 but must not be rewritten as "0".
    f.field->setText(QString());
    EXPECT_DOUBLE_EQ(f.field->Data_AsFloat(), 0);
    EXPECT_EQ(f.field->text(), "") << "an empty field stays empty";
    // Set before the text, which is then cut to whole numbers rather than rounded: "2,7" becomes
    // 2, not 3.
    f.field->Digits = 0;
    f.field->setText(QStringLiteral("2,7"));
    EXPECT_EQ(f.field->Data_AsInteger(), 2);
    EXPECT_EQ(f.field->text(), "2");
    f.field->setReadOnly(true);
    QTest::keyClick(f.field, Qt::Key_Down);
    EXPECT_EQ(f.field->text(), "2");
}

TEST(ReportComboField, CompletionMapKeyAndValueNotices) {
    OneField<ReportComboField> f;
    f.field->AddStrings({QStringLiteral("Apfel"), QStringLiteral("Birne")}, false);
    f.field->setEditText(QString());
    // One letter completes to the row Birne and selects the added "irne", so a further key would
    // overwrite the suggestion.
    QTest::keyClick(f.field->lineEdit(), Qt::Key_B, Qt::ShiftModifier);
    EXPECT_EQ(f.field->currentText(), "Birne");
    EXPECT_EQ(f.field->lineEdit()->selectedText(), "irne");
    // Drops the selection and goes to the end, so the next letter is appended instead of replacing
    // "irne".
    f.field->lineEdit()->deselect();
    f.field->lineEdit()->end(false);
    QTest::keyClick(f.field->lineEdit(), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(f.field->currentText(), "Birnea") << "a full text completes nothing more";

    struct Case {
        QStringList rows;
        const char* key;
        const char* result;
    };
    // A key without a match comes back unchanged, as x, 7 and q do. A digit can pick a Roman
    // numeral, 2 giving II, and 0 gives a single blank. A letter ignores case and may match a
    // later word, so b finds "rote Beete". A single umlaut row wins over Apfel for a, but two of
    // them give just "ä".
    const Case cases[] = {
        {{"gut", typed("genügend"), "sehr gut"}, "e", "genügend"},
        {{"gut", typed("genügend"), "sehr gut"}, "s", "sehr gut"},
        {{"gut", typed("genügend"), "sehr gut"}, "g", "gut"},
        {{"I", "II", "III"}, "0", " "},
        {{"I", "II", "III"}, "2", "II"},
        {{"I", "II", "III"}, "x", "x"},
        {{"Apfel", typed("Ärger")}, "a", "Ärger"},
        {{"Apfel", typed("Ärger"), typed("Äther")}, "a", "ä"},
        {{"Apfel", "Anker"}, "a", "Anker"},
        {{"Apfel", "Anker"}, "7", "7"},
        {{"rote Beete", "Apfel"}, "b", "rote Beete"},
        {{"Apfel"}, "q", "q"},
    };
    for (const Case& c : cases) {
        ReportComboField list;
        list.AddStrings(c.rows, false);
        EXPECT_EQ(list.Map_Key(QString::fromUtf8(c.key)), QString::fromUtf8(c.result)) << c.rows.join(",").toStdString() << " " << c.key;
    }

    ReportComboField list;
    list.AddStrings({QStringLiteral("gut")}, false);
    // Set before the handlers are attached, so this first text is not counted.
    list.setEditText(QStringLiteral("gut"));
    int values = 0;
    std::vector<bool> texts;
    list.OnValueChanged = [&](bool, bool) { ++values; };
    list.OnTextChanged = [&](bool changed) { texts.push_back(changed); };
    // A change of case alone is reported once as a text notice carrying false, and never as a new
    // value.
    list.setEditText(QStringLiteral("Gut"));
    EXPECT_EQ(values, 0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0]);
    list.setEditText(QStringLiteral("abc"));
    // Clearing the rows must not touch what the user has typed.
    list.ClearItems();
    EXPECT_EQ(list.currentText(), "abc");
    EXPECT_EQ(list.count(), 0);
}

TEST(ReportComboField, AddingRowsLeavesTheTextAndRaisesNothing) {
    ReportComboField list;
    // A text that matches none of the rows added below, so any selection made by adding them would
    // show.
    list.setEditText(QStringLiteral("eigener Text"));
    int notices = 0;
    list.OnValueChanged = [&](bool, bool) { ++notices; };
    list.OnChange = [&](bool) { ++notices; };
    // The second "gut" is dropped as a duplicate, leaving two rows.
    list.AddItems(QStringLiteral("gut;sehr gut;gut"), QStringLiteral(";"), false);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentText(), "eigener Text");
    EXPECT_EQ(notices, 0);
    // The search ignores case and gives the row's position, counted from 0.
    EXPECT_EQ(list.ListFind(QStringLiteral("SEHR GUT")), 1);
    // Counts rows that begin with the given text. An empty text fits both; "g" fits only "gut", as
    // "sehr gut" merely contains one.
    EXPECT_EQ(list.Text_CountLeft(QStringLiteral("")), 2);
    EXPECT_EQ(list.Text_CountLeft(QStringLiteral("g")), 1);
}

TEST(ReportTextFields, AMemoOwnerThatTakesTheRightClickGetsNoMenu) {
    TestUiService ui;
    OneField<ReportMemoField> m;
    bool take = true;
    // Captured by reference, so changing take later changes the handler's reply without attaching
    // a new one.
    m.field->OnMouseDown = [&] { return take; };
    // The click goes to the viewport, because that is the widget receiving mouse events in a
    // scrolling text box.
    QTest::mouseClick(m.field->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(ui.askedOf(QStringLiteral("popup")).empty());
    take = false;
    QTest::mouseClick(m.field->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(ui.askedOf(QStringLiteral("popup")).size(), 1u);
}
