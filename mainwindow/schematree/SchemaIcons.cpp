/*
 * Hands out the schema trees' pictures by name or by kind number. Each named picture is fetched
 * through schemaPicture, which registers the resources before it loads.
 */
#include "mainwindow/schematree/SchemaIcons.h"

#include "platform/Pictures.h"

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerSchemaIconResources() {
    // The initialiser of a static local runs once, even when threads call at the same time.
    static const bool done = [] {
        Q_INIT_RESOURCE(schemaicons);
        return true;
    }();
    (void)done;
}

namespace {

const QPixmap& schemaPicture(const char* name) {
    registerSchemaIconResources();
    return Pictures::load(QStringLiteral(":/schemaicons/") + QLatin1String(name), Pictures::screenRatio());
}

}  // namespace

// The function's name is also the resource's: TableIcon asks for ":/schemaicons/TableIcon", so the
// two must be renamed together.
#define TB_SCHEMA_ICON(Name) \
    const QPixmap& SchemaIcons::Name() { return schemaPicture(#Name); }

TB_SCHEMA_ICON(TableIcon)
TB_SCHEMA_ICON(SystemIcon)
TB_SCHEMA_ICON(IndexIcon)
TB_SCHEMA_ICON(ViewIcon)
TB_SCHEMA_ICON(TriggerIcon)
TB_SCHEMA_ICON(NoteIcon)
TB_SCHEMA_ICON(SQLIcon)

#undef TB_SCHEMA_ICON

const QPixmap& SchemaIcons::ForKind(int kind) {
    // Static because a reference is returned; kinds 5 and 8, for example, end here.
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
