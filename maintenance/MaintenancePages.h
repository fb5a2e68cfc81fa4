#pragma once
// The main window's pages that live here: Verify, Analyze and Chart. The program's top hands
// MakePage to the main window (MainWindowHooks::MakePage); an index of another page gives
// null, and the window keeps its own page there.

#include <memory>

#include "mainwindow/pages/DBPage.h"

class WDatabase;

namespace Maintenance {
std::unique_ptr<DBPage> MakePage(WDatabase& window, int index);
}  // namespace Maintenance
