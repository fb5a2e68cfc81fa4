// The text field edit dialog: the four input modes and their places, the text materials in
// the list and the combo box, the default value, the hint, what OK writes back, and the
// keys that confirm and cancel.

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "tests/support/ReportDialogRecords.h"
#include "ReportDialogTestSupport.h"
#include "platform/VisibleText.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportTextFields.h"
#include "report/controls/ReportComboField.h"
#include "report/controls/ReportListBox.h"
#include "report/dialogs/TextEditDialog.h"

using namespace ReportDialogs;
using TextEdit = TextEditDialog;

namespace {

using Field = TextEditRecord;


// Each test writes a Field into the shared record, runs the dialog through showWith and then looks
// at the record, the result and the dialog's controls. The dialog lives on the test's stack, so
// its controls can still be read after it has closed. The helpers flatten list and combo rows into
// string lists, so that one comparison covers count, order and content.
class ReportDialogTextEdit : public ReportDialogFixture {
protected:
    // The cases give a Field by position: text, hint, text materials, free input, multi-line,
    // default value, several pages. Trailing members that are left out take the record's own
    // defaults.
    static void fill(const Field& f) { f.fill(); }
    static QString recordText() { return ModalValues.ValueOfName(QStringLiteral("Text")).toText(); }
    static bool recordSetOnPages() { return ModalValues.ValueOfName(QStringLiteral("SetOnPages")).toBoolean(); }

