#pragma once
// Base of the window chrome controls: a widget the program paints itself, whose Qt events
// arrive as the handlers the controls are written against:
// - Event_Open runs once, when the control is first shown (owners configure it there);
// - Event_MouseDown answers whether the control takes the press; only a taken press
//   delivers the following moves as Event_MouseDrag and its release as Event_MouseUp;
// - moves without a taken press arrive as Event_MouseMove (mouse tracking is on);
// - a release that never reaches the control (a pop-up menu opened inside the press
//   handler swallows it) is made up at the next move without a button, so no press stays
//   stuck.
// Coordinates are the control's own logical pixels.

#include <QWidget>

class QPainter;

class ChromeCanvas : public QWidget {
public:
    explicit ChromeCanvas(QWidget* parent = nullptr);

    bool isOpened() const { return mOpened; }
    bool isPressTaken() const { return mPressTaken; }

protected:
    virtual void Event_Open() {}
    virtual void Event_Paint(QPainter& g) {}
    virtual bool Event_MouseDown(int x, int y) { return false; }
    virtual void Event_MouseDrag(int x, int y) {}
    virtual void Event_MouseUp(int x, int y) {}
    virtual void Event_MouseMove(int x, int y) {}
    virtual void Event_MouseEnter() {}
    virtual void Event_MouseExit() {}

    // Keyboard modifiers of the mouse event being handled.
    Qt::KeyboardModifiers eventModifiers() const { return mModifiers; }

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool mOpened = false;
    bool mPressTaken = false;
    Qt::KeyboardModifiers mModifiers;
};
