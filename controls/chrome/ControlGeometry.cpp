#include "controls/chrome/ControlGeometry.h"

#include "platform/EdgeLocks.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <vector>

namespace ControlGeometry {

namespace {
const QWidget* asWidget(const QObject* object) {
    return object && object->isWidgetType() ? static_cast<const QWidget*>(object) : nullptr;
}
QWidget* asWidget(QObject* object) {
    return object && object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
}
bool isPagePanel(const QWidget* w) {
    return qobject_cast<const QStackedWidget*>(w) || qobject_cast<const QTabWidget*>(w);
}
void rebase(QWidget* control) {
    if (EdgeLocks* locks = LocksOf(control->parentWidget())) locks->rebase(control);
}
}  // namespace

int CtrlLeft(const QObject* object) {
    const QWidget* w = asWidget(object);
    return w ? w->x() : 0;
}

int CtrlTop(const QObject* object) {
    const QWidget* w = asWidget(object);
    return w ? w->y() : 0;
}

int CtrlWidth(const QObject* object) {
    const QWidget* w = asWidget(object);
    return w ? w->width() : 0;
}

int CtrlHeight(const QObject* object) {
    const QWidget* w = asWidget(object);
    return w ? w->height() : 0;
}

void CtrlSetLeft(QObject* object, int left) {
    if (QWidget* w = asWidget(object)) CtrlSetGeometry(w, QRect(left, w->y(), w->width(), w->height()));
}

void CtrlSetTop(QObject* object, int top) {
    if (QWidget* w = asWidget(object)) CtrlSetGeometry(w, QRect(w->x(), top, w->width(), w->height()));
}

QWidget* CtrlParent(const QObject* object) {
    const QWidget* w = asWidget(object);
    if (!w || w->isWindow()) return nullptr;
    QWidget* parent = w->parentWidget();
    return parent && !parent->isWindow() ? parent : nullptr;
}

void CtrlSetGeometry(QWidget* control, const QRect& rect) {
    if (!control) return;
    if (control->geometry() != rect) control->setGeometry(rect);
    rebase(control);
}

EdgeLocks* LocksOf(const QWidget* parent) {
    if (!parent) return nullptr;
    // EdgeLocks carries no meta-object of its own, so it is found by its C++ type.
    for (QObject* child : parent->children())
        if (auto* locks = dynamic_cast<EdgeLocks*>(child)) return locks;
    return nullptr;
}

int LockedEdges(const QWidget* control) {
    const EdgeLocks* locks = control ? LocksOf(control->parentWidget()) : nullptr;
    if (!locks) return EdgeLocks::Left | EdgeLocks::Top;
    // The helper answers geometry for a parent size; one pixel more on each axis shows
    // whether the control stretches, moves or stays on that axis. The probe size is large
    // so that no size is clamped at zero.
    const QSize probe(1 << 20, 1 << 20);
    const QRect a = locks->geometryFor(control, probe);
    const QRect b = locks->geometryFor(control, probe + QSize(1, 1));
    int edges = 0;
    if (b.width() != a.width()) edges |= EdgeLocks::Left | EdgeLocks::Right;
    else edges |= b.x() != a.x() ? EdgeLocks::Right : EdgeLocks::Left;
    if (b.height() != a.height()) edges |= EdgeLocks::Top | EdgeLocks::Bottom;
    else edges |= b.y() != a.y() ? EdgeLocks::Bottom : EdgeLocks::Top;
    return edges;
}

void Resize(QWidget* control, int width, int height) {
    if (!control) return;
    const int dW = width - control->width();
    const int dH = height - control->height();
    struct Placed {
        QWidget* child;
        QRect rect;
    };
    std::vector<Placed> placed;
    if (!isPagePanel(control)) {
        for (QObject* object : control->children()) {
            QWidget* child = asWidget(object);
            if (!child || child->isWindow()) continue;
            const int edges = LockedEdges(child);
            int left = child->x(), top = child->y(), w = 0, h = 0;
            if (edges & EdgeLocks::Right) {
                if (edges & EdgeLocks::Left) w = dW;
                else left += dW;
            }
            if (edges & EdgeLocks::Bottom) {
                if (edges & EdgeLocks::Top) h = dH;
                else top += dH;
            }
            if (w != 0 || h != 0) Resize(child, child->width() + w, child->height() + h);
            child->move(left, top);
            placed.push_back({child, child->geometry()});
        }
    }
    control->resize(width, height);
    // The parent's own locks may have laid the children out again from older bases; the
    // places computed above stand, and become the new bases.
    for (const Placed& p : placed) CtrlSetGeometry(p.child, p.rect);
    rebase(control);
}

}  // namespace ControlGeometry
