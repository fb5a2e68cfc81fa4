#include "mainwindow/pages/data/DataIcons.h"

#include <QGuiApplication>
#include <vector>

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerDataIconResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(dataicons);
        return true;
    }();
    (void)done;
}

namespace {

bool doubled() { return qApp && qApp->devicePixelRatio() > 1.0; }

QString path(const char* name) {
    registerDataIconResources();
    return QStringLiteral(":/dataicons/") + QLatin1String(name) +
           (doubled() ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
}

std::vector<QPixmap*>& loaded() {
    static std::vector<QPixmap*> pictures;
    return pictures;
}

// Pixmaps must not outlive the application object: drop them when it goes.
void release() {
    for (QPixmap* p : loaded()) *p = QPixmap();
    loaded().clear();
}

const QPixmap& picture(QPixmap& slot, const char* name) {
    if (!slot.isNull()) return slot;
    QPixmap pm(path(name));
    if (pm.isNull()) return slot;
    pm.setDevicePixelRatio(doubled() ? 2.0 : 1.0);
    slot = pm;
    if (loaded().empty()) qAddPostRoutine(release);
    loaded().push_back(&slot);
    return slot;
}

}  // namespace

const QImage& DataIcons::BLOBIcon() {
    static QImage image;
    if (image.isNull()) {
        image = QImage(path("BLOBIcon"));
        image.setDevicePixelRatio(doubled() ? 2.0 : 1.0);
    }
    return image;
}

#define TB_DATA_ICON(Name)                   \
    const QPixmap& DataIcons::Name() {       \
        static QPixmap pm;                   \
        return picture(pm, #Name);           \
    }

TB_DATA_ICON(EditRecord)
TB_DATA_ICON(EditRecord_Disabled)
TB_DATA_ICON(PopoverActive)
TB_DATA_ICON(PopoverActive_Disabled)
TB_DATA_ICON(PopoverInactive)
TB_DATA_ICON(PopoverInactive_Disabled)
TB_DATA_ICON(ExportRecordSet)
TB_DATA_ICON(ExportRecordSet_Disabled)

#undef TB_DATA_ICON
