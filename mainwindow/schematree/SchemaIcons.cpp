#include "mainwindow/schematree/SchemaIcons.h"

#include <QGuiApplication>
#include <vector>

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerSchemaIconResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(schemaicons);
        return true;
    }();
    (void)done;
}

namespace {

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
    registerSchemaIconResources();
    const bool doubled = qApp && qApp->devicePixelRatio() > 1.0;
    const QString path = QStringLiteral(":/schemaicons/") + QLatin1String(name) +
                         (doubled ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
    QPixmap pm(path);
    if (pm.isNull()) return slot;
    pm.setDevicePixelRatio(doubled ? 2.0 : 1.0);
    slot = pm;
    if (loaded().empty()) qAddPostRoutine(release);
    loaded().push_back(&slot);
    return slot;
}

}  // namespace

#define TB_SCHEMA_ICON(Name)                   \
    const QPixmap& SchemaIcons::Name() {       \
        static QPixmap pm;                     \
        return picture(pm, #Name);             \
    }

TB_SCHEMA_ICON(TableIcon)
TB_SCHEMA_ICON(SystemIcon)
TB_SCHEMA_ICON(IndexIcon)
TB_SCHEMA_ICON(ViewIcon)
TB_SCHEMA_ICON(TriggerIcon)
TB_SCHEMA_ICON(NoteIcon)
TB_SCHEMA_ICON(SQLIcon)

#undef TB_SCHEMA_ICON

const QPixmap& SchemaIcons::ForKind(int kind) {
    static const QPixmap none;
    switch (kind) {
    case 1: return TableIcon();
    case 2: return ViewIcon();
    case 3: return IndexIcon();
    case 4: return TriggerIcon();
    case 6: return SQLIcon();
    case 7: return NoteIcon();
    case 9: return SystemIcon();
    default: return none;
    }
}
