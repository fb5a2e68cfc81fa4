#include "app/menus/ToolbarPictures.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <vector>

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerToolbarResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(maintoolbar);
        return true;
    }();
    (void)done;
}

namespace {

std::vector<QIcon*>& loadedPictures() {
    static std::vector<QIcon*> loaded;
    return loaded;
}

// Pixmaps must not outlive the application object: drop them when it goes.
void releasePictures() {
    for (QIcon* icon : loadedPictures()) *icon = QIcon();
    loadedPictures().clear();
}

// Loads both resolutions into picture when it is still null.
const QIcon& picture(QIcon& picture, const char* name) {
    if (!picture.isNull()) return picture;
    registerToolbarResources();
    const QString base = QStringLiteral(":/toolbar/") + QLatin1String(name);
    QPixmap normal(base + QStringLiteral(".png"));
    QPixmap doubled(base + QStringLiteral("@2x.png"));
    if (normal.isNull() || doubled.isNull()) return picture;
    doubled.setDevicePixelRatio(2.0);
    QIcon loaded;
    loaded.addPixmap(normal);
    loaded.addPixmap(doubled);
    picture = loaded;
    if (loadedPictures().empty()) qAddPostRoutine(releasePictures);
    loadedPictures().push_back(&picture);
    return picture;
}

}  // namespace

#define TB_TOOLBAR_PICTURE(Name)           \
    const QIcon& ToolbarPictures::Name() { \
        static QIcon icon;                 \
        return picture(icon, #Name);       \
    }

TB_TOOLBAR_PICTURE(Design)
TB_TOOLBAR_PICTURE(Manage)
TB_TOOLBAR_PICTURE(SQL)
TB_TOOLBAR_PICTURE(Verify)
TB_TOOLBAR_PICTURE(Optimize)
TB_TOOLBAR_PICTURE(Chart)
TB_TOOLBAR_PICTURE(Vacuum)
TB_TOOLBAR_PICTURE(Log)
TB_TOOLBAR_PICTURE(Settings)
#undef TB_TOOLBAR_PICTURE
