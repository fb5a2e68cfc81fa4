/*
 * Lets the user edit the date, caption and sharing options held in the record ModalValues. Control
 * passes from the constructor, which lays out the form, to Load, which fills it, and then to one
 * of the two button actions, which sets ModalResult and ends the dialog. The record serves as both
 * source and yardstick: OK reads it again and stores a key just where the form now says something
 * else. So Load must come first, or OK would compare the record with an unfilled form.
 */
#include "report/dialogs/dlgQULReport_StorePreferences.h"

#include <QWidget>

#include "platform/EdgeLocks.h"
#include "report/controls/FocusChain.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportTextFields.h"
#include "report/controls/edtDate.h"
#include "report/controls/modControls.h"
#include "report/dialogs/DervantDialogWindow.h"
#include "report/dialogs/modDervantDialogs.h"
#include "report/util/ReportValue.h"

namespace {

// The full height is the base for both window sizes; subtracting from it, not from the current
// height, keeps repeated ShowOptions calls from adding up.
constexpr int kPreferencesFullHeight = 213;

void placePreferencesControl(QWidget* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
}

}  // namespace

// Passing the dialog or the option panel as parent hands the controls to Qt, which deletes them
// with the dialog; that is why the class can hold plain pointers.
dlgQULReport_StorePreferences::dlgQULReport_StorePreferences(QWidget* parent) : QDialog(parent) {
    DervantDialogWindow::SetUp(this, QStringLiteral("Eingaben speichern"), 427, kPreferencesFullHeight);
    mLocks = new EdgeLocks(this);
    constexpr int L = EdgeLocks::Left, T = EdgeLocks::Top, R = EdgeLocks::Right, B = EdgeLocks::Bottom;

    mLabDate = new labLabel(QStringLiteral("Eingaben vom:"), this);
    placePreferencesControl(mLabDate, "labDate", 20, 14, 100, 22);
    mDate = new edtDate(this);
    placePreferencesControl(mDate, "edtInputDate", 132, 14, 107, 22);
    mDate->EnterStop = true;
    mLabCaption = new labLabel(QStringLiteral("Betreff:"), this);
    placePreferencesControl(mLabCaption, "labCaption", 20, 46, 100, 22);
    mCaption = new edtField(this);
    placePreferencesControl(mCaption, "edtCaption", 132, 46, 275, 22);
    mCaption->EnterStop = true;

    // The option part; its controls sit at the same window places, counted from the panel.
    mOptions = new QWidget(this);
    // ShowOptions reads this height of 84 back from the panel, so a change here alters the short
    // window as well. The last check box ends at 64 + 20 = 84 and fills the panel exactly.
    placePreferencesControl(mOptions, "pnlOptions", 20, 80, 387, 84);
    mOptions->setFocusPolicy(Qt::NoFocus);
    auto* optionLocks = new EdgeLocks(mOptions);
    mLabOthers = new labLabel(QStringLiteral("Eingaben für andere Benutzer/innen:"), mOptions);
    placePreferencesControl(mLabOthers, "labLabel3", 0, 0, 387, 22);
    mVisible = new chkCheckBox(QStringLiteral("Einsehbar"), mOptions);
    placePreferencesControl(mVisible, "chkVisible", 0, 32, 387, 22);
    mVisible->EnterStop = false;
    mEditable = new chkCheckBox(QStringLiteral("Bearbeitbar"), mOptions);
    placePreferencesControl(mEditable, "chkEditable", 0, 64, 387, 20);
    mEditable->EnterStop = false;
    // A braced list needs elements of one type, hence the casts from label and check box pointers
    // to QWidget.
    for (QWidget* w : {static_cast<QWidget*>(mLabOthers), static_cast<QWidget*>(mVisible), static_cast<QWidget*>(mEditable)})
        optionLocks->lock(w, L | T | R);

    mOk = new btnPushButton(this);
    placePreferencesControl(mOk, "btnOk", 327, 180, 80, 24);
    mOk->setText(QStringLiteral("OK"));
    mOk->setDefault(true);
    mCancel = new btnPushButton(this);
    placePreferencesControl(mCancel, "btnCancel", 229, 180, 80, 24);
    mCancel->setText(QStringLiteral("Abbrechen"));

    mLocks->lock(mLabDate, L | T);
    mLocks->lock(mDate, L | T);
    mLocks->lock(mLabCaption, L | T);
    mLocks->lock(mCaption, L | T | R);
    mLocks->lock(mOptions, L | T);
    // The right and bottom locks carry the buttons along with the window's lower edge. At full
    // height they end at 180 + 24 = 204, 9 pixels above it; at 129 their top has to be 96 for the
    // same gap.
    mLocks->lock(mOk, R | B);
    mLocks->lock(mCancel, R | B);

    // The layer's focus chain walks by tab index, in the order of the layout.
    int index = 0;
    // Labels are numbered too: the date field gets 1, the caption field 3 and OK 7. A control
    // added to the form needs its place both here and in Qt's Tab order below.
    for (QWidget* w : {static_cast<QWidget*>(mLabDate), static_cast<QWidget*>(mDate), static_cast<QWidget*>(mLabCaption),
                       static_cast<QWidget*>(mCaption), static_cast<QWidget*>(mLabOthers), static_cast<QWidget*>(mVisible),
                       static_cast<QWidget*>(mEditable), static_cast<QWidget*>(mOk), static_cast<QWidget*>(mCancel)})
        modControls::SetTabIndex(w, index++);
    setTabOrder(mDate, mCaption);
    setTabOrder(mCaption, mVisible);
    setTabOrder(mVisible, mEditable);
    setTabOrder(mEditable, mOk);
    setTabOrder(mOk, mCancel);

    DervantDialogWindow::OpenControls(
        {mLabDate, mDate, mLabCaption, mCaption, mLabOthers, mVisible, mEditable, mOk, mCancel});

    mOk->Action = [this] { btnOk_Action(); };
    mCancel->Action = [this] { btnCancel_Action(); };
}

