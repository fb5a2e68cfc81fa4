#pragma once
// Opening the export and import windows over a main window: each call makes a new window,
// modal to its parent only, that deletes itself when it closes. The program's top calls
// these from the main window's hooks.

#include "transfer/WExport.h"
#include "transfer/WImport.h"

namespace TransferWindows {
WExport* showExport(QWidget* parent, WExport::Setup setup);
WImport* showImport(QWidget* parent, WImport::Setup setup);
}  // namespace TransferWindows
