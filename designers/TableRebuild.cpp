/*
 * Plans the statements that replace a table with a changed copy of itself, running only reads
 * while it does so. The stored CREATE TABLE text is split into table-wide parts and, column by
 * column, into what the grid's flags cannot say; both travel in Extras to the CREATE statement. A
 * column has two names on the way: the one it is created with and the one the user wants, paired
 * in the list of renames. Indexes, triggers and child tables are looked up while planning, when
 * the old table still exists under its old name.
 */
#include "designers/TableRebuild.h"

#include "designers/TableBuilder.h"
#include "designers/TableDesign.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/db/Database.h"
#include "schema/CreateTableParser.h"
#include "schema/DatabaseExtensions.h"

using namespace DatabaseExtensions;
namespace P = CreateTableParser;

namespace TableRebuild {

namespace {

// Compared without case, as SQLite compares table names, and against every kind of schema object,
// since indexes and views share the same names. A query that gives no record set counts as not
// taken.
bool nameTaken(Database& db, const QString& name) {
    auto rs = db.SQLSelect(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE;"),
                           {SqlValue(name)});
    return rs && !rs->AfterLastRow();
}

// The names inside the first parenthesis at or after token from (top-level entries).
QStringList parenthesisedNames(const std::vector<P::Token>& tokens, std::size_t from) {
    QStringList names;
    std::size_t open = from;
    while (open < tokens.size() && !tokens[open].isPunct('(')) ++open;
    if (open >= tokens.size()) return names;
    const std::size_t close = P::closing(tokens, open);
    // Only the first token of each entry is a name; what follows up to the next top-level comma is
    // skipped. "(a COLLATE NOCASE, b DESC)" gives a and b, and depth keeps a comma inside nested
    // parentheses from starting a new entry.
    bool expectName = true;
    int depth = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        const P::Token& t = tokens[i];
        if (t.isPunct('(')) ++depth;
        else if (t.isPunct(')')) --depth;
        else if (depth == 0 && t.isPunct(',')) expectName = true;
        else if (depth == 0 && expectName) {
            names << t.text;
            expectName = false;
        }
    }
    return names;
}

// Each answered row holds just the first selected column, so callers read it with first(). A query
// that gives no record set yields an empty list.
QList<QStringList> rowsOf(Database& db, const QString& sql, const SqlParams& params) {
    QList<QStringList> rows;
    auto rs = db.SQLSelect(sql, params);
    if (!rs) return rows;
    for (; !rs->AfterLastRow(); rs->MoveNext()) rows << QStringList{rs->IdxField(1).StringValue()};
    return rows;
}

QString renameTable(const QString& from, const QString& to) {
    return QStringLiteral("ALTER TABLE ") + SQLiteEscape(from) + QStringLiteral(" RENAME TO ") + SQLiteEscape(to) +
           QStringLiteral(";");
}

QString renameColumn(const QString& table, const QString& from, const QString& to) {
    return QStringLiteral("ALTER TABLE ") + SQLiteEscape(table) + QStringLiteral(" RENAME COLUMN ") +
           SQLiteEscapeColumn(from) + QStringLiteral(" TO ") + SQLiteEscapeColumn(to) + QStringLiteral(";");
}

bool containsIgnoreCase(const QStringList& list, const QString& name) {
    for (const QString& s : list)
        if (Text::equalsIgnoreCase(s, name)) return true;
    return false;
}

// A column that carries the rowid: the one key column declared exactly INTEGER, unless its
// own PRIMARY KEY DESC makes it an ordinary column.
bool hasIntegerKey(const QList<TableColumnRow>& rows, const TableBuilder::Extras& extras) {
    int keys = 0;
    bool integer = false;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].flag(1)) {
            ++keys;
            // The DESC exception counts only for a key written in the column itself: in SQLite an
            // INTEGER column under a table constraint PRIMARY KEY (a DESC) still carries the
            // rowid. kept runs parallel to rows, hence the shared index.
            const bool descending = extras.tableKey.isEmpty() && i < extras.kept.size() &&
                                    Text::equalsIgnoreCase(extras.kept[i].keyOrder, u"DESC");
            integer = Text::equalsIgnoreCase(rows[i].type.trimmed(), u"INTEGER") && !descending;
        }
    return keys == 1 && integer;
}

