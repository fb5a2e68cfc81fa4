/*
 * Turns a shortcut text into at most one key combination and compares it with a pressed one; the
 * overload for texts parses first and then hands over to the one for combinations.
 */
#include "platform/menus/MenuShortcut.h"

#include <QKeySequence>

namespace MenuShortcut {

std::optional<QKeyCombination> parse(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown) return std::nullopt;
    return seq[0];
}

bool matches(QKeyCombination shortcut, QKeyCombination pressed) {
    if (shortcut.key() != pressed.key()) return false;
    Qt::KeyboardModifiers want = shortcut.keyboardModifiers() & ~Qt::KeypadModifier;
    Qt::KeyboardModifiers got = pressed.keyboardModifiers() & ~Qt::KeypadModifier;
    const bool letter = shortcut.key() >= Qt::Key_A && shortcut.key() <= Qt::Key_Z;
    // Shortcut Ctrl++ matches a press of Ctrl+Shift++ because the press loses its Shift here;
    // Ctrl+N keeps it and refuses Ctrl+Shift+N.
    if (!letter && !(want & Qt::ShiftModifier)) got &= ~Qt::ShiftModifier;
    return want == got;
}

bool matches(const QString& text, QKeyCombination pressed) {
    const std::optional<QKeyCombination> shortcut = parse(text);
    return shortcut && matches(*shortcut, pressed);
}

}  // namespace MenuShortcut
