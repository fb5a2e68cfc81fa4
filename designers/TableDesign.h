#pragma once
// TableDesign: what the table designer holds, without its widgets. The window (WTable)
// shows it and writes every edit into it; the statement builders read it.
//
// Rows: one per column of the table being designed, in table order. A row keeps the seven
// cells of the column grid (name, type, the constraint flags "1"/"0" x 8 joined by "|",
// check, default, collation, the foreign-key text "table|column|on update|on delete|options")
// and its column tag: the column's index in the loaded structure, -1 for a column added
// here. Flags 5..8 tell whether the check, default, collation and foreign-key cells are used.
//
// Modes: create (tableName empty) and alter (details hold the table as loaded). An alter
// design whose structure could not be read (details null) builds nothing, so Save stays
// disabled.
//
// BuildSQL fills statements (what Save runs, in order) and answers the preview text; it
// reads the database only for what the copy-based change needs (TableRebuild.h). Those reads
// and the structure's stay out of the connection's log; what Save runs reaches it.

#include "schema/TableDetails.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

struct TableColumnRow {
    QString name;
    QString type;
    QString flags = QStringLiteral("0|0|0|0|0|0|0|0");
    QString check;
    QString defaultValue;
    QString collation;
    QString foreignKey;
    qint64 tag = -1;

    // Flag position 1..8 (1 primary key ... 8 foreign key) read as set when its field is 1.
    bool flag(int position) const;
    void setFlag(int position, bool value);
    // The five foreign-key fields, missing ones empty.
    QStringList foreignKeyFields() const;
    // The hidden cell that flag position 5..8 controls (check, default, collation, foreign
    // key); nullptr for other positions.
    QString* textCell(int position);
};

class TableDesign {
public:
    // Create mode for an empty name; alter mode loads the table's structure from db.
    TableDesign(Database* db, const QString& tableName);

    Database* db = nullptr;
    QString tableName;      // as opened; never changes
    bool mCreateTable = true;
    TableDetailsPtr mCurrentTableDetails;
    qint64 mColIndex = 1;
    QList<qint64> mRemoved;
    QStringList mSQL;
    QString nameField;      // the text of the name field
    QList<TableColumnRow> rows;

    // False in alter mode when the structure could not be read.
    bool loaded() const { return mCreateTable || mCurrentTableDetails != nullptr; }
    bool CheckEnable() const;
    // The loaded column i as a grid row.
    static TableColumnRow rowFromDetails(const TableDetails& details, qint64 i);
    QString BuildUniqueColumnName();
    // Appends a new column ("columnN", TEXT, no flags, tag -1) and answers its row index.
    int addColumn();
    // Removes row i, remembering a loaded column's tag in mRemoved.
    void removeColumn(int i);
    // Moves row from to position to (the row then stands at to).
    bool moveColumn(int from, int to);

    // The planner: fills mSQL, answers the preview (empty: nothing to save).
    QString BuildSQL();
    // Whether loaded column i differs from grid row i (names, texts and flags compared exactly).
    bool columnChanged(qint64 i, const TableColumnRow& row) const;
};