// What the stored definition of a column says beyond the grid's flags, with its
// single-column UNIQUE table constraints.
TableBuilder::ColumnKept keptOf(const P::Table& table, const StoredParts& stored, const QString& column) {
    TableBuilder::ColumnKept kept;
    const P::Part* def = table.column(column);
    if (!def) return kept;
    bool inlineUnique = false;
    for (const P::ColumnConstraint& c : P::columnConstraints(table, *def)) {
        // Positions follow the flags of TableColumnRow, with 9 added for a generated column, which
        // has no flag. Position 2 never occurs, because AUTOINCREMENT is part of the key's
        // constraint.
        int position = 0;
        switch (c.kind) {
            case P::ColumnConstraint::PrimaryKey: position = 1; break;
            case P::ColumnConstraint::NotNull: position = 3; break;
            case P::ColumnConstraint::Unique: position = 4; break;
            case P::ColumnConstraint::Check: position = 5; break;
            case P::ColumnConstraint::Default: position = 6; break;
            case P::ColumnConstraint::Collate: position = 7; break;
            case P::ColumnConstraint::References: position = 8; break;
            case P::ColumnConstraint::Generated: position = 9; break;
            case P::ColumnConstraint::Null: continue;
        }
        // Where a kind of constraint occurs twice on a column, the first non-empty name wins.
        if (kept.names[position].isEmpty()) kept.names[position] = c.name;
        if (position == 1 && kept.keyOrder.isEmpty() && kept.keyConflict.isEmpty()) {
            kept.keyOrder = c.order;
            kept.keyConflict = c.conflict;
        }
        if (position == 3 && kept.notNullConflict.isEmpty()) kept.notNullConflict = c.conflict;
        if (position == 4) {
            if (!inlineUnique) kept.uniqueConflict = c.conflict;
            inlineUnique = true;
        }
    }
    for (const QStringList& unique : stored.uniqueColumns)
        if (Text::equalsIgnoreCase(unique[0], column)) kept.uniqueConstraints << unique[1];
    // Set when the column's uniqueness comes from table constraints alone, which tells such a
    // column apart from one that has UNIQUE in its own definition as well.
    kept.uniqueOnlyThere = !inlineUnique && !kept.uniqueConstraints.isEmpty();
    return kept;
}

// SQLite allows AUTOINCREMENT on a single-column key only, so the flag is ignored when two or more
// rows are key columns.
bool hasAutoIncrement(const QList<TableColumnRow>& rows) {
    int keys = 0;
    bool autoIncrement = false;
    for (const TableColumnRow& row : rows)
        if (row.flag(1)) {
            ++keys;
            autoIncrement = row.flag(2);
        }
    return keys == 1 && autoIncrement;
}

}  // namespace

QString FreeTableName(Database& db) {
    const qint64 micro = Clock::instance().microseconds();
    // The names made here all begin with "tabloria_temp_", which TableSave looks for to put the
    // user's names into error messages; a new kind of temporary name needs that prefix too. If the
    // counter reads 5 and that name is taken, the next tries end in 5_1, 5_2 and so on.
    QString name = QStringLiteral("tabloria_temp_table_") + QString::number(micro);
    for (int n = 1; nameTaken(db, name); ++n)
        name = QStringLiteral("tabloria_temp_table_") + QString::number(micro) + QLatin1Char('_') + QString::number(n);
    return name;
}

