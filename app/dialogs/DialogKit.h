#pragma once
// What the program's small windows share: their fonts, labels and buttons, their place on
// the screen, and the one key rule of the prompts (Escape presses Cancel; Return presses
// OK while OK is enabled).
//
// "System" is the application font; "SmallSystem" the same family two points smaller.
// Buttons are 24 pixels high whatever height a layout gives them, their top edge kept.

#include <QFont>
#include <QString>

class PushButtonFixed;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QWidget;

namespace DialogKit {

QFont systemFont(bool bold = false);
QFont smallSystemFont(bool bold = false);

// A label of plain text at r.
QLabel* label(QWidget* parent, const QString& text, const QRect& r, const QFont& font, Qt::Alignment alignment);
// A push button at (left, top) of the given width, 24 pixels high.
QPushButton* button(QWidget* parent, const QString& caption, int left, int top, int width);
// The same as a PushButtonFixed placed at r (it takes its 24 pixels when first shown).
PushButtonFixed* fixedButton(QWidget* parent, const QString& caption, const QRect& r);
// A horizontal separator line at r.
QFrame* separator(QWidget* parent, const QRect& r);

// Makes field read-only and draws it so: on the window's background instead of the
// white of a field that takes typing (its text can still be selected and copied).
void makeReadOnly(QLineEdit* field);

// Centres a window on the primary screen's available area; nothing without a screen.
void centreOnScreen(QWidget* window);

// The prompts' key rule. Answers whether the key was theirs: Escape or Return (which does
// nothing while OK is disabled). Other keys are left to the window.
bool checkKey(const QKeyEvent* event, QPushButton* okButton, QPushButton* cancelButton);

// Escape closes window, as it closes the program's other windows: a shortcut of the window,
// so a focused field of it that has no use for Escape cannot keep the key.
void closeOnEscape(QWidget* window);

}  // namespace DialogKit