    static QStringList listCaptions(ReportListBox* list) {
        QStringList out;
        for (qsizetype i = 0; i < list->Data_Count(); ++i) out << list->Data_Caption(i);
        return out;
    }
    // Walks the same indexes as listCaptions, so equal positions in the two results belong to the
    // same row.
    static QStringList listKeys(ReportListBox* list) {
        QStringList out;
        for (qsizetype i = 0; i < list->Data_Count(); ++i) out << list->Data_Key(i).toText();
        return out;
    }
    static QStringList comboRows(ReportComboField* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
};

}  // namespace

// Multi-line wins over the rest. Otherwise text materials give the fixed list (2) or, with free
// input, the combo box (3), and without materials the one-line field (4) is left.
TEST_F(ReportDialogTextEdit, TheRecordChoosesTheModeAndItsPlaces) {
    struct Case {
        const char* what;
        Field field;
        qint64 mode;
        int height;
        const char* input;
        int checkTop;
        int buttonTop;
    };
    // Modes 1 and 2 need the tall page, 3 and 4 the low one, a difference of 243 pixels: 427 to
    // 184, 352 to 109 and 394 to 151. In both sizes the button tops stay 33 above the lower edge
    // and the check box 42 above the buttons.
    const Case cases[] = {
        {"multi-line wins over materials", {"", "", "a;b", true, true}, 1, 427, "MultiLineField", 352, 394},
        {"fixed list", {"", "", "a;b", false, false}, 2, 427, "TextList", 352, 394},
        {"materials with free input", {"", "", "a;b", true, false}, 3, 184, "TextCombo", 109, 151},
        {"one line", {"", "", "", true, false}, 4, 184, "SingleLineField", 109, 151},
    };
    for (const Case& c : cases) {
        fill(c.field);
        TextEdit dialog;
        QString shownInput;
        showWith<TextEdit>(dialog, [&](TextEdit& d) {
            // Takes the first widget below the current page, so the input must be the page's first
            // child. A page without children would give a null pointer here.
            shownInput = d.PagesPanel()->currentWidget()->findChildren<QWidget*>().value(0)->objectName();
            press(&d, "btnCancel");
        });
        // In this dialog windowState() gives the input mode from 1 to 4, not Qt's window state
        // flags.
        EXPECT_EQ(dialog.windowState(), c.mode) << c.what;
        EXPECT_EQ(dialog.height(), c.height) << c.what;
        EXPECT_EQ(shownInput, QString::fromLatin1(c.input)) << c.what;
        // The control the dialog works with has to be the one on the visible page; the two are
        // found independently of each other.
        EXPECT_EQ(dialog.inputControl()->objectName(), QString::fromLatin1(c.input)) << c.what;
        EXPECT_EQ(dialog.SetOnPagesCheckBox()->y(), c.checkTop) << c.what;
        EXPECT_EQ(dialog.OkButton()->geometry(), QRect(251, c.buttonTop, 76, 24)) << c.what;
        EXPECT_EQ(dialog.CancelButton()->geometry(), QRect(333, c.buttonTop, 76, 24)) << c.what;
        EXPECT_EQ(dialog.DefaultValueButton()->geometry(), QRect(20, c.buttonTop, 174, 24)) << c.what;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit text..."));
        EXPECT_EQ(ModalResult, 2) << c.what;
    }
}

// A fixed list starts with a "---" row for no text and splits an item at its equals signs into key
// and caption; an item without one serves as both. The combo box has no such row and shows the
// items as written.
TEST_F(ReportDialogTextEdit, TextMaterialsFillTheListAndTheComboBox) {
    struct Case {
        const char* what;
        QString materials;
        bool freeInputs;
        QStringList rows;   // captions of the list, or rows of the combo box
        QStringList keys;   // the list's keys
    };
    // In the combo box an item that equals an earlier one but for letter case is dropped, and this
    // holds for empty items too: "A;;B;" splits into A, empty, B, empty, and the second empty one
    // goes, leaving three rows. The fixed list keeps both Rot and rot but adds no row for the
    // empty end of "a=Alpha;b=Beta;". Of "k=Mitte=Rest" it uses only k and Mitte.
    const Case cases[] = {
        {"list with keys", "a=Alpha;b=Beta;", false, {"---", "Alpha", "Beta"}, {"Field_Leer", "a", "b"}},
        {"combo as written", "a=Alpha;b=Beta;", true, {"a=Alpha", "b=Beta", ""}, {}},
        {"letter case twice, free", "Rot;rot;Blau", true, {"Rot", "Blau"}, {}},
        {"letter case twice, fixed", "Rot;rot;Blau", false, {"---", "Rot", "rot", "Blau"}, {"Field_Leer", "Rot", "rot", "Blau"}},
        {"two equals signs", "k=Mitte=Rest", false, {"---", "Mitte"}, {"Field_Leer", "k"}},
        {"empty items, free", "A;;B;", true, {"A", "", "B"}, {}},
    };
    for (const Case& c : cases) {
        fill({"", "", c.materials, c.freeInputs});
        TextEdit dialog;
        showWith<TextEdit>(dialog, [&](TextEdit& d) { press(&d, "btnCancel"); });
        if (c.freeInputs) {
            EXPECT_EQ(comboRows(dialog.TextCombo()), c.rows) << c.what;
        } else {
            EXPECT_EQ(listCaptions(dialog.TextList()), c.rows) << c.what;
            EXPECT_EQ(listKeys(dialog.TextList()), c.keys) << c.what;
        }
    }
}

// OK gives 1 if the entry differs from the record's text, letter case included, or if the box for
// the other pages is ticked, since an unchanged text must then still be carried over. Otherwise it
// gives 2 and leaves the record as it was.
TEST_F(ReportDialogTextEdit, OKWritesBackOnlyAChangeOrACarry) {
    struct Case {
        const char* what;
        Field field;
        std::function<void(TextEdit&)> edit;
        qint64 result;
        QString text;
        bool setOnPages;
    };
    const auto none = [](TextEdit&) {};
    // In list mode the caption is written and not the key: choosing the row of "b=Blau" stores
    // "Blau". "Gelb" is not among the rows, so the list stands on "---", which reads as an empty
    // text. That differs from "Gelb", so plain OK already gives 1 and empties the text.
    const Case cases[] = {
        {"unchanged, box off", {"Kunde"}, none, 2, "Kunde", false},
        {"unchanged, box on", {"Kunde", "", "", false, false, "", true},
         [](TextEdit& d) { d.SetOnPagesCheckBox()->setChecked(true); }, 1, "Kunde", true},
        {"letter case only", {"Kunde"}, [](TextEdit& d) { d.SingleLineField()->setText("KUNDE"); }, 1, "KUNDE", false},
        {"multi-line", {"a", "", "", false, true}, [](TextEdit& d) { d.MultiLineField()->setPlainText("a\nb"); }, 1, "a\nb",
         false},
        {"free input typed", {"x", "", "Rot;Blau", true}, [](TextEdit& d) { d.TextCombo()->setSetText("Grün"); }, 1, "Grün",
         false},
        {"list row", {"", "", "r=Rot;b=Blau", false}, [](TextEdit& d) { d.TextList()->Sel_Caption("Blau", 0); }, 1, "Blau",
         false},
        {"text not in the list reads as none", {"Gelb", "", "Rot;Blau", false}, none, 1, "", false},
        {"--- with an empty text", {"", "", "Rot;Blau", false}, none, 2, "", false},
        {"box stays off without several pages", {"Kunde"}, [](TextEdit& d) { d.SetOnPagesCheckBox()->setChecked(true); }, 1,
         "Kunde", true},
    };
    for (const Case& c : cases) {
        fill(c.field);
        TextEdit dialog;
        bool enabled = false;
        showWith<TextEdit>(dialog, [&](TextEdit& d) {
            // Read before the edit, as loading left it. Being disabled keeps only the user out:
            // setChecked still ticks the box from code, and OK writes that tick, as the last case
            // expects.
            enabled = d.SetOnPagesCheckBox()->isEnabled();
            c.edit(d);
            press(&d, "btnOk");
        });
        EXPECT_EQ(enabled, c.field.multiReport) << c.what;
        EXPECT_EQ(ModalResult, c.result) << c.what;
        EXPECT_EQ(recordText(), c.text) << c.what;
        EXPECT_EQ(recordSetOnPages(), c.setOnPages) << c.what;
        EXPECT_EQ(ModalValues.Count(), 9) << c.what << ": written in place";
    }
}

TEST_F(ReportDialogTextEdit, CancelAndEscapeLeaveTheRecordAlone) {
    for (bool escape : {false, true}) {
        // The last member allows several pages, so the box is enabled and both the text and the
        // tick have a change that cancelling must drop.
        fill({"Kunde", "", "", false, false, "", true});
        TextEdit dialog;
        showWith<TextEdit>(dialog, [&](TextEdit& d) {
            d.SingleLineField()->setText(QStringLiteral("Lieferant"));
            d.SetOnPagesCheckBox()->setChecked(true);
            if (escape)
                QTest::keyClick(d.SingleLineField(), Qt::Key_Escape);
            else
                press(&d, "btnCancel");
        });
        EXPECT_EQ(ModalResult, 2) << escape;
        EXPECT_EQ(recordText(), QStringLiteral("Kunde"));
        EXPECT_FALSE(recordSetOnPages());
    }
}

// The button is offered while the entry differs from the default value, here without regard to
// letter case, unlike the comparison OK makes. With "Kunde" against "Lieferant" it shows; pressing
// it enters "Lieferant", and it hides because the two now agree.
TEST_F(ReportDialogTextEdit, TheDefaultValueButtonFollowsTheEntry) {
    struct Case {
        const char* what;
        Field field;
        bool visibleAtStart;
        // Where the button is hidden from the start it is not pressed, and this is the untouched
        // entry.
        QString afterPress;   // the entry after the button was pressed
    };
    const Case cases[] = {
        {"one line", {"Kunde", "", "", false, false, "Lieferant"}, true, "Lieferant"},
        {"differs only in letter case", {"kunde", "", "", false, false, "KUNDE"}, false, "kunde"},
        {"multi-line", {"a", "", "", false, true, "b"}, true, "b"},
        {"free input", {"Rot", "", "Rot;Blau", true, false, "Blau"}, true, "Blau"},
        {"list, default in it", {"Rot", "", "Rot;Blau", false, false, "Blau"}, true, "Blau"},
        {"list, empty default selects ---", {"Rot", "", "Rot;Blau", false, false, ""}, true, "---"},
        {"markup in the default", {"Kunde", "", "", false, false, "<img src='/dev/zero'>"}, true, "<img src='/dev/zero'>"},
    };
    for (const Case& c : cases) {
        fill(c.field);
        TextEdit dialog;
        bool visibleAtStart = false, visibleAfter = true;
        QString entry, tip;
        showWith<TextEdit>(dialog, [&](TextEdit& d) {
            // isHidden() is used because this test does not put the dialog on screen, where
            // isVisible() would be false for its children whatever the button's own state.
            visibleAtStart = !d.DefaultValueButton()->isHidden();
            tip = d.DefaultValueButton()->toolTip();
            // click() works on a hidden button too, so without this condition "kunde" would be
            // replaced by "KUNDE" and the case would prove nothing.
            if (visibleAtStart) d.DefaultValueButton()->click();
            visibleAfter = !d.DefaultValueButton()->isHidden();
            switch (d.windowState()) {
            case 1: entry = d.MultiLineField()->toPlainText(); break;
            // Index -1 asks for the selected row.
            case 2: entry = d.TextList()->Data_Caption(-1); break;
            case 3: entry = d.TextCombo()->currentText(); break;
            default: entry = d.SingleLineField()->text(); break;
            }
            press(&d, "btnCancel");
        });
        EXPECT_EQ(visibleAtStart, c.visibleAtStart) << c.what;
        EXPECT_EQ(entry, c.afterPress) << c.what;
        // "---" is not the empty default, so the button stays while it is selected.
        EXPECT_EQ(visibleAfter, c.afterPress == QStringLiteral("---")) << c.what;
        // The default is shown as it stands, never read as markup.
        EXPECT_EQ(tip, Text::plainToolTip(
                           QStringLiteral("Folgenden Wert aus dem aktuellen Datenbestand einmalig übertragen:\n\n") +
                           c.field.initial))
            << c.what;
    }
}

// A hint from the caller replaces the mode's own text, and the colour tells the two apart.
TEST_F(ReportDialogTextEdit, TheHintIsTheCallersInBlackOrTheModesInGrey) {
    struct Case {
        const char* what;
        Field field;
        QString hint;
        QColor colour;
    };
    const QColor black(0, 0, 0), grey(0x80, 0x80, 0x80);
    // The written-out sequence #10#13 in the caller's hint becomes a single line break, not two.
    const Case cases[] = {
        {"caller's, two lines", {"", "Name des Kunden#10#13laut Vertrag"}, "Name des Kunden\nlaut Vertrag", black},
        {"multi-line", {"", "", "", false, true},
         "Please now enter desired value and with the button 'OK' lock or with the CTRL+RETURN keys.", grey},
        {"fixed list", {"", "", "a;b", false},
         "Please select desired value from the list and with the button 'OK' lock or with the RETURN key.", grey},
        {"free input", {"", "", "a;b", true},
         "Please enter the text for the field or select you from the text materials the available.\n"
         "The selection of a text material overwrites the text already entered.",
         grey},
        {"one line", {}, "Please now enter desired value and with the button 'OK' lock or with the RETURN key.", grey},
    };
    for (const Case& c : cases) {
        fill(c.field);
        TextEdit dialog;
        showWith<TextEdit>(dialog, [&](TextEdit& d) { press(&d, "btnCancel"); });
        EXPECT_EQ(dialog.HintLabel()->text(), c.hint) << c.what;
        EXPECT_EQ(dialog.HintLabel()->palette().color(QPalette::WindowText), c.colour) << c.what;
    }
}

// The record is not filled, so the dialog loads from one that the fixture has just cleared. The
// empty entry equals the missing text, so OK gives 2 and must not append a Text key on the way.
// The missing default equals the entry too, which keeps its button hidden.
TEST_F(ReportDialogTextEdit, MissingKeysGiveAnEmptyOneLineEntry) {
    TextEdit dialog;
    showWith<TextEdit>(dialog, [&](TextEdit& d) { press(&d, "btnOk"); });
    EXPECT_EQ(dialog.windowState(), 4);
    EXPECT_FALSE(dialog.SetOnPagesCheckBox()->isEnabled());
    EXPECT_TRUE(dialog.DefaultValueButton()->isHidden());
    EXPECT_EQ(ModalResult, 2);
    EXPECT_EQ(ModalValues.Count(), 0);
}

// Keys need real focus, so this test shows and activates the window. In the multi-line field
// Return belongs to the text and only Ctrl+Return confirms.
TEST_F(ReportDialogTextEdit, KeysConfirmAsTheHintsSay) {
    // Return in a one-line input walks the focus chain to OK, which the chain presses.
    struct Case {
        const char* what;
        Field field;
        Qt::KeyboardModifiers modifiers;
        bool confirms;
        QString entry;   // what the input holds after the key
    };
    // The entries equal the record's text, so a confirming key gives 2, which still differs from
    // the 0 of a dialog that has not been answered. The new line has to land behind the "a", so
    // the cursor is expected at the end of the loaded text.
    const Case cases[] = {
        {"multi-line, Ctrl+Return", {"a", "", "", false, true}, Qt::ControlModifier, true, "a"},
        {"multi-line, Return is a new line", {"a", "", "", false, true}, Qt::NoModifier, false, "a\n"},
        {"one line, Ctrl+Return", {"a"}, Qt::ControlModifier, true, "a"},
        {"one line, Return", {"a"}, Qt::NoModifier, true, "a"},
        {"free input, Return", {"a", "", "a;b", true}, Qt::NoModifier, true, "a"},
    };
    for (const Case& c : cases) {
        fill(c.field);
        TextEdit dialog;
        // Neither expected value is -1, so a lambda that ends early at the ASSERT fails the check
        // below.
        qint64 resultAfter = -1;
        QString entry;
        showWith<TextEdit>(dialog, [&](TextEdit& d) {
            d.show();
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            d.inputControl()->setFocus();
            // Sent to the widget that really has the focus: for the combo box that is its line
            // edit, not the control returned by inputControl().
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, c.modifiers);
            // Must be read before the cancel button below is pressed, because cancelling gives 2
            // as well and would look like a confirmation.
            resultAfter = ModalResult;
            if (d.windowState() == 1) entry = d.MultiLineField()->toPlainText();
            if (d.windowState() == 3) entry = d.TextCombo()->currentText();
            if (d.windowState() == 4) entry = d.SingleLineField()->text();
            if (!c.confirms) press(&d, "btnCancel");
        });
        EXPECT_EQ(entry, c.entry) << c.what << ": the shown input kept what Load put in";
        // The second case expects 0 after the first ended with 2. The fixture resets ModalResult
        // only around the whole test, so showing a dialog has to start it at 0 again.
        EXPECT_EQ(resultAfter, c.confirms ? 2 : 0) << c.what;
    }
}

