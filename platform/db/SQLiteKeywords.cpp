/*
 * Copies SQLite's compiled-in keyword table into a string list, index by index; no open connection
 * is needed.
 */
#include "platform/db/SQLiteKeywords.h"

#include <sqlite3.h>

namespace SQLITE3 {
QStringList Keywords() {
    QStringList words;
    const int count = sqlite3_keyword_count();
    words.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char* name = nullptr;
        int length = 0;
        // SQLite does not zero-terminate the name, so only length bounds the copy.
        if (sqlite3_keyword_name(i, &name, &length) == SQLITE_OK && name)
            words << QString::fromLatin1(name, length);
    }
    return words;
}
}  // namespace SQLITE3
