#pragma once
// What the report layer's own dialogs share in their set-up: a movable modal window of a
// fixed size with a title and no title-bar buttons (the dialog's own buttons and Escape are
// the ways out), a height that the dialog changes itself, and the date of a record value.

#include <QString>
#include <initializer_list>

#include "report/util/ReportDate.h"

class EdgeLocks;
class QDialog;
class QWidget;
class ReportValue;

namespace ReportDialogWindow {

void SetUp(QDialog* dialog, const QString& title, int width, int height);
// Runs the controls' open step (font, starting state) now, while the window is made: the
// dialog's Load fills them before the window is first shown, and an open step at that show
// would undo what Load put in (a combo box's text, a date field's date).
void OpenControls(std::initializer_list<QWidget*> controls);
// Sets the fixed height and lays the locked controls out for it at once (also while the
// dialog is hidden, when no resize event arrives).
void SetHeight(QDialog* dialog, EdgeLocks* locks, int height);
// The date a record value holds; any other kind is a TypeMismatchException.
ReportDate DateOf(const ReportValue& value, const QString& key);

}  // namespace ReportDialogWindow
