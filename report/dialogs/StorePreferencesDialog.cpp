/*
 * Edits one input set through the shared record ModalValues: the constructor builds and places the
 * controls, Load copies the record into them, and the OK action compares them with that same
 * record and writes back what differs. Load has to run before OK, because OK takes whatever the
 * controls hold as the user's answer. Both button actions set ModalResult first and then close the
 * dialog. The option panel can be hidden, which shortens the window by the panel's height while
 * its check boxes keep their loaded values.
 */
#include "report/dialogs/StorePreferencesDialog.h"

#include <QWidget>

#include "platform/EdgeLocks.h"
#include "report/controls/FocusChain.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportTextFields.h"
#include "report/controls/ReportDateField.h"
#include "report/controls/ReportControls.h"
#include "report/dialogs/ReportDialogWindow.h"
#include "report/dialogs/ReportDialogs.h"
#include "report/util/ReportValue.h"

namespace {

// Window height with the option panel on view. ShowOptions works out both heights from this
// constant and not from the current height, so calling it twice does not shrink the window twice.
constexpr int kPreferencesFullHeight = 213;

void placePreferencesControl(QWidget* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
}

}  // namespace

// Each control is a child of the dialog or of its option panel, so Qt deletes them together with
// the dialog, and the button lambdas that capture this go with them.
StorePreferencesDialog::StorePreferencesDialog(QWidget* parent) : QDialog(parent) {
    ReportDialogWindow::SetUp(this, QStringLiteral("Eingaben speichern"), 427, kPreferencesFullHeight);
    mLocks = new EdgeLocks(this);
    constexpr int L = EdgeLocks::Left, T = EdgeLocks::Top, R = EdgeLocks::Right, B = EdgeLocks::Bottom;

    mDateLabel = new ReportLabel(QStringLiteral("Eingaben vom:"), this);
    placePreferencesControl(mDateLabel, "labDate", 20, 14, 100, 22);
    mDate = new ReportDateField(this);
    placePreferencesControl(mDate, "DateField", 132, 14, 107, 22);
    mDate->EnterStop = true;
    mCaptionLabel = new ReportLabel(QStringLiteral("Betreff:"), this);
    placePreferencesControl(mCaptionLabel, "labCaption", 20, 46, 100, 22);
    mCaption = new ReportTextField(this);
    placePreferencesControl(mCaption, "CaptionField", 132, 46, 275, 22);
    mCaption->EnterStop = true;

    // The option part; its controls sit at the same window places, counted from the panel.
    mOptions = new QWidget(this);
    // Window places are the panel's 20 and 80 plus the inner ones: the first check box lies at 80
    // + 32 = 112, and the second ends at 80 + 64 + 20 = 164, the panel's lower edge.
    placePreferencesControl(mOptions, "pnlOptions", 20, 80, 387, 84);
    mOptions->setFocusPolicy(Qt::NoFocus);
    auto* optionLocks = new EdgeLocks(mOptions);
    mOthersLabel = new ReportLabel(QStringLiteral("Eingaben für andere Benutzer/innen:"), mOptions);
    placePreferencesControl(mOthersLabel, "labLabel3", 0, 0, 387, 22);
    mVisible = new ReportCheckBox(QStringLiteral("Einsehbar"), mOptions);
    placePreferencesControl(mVisible, "VisibleCheckBox", 0, 32, 387, 22);
    mVisible->EnterStop = false;
    mEditable = new ReportCheckBox(QStringLiteral("Bearbeitbar"), mOptions);
    placePreferencesControl(mEditable, "EditableCheckBox", 0, 64, 387, 20);
    mEditable->EnterStop = false;
    // The casts give the braced list a single element type, which the loop could not deduce from
    // mixed label and check box pointers.
    for (QWidget* w : {static_cast<QWidget*>(mOthersLabel), static_cast<QWidget*>(mVisible), static_cast<QWidget*>(mEditable)})
        optionLocks->lock(w, L | T | R);

    mOk = new ReportPushButton(this);
    // The object name is functional: Dialog_AlignButtons finds this button and btnCancel by name
    // and gives them its own captions and positions.
    placePreferencesControl(mOk, "btnOk", 327, 180, 80, 24);
    mOk->setText(QStringLiteral("OK"));
    mOk->setDefault(true);
    mCancel = new ReportPushButton(this);
    placePreferencesControl(mCancel, "btnCancel", 229, 180, 80, 24);
    mCancel->setText(QStringLiteral("Cancel"));

    mLocks->lock(mDateLabel, L | T);
    mLocks->lock(mDate, L | T);
    mLocks->lock(mCaptionLabel, L | T);
    mLocks->lock(mCaption, L | T | R);
    mLocks->lock(mOptions, L | T);
    // Tied to the lower right, both buttons follow the bottom edge: when the height drops from 213
    // to 129 their top moves from 180 to 96, still 9 pixels clear of the edge.
    mLocks->lock(mOk, R | B);
    mLocks->lock(mCancel, R | B);

    // The layer's focus chain walks by tab index, in the order of the layout.
    int index = 0;
    for (QWidget* w : {static_cast<QWidget*>(mDateLabel), static_cast<QWidget*>(mDate), static_cast<QWidget*>(mCaptionLabel),
                       static_cast<QWidget*>(mCaption), static_cast<QWidget*>(mOthersLabel), static_cast<QWidget*>(mVisible),
                       static_cast<QWidget*>(mEditable), static_cast<QWidget*>(mOk), static_cast<QWidget*>(mCancel)})
        ReportControls::SetTabIndex(w, index++);
    // Qt's Tab order is separate from the tab indexes above and links just the controls that take
    // input, without the labels.
    setTabOrder(mDate, mCaption);
    setTabOrder(mCaption, mVisible);
    setTabOrder(mVisible, mEditable);
    setTabOrder(mEditable, mOk);
    setTabOrder(mOk, mCancel);

    ReportDialogWindow::OpenControls(
        {mDateLabel, mDate, mCaptionLabel, mCaption, mOthersLabel, mVisible, mEditable, mOk, mCancel});

    mOk->Action = [this] { OkButton_Action(); };
    mCancel->Action = [this] { CancelButton_Action(); };
}

