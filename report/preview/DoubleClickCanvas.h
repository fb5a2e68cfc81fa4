#pragma once
// A canvas that tells single presses from double presses by itself: the second press of a
// double press comes within the system's double-click interval of the last single press
// and within 5 pixels of the last press on both axes (an 11 x 11 square, bounds included).
// Times are ticks (sixtieths of a second) read from platform/Clock, so tests move time by
// hand; the interval is read once, when the control is first shown.
//
// Qt's own double-click event is only a second press to this control: it goes through the
// same press handling, so every physical press is counted exactly once.
//
// The control raises MouseDown (x, y) for a single press and onDoubleClick for the second
// press of a double press; a right press raises nothing and records nothing. A double press
// does not renew the reference time, so a third quick press near the second is again a
// double press. Every other notification (paint, move, enter, exit, wheel, contextual
// menu) reaches the host unchanged through its own member.

#include <QList>
#include <QRect>
#include <QWidget>
#include <functional>

struct PopupItem;
class QPainter;
class QWheelEvent;

class DoubleClickCanvas : public QWidget {
public:
    explicit DoubleClickCanvas(QWidget* parent = nullptr);

    // Events of the control itself.
    std::function<void(qint64 x, qint64 y)> MouseDown;
    std::function<void()> onDoubleClick;
    std::function<void()> Open;

    // The canvas's notifications, passed on as they come.
    std::function<void(QPainter& g, const QRect& area)> Paint;
    std::function<void(qint64 x, qint64 y)> MouseMove;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    // True when the host used the wheel; otherwise it goes on to the parent.
    std::function<bool(qint64 x, qint64 y, const QWheelEvent& e)> MouseWheel;
    // Fills base with the menu for a contextual click at (x, y); the menu shows when it holds
    // an item, and the chosen item (nullptr when dismissed) goes to ContextualMenuAction.
    std::function<bool(QList<PopupItem>& base, qint64 x, qint64 y)> ConstructContextualMenu;
    std::function<bool(const PopupItem* item)> ContextualMenuAction;

    // Press handling with x and y relative to the control; contextual is a right press.
    // Answers false in every case: the control never claims a press.
    bool Event_MouseDown(qint64 x, qint64 y, bool contextual);
    // The open step: raises Open, then reads the double-click interval.
    void Event_Open();

    // The system's double-click interval in ticks: milliseconds x 60 / 1000, truncated.
    static qint64 getTimeForDoubleClick();
    // The tick counter both readings use.
    static qint64 ticks();

    qint64 doubleClickTime() const { return mDoubleClickTime; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool MouseDown_InDoubleClickRange(qint64 x, qint64 y) const;
    void pressed(QMouseEvent* e);

    qint64 mDoubleClickTime = 0;
    qint64 mLastClickTime = 0;
    qint64 mLastClick_X = 0;
    qint64 mLastClick_Y = 0;
    bool mOpened = false;
};
