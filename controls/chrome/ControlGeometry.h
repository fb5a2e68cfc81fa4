#pragma once
// Geometry of any on-screen object without the caller knowing its kind: a control (a
// widget inside a window), a window (a top-level widget), or anything else (a timer, a
// plain object), for which the getters answer 0 and the setters do nothing. Positions are
// the widget's own x and y in its parent.
//
// Sizes change only through Resize, which first adjusts the control's children by their
// edge locks (the parent's EdgeLocks helper), relative to the change of size: locked left
// and right a child stretches, right only it moves, likewise for top and bottom; a child
// that changes size has its own children adjusted the same way. A page panel (stacked or
// tab widget) lays its pages out itself, so its children are not visited.
//
// Every change of a control's geometry made here also becomes its new base in its
// parent's EdgeLocks, so a later resize of the window starts from the new place.

#include <QRect>

class EdgeLocks;
class QObject;
class QWidget;

namespace ControlGeometry {

int CtrlLeft(const QObject* object);
int CtrlTop(const QObject* object);
int CtrlWidth(const QObject* object);
int CtrlHeight(const QObject* object);
void CtrlSetLeft(QObject* object, int left);
void CtrlSetTop(QObject* object, int top);
// The control's parent control; none for a control sitting directly on its window, for a
// window, and for anything else.
QWidget* CtrlParent(const QObject* object);
void Resize(QWidget* control, int width, int height);

// Places a control and makes the place its base in its parent's edge locks.
void CtrlSetGeometry(QWidget* control, const QRect& rect);
// The EdgeLocks helper that lays out parent's children, if it has one.
EdgeLocks* LocksOf(const QWidget* parent);
// The EdgeLocks::Edge flags control is locked to; Left | Top when it is not locked.
int LockedEdges(const QWidget* control);

}  // namespace ControlGeometry
