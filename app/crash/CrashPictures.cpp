#include "app/crash/CrashPictures.h"

#include <QPainter>

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerCrashResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(crash);
        return true;
    }();
    (void)done;
}

namespace CrashPictures {

QPixmap Load(const QString& name) {
    registerCrashResources();
    return QPixmap(QStringLiteral(":/crash/") + name);
}

QPixmap LoadFor(const QString& baseName, qreal devicePixelRatio) {
    if (devicePixelRatio > 1.0) {
        QPixmap doubled = Load(baseName + QStringLiteral("@2x.png"));
        if (!doubled.isNull()) {
            doubled.setDevicePixelRatio(2.0);
            return doubled;
        }
    }
    return Load(baseName + QStringLiteral(".png"));
}

}  // namespace CrashPictures

void PaintCanvas::paintEvent(QPaintEvent*) {
    if (!Paint) return;
    QPainter g(this);
    Paint(g);
}