// Overwrites the title and the two field labels given by the constructor, so a change of those
// texts has to be made here to be seen after loading.
qint64 dlgQULReport_StorePreferences::Load() {
    using modDervantDialogs::ModalValues;
    mLabDate->setText(QStringLiteral("Date:"));
    mLabCaption->setText(QStringLiteral("Caption:"));
    mDate->setData_AsDate(DervantDialogWindow::DateOf(ModalValues.ValueOfName(QStringLiteral("date")), QStringLiteral("date")));
    mCaption->setText(ModalValues.ValueOfName(QStringLiteral("caption")).toText());
    // The record stores the opposite of what the box shows: "privat" false ticks it. btnOk_Action
    // turns the value round again before comparing.
    mVisible->setChecked(!ModalValues.ValueOfName(QStringLiteral("privat")).toBoolean());
    mEditable->setChecked(ModalValues.ValueOfName(QStringLiteral("editable")).toBoolean());
    modExtends::SetFocus_TextEndOwnControls(mDate, true);
    // Just the presence of the key counts: a "storeID" with an empty value still means an existing
    // set.
    const bool isNew = ModalValues.PosOfName(QStringLiteral("storeID")) < 0;
    setWindowTitle(isNew ? QStringLiteral("New Input") : QStringLiteral("Save Input"));
    ShowOptions(ModalValues.ValueOfName(QStringLiteral("showoptions")).toBoolean());
    return 0;
}

// In both branches the panel is visible only at full height, which is why the two steps run in
// opposite order.
void dlgQULReport_StorePreferences::ShowOptions(bool show) {
    if (show) {
        setHeight(kPreferencesFullHeight);
        mOptions->setVisible(true);
    } else {
        mOptions->setVisible(false);
        setHeight(kPreferencesFullHeight - mOptions->height());
    }
}

// Hands over the dialog's own locks, not the panel's, because it is the buttons at the bottom that
// must move.
void dlgQULReport_StorePreferences::setHeight(int height) { DervantDialogWindow::SetHeight(this, mLocks, height); }

// Each field is checked on its own, so changing the caption alone writes one key and leaves the
// others as the caller supplied them. The option boxes are compared even while their panel is
// hidden; Load has filled them, so they match.
void dlgQULReport_StorePreferences::btnOk_Action() {
    using modDervantDialogs::ModalValues;
    bool written = false;

    // Dates count by their calendar day: a time of day alone is no change.
    const ReportDate given = DervantDialogWindow::DateOf(ModalValues.ValueOfName(QStringLiteral("date")), QStringLiteral("date"));
    const ReportDate entered = mDate->Data_AsDate();
    if (given.date() != entered.date()) {
        ModalValues.Change(QStringLiteral("date"), ReportValue(entered), true);
        written = true;
    }
    const QString caption = mCaption->text();
    // An exact comparison: a changed capital letter or an added blank is enough to store the
    // caption.
    if (ModalValues.ValueOfName(QStringLiteral("caption")).toText() != caption) {
        ModalValues.Change(QStringLiteral("caption"), ReportValue(caption), true);
        written = true;
    }
    const bool privat = !mVisible->isChecked();
    if (ModalValues.ValueOfName(QStringLiteral("privat")).toBoolean() != privat) {
        ModalValues.Change(QStringLiteral("privat"), ReportValue(privat), true);
        written = true;
    }
    const bool editable = mEditable->isChecked();
    if (ModalValues.ValueOfName(QStringLiteral("editable")).toBoolean() != editable) {
        ModalValues.Change(QStringLiteral("editable"), ReportValue(editable), true);
        written = true;
    }
    // Saving a new set with its proposed values is a valid answer, so it yields 1 although no key
    // was changed.
    if (ModalValues.PosOfName(QStringLiteral("storeID")) < 0) written = true;

    // The result is in place before done closes the dialog and sends Qt's finished signal.
    modDervantDialogs::ModalResult = written ? 1 : 2;
    done(written ? QDialog::Accepted : QDialog::Rejected);
}

// Leaves ModalValues as it was; edits exist just in the controls up to this point.
void dlgQULReport_StorePreferences::btnCancel_Action() {
    modDervantDialogs::ModalResult = 2;
    done(QDialog::Rejected);
}
