// The extras table: notes and saved SQL kept inside the user's own database, in
//     CREATE TABLE IF NOT EXISTS tabloria_extras (name TEXT, value TEXT, kind TEXT);
// with the kinds 'Note', 'StartupNote' and 'SQL'. Entries are known by their rowid. The
// table is made only after the user agreed.

#include "schema/DatabaseExtensions.h"
#include "schema/ExtrasState.h"

#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "platform/TextEncoding.h"
#include "platform/db/SQLite3Database.h"

namespace DatabaseExtensions {

namespace {
const char* const kExtrasTable = "tabloria_extras";

void fillPairs(Database& db, const QString& sql, QStringList& names, QStringList& rowids) {
    names.clear();
    rowids.clear();
    if (GetExtrasState(db) != ExtrasState::Usable) return;
    auto rs = db.SQLSelect(sql, {}, RecordSet::Retention::ForwardOnly);
    if (!rs || rs->FieldCount() < 2) return;
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        names << rs->IdxField(1).StringValue();
        rowids << rs->IdxField(2).StringValue();
    }
}

// A note of a local file is read from its pages in parts, each turned into text as it comes
// (as StringValue turns a value's bytes into text: as UTF-8), so a large one costs its text
// and a part of its bytes, never its bytes whole beside its text (a start-up note opens with
// the file, with no step of the user's). False where that does not hold (a server, a number
// or NULL, a text stored as UTF-16): the value is read whole.
constexpr qint64 kTextPartBytes = qint64(1) << 20;

bool readTextInParts(Database& db, qlonglong rowid, QString& value) {
    SQLiteConnection* local = db.Local();
    if (!local) return false;
    const bool utf8 = GetEncoding(db) == QLatin1String("UTF-8");
    SQLiteConnection::ValuePart read;
    QString text;
    QByteArray carried;  // the start of a character whose other bytes come in the next part
    bool refused = false;
    const auto take = [&](QByteArrayView part) {
        if (read.kind == SqlKind::Text && !utf8) {
            refused = true;
            return false;
        }
        if (text.isEmpty()) text.reserve(qsizetype(read.size));  // a character or more a byte
        carried += part;
        const qsizetype whole = TextEncoding::wholeUtf8Length(carried);
        text += QString::fromUtf8(carried.constData(), whole);
        carried.remove(0, whole);
        return true;
    };
    if (!local->ReadValueParts(QString(), QString::fromLatin1(kExtrasTable), QStringLiteral("value"),
                               QStringLiteral("rowid"), rowid, kTextPartBytes, take, read) ||
        refused || (read.kind != SqlKind::Text && read.kind != SqlKind::Blob))
        return false;
    text += QString::fromUtf8(carried);
    value = std::move(text);
    return true;
}
}  // namespace

