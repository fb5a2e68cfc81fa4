/*
 * Turns the designer's rows into SQL text. ColumnDefinition writes one column and calls
 * ReferenceClause for its foreign key; CreateTableSQL joins such definitions with the table
 * constraints, and SupportedAlterStatements uses them for added columns. The primary key is
 * written either in a column or as a table constraint, and CreateTableSQL decides which before it
 * writes the first column. The one use of the database is the search for a free temporary name
 * during a rename.
 */
#include "designers/TableBuilder.h"

#include "designers/TableDesign.h"
#include "designers/TableRebuild.h"
#include "platform/Text.h"
#include "schema/DatabaseExtensions.h"

using DatabaseExtensions::SQLiteEscape;
using DatabaseExtensions::SQLiteEscapeColumn;

namespace TableBuilder {

QString ReferenceClause(const QStringList& f) {
    // The fields are table, column, update action, delete action and options; ones missing from a
    // short list read as empty.
    const auto field = [&f](int i) { return i < f.size() ? f[i] : QString(); };
    QString s = QStringLiteral("REFERENCES ") + SQLiteEscape(field(0));
    // A reference to the parent's key names no column; "()" would not parse.
    if (!field(1).isEmpty()) s += QStringLiteral(" (") + SQLiteEscapeColumn(field(1)) + QStringLiteral(")");
    if (!field(3).isEmpty()) s += QStringLiteral(" ON DELETE ") + field(3);
    if (!field(2).isEmpty()) s += QStringLiteral(" ON UPDATE ") + field(2);
    if (!field(4).isEmpty()) s += QStringLiteral(" ") + field(4);
    return s;
}

QString ColumnDefinition(const TableColumnRow& row, bool inlineKey, bool withForeignKey, const ColumnKept* kept) {
    QString s = SQLiteEscapeColumn(row.name);
    if (!row.type.isEmpty()) s += QStringLiteral(" ") + row.type;
    // " [CONSTRAINT name] words", the name kept for flag position.
    const auto add = [&](int position, const QString& words) {
        s += QLatin1Char(' ');
        if (kept && !kept->names[position].isEmpty()) s += kept->names[position] + QLatin1Char(' ');
        s += words;
    };
    const auto tail = [&](const QString& words) { return words.isEmpty() ? QString() : QStringLiteral(" ") + words; };
    if (inlineKey && row.flag(1)) {
        QString key = QStringLiteral("PRIMARY KEY");
        if (kept) key += tail(kept->keyOrder) + tail(kept->keyConflict);
        // AUTOINCREMENT exists only inside the column's own key, so it is left out when the key
        // becomes a table constraint.
        if (row.flag(2)) key += QStringLiteral(" AUTOINCREMENT");
        add(1, key);
    }
    if (row.flag(3)) add(3, QStringLiteral("NOT NULL") + (kept ? tail(kept->notNullConflict) : QString()));
    // When uniqueness came from a table constraint alone, that constraint is added by
    // CreateTableSQL, and writing it here too would state it twice.
    if (row.flag(4) && !(kept && kept->uniqueOnlyThere)) add(4, QStringLiteral("UNIQUE") + (kept ? tail(kept->uniqueConflict) : QString()));
    if (row.flag(5)) add(5, QStringLiteral("CHECK (") + row.check + QStringLiteral(")"));
    if (row.flag(6)) add(6, QStringLiteral("DEFAULT ") + row.defaultValue);
    if (row.flag(7)) add(7, QStringLiteral("COLLATE ") + row.collation);
    if (row.flag(8) && withForeignKey) add(8, ReferenceClause(row.foreignKeyFields()));
    return s;
}

QString CreateTableSQL(const QString& name, const QList<TableColumnRow>& rows, const Extras& extras) {
    QStringList keys;
    for (const TableColumnRow& row : rows)
        if (row.flag(1)) keys << SQLiteEscapeColumn(row.name);
    // A stored table key is used only while at least one row still has its key flag, so clearing
    // all the key flags drops it.
    const bool storedKey = !keys.isEmpty() && !extras.tableKey.isEmpty();
    // Two key columns a and b need PRIMARY KEY ("a","b") at the end, as SQLite refuses a second
    // inline PRIMARY KEY.
    const bool tableKey = keys.size() > 1 || storedKey;
    QStringList parts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The extras lists run parallel to rows and may be shorter; a row past their end gets the
        // plain form.
        const bool viaConstraint = i < extras.referenceInConstraint.size() && extras.referenceInConstraint[i];
        const ColumnKept* kept = i < extras.kept.size() ? &extras.kept[i] : nullptr;
        QString definition = ColumnDefinition(rows[i], !tableKey, !viaConstraint, kept);
        if (i < extras.columnClauses.size() && !extras.columnClauses[i].isEmpty()) {
            definition += QLatin1Char(' ');
            if (kept && !kept->names[9].isEmpty()) definition += kept->names[9] + QLatin1Char(' ');
            definition += extras.columnClauses[i];
        }
        parts << definition;
    }
    // From here on only table constraints are added, because SQL wants them after the last column
    // definition.
    if (storedKey) parts << extras.tableKey;
    else if (tableKey) parts << QStringLiteral("PRIMARY KEY (") + keys.join(QLatin1Char(',')) + QStringLiteral(")");
    for (qsizetype i = 0; i < rows.size() && i < extras.kept.size(); ++i)
        if (rows[i].flag(4)) parts << extras.kept[i].uniqueConstraints;
    parts << extras.tableConstraints;
    return QStringLiteral("CREATE TABLE ") + SQLiteEscape(name) + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) +
           QStringLiteral(")") + extras.suffix + QStringLiteral(";");
}

QStringList SupportedAlterStatements(const TableDesign& design) {
    QStringList list;
    const QString prefix = QStringLiteral("ALTER TABLE ") + SQLiteEscape(design.tableName) + QStringLiteral(" ADD ");
    for (const TableColumnRow& row : design.rows)
        if (row.tag == -1) list << prefix + ColumnDefinition(row, true) + QStringLiteral(";");
    if (design.nameField != design.tableName) {
        const auto rename = [](const QString& from, const QString& to) {
            return QStringLiteral("ALTER TABLE ") + SQLiteEscape(from) + QStringLiteral(" RENAME TO ") + SQLiteEscape(to) +
                   QStringLiteral(";");
        };
        // Users to users becomes two renames, Users to the free name and then that name to users.
        // Any other new name takes a single step.
        if (Text::equalsIgnoreCase(design.nameField, design.tableName) && design.db) {
            const QString temporary = TableRebuild::FreeTableName(*design.db);
            list << rename(design.tableName, temporary) << rename(temporary, design.nameField);
        } else {
            list << rename(design.tableName, design.nameField);
        }
    }
    return list;
}

}  // namespace TableBuilder
