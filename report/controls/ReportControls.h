#pragma once
// ReportControls: what the report layer's input controls share: their font and colours, the
// translation of Qt's key events into the layer's key texts, Enter and Tab in text controls,
// the German edit menu, and finding a control of a window by name.
//
// Key texts are one character whose code tells the key: 9 Tab (Shift+Tab too: the chain
// reads Shift itself), 13 Return, 3 Enter on the keypad, 10 Return or Enter with Control,
// 30 up, 31 down, 28 left, 29 right, 1 Home, 4 End, 11 Page Up, 12 Page Down, 8 Backspace,
// 127 Delete, 27 Escape; any other key is the text it types (Control+C is code 3).

#include <QString>
#include <QtGlobal>

#include "platform/Color.h"
#include "report/util/ReportControlColors.h"   // Color_Gray

class QKeyEvent;
class QWidget;

namespace ReportControls {

// The system's window background.
Color Color_Background();
// The palette's highlighted text.
Color Color_Selection_Text();
Color Color_Text_Background();   // white
Color Color_Text_FontColor();    // black

// 11 at 96 dpi, scaled by the screen resolution and capped at 14; found once per run.
qint64 Control_DefaultFontSize();
// The size for a resolution (0 and 96 give 11).
qint64 Control_FontSizeForDpi(qint64 dpi);
// Sets the family at Control_DefaultFontSize points.
void ApplyDefaultFont(QWidget* control, const QString& family);

// Push buttons, text fields and areas, combo and list boxes get "Tahoma" at the default size;
// list boxes also rows 18 pixels high. Other controls stay as they are.
void InitControl(QWidget* control);

// The key text of a key event; empty for a key that types nothing and has no code above.
QString KeyText(const QKeyEvent* event);

// Enter and Tab in a text control: moves the focus (or presses btnOK / btnNext on
// Control+Enter) and answers true when the control must not process the key. key becomes
// the character 0 when the focus moved.
bool KeyDown_TextEdit(QWidget* control, QString& key);
// The edit menu of a text field, area, or the text part of a combo box, at the cursor.
// Always false: the press goes on to the control.
bool Popup_TextEdit(QWidget* control);
// Pastes the clipboard's text alone over the selection; the clipboard is only read.
void PastePlainText(QWidget* control);

// The first control of window whose name equals name, letter case ignored; null for none.
QWidget* FindControl(QWidget* window, const QString& name);
// Return, keypad Enter (without Control) and Control+Return.
bool KeyDown_IsEnter(QWidget* control, const QString& key);

// The place among its siblings that the window's layout gives a control; a control without
// one takes no part in the focus chain (the report layer's controls start at 0).
void SetTabIndex(QWidget* control, int index);
bool HasTabIndex(const QWidget* control);
int TabIndex(const QWidget* control);

}  // namespace ReportControls
