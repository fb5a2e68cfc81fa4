/*
 * Builds the SQL for inserting a row and for describing a table's columns, and runs it through the
 * connection's virtual SQLExecute and SQLSelect, so one implementation serves every engine. Names
 * enter the text quoted by SqlQuote, while values travel beside it as parameters. Success is read
 * from the error state the call leaves behind.
 */
#include "platform/db/Database.h"

#include "platform/Text.h"

#include <QStringList>

void DatabaseRecord::set(const QString& name, const SqlValue& value) {
    // A replaced value keeps the column's first position and spelling: setting "Id", "Name", then
    // "ID" leaves Id, Name with the new Id.
    for (auto& c : mColumns) {
        if (Text::equalsIgnoreCase(c.first, name)) {
            c.second = value;
            return;
        }
    }
    mColumns.emplace_back(name, value);
}

QString DatabaseRecord::insertStatement(const QString& table, SqlParams& values) const {
    values.clear();
    if (mColumns.empty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES;").arg(SqlQuote::identifier(table));
    QStringList names, marks;
    // One pass fills all three lists, so the n-th mark, name and value belong together.
    for (const auto& [name, value] : mColumns) {
        names << SqlQuote::identifier(name);
        marks << QStringLiteral("?");
        values.push_back(value);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(SqlQuote::identifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

Database::~Database() = default;

bool Database::InsertRecord(const QString& table, const DatabaseRecord& record) {
    SqlParams values;
    const QString sql = record.insertStatement(table, values);
    SQLExecute(sql, values);
    // Must directly follow SQLExecute, since the next database call overwrites the state.
    return !Error();
}

std::unique_ptr<RecordSet> Database::FieldSchema(const QString& table) {
    // table_xinfo lists generated columns too; hidden 1 marks the hidden columns of a
    // virtual table, which SELECT * leaves out.
    auto info = SQLSelect(QStringLiteral("SELECT name, type FROM pragma_table_xinfo(?) WHERE hidden <> 1;"),
                          {SqlValue(table)});
    if (!info) return nullptr;
    std::vector<SqlParams> rows;
    for (; !info->AfterLastRow(); info->MoveNext())
        rows.push_back({SqlValue(info->IdxField(1).StringValue()),
                        SqlValue(ColumnTypeCode::fromDeclaredType(info->IdxField(2).StringValue()))});
    return std::make_unique<RecordSet>(std::make_unique<MemoryRowSource>(
        QStringList{QStringLiteral("ColumnName"), QStringLiteral("FieldType")}, std::move(rows)));
}

bool Database::GoToRow(RecordSet* rs, long long row1) { return rs && rs->GoToRow(row1); }

QString Database::TableName(const RecordSet* rs) const { return rs ? rs->TableName() : QString(); }

namespace SqlQuote {
QString identifier(const QString& name) {
    QString s = name;
    // Doubling keeps an inner quote from ending the name: a"b becomes "a""b".
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString literal(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}
}  // namespace SqlQuote