ExtrasState GetExtrasState(Database& db) {
    // A look of the program's own before it uses the table: kept out of the log.
    const ConnectionLogPause ownReads(db);
    // Names match as SQLite matches them (ASCII letters in any case), so a view named
    // TABLORIA_EXTRAS is found too.
    auto rs = db.SQLSelect(QStringLiteral("SELECT type, sql FROM main.sqlite_master WHERE name=? COLLATE NOCASE;"),
                           {SqlValue(QString::fromLatin1(kExtrasTable))});
    if (!rs || rs->AfterLastRow()) return rs ? ExtrasState::Missing : ExtrasState::Unusable;
    if (rs->IdxField(1).StringValue() != QLatin1String("table")) return ExtrasState::Unusable;
    if (rs->IdxField(2).StringValue().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
        return ExtrasState::Unusable;
    // hidden: 0 for a stored column, 2 and 3 for generated ones (computed at every read).
    auto columns = db.SQLSelect(QStringLiteral("SELECT lower(name), hidden FROM pragma_table_xinfo(?);"),
                                {SqlValue(QString::fromLatin1(kExtrasTable))});
    if (!columns) return ExtrasState::Unusable;
    int found = 0;
    for (; !columns->AfterLastRow(); columns->MoveNext()) {
        const QString name = columns->IdxField(1).StringValue();
        if (name != QLatin1String("name") && name != QLatin1String("value") && name != QLatin1String("kind")) continue;
        if (columns->IdxField(2).IntegerValue() != 0) return ExtrasState::Unusable;
        ++found;
    }
    return found == 3 ? ExtrasState::Usable : ExtrasState::Unusable;
}

void CheckExtrasTable(Database& db, QWidget* parent, const AskYesNo& ask) {
    if (GetExtrasState(db) != ExtrasState::Missing) return;
    if (!ask) return;
    const bool yes = ask(parent,
                         QStringLiteral("In order to be able to process your request a special table must be created "
                                        "inside your database."),
                         QStringLiteral("Would you like Tabloria to add a special tabloria_extras table in your database?"));
    if (yes) CreateTableExtras(db);
}

void CreateTableExtras(Database& db) {
    QString ignored;  // a window that then finds no table says so itself
    ChangeScope::Execute(db, QStringLiteral("Table tabloria_extras"),
                         QStringLiteral("CREATE TABLE IF NOT EXISTS tabloria_extras (name TEXT, value TEXT, kind TEXT);"),
                         {}, ignored);
}

void GetNotes(Database& db, QStringList& names, QStringList& rowids) {
    fillPairs(db, QStringLiteral("SELECT name, rowid FROM tabloria_extras where kind='Note' or kind='StartupNote' "
                                 "ORDER BY name;"), names, rowids);
}

void GetSavedSQL(Database& db, QStringList& names, QStringList& rowids) {
    fillPairs(db, QStringLiteral("SELECT name, rowid FROM tabloria_extras where kind='SQL' ORDER BY name;"), names,
              rowids);
}

QString GetExtraByRowID(Database& db, const QString& rowid, QString& name, QString& value) {
    QString kind;
    qint64 valueBytes = -1;
    GetExtraByRowIDWithin(db, rowid, -1, name, value, kind, valueBytes);
    return kind;
}

bool GetExtraByRowIDWithin(Database& db, const QString& rowid, qint64 maxValueBytes, QString& name, QString& value,
                           QString& kind, qint64& valueBytes) {
    valueBytes = -1;
    // The rowid is bound: it arrives as text and must never become SQL.
    bool isNumber = false;
    const qlonglong id = rowid.trimmed().toLongLong(&isNumber);
    if (!isNumber || GetExtrasState(db) != ExtrasState::Usable) return false;
    if (maxValueBytes >= 0) valueBytes = ExtraValueBytes(db, id);
    // A value past the bound is left where it is: the statement names no value.
    const bool readValue = maxValueBytes < 0 || valueBytes <= maxValueBytes;
    QString inParts;
    const bool readInParts = readValue && readTextInParts(db, id, inParts);
    auto rs = db.SQLSelect(readValue && !readInParts
                               ? QStringLiteral("SELECT name, kind, value FROM tabloria_extras WHERE rowID=?;")
                               : QStringLiteral("SELECT name, kind FROM tabloria_extras WHERE rowID=?;"),
                           {SqlValue(id)});
    if (!rs || rs->AfterLastRow()) return false;
    name = rs->IdxField(1).StringValue();
    kind = rs->IdxField(2).StringValue();
    value = readInParts ? inParts : readValue ? rs->IdxField(3).StringValue() : QString();
    return true;
}

qint64 ExtraValueBytes(Database& db, qlonglong rowid) {
    // The engine's incremental reading tells a value's size from the record without
    // reading the value; a server says it from its own read.
    if (SQLiteConnection* local = db.Local()) {
        SQLiteConnection::ValuePart part;
        if (local->ReadValuePart(QString(), QString::fromLatin1(kExtrasTable), QStringLiteral("value"),
                                 QStringLiteral("rowid"), rowid, 0, 0, part))
            return part.size;
    }
    auto rs = db.SQLSelect(QStringLiteral("SELECT length(CAST(value AS BLOB)) FROM tabloria_extras WHERE rowID=?;"),
                           {SqlValue(rowid)});
    if (!rs || rs->AfterLastRow()) return -1;
    const DatabaseField size = rs->IdxField(1);
    return size.IsNull() ? 0 : size.IntegerValue();
}

}  // namespace DatabaseExtensions
