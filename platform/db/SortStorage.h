#pragma once
// SortStorage: where a connection's large sorts go. The engine is built to keep temporary
// data in memory (SQLCipher's advice: its temporary files are not encrypted). Kept in memory,
// though, a sort never spills: every row of a large ORDER BY becomes an allocation of its own
// on one long list, sorted at once inside one step of the statement, several times slower
// than the sorter's runs in temporary files and holding the whole sort in memory (10 million
// rows: 36 s and 300 MB against 7 s and a few MB). Every temporary file the engine writes is
// sealed (TempFileSeal.h), so no byte of a keyed file's rows reaches the disk through one:
// every connection spills, keyed or not, whatever it attaches, as SQLite's own tool does.
// Only a connection whose temporary files do not go through the seal (the VFS its file name
// chose, TempFileSeal::sealsTemporaryFiles) keeps the build's default.

#include "platform/db/SQLiteHandle.h"

namespace SortStorage {

// As the connection opens, before any temporary table can exist (the engine drops them when
// the setting changes) and before any key (the setting reads no schema); sealed: its
// temporary files go through the seal.
inline void spillWhereSealed(SQLiteHandle& handle, bool sealed) {
    handle.spillsToFiles = handle.db() && sealed &&
                           sqlite3_exec(handle.db(), "PRAGMA temp_store = FILE;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace SortStorage
