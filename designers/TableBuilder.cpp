#include "designers/TableBuilder.h"

#include "designers/TableDesign.h"
#include "designers/TableRebuild.h"
#include "platform/Text.h"
#include "schema/DatabaseExtensions.h"

using DatabaseExtensions::SQLiteEscape;
using DatabaseExtensions::SQLiteEscapeColumn;

namespace TableBuilder {

QString ReferenceClause(const QStringList& f) {
    const auto field = [&f](int i) { return i < f.size() ? f[i] : QString(); };
    QString s = QStringLiteral("REFERENCES ") + SQLiteEscape(field(0));
    // A reference to the parent's key names no column; "()" would not parse.
    if (!field(1).isEmpty()) s += QStringLiteral(" (") + SQLiteEscapeColumn(field(1)) + QStringLiteral(")");
    if (!field(3).isEmpty()) s += QStringLiteral(" ON DELETE ") + field(3);
    if (!field(2).isEmpty()) s += QStringLiteral(" ON UPDATE ") + field(2);
    if (!field(4).isEmpty()) s += QStringLiteral(" ") + field(4);
    return s;
}

QString ColumnDefinition(const TableColumnRow& row, bool inlineKey, bool withForeignKey) {
    QString s = SQLiteEscapeColumn(row.name);
    if (!row.type.isEmpty()) s += QStringLiteral(" ") + row.type;
    if (inlineKey && row.flag(1)) {
        s += QStringLiteral(" PRIMARY KEY");
        if (row.flag(2)) s += QStringLiteral(" AUTOINCREMENT");
    }
    if (row.flag(3)) s += QStringLiteral(" NOT NULL");
    if (row.flag(4)) s += QStringLiteral(" UNIQUE");
    if (row.flag(5)) s += QStringLiteral(" CHECK (") + row.check + QStringLiteral(")");
    if (row.flag(6)) s += QStringLiteral(" DEFAULT ") + row.defaultValue;
    if (row.flag(7)) s += QStringLiteral(" COLLATE ") + row.collation;
    if (row.flag(8) && withForeignKey) s += QStringLiteral(" ") + ReferenceClause(row.foreignKeyFields());
    return s;
}

QString CreateTableSQL(const QString& name, const QList<TableColumnRow>& rows, const Extras& extras) {
    QStringList keys;
    for (const TableColumnRow& row : rows)
        if (row.flag(1)) keys << SQLiteEscapeColumn(row.name);
    const bool tableKey = keys.size() > 1;
    QStringList parts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const bool viaConstraint = i < extras.referenceInConstraint.size() && extras.referenceInConstraint[i];
        QString definition = ColumnDefinition(rows[i], !tableKey, !viaConstraint);
        if (i < extras.columnClauses.size() && !extras.columnClauses[i].isEmpty())
            definition += QStringLiteral(" ") + extras.columnClauses[i];
        parts << definition;
    }
    if (tableKey) parts << QStringLiteral("PRIMARY KEY (") + keys.join(QLatin1Char(',')) + QStringLiteral(")");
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
