#pragma once
// WindowPositionStore: the store of window positions, "SavedPositions.db" in the per-user
// Tabloria folder, table WindowPositions with one row per database file (keyed by its path
// without surrounding blanks). Written when a main window on a file closes; nothing reads
// it back.
//
// The store connects on first use and retries at every later use until a connection has
// succeeded; its error box is shown at most once a run. A failed write is logged (never
// shown) and rolled back.

#include <QRect>
#include <QString>
#include <memory>

class SQLite3Database;

namespace WindowPositionStore {

// The store, connected when it could be; null when no folder could be had.
SQLite3Database* Database();
// The key of a file: its path with leading and trailing white space removed.
QString FileID(const QString& path);
// Stores frame (left, top, width, height) for file; an empty file stores nothing.
void SavePositionForFile(const QRect& frame, const QString& file);

// For tests: the store's file in folder (empty: the per-user Tabloria folder), and a fresh
// start of the run's state.
void resetForTests(const QString& folder);

}  // namespace WindowPositionStore
