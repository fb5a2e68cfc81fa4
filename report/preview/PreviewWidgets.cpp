/*
 * Draws and drives the preview's simple controls: an event goes to the std::function member its
 * owner set, and Qt's default handling, or nothing, follows when that member is unset or declines.
 * Wheel events pass through PreviewWheelSteps, which turns raw deltas into whole steps and leaves
 * the remainder in fields of the caller. Those fields must live from one event to the next for
 * small deltas to add up.
 */
#include "report/preview/PreviewWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) {}

void PreviewCanvas::paintEvent(QPaintEvent*) {
    if (!Paint) return;
    QPainter g(this);
    Paint(g);
}

PreviewSeparator::PreviewSeparator(QWidget* parent) : QFrame(parent) {
    setFrameShadow(QFrame::Sunken);
    setFrameShape(QFrame::HLine);
}

void PreviewSeparator::resizeEvent(QResizeEvent* e) {
    setFrameShape(width() >= height() ? QFrame::HLine : QFrame::VLine);
    QFrame::resizeEvent(e);
}

PreviewScrollBar::PreviewScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(10);
    setTracking(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (ValueChanged) ValueChanged();
    });
}

void PreviewScrollBar::setMaximumValue(qint64 maximum) {
    // A maximum of -5 with a minimum of 0 becomes 0, and a value beyond int is capped before the
    // cast, which would otherwise change it.
    const qint64 clamped = std::max<qint64>(maximum, minimum());
    setMaximum(int(std::min<qint64>(clamped, std::numeric_limits<int>::max())));
}

void PreviewScrollBar::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (MouseDown && MouseDown(p.x(), p.y())) {
        e->accept();
        return;
    }
    QScrollBar::mousePressEvent(e);
}

void PreviewScrollBar::wheelEvent(QWheelEvent* e) {
    if (MouseWheel) {
        const QPoint steps = PreviewWheelSteps(*e, mAngleRest, mPixelRest);
        // Deltas smaller than a step wait for the next event, they are no wheel event yet.
        if (steps.isNull()) {
            e->accept();
            return;
        }
        const QPoint p = e->position().toPoint();
        if (MouseWheel(p.x(), p.y(), steps.x(), steps.y())) {
            e->accept();
            return;
        }
    }
    QScrollBar::wheelEvent(e);
}

PreviewRectangle::PreviewRectangle(QWidget* parent) : QWidget(parent) {}

void PreviewRectangle::paintEvent(QPaintEvent*) {
    QPainter g(this);
    const int w = width(), h = height();
    g.fillRect(rect(), FillColor);
    g.setPen(TopLeftColor);
    g.drawLine(0, 0, w - 1, 0);
    g.drawLine(0, 0, 0, h - 1);
    g.setPen(BottomRightColor);
    g.drawLine(0, h - 1, w - 1, h - 1);
    g.drawLine(w - 1, 0, w - 1, h - 1);
}

void PreviewRectangle::showEvent(QShowEvent* e) {
    // Open runs once, at the first show; the flag is set first, so a nested show from the handler
    // cannot repeat it.
    if (!mOpened) {
        mOpened = true;
        if (Open) Open();
    }
    QWidget::showEvent(e);
}

QPoint PreviewWheelSteps(const QWheelEvent& e, QPoint& angleRest, QPoint& pixelRest) {
    // Qt's deltas are positive away from the user (up, left); steps are positive down, right.
    if (!e.pixelDelta().isNull()) {
        // Subtracting flips Qt's sign: a delta of -25 gives a rest of 25, hence 2 steps down and 5
        // left over. Division truncates towards zero, so upward movement works alike.
        pixelRest -= e.pixelDelta();
        const QPoint steps(pixelRest.x() / 10, pixelRest.y() / 10);
        pixelRest -= steps * 10;
        return steps;
    }
    angleRest -= e.angleDelta();
    const QPoint steps(angleRest.x() / 120, angleRest.y() / 120);
    angleRest -= steps * 120;
    return steps;
}
