#pragma once
// ReportMessageBoxes: the report layer's one-call message boxes, each one ReportTaskDialog, and
// the two enumerations the task dialog answers and takes.

#include <QString>
#include <QtGlobal>

class QWidget;

namespace ReportMessageBoxes {

// TaskDialogCommonButtonFlags; a set is their sum.
enum TaskDialogCommonButtonFlags : qint64 {
    TDCBF_NONE = 0,
    TDCBF_OK_BUTTON = 1,
    TDCBF_YES_BUTTON = 2,
    TDCBF_NO_BUTTON = 4,
    TDCBF_CANCEL_BUTTON = 8,
    TDCBF_RETRY_BUTTON = 16,
    TDCBF_CLOSE_BUTTON = 32,
};

// TaskDialogIcon.
enum TaskDialogIcon : qint64 {
    TD_NO_ICON = 0,
    TD_QUESTION_ICON = 1,   // shown as the information icon
    TD_INFORMATION_ICON = 0xfffd,
    TD_ERROR_ICON = 0xfffe,
    TD_WARNING_ICON = 0xffff,
};

// Title "Error", OK, error icon.
void MsgBox_Error(const QString& mainInstruction, const QString& content, QWidget* window);
void MsgBox_OK_Error(const QString& title, const QString& mainInstruction, const QString& content, QWidget* window);
void MsgBox_OK_Info(const QString& title, const QString& mainInstruction, const QString& content, QWidget* window);
// True exactly when the answer is Yes; a question not shown counts as No.
bool MsgBox_YesNo(const QString& title, const QString& mainInstruction, const QString& content, QWidget* window);

}  // namespace ReportMessageBoxes