TEST_F(ReportDialogTextEdit, TheProgramsOwnModalRunEndsAtTheDialogsButtons) {
    // The Qt seam, not the test's: a real modal run, left by Escape and by OK.
    for (bool escape : {true, false}) {
        fill({"Kunde"});
        // Without an instance of the test's own, Dialog_Show runs a real modal loop, and the
        // answers queued in mUi play no part.
        UiService::setInstance(nullptr);
        TextEdit dialog;
        // Queued before Dialog_Show, which blocks until the dialog closes; the timer fires once
        // the modal loop handles events. Started afterwards it would never run, and the test would
        // hang. Capturing dialog by reference holds because it outlives that loop.
        QTimer::singleShot(0, &dialog, [&dialog, escape] {
            dialog.SingleLineField()->setText(QStringLiteral("Lieferant"));
            if (escape)
                QTest::keyClick(dialog.SingleLineField(), Qt::Key_Escape);
            else
                dialog.OkButton()->click();
        });
        Dialog_Show(&dialog, 0, nullptr);
        // Put back in each round, since the fixture's mUi lives on until the test has ended.
        UiService::setInstance(&mUi);
        EXPECT_FALSE(dialog.isVisible()) << escape;
        EXPECT_EQ(ModalResult, escape ? 2 : 1);
        // The typed text reaches the record only by way of OK. After Escape it is still in the
        // field, but the record keeps "Kunde".
        EXPECT_EQ(recordText(), escape ? QStringLiteral("Kunde") : QStringLiteral("Lieferant"));
        EXPECT_EQ(Dialog_GetFrontMostWindow(), nullptr);
    }
}

