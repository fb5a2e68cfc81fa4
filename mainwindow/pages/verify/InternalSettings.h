#pragma once
// The Verify page's list of internal settings: what the engine behind a connection reports
// about itself and the open database, as name and value rows. In order: the engine's source
// id and version, seventeen rows in all with fifteen pragma values, then (plain and
// encrypted SQLite connections only) ten process-wide status counters as "current -
// highest", in bytes or as plain numbers after what each counts (a page cache's pages,
// allocations, the parser's depth), then one row per compile option, the first named
// "Compile Options" and the others unnamed. A value the engine does not give reads "N/A".
//
// Nothing is cached: each call reads everything anew.

#include <QList>
#include <QPair>
#include <QString>

class Database;

namespace InternalSettings {

using Row = QPair<QString, QString>;

QList<Row> Rows(Database& db);

// The conversions of the rows: "1" ON, anything else OFF, "N/A" stays.
QString onOff(const QString& value);
// "0" NONE, "1" FULL, "2" INCREMENTAL, anything else N/A.
QString autoVacuum(const QString& value);
// "0" OFF, "1" NORMAL, "2" FULL, anything else N/A.
QString synchronous(const QString& value);
// "0" DEFAULT, "1" FILE, "2" MEMORY, anything else N/A.
QString tempStore(const QString& value);
// "1 MB - 3 MB": the current and the highest value as byte texts.
QString counter(qint64 current, qint64 highest);
// "556 - 685": the current and the highest value of a counter of things.
QString count(qint64 current, qint64 highest);
// "Internal settings updated at " + the time text with every "." made ":".
QString updatedMessage(const QString& longTime);

}  // namespace InternalSettings