StoredParts ReadStoredParts(const QString& createStatement) {
    StoredParts parts;
    const P::Table table = P::parse(createStatement);
    for (const P::Part& part : table.parts) {
        if (part.isColumn) {
            for (const P::ColumnConstraint& c : P::columnConstraints(table, part))
                if (c.kind == P::ColumnConstraint::References) parts.ownReferenceColumns << part.name;
            continue;
        }
        if (part.tokens.empty()) continue;
        std::size_t k = 0;
        // The constraint's own word then stands at index 2, after CONSTRAINT and its name. The
        // text is still taken from token 0, so the name is kept with it.
        if (part.tokens[0].isWord("CONSTRAINT")) k = 2;  // CONSTRAINT name
        if (k >= part.tokens.size()) continue;
        const P::Token& word = part.tokens[k];
        // A key, and UNIQUE or FOREIGN KEY over one column, are the grid's own flags; what
        // the flags cannot say is kept beside them.
        if (word.isWord("PRIMARY")) {
            parts.primaryKey = table.text(part, 0, part.tokens.size() - 1);
            parts.primaryKeyColumns = parenthesisedNames(part.tokens, k);
            continue;
        }
        if (word.isWord("UNIQUE")) {
            const QStringList columns = parenthesisedNames(part.tokens, k);
            if (columns.size() == 1) {
                parts.uniqueColumns << QStringList{columns.first(), table.text(part, 0, part.tokens.size() - 1)};
                continue;
            }
        }
        if (word.isWord("FOREIGN")) {
            const QStringList columns = parenthesisedNames(part.tokens, k);
            if (columns.size() == 1) {
                parts.ownReferenceColumns << columns;
                continue;
            }
            parts.foreignKeyColumns << columns;
        }
        // Reached by CHECK and by UNIQUE or FOREIGN KEY over several columns. The single-column
        // forms and the primary key have left the loop by now; listed here too, they would be
        // written twice.
        parts.constraints << table.text(part, 0, part.tokens.size() - 1);
    }
    // What follows the column list: WITHOUT ROWID, STRICT.
    const auto tokens = P::tokenize(createStatement);
    const P::Head head = P::readHead(tokens);
    if (head.next < tokens.size() && tokens[head.next].isPunct('(')) {
        const std::size_t close = P::closing(tokens, head.next);
        if (close + 1 < tokens.size()) {
            // Cut from the source text after the closing parenthesis, so ") WITHOUT ROWID,
            // STRICT;" gives " WITHOUT ROWID, STRICT" with one leading space.
            QString rest = createStatement.mid(tokens[close].end).trimmed();
            while (rest.endsWith(QLatin1Char(';'))) rest.chop(1);
            rest = rest.trimmed();
            if (!rest.isEmpty()) parts.suffix = QStringLiteral(" ") + rest;
        }
    }
    return parts;
}

