/*
 * Turns Qt's widget events into the handlers that derived controls override. The flag mPressTaken,
 * set from the answer of Event_MouseDown, decides whether later moves count as a drag, and the
 * modifiers are stored before each mouse handler runs so that it can read them.
 */
#include "controls/chrome/ChromeCanvas.h"

#include <QMouseEvent>
#include <QPainter>

ChromeCanvas::ChromeCanvas(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void ChromeCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (mOpened) return;
    // Set before the handler, so a show event arising inside it does not open the control twice.
    mOpened = true;
    Event_Open();
}

void ChromeCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    Event_Paint(g);
}

void ChromeCanvas::mousePressEvent(QMouseEvent* event) {
    mModifiers = event->modifiers();
    if (event->button() != Qt::LeftButton || mPressTaken) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    mPressTaken = Event_MouseDown(p.x(), p.y());
    if (mPressTaken) event->accept();
    else event->ignore();
}

void ChromeCanvas::mouseMoveEvent(QMouseEvent* event) {
    mModifiers = event->modifiers();
    const QPoint p = event->position().toPoint();
    if (mPressTaken && !(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere; end the press here.
        mPressTaken = false;
        Event_MouseUp(p.x(), p.y());
    }
    if (mPressTaken) Event_MouseDrag(p.x(), p.y());
    else if (event->buttons() == Qt::NoButton) Event_MouseMove(p.x(), p.y());
}

void ChromeCanvas::mouseReleaseEvent(QMouseEvent* event) {
    mModifiers = event->modifiers();
    if (event->button() != Qt::LeftButton || !mPressTaken) {
        event->ignore();
        return;
    }
    // Cleared before the handler, since an owner's callback may destroy the control; no member is
    // touched after it.
    mPressTaken = false;
    const QPoint p = event->position().toPoint();
    Event_MouseUp(p.x(), p.y());
}

void ChromeCanvas::enterEvent(QEnterEvent*) {
    Event_MouseEnter();
}

void ChromeCanvas::leaveEvent(QEvent*) {
    Event_MouseExit();
}
