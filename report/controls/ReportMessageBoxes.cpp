/*
 * Shows ready-made boxes by filling a ReportTaskDialog and picking its buttons and icon by preset
 * number: 1 is Yes and No, 5 is OK with the information icon, 6 is OK with the error icon.
 */
#include "report/controls/ReportMessageBoxes.h"

#include "report/controls/ReportTaskDialog.h"

namespace ReportMessageBoxes {

namespace {
// Each call builds its own dialog, so no setting carries over to the next box.
qint64 showPreset(const QString& title, const QString& mainInstruction, const QString& content, QWidget* window,
                  qint64 preset) {
    ReportTaskDialog dialog;
    dialog.WindowTitle = title;
    dialog.MainInstruction = mainInstruction;
    dialog.Content = content;
    dialog.ShowInWindow = window;
    dialog.Buttons_Icon_Set = preset;
    return dialog.Show();
}
}  // namespace

void MsgBox_Error(const QString& mainInstruction, const QString& content, QWidget* window) {
    MsgBox_OK_Error(QStringLiteral("Error"), mainInstruction, content, window);
}

void MsgBox_OK_Error(const QString& title, const QString& mainInstruction, const QString& content, QWidget* window) {
    showPreset(title, mainInstruction, content, window, 6);
}

void MsgBox_OK_Info(const QString& title, const QString& mainInstruction, const QString& content, QWidget* window) {
    showPreset(title, mainInstruction, content, window, 5);
}

// Escape counts as No as well, because No is the cancel button of preset 1.
bool MsgBox_YesNo(const QString& title, const QString& mainInstruction, const QString& content, QWidget* window) {
    return showPreset(title, mainInstruction, content, window, 1) == TDCBF_YES_BUTTON;
}

}  // namespace ReportMessageBoxes
