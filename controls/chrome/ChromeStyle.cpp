#include "controls/chrome/ChromeStyle.h"

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <map>

// Resources of a static library are registered by hand; this must stand outside any
// namespace.
static void initChromeResources() {
    Q_INIT_RESOURCE(chrome);
}

namespace ChromeStyle {

static QFont uiFont(int size, int defaultSize, bool bold) {
    QFont f(QStringLiteral("Lucida Grande"));
    f.setPixelSize(size > 0 ? size : defaultSize);
    f.setBold(bold);
    return f;
}

QFont smallSystemFont(int size, bool bold) { return uiFont(size, 11, bold); }
QFont systemFont(int size, bool bold) { return uiFont(size, 13, bold); }

qreal scaleFactor(const QPainter& g) {
    // A widget painted into an image is redirected: the engine's device is the image.
    const QPaintEngine* engine = g.paintEngine();
    if (engine && engine->paintDevice()) return engine->paintDevice()->devicePixelRatio();
    return g.device() ? g.device()->devicePixelRatio() : 1.0;
}

}  // namespace ChromeStyle

const ChromePicture& ChromePicture::named(const QString& name) {
    static std::map<QString, ChromePicture> loaded;
    auto it = loaded.find(name);
    if (it != loaded.end()) return it->second;
    static const bool registered = (initChromeResources(), true);
    (void)registered;
    ChromePicture pic;
    const QString base = QStringLiteral(":/chrome/images/") + name;
    pic.mNormal.load(base + QStringLiteral(".png"));
    if (pic.mDouble.load(base + QStringLiteral("@2x.png"))) pic.mDouble.setDevicePixelRatio(2.0);
    return loaded.emplace(name, pic).first->second;
}

QPixmap ChromePicture::forScale(qreal scale) const {
    return (scale > 1.0 && !mDouble.isNull()) ? mDouble : mNormal;
}

void ChromePicture::draw(QPainter& g, int x, int y) const {
    if (isNull()) return;
    g.drawPixmap(x, y, forScale(ChromeStyle::scaleFactor(g)));
}
