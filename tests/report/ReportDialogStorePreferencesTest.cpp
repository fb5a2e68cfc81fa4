// The input set settings dialog: both modes, what its OK writes back and when, the option
// part's heights, the button places, Escape, and a record whose date is no date.

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

#include "ReportDialogTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "platform/Exceptions.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportTextFields.h"
#include "report/controls/ReportDateField.h"
#include "report/dialogs/StorePreferencesDialog.h"

using namespace ReportDialogs;
using Prefs = StorePreferencesDialog;

namespace {

// The time of day is set on purpose: 09:30 is lost if a date passes through a field that keeps
// only the day, and the comparisons with this constant would then fail.
const ReportDate kStoredDate = ReportDate::fromFields(2024, 3, 5, 9, 30, 0);

// Each test fills the shared ModalValues, lets showWith run the dialog with a scripted user, then
// reads ModalValues and ModalResult. In these tests 1 means there is something to save, and 2
// means cancelled or nothing changed.
class ReportDialogStorePreferences : public ReportDialogFixture {
protected:
    // The record as the preview fills it: "storeID" first for an existing set.
    static void fill(const ReportValue& storeID, const QString& caption, bool privat, bool editable, bool showOptions) {
        // Tests with a loop call fill once per case, while the fixture resets the record only
        // around the whole test, so the last case's entries must go first. ModalResult is not
        // touched here.
        ModalValues.Clear();
        // Leaving the key out is what marks a new input set. The values 0 and -1 are not empty, so
        // they are appended and count as existing sets.
        if (!storeID.isEmpty()) ModalValues.Append(QStringLiteral("storeID"), storeID, false);
        ModalValues.Append(QStringLiteral("caption"), ReportValue(caption), false);
        ModalValues.Append(QStringLiteral("date"), ReportValue(kStoredDate), false);
        ModalValues.Append(QStringLiteral("privat"), ReportValue(privat), false);
        ModalValues.Append(QStringLiteral("editable"), ReportValue(editable), false);
        ModalValues.Append(QStringLiteral("showoptions"), ReportValue(showOptions), false);
    }
    // Flattens the record to "name=value" lines in their order, so one comparison finds a changed,
    // added, removed or moved entry. A value that changed only its kind but reads the same as text
    // would go unnoticed.
    static QStringList recordTexts() {
        QStringList out;
        // Last() is the index of the last entry, not a count, hence the <=.
        for (qint64 i = 0; i <= ModalValues.Last(); ++i) out << ModalValues.Name(i) + u'=' + ModalValues.Value(i).toText();
        return out;
    }
    // As a member it is in place before SetUp and until after TearDown, since gtest makes a new
    // fixture object for each test.
    GermanRun mRun;
};

}  // namespace

