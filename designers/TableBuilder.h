#pragma once
// The statements the table designer builds from its rows without reading the database:
// the CREATE TABLE statement and the in-place ALTER TABLE forms (ADD a column at the end,
// RENAME TO).
//
// Quoting: table and column names, the referenced table and column are quoted (double
// quotes, inner ones doubled); types, expressions, defaults, collations, referential actions
// and options are written as the user typed them, since they are SQL the user writes.

#include <QList>
#include <QString>
#include <QStringList>

struct TableColumnRow;
class TableDesign;

namespace TableBuilder {

// "REFERENCES "t" ("c")" then " ON DELETE x", " ON UPDATE y", " options" where given.
QString ReferenceClause(const QStringList& foreignKeyFields);

// What a stored column definition says beyond the grid, written with the grid's constraint
// while its flag is on: the CONSTRAINT name before each (index: flag position 1..8, 9 the
// generated clause), the key's ASC/DESC and the ON CONFLICT clauses, each as written; and
// the table constraints UNIQUE over this one column (uniqueOnlyThere: the definition itself
// had no UNIQUE, so the flag writes none).
struct ColumnKept {
    QString names[10];
    QString keyOrder;
    QString keyConflict;
    QString notNullConflict;
    QString uniqueConflict;
    QStringList uniqueConstraints;
    bool uniqueOnlyThere = false;
};

// One column definition: quoted name, type, then PRIMARY KEY [AUTOINCREMENT] (only when
// inlineKey), NOT NULL, UNIQUE, CHECK (...), DEFAULT, COLLATE, REFERENCES, each when its
// flag is set, with what kept adds to them. withForeignKey false leaves the reference out (a
// table constraint carries it).
QString ColumnDefinition(const TableColumnRow& row, bool inlineKey, bool withForeignKey = true,
                         const ColumnKept* kept = nullptr);

// What a rebuilt table keeps beyond the grid: per row a clause appended to its definition
// (a generated column's GENERATED ALWAYS AS ...), whether its reference is left to a table
// constraint, and what its stored definition adds; the stored table key that stands for
// the key columns' flags (then no column gets PRIMARY KEY itself), the table constraints
// and what follows the column list (WITHOUT ROWID, STRICT).
struct Extras {
    QStringList columnClauses;
    QList<bool> referenceInConstraint;
    QList<ColumnKept> kept;
    QString tableKey;
    QStringList tableConstraints;
    QString suffix;
};

// CREATE TABLE "name" (definitions[, PRIMARY KEY ("a","b")][, constraints])[suffix]; on one
// line. Several key columns make a table key, and then no column gets PRIMARY KEY itself.
QString CreateTableSQL(const QString& name, const QList<TableColumnRow>& rows, const Extras& extras = {});

// The in-place change of an alter design: one ALTER TABLE ... ADD per new row (tag -1) and a
// RENAME TO when the name field differs (a change of letter case alone goes through a free
// temporary name, as the engine refuses a rename onto the same name).
QStringList SupportedAlterStatements(const TableDesign& design);

}  // namespace TableBuilder
