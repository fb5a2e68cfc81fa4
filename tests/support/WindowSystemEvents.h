#pragma once
// What the window system hands a window, as Qt passes it on.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

// A close of the window asked for by the window manager, as Qt hands it to the window.
inline void closeThroughTheWindowSystem(QWidget* widget) {
    QCloseEvent close;
    QCoreApplication::sendEvent(widget->windowHandle(), &close);
}