qint64 StorePreferencesDialog::Load() {
    using ReportDialogs::ModalValues;
    mDateLabel->setText(QStringLiteral("Date:"));
    mCaptionLabel->setText(QStringLiteral("Caption:"));
    mDate->setData_AsDate(ReportDialogWindow::DateOf(ModalValues.ValueOfName(QStringLiteral("date")), QStringLiteral("date")));
    mCaption->setText(ModalValues.ValueOfName(QStringLiteral("caption")).toText());
    // Negated here and again in OkButton_Action, so "privat" true leaves the box off, and an
    // untouched box reads back as true and causes no write.
    mVisible->setChecked(!ModalValues.ValueOfName(QStringLiteral("privat")).toBoolean());
    mEditable->setChecked(ModalValues.ValueOfName(QStringLiteral("editable")).toBoolean());
    ReportExtensions::SetFocus_TextEndOwnControls(mDate, true);
    const bool isNew = ModalValues.PosOfName(QStringLiteral("storeID")) < 0;
    setWindowTitle(isNew ? QStringLiteral("New Input") : QStringLiteral("Save Input"));
    ShowOptions(ModalValues.ValueOfName(QStringLiteral("showoptions")).toBoolean());
    return 0;
}

void StorePreferencesDialog::ShowOptions(bool show) {
    // The window grows before the panel appears, and in the other branch the panel goes before the
    // window shrinks, so the panel is not shown in a window too short for it.
    if (show) {
        setHeight(kPreferencesFullHeight);
        mOptions->setVisible(true);
    } else {
        mOptions->setVisible(false);
        // The panel is not tied to the bottom edge and keeps its 84 pixels, which gives 213 - 84 =
        // 129.
        setHeight(kPreferencesFullHeight - mOptions->height());
    }
}

void StorePreferencesDialog::setHeight(int height) { ReportDialogWindow::SetHeight(this, mLocks, height); }

// Collects in written whether some key was changed. Hidden options need no case of their own:
// their boxes still hold what Load put there and compare equal.
void StorePreferencesDialog::OkButton_Action() {
    using ReportDialogs::ModalValues;
    bool written = false;

    // Dates count by their calendar day: a time of day alone is no change.
    const ReportDate given = ReportDialogWindow::DateOf(ModalValues.ValueOfName(QStringLiteral("date")), QStringLiteral("date"));
    const ReportDate entered = mDate->Data_AsDate();
    if (given.date() != entered.date()) {
        // Once the day differs, the entered value is stored whole, not cut down to its day.
        ModalValues.Change(QStringLiteral("date"), ReportValue(entered), true);
        written = true;
    }
    const QString caption = mCaption->text();
    if (ModalValues.ValueOfName(QStringLiteral("caption")).toText() != caption) {
        ModalValues.Change(QStringLiteral("caption"), ReportValue(caption), true);
        written = true;
    }
    const bool isPrivate = !mVisible->isChecked();
    if (ModalValues.ValueOfName(QStringLiteral("privat")).toBoolean() != isPrivate) {
        ModalValues.Change(QStringLiteral("privat"), ReportValue(isPrivate), true);
        written = true;
    }
    const bool editable = mEditable->isChecked();
    if (ModalValues.ValueOfName(QStringLiteral("editable")).toBoolean() != editable) {
        ModalValues.Change(QStringLiteral("editable"), ReportValue(editable), true);
        written = true;
    }
    // A new set counts as accepted even when the user changed nothing; an existing one left
    // untouched ends with 2, just as Cancel does.
    if (ModalValues.PosOfName(QStringLiteral("storeID")) < 0) written = true;

    // Set before done, so that code reacting to the close already finds the outcome.
    ReportDialogs::ModalResult = written ? 1 : 2;
    done(written ? QDialog::Accepted : QDialog::Rejected);
}

// There is nothing to undo, since the controls reach the record in OkButton_Action alone.
void StorePreferencesDialog::CancelButton_Action() {
    ReportDialogs::ModalResult = 2;
    done(QDialog::Rejected);
}
