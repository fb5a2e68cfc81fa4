#pragma once
// ReportTaskDialog: the report layer's message box object. Fill in a window title, a main
// instruction, an optional content and a preset (Buttons_Icon_Set 1 to 10), or explicit
// buttons (CommonButtonFlags), then Show once; the answer is the pressed button's flag of
// TaskDialogCommonButtonFlags, or -1 for no answer.
//
// There is no system task dialog here (IsAvailable is false): Show takes the plain box,
// through UiService::messageBox. A preset maps to the buttons and icon of the classic
// message box styles; explicit flags show their buttons in the order OK, Yes, No, Cancel,
// Retry, Close. Escape and the close button answer Cancel where there is one, No for a
// Yes/No question, OK for OK alone (explicit flags: Cancel, Close, No, then OK). A preset
// outside 1 to 10 without flags shows nothing and answers -1.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include "report/controls/ReportMessageBoxes.h"

class ReportTaskDialog {
public:
    ReportTaskDialog();
    virtual ~ReportTaskDialog() = default;

    qint64 Buttons_Icon_Set = 0;
    qint64 CommonButtonFlags = 0;   // TaskDialogCommonButtonFlags
    QString Content;
    qint64 Icon = 0;                // TaskDialogIcon
    QString MainInstruction;
    QPointer<QWidget> ShowInWindow;
    QString WindowTitle;

    virtual qint64 Get_CommonButtonFlags_Set(qint64 preset) const;
    virtual qint64 Get_Icon_Set(qint64 preset) const;
    virtual bool IsAvailable() const { return mTaskDialogAvailable; }
    virtual qint64 Show();

    // The plain box's style (buttons + icon) of a preset; -1 for none.
    static qint64 MsgBoxStyle(qint64 preset);

private:
    qint64 Show_MsgBox();
    qint64 Show_MsgBox_Flags();
    qint64 Show_MsgBox_Standard(qint64 buttons, qint64 icon);
    QWidget* owner() const;

    bool mTaskDialogAvailable = false;
};
