#pragma once
// ReportDialogs: the report layer's one road for showing its own modal dialogs.
//
// A caller clears ModalValues and appends the dialog's keys, calls Dialog_Show, and takes
// the keys back only when ModalResult is 1 afterwards. Dialog_Show hides the window, centres
// it on a given parent, drops its minimise button, lays out its standard buttons by their
// object names (Dialog_AlignButtons), lets it load itself (SelfLoadingDialog::Load; a negative
// answer closes it unshown) and runs it through UiService::runDialog while it lies on the
// stack of open dialogs; Dialog_GetFrontMostWindow answers the top of that stack.
//
// Result codes: 0 the dialog was not shown or closed without one of its buttons, 1 accepted
// (take the values back), 2 cancelled or nothing to save. The globals live as long as the
// program and keep the latest dialog's outcome until the next caller clears them; tests
// reset ModalValues and ModalResult in their fixtures.
//
// Standard buttons, by object name in lower case (push buttons only; the last of a name
// wins): right group "btnapply" "A&pply", "btncancel" "&Cancel" (or "&Close" when there is
// neither a confirm nor a next-page button), "btnok" "&OK", then 3 pixels more and "btnnext"
// "&Next >", "btnprevious" "< &Previous"; left group "btnaction", "btnuser" (captions kept),
// "btnpermissions" "Permission...". Bottoms 9 pixels above the window's bottom, the outer
// buttons 18 pixels from the edges, 6 pixels between neighbours (1 before "< &Previous").
// Escape presses the cancel button.

#include <QtGlobal>

#include "report/settings/NamedValues.h"

class QDialog;
class QPushButton;
class QString;
class QWidget;

namespace ReportDialogs {

// The parameter record shared by a caller and its dialog: cleared and refilled, never
// replaced.
extern NamedValues ModalValues;
// Result code of the latest dialog: 0 at the start of Dialog_Show, then set by its buttons.
extern qint64 ModalResult;
// The integer handed to the latest Dialog_Show (no dialog reads it).
extern qint64 ModalParameter;

// Shows dialog modally as described above; returns when it has closed. A null dialog only
// resets ModalResult. An exception from Load or the preparation restores the cursor and
// reaches the caller with the stack untouched; one out of the modal run reaches the caller
// after the dialog has left the stack. parent may be null (the usual case).
void Dialog_Show(QDialog* dialog, qint64 parameter, QWidget* parent);

// The dialog on top of the stack of running dialogs, or null when none runs.
QWidget* Dialog_GetFrontMostWindow();

// Lays out the window's standard buttons (see above) and binds Escape to its cancel button.
void Dialog_AlignButtons(QWidget* window);

// Places one button on the line whose bottom edge is bottom, moving the running position x
// (leftwards when alignRight). A null button leaves x alone; an empty caption keeps the
// button's own.
void Dialog_AlignButton(QPushButton* button, bool alignRight, qint64& x, qint64 bottom, const QString& caption);

}  // namespace ReportDialogs
