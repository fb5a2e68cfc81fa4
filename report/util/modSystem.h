#pragma once
// modSystem: the clipboard's plain text, the screen's resolution, this platform's wording
// of a text pair, the user's name and the wait cursor.

#include <QString>

namespace modSystem {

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

}  // namespace modSystem
