#pragma once
// The confirmed VACUUM of a main window's database (Database > Vacuum). It runs on the
// window's connection with the trace on, so it reaches the log too.

#include <QString>

class MaintenanceHost;

namespace Vacuum {

// Asks whether to VACUUM the window's database; on Yes runs it and reports its time in the
// status line, or the engine's error in an error box. It runs as the SQL page's statements
// do (StatementProgress): the window answers, a progress window shows after a moment, and
// Escape stops it, which the status line says (kStoppedText): while it copies the rows out
// and while the engine copies the pages back into the file (a step of a few hundred pages at
// a time, then rolled back). Only its commit at the very end cannot be stopped: a VACUUM that
// Escape reached then ends, and its status line says so (kTooLateText after the time).
// Answers true (the command is handled).
bool DoPanelVacuum(MaintenanceHost& host);

inline constexpr const char* kStoppedText = "VACUUM was stopped by Escape: the database is as it was.";
// The same for what stopped it (StatementProgress::stoppedBy), Escape when not known.
inline QString stoppedText(const QString& by) {
    return QStringLiteral("VACUUM was stopped by %1: the database is as it was.").arg(by.isEmpty() ? QStringLiteral("Escape") : by);
}
inline constexpr const char* kTooLateText = " (Escape came as the file was being committed, which cannot be stopped)";

}  // namespace Vacuum
