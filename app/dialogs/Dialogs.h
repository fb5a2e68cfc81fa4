#pragma once
// Dialogs: the modal boxes through which the program tells or asks the user something:
// an error with one "OK", a "Yes"/"No" question, a one-line text input (WEdit), a plain
// message, and the fatal error after which the program ends. Every box goes through
// UiService, so tests answer them in code. Each call blocks until its box is closed and
// keeps no state.
//
// A parent makes the box modal within that window; without one it is modal for the
// application. ShowError cuts an explanation longer than 512 characters (code points) to
// its first 512 followed by "..."; nothing else is ever shortened.

#include <QString>

class QWidget;

namespace Dialogs {

constexpr int kMaxExplanation = 512;

void ShowError(const QString& message, const QString& explanation, QWidget* parent = nullptr);
// True when "Yes" was chosen; "No", Escape and the close box answer false.
bool ShowYesNo(const QString& message, const QString& explanation, QWidget* parent = nullptr);
// True after "OK". value always receives the window's value: the typed text after "OK",
// the empty text otherwise (what it held before is never shown).
bool ShowEdit(const QString& title, const QString& prompt, QWidget* parent, QString& value);
void ShowMessage(const QString& text);
// Runs the fatal-error window (WFatalError) and then asks the application to quit with
// exit code 0.
void ShowFatalError(const QString& title, const QString& message);

// The title of every box: the application's name, "Tabloria" while it has none.
QString boxTitle();
// The explanation as ShowError shows it.
QString shortenedExplanation(const QString& explanation);

}  // namespace Dialogs
