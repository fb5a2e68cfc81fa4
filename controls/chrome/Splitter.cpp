/*
 * Lets the user shift a bar inside its parent and resizes or moves the neighbouring controls to
 * match. Mouse drags and Reposition both end in drag, which holds the distance within the margins,
 * passes it to split and then raises Moved. The split handles the neighbours first and the bar
 * last. The side chosen for each neighbour is kept in dockingSide between splits, until Event_Open
 * or ResetDocks empties it.
 */
#include "controls/chrome/Splitter.h"

#include "controls/chrome/ControlGeometry.h"
#include "platform/Color.h"
#include "platform/Draw.h"

#include <QEvent>
#include <QPainter>

using namespace ControlGeometry;

namespace {
// A destroyed widget leaves a null entry that matches no live control but still counts, so a list
// whose controls are all gone does not bring automatic mode back.
bool listed(const QList<QPointer<QWidget>>& list, const QWidget* w) {
    for (const QPointer<QWidget>& p : list)
        if (p == w) return true;
    return false;
}
}  // namespace

Splitter::Splitter(QWidget* parent) : ChromeCanvas(parent) {}

void Splitter::Attach(QWidget* control, bool move) {
    if (!control) return;
    mAttached.append(control);
    // Entries here are also in mAttached, because split drops unattached controls before it asks
    // whether one moves.
    if (move) mCtrlsToMove.append(control);
}

int Splitter::Position() const {
    return IsVertical() ? x() : y();
}

void Splitter::Reposition(int target) {
    if (!isEnabled()) return;
    drag(target - Position());
}

void Splitter::ResetDocks() {
    dockingSide.clear();
}

void Splitter::PickCursor() {
    if (isEnabled() && isVisible()) setCursor(IsVertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
    else unsetCursor();
}

void Splitter::Event_Open() {
    dockingSide.clear();
    PickCursor();
    if (Open) Open();
    // Checked after Open has run, so a Moved handler assigned there already receives this call.
    if (Moved) Moved(0);
}

void Splitter::Event_MouseEnter() {
    PickCursor();
}

void Splitter::changeEvent(QEvent* event) {
    ChromeCanvas::changeEvent(event);
    // Event_Paint draws the handle only in an active window on an enabled bar, so both changes
    // need a repaint.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange) update();
}

bool Splitter::Event_MouseDown(int x, int y) {
    if (!isEnabled() || !isVisible()) return false;
    mXAnchor = x;
    mYAnchor = y;
    return true;
}

void Splitter::Event_MouseDrag(int x, int y) {
    // The grab point stays: the bar moves under the pointer by what was applied, so a part
    // a margin refused comes back with the next drag.
    drag(IsVertical() ? x - mXAnchor : y - mYAnchor);
}

void Splitter::drag(int delta) {
    if (!isEnabled()) return;
    const QWidget* area = parentWidget() ? parentWidget() : window();
    const bool vertical = IsVertical();
    const int start = vertical ? x() : y();
    const int extent = vertical ? width() : height();
    const int room = vertical ? area->width() : area->height();
    if (start + delta < MinTopLeft) delta = MinTopLeft - start;
    // With room 300, far margin 50 and a bar of extent 6 at 200, a delta of 60 is cut to 44 and
    // the bar ends at 250. A bar already outside a margin is pulled back even by a delta of 0.
    if (room - MinBottomRight < start + extent + delta) delta = room - MinBottomRight - start - extent;
    if (delta == 0) return;
    if (vertical) VerticalSplit(delta);
    else HorizontalSplit(delta);
    if (Moved) Moved(delta);
}

void Splitter::HorizontalSplit(int delta) {
    split(delta, false);
}

void Splitter::VerticalSplit(int delta) {
    split(delta, true);
}

// Whether control lies after the bar: remembered from the first split that met it.
bool Splitter::isAfter(QWidget* control, bool vertical) {
    auto it = dockingSide.find(control);
    if (it != dockingSide.end()) return it->second;
    // Middles are compared in whole pixels and a tie counts as after. For a bar at 100 of width 6
    // the middle is 103, so a control at 106 of width 50 (middle 131) is after.
    const bool after = vertical ? CtrlLeft(control) + CtrlWidth(control) / 2 >= x() + width() / 2
                                : CtrlTop(control) + CtrlHeight(control) / 2 >= y() + height() / 2;
    dockingSide[control] = after;
    // A destroyed control's address may come back for a new one, which must start afresh.
    connect(control, &QObject::destroyed, this, [this, control] { dockingSide.erase(control); });
    return after;
}

// One split along the bar's axis: "start" is top for a horizontal bar and left for a
// vertical one, "extent" height or width; the other axis decides who takes part in
// automatic mode.
void Splitter::split(int delta, bool vertical) {
    auto start = [vertical](const QWidget* w) { return vertical ? CtrlLeft(w) : CtrlTop(w); };
    auto extent = [vertical](const QWidget* w) { return vertical ? CtrlWidth(w) : CtrlHeight(w); };
    auto across = [vertical](const QWidget* w) { return vertical ? CtrlTop(w) : CtrlLeft(w); };
    auto acrossExtent = [vertical](const QWidget* w) { return vertical ? CtrlHeight(w) : CtrlWidth(w); };
    auto setStart = [vertical](QWidget* w, int v) { vertical ? CtrlSetLeft(w, v) : CtrlSetTop(w, v); };
    auto resizeAlong = [vertical](QWidget* w, int newExtent) {
        if (vertical) Resize(w, newExtent, CtrlHeight(w));
        else Resize(w, CtrlWidth(w), newExtent);
    };

    // The whole window is searched, so an attached control may have another parent than the bar.
    const QList<QWidget*> controls = window()->findChildren<QWidget*>();
    for (QWidget* k : controls) {
        if (k == this || k->isWindow()) continue;
        if (mAttached.isEmpty()) {
            // Touching edges count as within, but a control reaching even one pixel past the bar's
            // span is left out.
            const bool within = across(k) >= across(this) &&
                                across(k) + acrossExtent(k) <= across(this) + acrossExtent(this);
            if (!within || CtrlParent(k) != CtrlParent(this)) continue;
        } else if (!listed(mAttached, k)) {
            continue;
        }
        const bool after = isAfter(k, vertical);
        if (listed(mCtrlsToMove, k)) {
            setStart(k, start(k) + delta);
        } else if (after) {
            const int old = extent(k);
            // Start and extent change by opposite amounts, so the far edge stays put: left 106,
            // width 100 and delta 10 give left 116, width 90, right edge still 206.
            setStart(k, start(k) + delta);
            resizeAlong(k, old - delta);
        } else {
            resizeAlong(k, extent(k) + delta);
        }
    }
    // Must come last, since isAfter judges newly met controls against the bar's old position.
    setStart(this, start(this) + delta);
}

void Splitter::DrawHandlePoint(QPainter& g, int x, int y) {
    Draw::fillRect(g, x, y, 1, 1, Color(0x33, 0x33, 0x33));
    Draw::fillRect(g, x + 1, y + 1, 1, 1, Colors::White);
}

void Splitter::Event_Paint(QPainter& g) {
    if (!isActiveWindow() || !isEnabled() || !isVisible()) return;
    const int cx = width() / 2;
    const int cy = height() / 2;
    DrawHandlePoint(g, cx, cy);
    if (IsVertical()) {
        // With the centre point this makes five, 4 pixels apart along the bar.
        for (int dy : {-4, -8, 4, 8}) DrawHandlePoint(g, cx, cy + dy);
    } else {
        for (int dx : {4, 8, -4, -8}) DrawHandlePoint(g, cx + dx, cy);
    }
}
