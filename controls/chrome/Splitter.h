#pragma once
// A thin bar between two areas of a window that the user drags to share the space between
// the controls on either side. A bar taller than wide is vertical and moves left and
// right; any other bar is horizontal and moves up and down.
//
// The controls it moves are the ones the owner attaches (in its Open handler), or, with
// none attached, every control with the bar's parent that lies within the bar's span.
// A control's side (before: above or left; after: below or right) is decided from its
// middle the first time a split meets it and kept until ResetDocks. A split grows the
// controls on one side by the distance and shrinks those on the other (moving the ones
// after the bar); a control attached with move keeps its size and travels with the bar.
//
// MinTopLeft keeps the bar's top (left) off the parent's near edge and MinBottomRight its
// bottom (right) edge off the far one; when the parent is too small for both, the far
// margin wins. Moved reports every distance actually moved, after everything has moved,
// and 0 once after Open. Positions are in the parent's coordinates.

#include "controls/chrome/ChromeCanvas.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <map>

class Splitter : public ChromeCanvas {
public:
    explicit Splitter(QWidget* parent = nullptr);

    // move true: the control keeps its size and moves with the bar.
    void Attach(QWidget* control, bool move);
    bool IsVertical() const { return width() < height(); }
    // The bar's left when vertical, its top otherwise.
    int Position() const;
    // Drags the bar to target, within the margins; nothing while disabled.
    void Reposition(int target);
    void ResetDocks();

    std::function<void()> Open;
    std::function<void(int distance)> Moved;

    int MinBottomRight = 0;
    int MinTopLeft = 0;

    // Side map: true for a control after the bar.
    std::map<const QWidget*, bool> dockingSide;

protected:
    void Event_Open() override;
    void Event_Paint(QPainter& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseEnter() override;
    void changeEvent(QEvent* event) override;

private:
    void DrawHandlePoint(QPainter& g, int x, int y);
    void HorizontalSplit(int delta);
    void VerticalSplit(int delta);
    void split(int delta, bool vertical);
    bool isAfter(QWidget* control, bool vertical);
    void PickCursor();
    void drag(int delta);

    QList<QPointer<QWidget>> mAttached;
    QList<QPointer<QWidget>> mCtrlsToMove;
    int mXAnchor = 0;
    int mYAnchor = 0;
};
