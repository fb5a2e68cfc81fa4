/*
 * Puts one InfiniteListBox into a top-level widget and feeds it synthetic Qt events, so a test can
 * act as a user without a real pointer. The press, release, move and drag helpers go through
 * mouse(), and click() is made of the first two. Events are sent, not posted, so the canvas has
 * handled one by the time its helper returns. Points are in canvas coordinates.
 */
#pragma once
// A grid in a shown host window, with helpers to set columns, drive the mouse and render
// the canvas.

#include "controls/grid/GridCanvas.h"
#include "controls/grid/InfiniteListBox.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QWheelEvent>
#include <QWidget>
#include <initializer_list>

namespace GridTest {

// Titles joined by the character with code 3.
inline QString names(const QStringList& list) {
    return list.join(QChar(3));
}

struct Host {
    QWidget window;
    InfiniteListBox* grid = nullptr;

    explicit Host(int w = 498, int h = 318) {
        window.resize(w, h);
        grid = new InfiniteListBox(&window);
        grid->setGeometry(0, 0, w, h);
        window.show();
        // Handles the events show() left in the queue before a test sends its own.
        QApplication::processEvents();
    }

    // Columns with the given width rules and titles "c0", "c1", ...; type of column i is i.
    void columns(const QStringList& widths) {
        // Two widths "50" and "80" go out as "50,80", with titles c0 and c1 joined by names() and
        // types "0,1".
        QStringList titles, types;
        for (int i = 0; i < widths.size(); ++i) {
            titles << QStringLiteral("c%1").arg(i);
            types << QString::number(i);
        }
        grid->SetColumnsInfo(widths.size(), widths.join(QLatin1Char(',')), names(titles), QString(),
                             types.join(QLatin1Char(',')), 50);
    }

    QWidget* canvas() const { return grid->CanvasListBox; }

    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(p), canvas()->mapToGlobal(QPointF(p)), button, buttons, keys);
        QApplication::sendEvent(canvas(), &e);
    }
    void press(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, p, b, b, keys);
    }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton); }
    void click(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
        press(p, keys, b);
        release(p, b);
    }
    void move(QPoint p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    // Differs from move() only in the held left button, which is what marks a move as a drag.
    void drag(QPoint p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    // Qt's own order: the double-click event stands in place of the second press, so press() is
    // called just once.
    void doubleClick(QPoint p) {
        press(p);
        release(p);
        mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        release(p);
    }
    void leave() {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(canvas(), &e);
    }
    void wheel(QPoint angle) {
        QWheelEvent e(QPointF(10, 40), canvas()->mapToGlobal(QPointF(10, 40)), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas(), &e);
    }

    // The canvas as painted now, at device pixel ratio dpr.
    QImage render(int dpr = 1) const {
        // A 100 by 50 canvas at dpr 2 needs 200 by 100 pixels; the ratio set next keeps painting
        // in logical coordinates.
        QImage img(canvas()->size() * dpr, QImage::Format_RGB32);
        img.setDevicePixelRatio(dpr);
        // A new QImage holds uninitialised memory, so pixels the canvas leaves unpainted need a
        // known colour.
        img.fill(QColor(1, 2, 3));
        canvas()->render(&img);
        return img;
    }
};

}  // namespace GridTest