// A new set gives 1 even when untouched, because it has yet to be saved. An existing one gives 1
// only if caption, day or one of the boxes differs from the record.
TEST_F(ReportDialogStorePreferences, ModesTitlesAndWhatOKWrites) {
    struct Case {
        const char* what;
        ReportValue storeID;   // empty: a new input set
        std::function<void(Prefs&)> edit;
        qint64 result;
        QString caption;   // the record's caption afterwards
        qint64 day;        // the record's day afterwards
        bool privat;
        bool editable;
    };
    const auto none = [](Prefs&) {};
    // The record starts as "Kunden", 5 March 09:30, private and not editable, and a case changes
    // at most one of these. Moving the time to 18:00 on the same day gives 2 and leaves 09:30 in
    // the record, so dates are compared by day. "KUNDEN" gives 1, so captions are compared with
    // their letter case.
    const Case cases[] = {
        {"new, untouched", ReportValue(), none, 1, "Kunden", 5, true, false},
        {"existing 7, untouched", ReportValue(qint64(7)), none, 2, "Kunden", 5, true, false},
        {"existing 0, untouched", ReportValue(qint64(0)), none, 2, "Kunden", 5, true, false},
        {"existing -1, untouched", ReportValue(qint64(-1)), none, 2, "Kunden", 5, true, false},
        {"caption's letter case", ReportValue(qint64(7)), [](Prefs& d) { d.CaptionField()->setText("KUNDEN"); }, 1,
         "KUNDEN", 5, true, false},
        {"only the time of day", ReportValue(qint64(7)),
         [](Prefs& d) { d.DateField()->setData_AsDate(ReportDate::fromFields(2024, 3, 5, 18, 0, 0)); }, 2, "Kunden", 5,
         true, false},
        {"another day", ReportValue(qint64(7)),
         [](Prefs& d) { d.DateField()->setData_AsDate(ReportDate::fromFields(2024, 3, 6)); }, 1, "Kunden", 6, true,
         false},
        {"made visible", ReportValue(qint64(7)), [](Prefs& d) { d.VisibleCheckBox()->setChecked(true); }, 1, "Kunden", 5,
         false, false},
        {"made editable", ReportValue(qint64(7)), [](Prefs& d) { d.EditableCheckBox()->setChecked(true); }, 1, "Kunden", 5,
         true, true},
    };
    for (const Case& c : cases) {
        fill(c.storeID, QStringLiteral("Kunden"), true, false, true);
        Prefs dialog;
        QString title, dateLabel, captionLabel;
        // Starts as true so that the check for an unticked box fails if the dialog never ran the
        // lambda.
        bool visibleBox = true;
        // Title, labels and tick are read before the edit, so they show what loading put in.
        // Pressing OK comes last because it ends the entry and writes the record.
        showWith<Prefs>(dialog, [&](Prefs& d) {
            title = d.windowTitle();
            dateLabel = d.DateLabel()->text();
            captionLabel = d.CaptionLabel()->text();
            visibleBox = d.VisibleCheckBox()->isChecked();
            c.edit(d);
            press(&d, "btnOk");
        });
        EXPECT_EQ(title, c.storeID.isEmpty() ? QStringLiteral("New Input") : QStringLiteral("Save Input")) << c.what;
        EXPECT_EQ(dateLabel, QStringLiteral("Date:"));
        EXPECT_EQ(captionLabel, QStringLiteral("Caption:"));
        EXPECT_FALSE(visibleBox) << "a private set shows Einsehbar unticked";
        EXPECT_EQ(ModalResult, c.result) << c.what;
        EXPECT_EQ(ModalValues.ValueOfName(QStringLiteral("caption")).toText(), c.caption) << c.what;
        // The box and the record are opposites: ticking the visible box in "made visible" turns
        // privat from true to false.
        EXPECT_EQ(ModalValues.ValueOfName(QStringLiteral("privat")).toBoolean(), c.privat) << c.what;
        EXPECT_EQ(ModalValues.ValueOfName(QStringLiteral("editable")).toBoolean(), c.editable) << c.what;
        const ReportValue date = ModalValues.ValueOfName(QStringLiteral("date"));
        // The seconds read below mean something only for a date value, so another kind ends the
        // test here.
        ASSERT_EQ(date.kind(), ReportValue::Kind::Date) << c.what;
        ReportDate written;
        written.SetTotalSeconds(date.toInteger());
        EXPECT_EQ(written.Day(), c.day) << c.what;
        // "another day" writes the 6th from a date given without a time, so only the cases that
        // stay on the 5th can be compared to the second.
        if (c.day == 5) {
            EXPECT_EQ(written, kStoredDate) << c.what << ": an unchanged date keeps its time of day";
        }
        // Caption, date, privat, editable and showoptions make 5, and an existing set's storeID
        // makes 6. OK has to change entries in place, not append them.
        EXPECT_EQ(ModalValues.Count(), c.storeID.isEmpty() ? 5 : 6) << c.what << ": nothing added";
    }
}

// Guards against comparing the shown texts: they are equal here, which would give 2 and lose the
// new year. The dates themselves must be compared.
TEST_F(ReportDialogStorePreferences, DatesACenturyApartAreAChange) {
    // The German short date shows two-digit years: 05.03.24 for 1924 and 2024 alike.
    fill(ReportValue(qint64(7)), QStringLiteral("Kunden"), false, false, true);
    Prefs dialog;
    showWith<Prefs>(dialog, [&](Prefs& d) {
        d.DateField()->setData_AsDate(ReportDate::fromFields(1924, 3, 5, 9, 30, 0));
        press(&d, "btnOk");
    });
    EXPECT_EQ(ModalResult, 1);
    ReportDate written;
    written.SetTotalSeconds(ModalValues.ValueOfName(QStringLiteral("date")).toInteger());
    EXPECT_EQ(written.Year(), 1924);
}

