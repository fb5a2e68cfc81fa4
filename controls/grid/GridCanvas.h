#pragma once
// The grid's three painted children: the content canvas, which also takes the mouse, and
// the two corner boxes beside the scroll bars. Each hands its events to the grid.

#include <QWidget>

class InfiniteListBox;

class GridCanvas : public QWidget {
public:
    enum Role { Content, Intersection, Top };
    GridCanvas(InfiniteListBox* grid, Role role);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    InfiniteListBox* mGrid;
    Role mRole;
};
