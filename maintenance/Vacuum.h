#pragma once
// The confirmed VACUUM of a main window's database (Database > Vacuum). It runs on the
// window's connection with the trace on, so it reaches the log too.

class MaintenanceHost;

namespace Vacuum {

// Asks whether to VACUUM the window's database; on Yes runs it and reports its time in the
// status line, or the engine's error in an error box. Answers true (the command is handled).
bool DoPanelVacuum(MaintenanceHost& host);

}  // namespace Vacuum
