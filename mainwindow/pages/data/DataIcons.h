#pragma once
// The Data panel's pictures, 14 x 14: BLOBIcon (the grid's BLOB cells) and the data action
// bar's buttons EditRecord, PopoverActive, PopoverInactive and ExportRecordSet, each with
// its twin for the disabled state (EditRecord_Disabled). PNGs with @2x twins in the
// program's resources (dataicons.qrc, drawn by tests/tools/data_icons); the @2x twin is
// taken on screens of a device pixel ratio above 1. Loaded on first use and kept until
// the application goes.

#include <QImage>
#include <QPixmap>

namespace DataIcons {
const QImage& BLOBIcon();
const QPixmap& EditRecord();
const QPixmap& EditRecord_Disabled();
const QPixmap& PopoverActive();
const QPixmap& PopoverActive_Disabled();
const QPixmap& PopoverInactive();
const QPixmap& PopoverInactive_Disabled();
const QPixmap& ExportRecordSet();
const QPixmap& ExportRecordSet_Disabled();
}  // namespace DataIcons
