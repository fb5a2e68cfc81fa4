#include "mainwindow/pages/data/DataIcons.h"

#include "platform/Pictures.h"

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

const QPixmap& dataPicture(const char* name) {
    registerDataIconResources();
    return Pictures::load(QStringLiteral(":/dataicons/") + QLatin1String(name), Pictures::screenRatio());
}

}  // namespace

const QImage& DataIcons::BLOBIcon() {
    // An image, not a pixmap: it may outlive the application object.
    static const QImage image = dataPicture("BLOBIcon").toImage();
    return image;
}

#define TB_DATA_ICON(Name) \
    const QPixmap& DataIcons::Name() { return dataPicture(#Name); }

TB_DATA_ICON(EditRecord)
TB_DATA_ICON(EditRecord_Disabled)
TB_DATA_ICON(PopoverActive)
TB_DATA_ICON(PopoverActive_Disabled)
TB_DATA_ICON(PopoverInactive)
TB_DATA_ICON(PopoverInactive_Disabled)
TB_DATA_ICON(ExportRecordSet)
TB_DATA_ICON(ExportRecordSet_Disabled)

#undef TB_DATA_ICON
