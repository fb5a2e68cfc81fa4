#include "app/crash/CrashPictures.h"

#include <QPainter>

#include "platform/Pictures.h"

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
    registerCrashResources();
    return Pictures::load(QStringLiteral(":/crash/") + baseName, devicePixelRatio);
}

}  // namespace CrashPictures

void PaintCanvas::paintEvent(QPaintEvent*) {
    if (!Paint) return;
    QPainter g(this);
    Paint(g);
}
