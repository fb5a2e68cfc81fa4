/*
 * Sorts left presses into single and double ones by its own measure of time and place, and passes
 * the other widget events to callbacks the host may leave unset. Both Qt press handlers lead
 * through pressed to Event_MouseDown, which compares a press with the stored time and position.
 * The interval it needs is zero until the first show runs Event_Open.
 */
#include "report/preview/DoubleClickCanvas.h"

#include "platform/Clock.h"
#include "platform/UiService.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
// The square around the last press inside which a quick press is a double press.
constexpr qint64 kDoubleClickDistance = 5;
}  // namespace

DoubleClickCanvas::DoubleClickCanvas(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt reports moves only while a button is held, and MouseMove would stay
    // silent on plain hovering.
    setMouseTracking(true);
}

// 500 ms give 30 ticks; 333 ms give 19.98, cut to 19.
qint64 DoubleClickCanvas::getTimeForDoubleClick() {
    const qint64 ms = Clock::instance().doubleClickInterval();
    return qint64((ms * 60) / 1000.0);
}

qint64 DoubleClickCanvas::ticks() {
    return Clock::instance().milliseconds() * 60 / 1000;
}

void DoubleClickCanvas::Event_Open() {
    if (Open) Open();
    mDoubleClickTime = getTimeForDoubleClick();
}

bool DoubleClickCanvas::MouseDown_InDoubleClickRange(qint64 x, qint64 y) const {
    return x >= mLastClick_X - kDoubleClickDistance && x <= mLastClick_X + kDoubleClickDistance &&
           y >= mLastClick_Y - kDoubleClickDistance && y <= mLastClick_Y + kDoubleClickDistance;
}

bool DoubleClickCanvas::Event_MouseDown(qint64 x, qint64 y, bool contextual) {
    if (contextual) return false;
    const qint64 now = ticks();
    // The distance counts only when the time does.
    const bool second = now - mLastClickTime <= mDoubleClickTime && MouseDown_InDoubleClickRange(x, y);
    // With an interval of 30 ticks, presses in one place at ticks 1000, 1010, 1025 and 1035 are
    // single, double, double and single: the last lies 35 ticks after the first.
    if (second) {
        if (onDoubleClick) onDoubleClick();
    } else {
        mLastClickTime = now;
        if (MouseDown) MouseDown(x, y);
    }
    // The position follows each left press, even a double one, so quick presses at x = 100, 104
    // and 108 all stay in range.
    mLastClick_X = x;
    mLastClick_Y = y;
    return false;
}

void DoubleClickCanvas::pressed(QMouseEvent* e) {
    const bool contextual = e->button() == Qt::RightButton;
    if (e->button() != Qt::LeftButton && !contextual) return QWidget::mousePressEvent(e);
    const QPoint at = e->position().toPoint();
    Event_MouseDown(at.x(), at.y(), contextual);
    e->accept();
}

void DoubleClickCanvas::mousePressEvent(QMouseEvent* e) {
    pressed(e);
}

// Qt's double click is a second press here; the control times it itself.
void DoubleClickCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
    pressed(e);
}

void DoubleClickCanvas::paintEvent(QPaintEvent* e) {
    if (!Paint) return;
    QPainter g(this);
    Paint(g, e->rect());
}

void DoubleClickCanvas::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (MouseMove) MouseMove(at.x(), at.y());
}

void DoubleClickCanvas::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    if (MouseEnter) MouseEnter();
}

void DoubleClickCanvas::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (MouseExit) MouseExit();
}

void DoubleClickCanvas::wheelEvent(QWheelEvent* e) {
    const QPoint at = e->position().toPoint();
    if (MouseWheel && MouseWheel(at.x(), at.y(), *e)) {
        e->accept();
        return;
    }
    e->ignore();
}

void DoubleClickCanvas::contextMenuEvent(QContextMenuEvent* e) {
    // Accepted even without a menu, so that the parent does not open its own.
    e->accept();
    if (!ConstructContextualMenu) return;
    QList<PopupItem> base;
    ConstructContextualMenu(base, e->pos().x(), e->pos().y());
    // What base holds decides here; the callback's answer is not used.
    if (base.isEmpty()) return;
    const std::optional<PopupItem> chosen = UiService::instance().popupMenu(this, e->globalPos(), base);
    // The pointer leads to a local value, so the host must copy what it wants to keep.
    if (ContextualMenuAction) ContextualMenuAction(chosen ? &*chosen : nullptr);
}

void DoubleClickCanvas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mOpened) return;
    // Set before Open is raised, so a show caused by that callback cannot open the control twice.
    mOpened = true;
    Event_Open();
}
