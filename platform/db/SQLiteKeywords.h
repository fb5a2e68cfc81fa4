#pragma once
// The SQL keywords the engine itself knows (sqlite3_keyword_count / sqlite3_keyword_name),
// in the engine's order: the code editors colour exactly these words.

#include <QStringList>

namespace SQLITE3 {
QStringList Keywords();
}  // namespace SQLITE3
