#pragma once
// The pictures of the schema trees' items, one per kind of object: TableIcon, SystemIcon,
// IndexIcon, ViewIcon, TriggerIcon, NoteIcon and SQLIcon. Each is a 16 x 16 PNG with a
// 32 x 32 twin (name@2x.png) in the program's resources (schemaicons.qrc, drawn by
// tests/tools/schema_icons); the twin is taken on screens of a device pixel ratio above
// 1. Loaded on first use and kept until the application object goes.

#include <QPixmap>

namespace SchemaIcons {
const QPixmap& TableIcon();
const QPixmap& SystemIcon();
const QPixmap& IndexIcon();
const QPixmap& ViewIcon();
const QPixmap& TriggerIcon();
const QPixmap& NoteIcon();
const QPixmap& SQLIcon();
// The picture of a schema tree kind (1 table ... 9 system table); a null picture for a
// kind that no item carries.
const QPixmap& ForKind(int kind);
}  // namespace SchemaIcons
