#include "controls/grid/GridCanvas.h"

#include "controls/grid/InfiniteListBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {
qint64 px(double v) {
    return std::isfinite(v) ? qint64(std::floor(v)) : 0;
}
}  // namespace

GridCanvas::GridCanvas(InfiniteListBox* grid, Role role) : QWidget(grid), mGrid(grid), mRole(role) {
    setFocusPolicy(Qt::NoFocus);
    if (role == Content) setMouseTracking(true);
}

void GridCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    switch (mRole) {
    case Content: mGrid->CanvasListBox_Paint(g); break;
    case Intersection: mGrid->ScrollIntersectionBox_Paint(g); break;
    case Top: mGrid->ScrollTopBox_Paint(g); break;
    }
}

void GridCanvas::mousePressEvent(QMouseEvent* event) {
    if (mRole != Content || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF p = event->position();
    mGrid->mPressClaimed = mGrid->CanvasListBox_MouseDown(px(p.x()), px(p.y()), event->button() == Qt::RightButton,
                                                          event->modifiers());
}

void GridCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like the first; the double click itself
    // is reported after its release, as the platform's controls do.
    mousePressEvent(event);
    if (mRole == Content && event->button() == Qt::LeftButton) {
        mGrid->mPendingDoubleClick = true;
        mGrid->mDoubleClickPos = event->position().toPoint();
    }
}

void GridCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (mRole != Content) return;
    const QPointF p = event->position();
    if (event->buttons() != Qt::NoButton) {
        if (mGrid->mPressClaimed) mGrid->CanvasListBox_MouseDrag(px(p.x()), px(p.y()));
    } else {
        mGrid->CanvasListBox_MouseMove(px(p.x()), px(p.y()));
    }
}

void GridCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (mRole != Content) return;
    const QPointF p = event->position();
    if (mGrid->mPressClaimed) {
        mGrid->mPressClaimed = false;
        mGrid->CanvasListBox_MouseUp(px(p.x()), px(p.y()));
    }
    if (mGrid->mPendingDoubleClick) {
        mGrid->mPendingDoubleClick = false;
        mGrid->CanvasListBox_DoubleClick(mGrid->mDoubleClickPos.x(), mGrid->mDoubleClickPos.y());
    }
}

void GridCanvas::leaveEvent(QEvent*) {
    if (mRole == Content) mGrid->CanvasListBox_MouseExit();
}

void GridCanvas::wheelEvent(QWheelEvent* event) {
    if (mRole != Content) return;
    // One notch is 120 eighths of a degree and scrolls the platform's lines per notch; finer
    // wheels add up until they make a whole unit. Positive units scroll down and right.
    const int lines = std::clamp(QApplication::wheelScrollLines(), 1, 100);
    const QPoint angle = event->angleDelta();
    mGrid->mWheelRemainderX -= qint64(angle.x()) * lines;
    mGrid->mWheelRemainderY -= qint64(angle.y()) * lines;
    const qint64 dx = mGrid->mWheelRemainderX / 120, dy = mGrid->mWheelRemainderY / 120;
    mGrid->mWheelRemainderX %= 120;
    mGrid->mWheelRemainderY %= 120;
    const int beforeH = mGrid->HScrollBar->value(), beforeV = mGrid->VScrollBar->value();
    mGrid->CanvasListBox_MouseWheel(dx, dy);
    // A wheel that moved nothing goes on to the enclosing controls.
    if (mGrid->HScrollBar->value() == beforeH && mGrid->VScrollBar->value() == beforeV) event->ignore();
    else event->accept();
}
