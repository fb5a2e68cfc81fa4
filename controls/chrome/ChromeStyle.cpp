/*
 * The chrome controls draw through these helpers, which paint fixed greys and hand out pictures
 * cached by name. ChromePicture::named registers the resource collection before its first load and
 * keeps each result in a function-local map. When a picture is drawn, scaleFactor reads the pixel
 * ratio of the device really painted on and forScale chooses between the two images. QPixmap needs
 * a QGuiApplication, so the first request must come after the application object exists.
 */
#include "controls/chrome/ChromeStyle.h"

#include "platform/Draw.h"

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <limits>
#include <map>

// Resources of a static library are registered by hand; this must stand outside any
// namespace.
static void initChromeResources() {
    Q_INIT_RESOURCE(chrome);
}

namespace ChromeStyle {

static QFont uiFont(int size, int defaultSize, bool bold) {
    QFont f(QStringLiteral("Lucida Grande"));
    // Zero and negative sizes both take the default, because setPixelSize accepts only sizes above
    // 0.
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
    // Without an engine device the painter's own device answers, and a painter with no device
    // counts as normal density.
    return g.device() ? g.device()->devicePixelRatio() : 1.0;
}

void drawBorder(QPainter& g, int w, int h, bool top, bool bottom, bool left, bool right, bool lighterRight) {
    constexpr Color kBorder(0xA0, 0xA5, 0xAA);
    constexpr Color kLighter(0xC3, 0xC3, 0xC3);
    if (top) Draw::line(g, 0, 0, w, 0, kBorder);
    if (bottom) Draw::line(g, 0, h - 1, w, h - 1, kBorder);
    if (left) Draw::line(g, 0, 0, 0, h, kBorder);
    // Drawn last, so at the two right-hand corners this line's colour covers the top and bottom
    // lines.
    if (right) Draw::line(g, w - 1, 0, w - 1, h, lighterRight ? kLighter : kBorder);
}

void drawVerticalGrip(QPainter& g, int w, int h) {
    constexpr Color kGripDark(0x22, 0x22, 0x22);
    constexpr Color kGripLight(0xF2, 0xF3, 0xF2);
    // With w = 100 and h = 20 the dark lines start at x 84 on rows 7, 10 and 13, the light ones at
    // x 85 on rows 8, 11 and 14.
    for (int dy : {13, 10, 7}) Draw::line(g, w - 16, h - dy, w - 7, h - dy, kGripDark);
    for (int dy : {12, 9, 6}) Draw::line(g, w - 15, h - dy, w - 6, h - dy, kGripLight);
}

void verticalGradient(QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h, const Color& top, const Color& bottom,
                      const Color& line) {
    // Sums such as x + w are formed in 64 bits and clamped only here, so they cannot wrap around
    // in int.
    auto px = [](qint64 v) {
        return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    for (qint64 i = 0; i <= h; ++i) {
        // With no height the one row is the top colour, and the line colour covers it.
        const double u = h > 0 ? double(i) / double(h) : 0.0;
        const double t = h > 0 ? double(h - i) / double(h) : 1.0;
        // The result is cut, not rounded: halfway between 10 and 13 is 11.5, which becomes 11.
        auto mix = [&](int a, int b) { return int(a * t + b * u); };
        const Color c(mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue));
        Draw::line(g, px(x), px(y + i), px(x + w), px(y + i), c);
    }
    Draw::line(g, px(x), px(y), px(x + w), px(y), line);
}

}  // namespace ChromeStyle

// Callers may keep the address of the result: std::map does not move its nodes on insertion, and
// nothing is erased.
const ChromePicture& ChromePicture::named(const QString& name) {
    static std::map<QString, ChromePicture> loaded;
    auto it = loaded.find(name);
    if (it != loaded.end()) return it->second;
    // The static initialiser registers the resources once, and must run before the loads below
    // look up their paths.
    static const bool registered = (initChromeResources(), true);
    (void)registered;
    ChromePicture pic;
    const QString base = QStringLiteral(":/chrome/images/") + name;
    pic.mNormal.load(base + QStringLiteral(".png"));
    if (pic.mDouble.load(base + QStringLiteral("@2x.png"))) pic.mDouble.setDevicePixelRatio(2.0);
    // A picture that failed to load is stored too, so its name is not tried again.
    return loaded.emplace(name, pic).first->second;
}

QPixmap ChromePicture::forScale(qreal scale) const {
    return (scale > 1.0 && !mDouble.isNull()) ? mDouble : mNormal;
}

void ChromePicture::draw(QPainter& g, int x, int y) const {
    if (isNull()) return;
    g.drawPixmap(x, y, forScale(ChromeStyle::scaleFactor(g)));
}