// Without the option part the dialog is 84 pixels lower (213 to 129) and the buttons move up by
// the same 84 (180 to 96), so their tops stay 33 pixels above the lower edge.
TEST_F(ReportDialogStorePreferences, TheOptionPartSetsTheHeightAndButtonsFollow) {
    struct Case {
        bool show;
        int height;
        int buttonTop;
    };
    for (const Case c : {Case{true, 213, 180}, Case{false, 129, 96}}) {
        fill(ReportValue(qint64(3)), QStringLiteral("Kunden"), true, true, c.show);
        Prefs dialog;
        QRect ok, cancel;
        bool optionsShown = false;
        showWith<Prefs>(dialog, [&](Prefs& d) {
            ok = d.OkButton()->geometry();
            cancel = d.CancelButton()->geometry();
            // isHidden() tells whether the panel itself was hidden. isVisible() would also be
            // false whenever the dialog is not on screen, and this test does not call show().
            optionsShown = !d.OptionsPanel()->isHidden();
            press(&d, "btnOk");
        });
        EXPECT_EQ(dialog.height(), c.height);
        EXPECT_EQ(optionsShown, c.show);
        EXPECT_EQ(ok, QRect(251, c.buttonTop, 76, 24)) << c.show;
        EXPECT_EQ(cancel, QRect(333, c.buttonTop, 76, 24)) << c.show;
        EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("&OK"));
        // The showing adds the mnemonic; a dialog that was only constructed still reads "Cancel".
        EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("&Cancel"));
        EXPECT_EQ(ModalResult, 2) << "hidden boxes keep the record's values, so nothing is written";
    }
}

// The record is a new set, for which OK would give 1 in any case, so a 2 can only come from
// cancelling.
TEST_F(ReportDialogStorePreferences, CancelAndEscapeLeaveTheRecordAlone) {
    for (bool escape : {false, true}) {
        fill(ReportValue(), QStringLiteral("Kunden"), true, false, true);
        const QStringList before = recordTexts();
        Prefs dialog;
        showWith<Prefs>(dialog, [&](Prefs& d) {
            d.CaptionField()->setText(QStringLiteral("Lieferanten"));
            d.EditableCheckBox()->setChecked(true);
            if (escape)
                QTest::keyClick(d.CaptionField(), Qt::Key_Escape);
            else
                press(&d, "btnCancel");
        });
        EXPECT_EQ(ModalResult, 2) << escape;
        EXPECT_EQ(recordTexts(), before) << escape;
    }
}

// The exception has to leave Dialog_Show without traces: no override cursor, which would stay on
// for the whole application, and no window still registered as front-most.
TEST_F(ReportDialogStorePreferences, ADateThatIsNoDateReachesTheCaller) {
    fill(ReportValue(), QStringLiteral("Kunden"), false, false, true);
    ModalValues.Change(QStringLiteral("date"), ReportValue(QStringLiteral("gestern")), false);
    Prefs dialog;
    // Dialog_Show is called directly, with no answer queued, because loading the record throws
    // before there is a dialog to answer.
    EXPECT_THROW(Dialog_Show(&dialog, 0, nullptr), TypeMismatchException);
    EXPECT_TRUE(mUi.asked.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Dialog_GetFrontMostWindow(), nullptr);
}

// Guards against a show event that resets the fields after they were loaded. The text shows only
// 05.03.24, yet the field must still hold 09:30, or the date would differ from kStoredDate.
TEST_F(ReportDialogStorePreferences, AShownDialogKeepsWhatLoadPutIn) {
    fill(ReportValue(qint64(7)), QStringLiteral("Kunden"), true, true, true);
    Prefs dialog;
    ReportDate shownDate;
    QString shownText;
    showWith<Prefs>(dialog, [&](Prefs& d) {
        d.show();
        // A failed ASSERT leaves only this lambda; the button is then not pressed and the checks
        // after showWith still run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        shownDate = d.DateField()->Data_AsDate();
        shownText = d.DateField()->text();
        press(&d, "btnOk");
    });
    EXPECT_EQ(shownDate, kStoredDate);
    EXPECT_EQ(shownText, QStringLiteral("05.03.24"));
    EXPECT_EQ(ModalResult, 2) << "nothing changed";
}

TEST_F(ReportDialogStorePreferences, TabWalksTheLayoutsOrder) {
    fill(ReportValue(qint64(7)), QStringLiteral("Kunden"), true, true, true);
    Prefs dialog;
    std::vector<QWidget*> walked;
    showWith<Prefs>(dialog, [&](Prefs& d) {
        d.show();
        d.activateWindow();
        // Without an active window there is no focus widget to send the Tab keys to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.DateField()->setFocus();
        // Six steps from the date field lead through the five other stops and back to it, which
        // proves that the ring is closed.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.push_back(QApplication::focusWidget());
        }
        press(&d, "btnCancel");
    });
    EXPECT_EQ(walked, (std::vector<QWidget*>{dialog.CaptionField(), dialog.VisibleCheckBox(), dialog.EditableCheckBox(),
                                             dialog.OkButton(), dialog.CancelButton(), dialog.DateField()}));
}

// The cancel button reads as it does once aligned, from the moment it is made.
TEST_F(ReportDialogStorePreferences, TheCancelButtonReadsCancelFromTheStart) {
    Prefs dialog;
    // Read without Dialog_Show, so the text can come only from the constructor.
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Cancel"));
}
