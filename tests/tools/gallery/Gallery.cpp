// The gallery's registry and the rendering of one state, shared by the gallery program and
// the tests that check its pictures.

#include "Gallery.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <map>
#include <memory>

namespace {
std::map<QString, std::function<std::vector<GalleryState>()>>& registry() {
    static std::map<QString, std::function<std::vector<GalleryState>()>> r;
    return r;
}
}  // namespace

GalleryRegistration::GalleryRegistration(const char* control, std::function<std::vector<GalleryState>()> states) {
    registry()[QString::fromLatin1(control)] = std::move(states);
}

QStringList galleryControls() {
    QStringList names;
    for (const auto& entry : registry()) names << entry.first;
    return names;
}

std::vector<GalleryState> galleryStates(const QString& control) {
    const auto it = registry().find(control);
    return it == registry().end() ? std::vector<GalleryState>{} : it->second();
}

std::vector<QImage> renderGalleryState(const GalleryState& state, const std::vector<int>& ratios) {
    QWidget host;
    host.resize(state.size);
    QWidget* w = state.make(&host);
    w->setGeometry(QRect(QPoint(0, 0), state.size));
    host.show();
    QApplication::processEvents();
    // Showing a window makes it the active one; another window takes that over.
    std::unique_ptr<QWidget> other;
    if (state.inactive) {
        other = std::make_unique<QWidget>();
        other->setGeometry(state.size.width() + 20, 0, 10, 10);
        other->show();
        other->activateWindow();
        QApplication::processEvents();
    }
    std::vector<QImage> images;
    for (int dpr : ratios) {
        QImage img(state.size * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::white);
        w->render(&img);
        images.push_back(img);
    }
    return images;
}
