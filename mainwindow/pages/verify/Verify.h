#pragma once
// The Verify page's integrity check of a main window's database. It runs on the window's
// connection with the trace on, so it reaches the log too.
//
// Integrity verdict: "Database appears to be OK." only when the engine answers exactly one
// row "ok"; otherwise every row of its answer, one a line. A check that fails shows the
// engine's message (a damaged file often answers "database disk image is malformed"), and
// an answer without rows or message "N/A".

#include <QString>

class Database;

namespace Verify {

inline constexpr const char* kOK = "Database appears to be OK.";
// What the field shows of a check stopped before its end (Escape): no verdict.
inline constexpr const char* kStopped = "The check was stopped before its end: no verdict.";
// The three progress texts, each holding the ones before it.
QString progressText(int step);
// Runs "PRAGMA integrity_check" on db and answers the verdict to show.
QString IntegrityVerdict(Database& db);

}  // namespace Verify
