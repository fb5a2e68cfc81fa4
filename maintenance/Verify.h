#pragma once
// The Verify commands of a main window: the integrity check of its database and the
// confirmed VACUUM. Both run on the window's connection with the trace on, so they reach
// the log too.
//
// Integrity verdict: "Database appears to be OK." only when the engine answers exactly one
// row "ok"; otherwise every row of its answer, one a line. A check that fails shows the
// engine's message (a damaged file often answers "database disk image is malformed"), and
// an answer without rows or message "N/A".

#include <QString>

class Database;
class MaintenanceHost;

namespace Verify {

inline constexpr const char* kOK = "Database appears to be OK.";
// The three progress texts, each holding the ones before it.
QString progressText(int step);
// Runs "PRAGMA integrity_check" on db and answers the verdict to show.
QString IntegrityVerdict(Database& db);

// Asks whether to VACUUM the window's database; on Yes runs it and reports its time in the
// status line, or the engine's error in an error box. Answers true (the command is handled).
bool DoPanelVacuum(MaintenanceHost& host);

}  // namespace Verify
