#pragma once
// Shortcut texts of menu items and the keys that type them.
//
// A shortcut is one key combination written in portable form ("Ctrl+N", "Ctrl++",
// "Ctrl+-", "Ctrl+,"). A pressed key matches it when the key is the same and so are the
// modifiers, with two allowances: the keypad modifier is ignored, and so is Shift when the
// shortcut's key is no letter and the shortcut does not ask for Shift itself, because many
// layouts need Shift to type symbols such as "+".

#include <QKeyCombination>
#include <QString>
#include <optional>

namespace MenuShortcut {

// The combination that the text names; none for an empty or unreadable text or a text of
// more than one combination.
std::optional<QKeyCombination> parse(const QString& text);

bool matches(const QString& text, QKeyCombination pressed);
bool matches(QKeyCombination shortcut, QKeyCombination pressed);

}  // namespace MenuShortcut
