/*
 * Holds the table designer's state and plans the SQL that saves it. The constructor loads an
 * existing table into rows, the editing methods change them, and BuildSQL compares them with the
 * loaded details to choose between CREATE TABLE, in-place ALTER TABLE and a full rebuild. A row's
 * tag links it to its loaded column, and mRemoved remembers the loaded columns that are gone.
 * BuildSQL leaves the statements to run in mSQL and returns text for display.
 */
#include "designers/TableDesign.h"

#include "designers/TableBuilder.h"
#include "designers/TableRebuild.h"
#include "platform/Text.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"

namespace {
const QChar kBar = QLatin1Char('|');
}

// ---- rows ----------------------------------------------------------------------------------

bool TableColumnRow::flag(int position) const {
    // Positions count from 1: "1|0||1" has flags 1 and 4 set. Empty, missing or non-numeric fields
    // read as false.
    const QStringList fields = flags.split(kBar);
    if (position < 1 || position > fields.size()) return false;
    bool ok = false;
    return fields[position - 1].trimmed().toLongLong(&ok) == 1 && ok;
}

void TableColumnRow::setFlag(int position, bool value) {
    const QStringList old = flags.split(kBar);
    QStringList fields;
    // Writes eight fields whatever was there before: setting flag 3 on an empty string gives
    // "||1|||||".
    for (int p = 1; p <= 8; ++p) {
        if (p == position) fields << (value ? QStringLiteral("1") : QStringLiteral("0"));
        else fields << (p <= old.size() ? old[p - 1] : QString());
    }
    flags = fields.join(kBar);
}

QStringList TableColumnRow::foreignKeyFields() const {
    QStringList fields = foreignKey.split(kBar);
    while (fields.size() < 5) fields << QString();
    return fields;
}

// Positions are those of the flags; the ones without a text of their own give nullptr. The pointer
// goes into this row, so it must not be kept after the row is moved or removed.
QString* TableColumnRow::textCell(int position) {
    switch (position) {
    case 5: return &check;
    case 6: return &defaultValue;
    case 7: return &collation;
    case 8: return &foreignKey;
    default: return nullptr;
    }
}

// ---- the design ----------------------------------------------------------------------------

TableDesign::TableDesign(Database* database, const QString& name) : db(database), tableName(name) {
    mCreateTable = name.isEmpty();
    if (mCreateTable || !db) return;
    nameField = name;
    const ConnectionLogPause ownReads(db);
    auto details = DatabaseExtensions::GetTableDetails(*db, name, 1);
    // Leaves mCurrentTableDetails unset, which makes BuildSQL return nothing for a table that
    // could not be loaded.
    if (!details || details->NumFields < 1) return;
    mCurrentTableDetails = details;
    for (qint64 i = 0; i < details->NumFields; ++i) rows << rowFromDetails(*details, i);
}

TableColumnRow TableDesign::rowFromDetails(const TableDetails& d, qint64 i) {
    TableColumnRow row;
    const auto at = [i](const QStringList& list) { return i < list.size() ? list[qsizetype(i)] : QString(); };
    row.name = at(d.Name);
    // columnChanged builds its comparison row here too, so a type stored in lower case does not
    // count as a change.
    row.type = at(d.Type).toUpper();
    row.flags = d.GetConstraints(i);
    row.check = at(d.Check);
    row.defaultValue = at(d.Default);
    row.collation = at(d.Collate);
    if (i < d.FK.size() && d.FK[qsizetype(i)])
        row.foreignKey = QStringList{at(d.FKTableName), at(d.FKColumnName), at(d.FKOnUpdateAction),
                                     at(d.FKOnDeleteAction), at(d.FKOptions)}
                             .join(kBar);
    row.tag = i;
    return row;
}

bool TableDesign::CheckEnable() const {
    if (nameField.isEmpty() || rows.isEmpty()) return false;
    for (const TableColumnRow& row : rows)
        if (row.name.isEmpty()) return false;
    return true;
}

QString TableDesign::BuildUniqueColumnName() {
    for (;;) {
        const QString candidate = QStringLiteral("column") + QString::number(mColIndex);
        // The counter does not go back, so a name handed out earlier is not offered again after
        // its column is removed.
        ++mColIndex;
        bool taken = false;
        for (const TableColumnRow& row : rows)
            if (Text::equalsIgnoreCase(row.name, candidate)) taken = true;
        if (!taken) return candidate;
    }
}

int TableDesign::addColumn() {
    TableColumnRow row;
    row.name = BuildUniqueColumnName();
    row.type = QStringLiteral("TEXT");
    rows << row;
    return int(rows.size()) - 1;
}

void TableDesign::removeColumn(int i) {
    if (i < 0 || i >= rows.size()) return;
    // A row added in this design has tag -1 and is not in the stored table, so removing it calls
    // for no rebuild.
    if (rows[i].tag != -1) mRemoved << rows[i].tag;
    rows.removeAt(i);
}

bool TableDesign::moveColumn(int from, int to) {
    if (from < 0 || from >= rows.size() || to < 0 || to >= rows.size() || from == to) return false;
    rows.move(from, to);
    return true;
}

// ---- planning ------------------------------------------------------------------------------

bool TableDesign::columnChanged(qint64 i, const TableColumnRow& row) const {
    const TableColumnRow loaded = rowFromDetails(*mCurrentTableDetails, i);
    // Exact comparisons: a change of letter case is a change the user can save.
    return loaded.name != row.name || loaded.type != row.type || loaded.flags != row.flags ||
           loaded.check != row.check || loaded.defaultValue != row.defaultValue ||
           loaded.collation != row.collation || loaded.foreignKey != row.foreignKey;
}

QString TableDesign::BuildSQL() {
    // The statements are only written here; what they are written from is read out of the log.
    const ConnectionLogPause ownReads(db);
    mSQL.clear();
    if (!CheckEnable()) return QString();
    if (mCreateTable) {
        const QString statement = TableBuilder::CreateTableSQL(nameField, rows);
        // mSQL gets the transaction around the statement, while the returned text is the CREATE
        // TABLE alone.
        mSQL << QStringLiteral("BEGIN TRANSACTION;") << statement << QStringLiteral("COMMIT;");
        return statement;
    }
    if (!mCurrentTableDetails || !db) return QString();
    const qint64 loaded = mCurrentTableDetails->NumFields;
    bool copy = !mRemoved.isEmpty();
    for (qint64 r = 0; !copy && r < rows.size(); ++r)
        if (r < loaded && rows[qsizetype(r)].tag != r) copy = true;
    for (qint64 i = 0; !copy && i < loaded; ++i)
        if (i >= rows.size() || columnChanged(i, rows[qsizetype(i)])) copy = true;
    if (copy) {
        mSQL = TableRebuild::Build(*this);
        return mSQL.isEmpty() ? QString() : mSQL.join(QStringLiteral("\n")) + QStringLiteral("\n");
    }
    const QStringList list = TableBuilder::SupportedAlterStatements(*this);
    if (list.isEmpty()) return QString();
    // A single statement is atomic in SQLite and needs no transaction; several are wrapped so that
    // they succeed or fail together.
    if (list.size() == 1) {
        mSQL = list;
        return list.first();
    }
    mSQL << QStringLiteral("BEGIN TRANSACTION;") << list << QStringLiteral("COMMIT;");
    return mSQL.join(QStringLiteral("\n")) + QStringLiteral("\n");
}
