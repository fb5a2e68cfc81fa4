#pragma once
// The tests' extension libraries (tests/maintenance/extension), and files made as a sender's
// own tool would make them with such a library loaded.

#include <QList>
#include <QString>
#include <utility>

class Database;

namespace LibraryFixtures {

// libhalf.so: half(x), not innocuous; third(x), innocuous; the tables halves and thirds; the
// writers (half.c).
QString halfLibrary();
// libreach.so: entry points that leave something behind or reach the schema later (reach.c).
QString reachLibrary();
// libsymbols.so: a library that calls the engine by its exported symbols, as one linked
// against a shared engine does (symbols.c).
QString symbolsLibrary();

// The first column of the first row of sql, "" for no row, "<error> message" when it fails.
QString firstValue(Database& db, const QString& sql);
// The message of running sql, "<ran>" when it ran.
QString failure(Database& db, const QString& sql);

// Writes a file of the sender's with the bare engine running sql, the functions and the
// collation (sym_order) of the tests' libraries standing there as the sender's own (the engine
// refuses a library's function in a schema it is given), then edits the schema's text as a
// sender can: each pair of replace is applied to sqlite_master's sql (a generated column that
// is not deterministic no engine would make).
bool makeSentFile(const QString& path, const QString& sql, const QList<std::pair<QString, QString>>& replace = {});

}  // namespace LibraryFixtures
