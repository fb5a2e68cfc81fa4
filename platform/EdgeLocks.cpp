/*
 * Keeps locked child widgets placed relative to their parent's edges while the parent is resized.
 * The event filter on the parent sees the resize and calls apply, which asks geometryFor for each
 * living child's rectangle. That rectangle is computed from the stored base and not from the
 * child's current place, so repeated resizes add up no drift.
 */
#include "platform/EdgeLocks.h"

#include <QEvent>
#include <QWidget>

EdgeLocks::EdgeLocks(QWidget* parent) : QObject(parent), mParent(parent) {
    if (parent) parent->installEventFilter(this);
}

void EdgeLocks::lock(QWidget* child, bool left, bool top, bool right, bool bottom) {
    lock(child, (left ? Left : 0) | (top ? Top : 0) | (right ? Right : 0) | (bottom ? Bottom : 0));
}

void EdgeLocks::lock(QWidget* child, int edges) {
    if (!child || !mParent) return;
    Entry* e = find(child);
    if (!e) {
        // The first lock stores the child's geometry together with the parent's size; the two
        // belong together, since later offsets are differences from that size.
        mEntries.push_back(Entry{child, edges, child->geometry(), mParent->size()});
        return;
    }
    e->edges = edges;
    e->base = child->geometry();
    e->parentBase = mParent->size();
}

void EdgeLocks::unlock(QWidget* child) {
    std::erase_if(mEntries, [&](const Entry& e) { return e.child == child; });
}

void EdgeLocks::setGeometry(QWidget* child, const QRect& r) {
    if (!child) return;
    child->setGeometry(r);
    // Must follow the move, because rebase reads back the geometry the widget really took, which
    // its size limits may have changed.
    rebase(child);
}

void EdgeLocks::rebase(QWidget* child) {
    if (Entry* e = find(child); e && mParent) {
        e->base = child->geometry();
        e->parentBase = mParent->size();
    }
}

QRect EdgeLocks::geometryFor(const QWidget* child, const QSize& s) const {
    const Entry* e = find(child);
    if (!e) return child ? child->geometry() : QRect();
    const int dw = s.width() - e->parentBase.width();
    const int dh = s.height() - e->parentBase.height();
    QRect r = e->base;
    const bool l = e->edges & Left, t = e->edges & Top, rt = e->edges & Right, b = e->edges & Bottom;
    // A base width of 100 in a parent 400 wide becomes 150 at 450, and 0 at 280; the base is
    // untouched, so growing back to 400 gives 100 again.
    if (l && rt) r.setWidth(std::max(0, r.width() + dw));
    else if (rt) r.moveLeft(r.left() + dw);
    if (t && b) r.setHeight(std::max(0, r.height() + dh));
    else if (b) r.moveTop(r.top() + dh);
    return r;
}

void EdgeLocks::apply() {
    if (!mParent) return;
    // Entries of destroyed children go first, since the loop below dereferences each child.
    std::erase_if(mEntries, [](const Entry& e) { return e.child.isNull(); });
    const QSize s = mParent->size();
    for (const Entry& e : mEntries) e.child->setGeometry(geometryFor(e.child, s));
}

bool EdgeLocks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mParent && event->type() == QEvent::Resize) apply();
    // The event is passed on, so the parent still handles its own resize.
    return QObject::eventFilter(watched, event);
}

EdgeLocks::Entry* EdgeLocks::find(const QWidget* child) {
    for (Entry& e : mEntries)
        if (e.child == child) return &e;
    return nullptr;
}

const EdgeLocks::Entry* EdgeLocks::find(const QWidget* child) const {
    for (const Entry& e : mEntries)
        if (e.child == child) return &e;
    return nullptr;
}
