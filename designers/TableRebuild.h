#pragma once
// TableRebuild: a change of an existing table that ALTER TABLE cannot make, done the way
// the engine documents it, as one statement list that the preview shows and Save runs:
//
//   PRAGMA foreign_keys = 0;              (when enforcement is on; it cannot change inside
//                                          a transaction, so it goes first)
//   BEGIN TRANSACTION;
//   CREATE TABLE "tabloria_temp_table_N" (the grid's columns under their OLD names, plus
//                                          what the grid does not show: generated columns,
//                                          table constraints, WITHOUT ROWID, STRICT, and
//                                          of the constraints still switched on their
//                                          CONSTRAINT names, a key's ASC/DESC, ON CONFLICT
//                                          clauses and a table key as written);
//   INSERT INTO "tmp" ([rowid,] kept columns) SELECT [rowid,] columns FROM "t";
//   (AUTOINCREMENT: sqlite_sequence keeps the larger of the old and the copied value)
//   DROP TABLE "t";
//   PRAGMA legacy_alter_table = ON;       (the rename would otherwise re-check every view
//   ALTER TABLE "tmp" RENAME TO "t";       and trigger and fail on those that read "t",
//   PRAGMA legacy_alter_table = OFF;       which is missing for that moment)
//   the table's indexes and triggers, re-created from their stored statements
//   ALTER TABLE "t" RENAME COLUMN ...;    (renamed columns; this also updates indexes,
//   ALTER TABLE "t" RENAME TO "new";       triggers, views and children's references)
//   PRAGMA foreign_key_check("new");      (and each child table; any row fails the save)
//   COMMIT;
//   PRAGMA foreign_keys = 1;
//
// The old table is never renamed first: that would move its indexes and triggers and
// rewrite views and children's REFERENCES to the name that the DROP then removes. Rows keep
// their rowids when both tables have one that no INTEGER PRIMARY KEY carries. A Nimbra
// connection gets a COMMIT after each foreign_keys pragma, as its server needs.
//
// TableSave.h runs the list; it restores foreign_keys and legacy_alter_table on every path.

#include <QString>
#include <QStringList>

class Database;
class TableDesign;

namespace TableRebuild {

// "tabloria_temp_table_" and the clock's microsecond counter, made unique in the schema.
QString FreeTableName(Database& db);

// The parts of a stored CREATE TABLE statement that a rebuild keeps although the grid does
// not show them.
struct StoredParts {
    QStringList constraints;          // table constraints kept as written
    QStringList foreignKeyColumns;    // columns of kept FOREIGN KEY constraints
    QStringList ownReferenceColumns;  // columns with a key of their own (REFERENCES, or a
                                      // FOREIGN KEY over that column alone)
    QString suffix;                   // " WITHOUT ROWID", " STRICT", ... or empty
    QString primaryKey;               // a table constraint PRIMARY KEY (...) as written
    QStringList primaryKeyColumns;    // its columns
    // Single-column UNIQUE table constraints, which the grid shows as the column's flag:
    // column and the constraint as written.
    QList<QStringList> uniqueColumns;
};
StoredParts ReadStoredParts(const QString& createStatement);

// The statement list for an alter design (see above); empty without a loaded structure.
QStringList Build(TableDesign& design);

}  // namespace TableRebuild
