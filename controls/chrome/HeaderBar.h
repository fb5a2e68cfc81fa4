#pragma once
// A thin title strip above a section of a window: hair-line borders on the sides the owner
// chooses, the title in bold capitals at the left (shortened with an ellipsis to fit), and
// on request a grip in the lower right corner by which the owner lets the user drag the
// section boundary. The bar only draws and keeps the drag's values; the owner does the
// drag in its handlers of the bar's mouse events. It is 20 pixels high once open and does
// not repaint by itself when a field changes.

#include "controls/chrome/ChromeCanvas.h"

#include <QString>
#include <functional>

class HeaderBar : public ChromeCanvas {
public:
    explicit HeaderBar(QWidget* parent = nullptr) : ChromeCanvas(parent) {}

    // The title's width limit: W - 7, or W - 25 with the grip.
    int titleWidthLimit() const;

    // Mouse events, passed on to the owner as they come.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    std::function<void(int x, int y)> MouseMove;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;

    QString Title;
    bool BorderTop = true;
    bool BorderLeft = true;
    bool BorderRight = true;
    bool BorderBottom = true;
    bool RightBorderLighter = false;
    bool HasVerticalResizer = false;
    bool mouseOverResizeThumb = false;  // set by the owner
    int downY = 0;                      // set by the owner
    int startTop = 0;                   // set by the owner

protected:
    void Event_Open() override;
    void Event_Paint(QPainter& g) override;
    bool Event_MouseDown(int x, int y) override { return MouseDown ? MouseDown(x, y) : false; }
    void Event_MouseDrag(int x, int y) override {
        if (MouseDrag) MouseDrag(x, y);
    }
    void Event_MouseUp(int x, int y) override {
        if (MouseUp) MouseUp(x, y);
    }
    void Event_MouseMove(int x, int y) override {
        if (MouseMove) MouseMove(x, y);
    }
    void Event_MouseEnter() override {
        if (MouseEnter) MouseEnter();
    }
    void Event_MouseExit() override {
        if (MouseExit) MouseExit();
    }
};
