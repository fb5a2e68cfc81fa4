#pragma once
// A key as the user presses it on the focused widget, then every event it posted (the paint
// included) run: the benchmarks that time a window's keys (Ctrl+V, Ctrl+Z) take each step so.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

inline void pressKey(QWidget& w, int key, Qt::KeyboardModifiers modifiers) {
    w.setFocus();
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&w, &up);
    QApplication::processEvents();
    w.repaint();
}
