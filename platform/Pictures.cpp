/*
 * Answers picture requests from a map keyed by base and density, reading a picture only on its
 * first request.
 */
#include "platform/Pictures.h"

#include <QGuiApplication>
#include <map>
#include <utility>

namespace {

// Node-based, so references handed out stay valid as pictures are added.
std::map<std::pair<QString, bool>, QPixmap>& kept() {
    static std::map<std::pair<QString, bool>, QPixmap> pictures;
    return pictures;
}

void release() { kept().clear(); }

}  // namespace

namespace Pictures {

qreal screenRatio() { return qGuiApp && qGuiApp->devicePixelRatio() > 1.0 ? 2.0 : 1.0; }

const QPixmap& load(const QString& base, qreal ratio) {
    // Ratios 1.5 and 2.0 share one entry.
    const auto key = std::make_pair(base, ratio > 1.0);
    if (auto found = kept().find(key); found != kept().end()) return found->second;
    QPixmap picture;
    if (key.second && picture.load(base + QStringLiteral("@2x.png")))
        picture.setDevicePixelRatio(2.0);
    else
        picture.load(base + QStringLiteral(".png"));
    // The first entry registers the cleanup. A failed load is kept too, as a null pixmap, and not
    // tried again.
    if (kept().empty()) qAddPostRoutine(release);
    return kept().emplace(key, picture).first->second;
}

}  // namespace Pictures
