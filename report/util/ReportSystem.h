#pragma once
// ReportSystem: the clipboard's plain text, the screen's resolution, this platform's wording
// of a text pair, the user's name and the wait cursor.

#include <QString>
#include <qnamespace.h>

namespace ReportSystem {

void Clipboard_Init();
QString Clipboard_ReadText();
void Clipboard_WriteText(const QString& text);
// Dots per inch of the primary screen, read once per run; 96 when there is none.
qint64 System_Screen_DPI();
// "other|this": the second field; a text without "|" unchanged.
QString System_Text(const QString& text);
// USERNAME, else USER; empty when neither is set.
QString User_Name();
void WaitCursor_Start();
// Ends every WaitCursor_Start at once.
void WaitCursor_Stop();

// The application-wide cursor: one cursor shown over every control in place of its own.
// Setting it replaces the one set before (it never stacks); clearing it lets each control's
// own cursor show again. Other overrides (WaitCursor_Start, an export's wait cursor) stay
// on Qt's stack beside it. Without a GUI application both do nothing.
void App_SetCursor(Qt::CursorShape shape);
void App_ClearCursor();
// The shape set, or Qt::ArrowCursor when none is (tests).
Qt::CursorShape App_Cursor();
bool App_CursorSet();

}  // namespace ReportSystem