TEST_F(ReportDialogTextEdit, TabWalksFromTheInputToOKAndFromCancelBack) {
    // Covers modes 4, 1 and 3. In the multi-line field Tab has to move the focus on and must not
    // be typed into the text.
    for (const Field& f : {Field{"a"}, Field{"a", "", "", false, true}, Field{"a", "", "x;y", true}}) {
        fill(f);
        TextEdit dialog;
        std::vector<QWidget*> walked;
        showWith<TextEdit>(dialog, [&](TextEdit& d) {
            d.show();
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            d.inputControl()->setFocus();
            // Three steps, input to OK to Cancel to input, close the ring.
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* now = QApplication::focusWidget();
                // The combo box's line edit holds the focus for it.
                walked.push_back(now && now->parentWidget() == d.TextCombo() ? d.TextCombo() : now);
            }
            press(&d, "btnCancel");
        });
        EXPECT_EQ(walked, (std::vector<QWidget*>{dialog.OkButton(), dialog.CancelButton(), dialog.inputControl()}))
            << dialog.windowState();
    }
}

// The cancel button reads as it does once aligned, from the moment it is made.
TEST_F(ReportDialogTextEdit, TheCancelButtonReadsCancelFromTheStart) {
    TextEdit dialog;
    // No Dialog_Show has run, so this is the text the constructor sets.
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Cancel"));
}