QStringList Build(TableDesign& design) {
    if (!design.db || !design.mCurrentTableDetails) return {};
    Database& db = *design.db;
    const TableDetails& details = *design.mCurrentTableDetails;
    const QString old = design.tableName;
    const bool nimbra = db.IsServer();
    const bool foreignKeysOn = SQLString(db, QStringLiteral("PRAGMA foreign_keys;")) == QLatin1String("1");
    const QString temporary = FreeTableName(db);
    const StoredParts stored = ReadStoredParts(details.RawSQL);
    const P::Table storedTable = P::parse(details.RawSQL);

    // The new table is made with the loaded columns under their old names, so the stored
    // table constraints, indexes and triggers still match; RENAME COLUMN moves them later.
    QList<TableColumnRow> rows;
    QList<QPair<QString, QString>> renames;  // name in the rebuilt table -> final name
    QStringList used;
    // All surviving loaded names are gathered before any row is made, so a new column is checked
    // against loaded columns further down as well. Removed columns are left out, which lets a new
    // column take over a removed one's name directly.
    for (const TableColumnRow& row : design.rows)
        if (row.tag >= 0 && row.tag < details.Name.size()) used << details.Name[qsizetype(row.tag)];
    TableBuilder::Extras extras;
    QStringList insertColumns, selectColumns;
    int temporaryColumns = 0;
    QStringList storedKeyColumns;  // key columns of the design that were loaded
    bool storedKeyChanged = false;
    for (const TableColumnRow& row : design.rows) {
        // The copy keeps the edited type, flags and texts; only its name is set back to the loaded
        // one.
        TableColumnRow made = row;
        const bool loaded = row.tag >= 0 && row.tag < details.Name.size();
        QString generated;
        if (loaded) {
            const qsizetype i = qsizetype(row.tag);
            made.name = details.Name[i];
            generated = i < details.Generated.size() ? details.Generated[i] : QString();
            const TableColumnRow before = TableDesign::rowFromDetails(details, row.tag);
            // Only a column whose one key is shared with other columns leaves its reference to
            // that table constraint; its own REFERENCES is written with it.
            extras.referenceInConstraint << (containsIgnoreCase(stored.foreignKeyColumns, made.name) &&
                                             !containsIgnoreCase(stored.ownReferenceColumns, made.name) &&
                                             before.foreignKey == row.foreignKey && before.flag(8) == row.flag(8));
            // A flag switched off drops its constraint with all of this; AUTOINCREMENT
            // switched on needs an ascending key.
            TableBuilder::ColumnKept kept = keptOf(storedTable, stored, made.name);
            if (row.flag(2) && !before.flag(2)) kept.keyOrder.clear();
            extras.kept << kept;
            if (row.flag(1)) {
                storedKeyColumns << made.name;
                if (row.flag(2) != before.flag(2)) storedKeyChanged = true;
            }
        } else {
            // referenceInConstraint, kept and columnClauses must each get exactly one entry per
            // row, in row order, in this branch as in the other.
            extras.referenceInConstraint << false;
            extras.kept << TableBuilder::ColumnKept();
            if (row.flag(1)) storedKeyChanged = true;
            if (containsIgnoreCase(used, row.name)) {
                // Needed when a new column takes the old name of a loaded one. If a is renamed to
                // b and a new a is added, the new one is created as tabloria_temp_column_1 and
                // gets its name once the old a has moved.
                do made.name = QStringLiteral("tabloria_temp_column_") + QString::number(++temporaryColumns);
                while (containsIgnoreCase(used, made.name));
            }
            used << made.name;
        }
        if (made.name != row.name) renames << qMakePair(made.name, row.name);
        extras.columnClauses << generated;
        // SQLite refuses to insert into a generated column, and a new column has no source in the
        // old table; both are left out of the copy.
        if (loaded && generated.isEmpty()) {
            insertColumns << SQLiteEscapeColumn(made.name);
            selectColumns << SQLiteEscapeColumn(made.name);
        }
        rows << made;
    }
    extras.tableConstraints = stored.constraints;
    // The stored table key stays as written (column order, ASC/DESC, ON CONFLICT) while the
    // key is still made of the same columns.
    bool sameKey = !storedKeyChanged && !stored.primaryKey.isEmpty() &&
                   storedKeyColumns.size() == stored.primaryKeyColumns.size();
    for (const QString& column : stored.primaryKeyColumns)
        if (!containsIgnoreCase(storedKeyColumns, column)) sameKey = false;
    if (sameKey) extras.tableKey = stored.primaryKey;
    extras.suffix = stored.suffix;

    // Rowids travel when both tables have one that no INTEGER PRIMARY KEY carries.
    const bool newHasRowid = !Text::containsIgnoreCase(stored.suffix, u"WITHOUT");
    // hasIntegerKey reads extras.tableKey and extras.kept, so both must be filled before this
    // test. An INTEGER PRIMARY KEY already is the rowid, and its own values carry it over.
    if (newHasRowid && HasRowID(db, old) && !hasIntegerKey(rows, extras)) {
        QStringList newNames;
        for (const TableColumnRow& row : rows) newNames << row.name;
        // The source alias must avoid every loaded column, removed ones included, as they still
        // exist in the old table. The target alias must avoid the names as created, because the
        // copy runs before the renames.
        const QString from = RowIDAlias(details.Name), to = RowIDAlias(newNames);
        if (!from.isEmpty() && !to.isEmpty()) {
            insertColumns.prepend(to);
            selectColumns.prepend(from);
        }
    }

    QStringList list;
    if (foreignKeysOn) {
        list << QStringLiteral("PRAGMA foreign_keys = 0;");
        if (nimbra) list << QStringLiteral("COMMIT;");
    }
    list << QStringLiteral("BEGIN TRANSACTION;");
    list << TableBuilder::CreateTableSQL(temporary, rows, extras);
    if (!insertColumns.isEmpty())
        list << QStringLiteral("INSERT INTO ") + SQLiteEscape(temporary) + QStringLiteral(" (") +
                    insertColumns.join(QLatin1Char(',')) + QStringLiteral(") SELECT ") +
                    selectColumns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + SQLiteEscape(old) +
                    QStringLiteral(";");
    if (hasAutoIncrement(rows)) {
        // The copy leaves the counter at the largest copied id; ids above it that were
        // handed out before must not come again.
        const QString t = SQLiteEscapeLiteral(temporary), o = SQLiteEscapeLiteral(old);
        // Must run between the copy and the DROP, which deletes the old table's counter. With an
        // old counter of 10 and a largest copied id of 7, the new table's entry goes from 7 to 10.
        list << QStringLiteral("UPDATE sqlite_sequence SET seq = (SELECT MAX(seq) FROM sqlite_sequence WHERE name IN (") +
                    o + QStringLiteral(", ") + t + QStringLiteral(")) WHERE name = ") + t + QStringLiteral(";");
        // Covers a copy that left no counter entry for the new table, as when the old table is
        // empty but had handed out ids.
        list << QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ") + t +
                    QStringLiteral(", seq FROM sqlite_sequence WHERE name = ") + o +
                    QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ") + t +
                    QStringLiteral(");");
    }
    list << QStringLiteral("DROP TABLE ") + SQLiteEscape(old) + QStringLiteral(";");
    list << QStringLiteral("PRAGMA legacy_alter_table = ON;");
    list << renameTable(temporary, old);
    // Switched off again before the renames the user asked for, which must carry through into
    // triggers, views and children's references.
    list << QStringLiteral("PRAGMA legacy_alter_table = OFF;");
    // Indexes that SQLite makes for UNIQUE and PRIMARY KEY have no stored sql; the new table's
    // constraints bring them back. The statements name the old table and old columns, so they have
    // to run before the renames below.
    for (const auto& row : rowsOf(db,
             QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL "
                            "ORDER BY name;"),
             {SqlValue(old)}))
        list << row.first() + QStringLiteral(";");
    // Made only after the rows are copied, so no trigger fires for the copy.
    for (const auto& row : rowsOf(db,
             QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL "
                            "ORDER BY name;"),
             {SqlValue(old)}))
        list << row.first() + QStringLiteral(";");

    // Column renames; through temporary names when a final name is still in use.
    bool clash = false;
    // A final name that matches any name in the rebuilt table counts, even the column's own, so a
    // change of case from a to A also takes the detour.
    for (const auto& [from, to] : renames)
        for (const TableColumnRow& row : rows)
            if (Text::equalsIgnoreCase(row.name, to)) clash = true;
    if (clash) {
        // Once one name clashes, all renames go in two passes. Swapping a and b first gives
        // tabloria_temp_rename_1 and _2, which frees both names, and the loop after this block
        // then gives out b and a.
        for (qsizetype i = 0; i < renames.size(); ++i) {
            QString step = QStringLiteral("tabloria_temp_rename_") + QString::number(i + 1);
            while (containsIgnoreCase(used, step)) step += QLatin1Char('_');
            list << renameColumn(old, renames[i].first, step);
            renames[i].first = step;
        }
    }
    for (const auto& [from, to] : renames) list << renameColumn(old, from, to);

    QString final = old;
    if (design.nameField != old) {
        final = design.nameField;
        // SQLite sees "items" and "Items" as the same table and rejects the direct rename as a
        // name already in use, so the change goes through a third name.
        if (Text::equalsIgnoreCase(final, old)) {
            const QString step = FreeTableName(db) + QStringLiteral("_name");
            list << renameTable(old, step) << renameTable(step, final);
        } else {
            list << renameTable(old, final);
        }
    }
    // Runs under the final name, after all renames. TableSave recognises this statement, the DROP
    // and the COMMIT by their opening words or whole text, so their wording must stay in step with
    // it.
    list << QStringLiteral("PRAGMA foreign_key_check(") + SQLiteEscape(final) + QStringLiteral(");");
    // Child tables are found through the old name, which their references still hold while
    // planning. The table itself is excluded, as the check above covers its references to itself.
    for (const auto& row : rowsOf(db,
             QStringLiteral("SELECT DISTINCT m.name FROM sqlite_master AS m, pragma_foreign_key_list(m.name) AS f "
                            "WHERE m.type = 'table' AND f.\"table\" = ? COLLATE NOCASE AND m.name <> ? COLLATE NOCASE "
                            "ORDER BY m.name;"),
             {SqlValue(old), SqlValue(old)}))
        list << QStringLiteral("PRAGMA foreign_key_check(") + SQLiteEscape(row.first()) + QStringLiteral(");");
    list << QStringLiteral("COMMIT;");
    if (foreignKeysOn) {
        list << QStringLiteral("PRAGMA foreign_keys = 1;");
        if (nimbra) list << QStringLiteral("COMMIT;");
    }
    return list;
}

}  // namespace TableRebuild
