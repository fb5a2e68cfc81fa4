// The extras table: notes and saved SQL kept inside the user's own database, in
//     CREATE TABLE IF NOT EXISTS tabloria_extras (name TEXT, value TEXT, kind TEXT);
// with the kinds 'Note', 'StartupNote' and 'SQL'. Entries are known by their rowid. The
// table is made only after the user agreed.

#include "schema/DatabaseExtensions.h"

#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"

namespace DatabaseExtensions {

namespace {
const char* const kExtrasTable = "tabloria_extras";

void fillPairs(Database& db, const QString& sql, QStringList& names, QStringList& rowids) {
    names.clear();
    rowids.clear();
    auto rs = db.SQLSelect(sql, {}, RecordSet::Retention::ForwardOnly);
    if (!rs || rs->FieldCount() < 2) return;
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        names << rs->IdxField(1).StringValue();
        rowids << rs->IdxField(2).StringValue();
    }
}
}  // namespace

void CheckExtrasTable(Database& db, QWidget* parent, const AskYesNo& ask) {
    if (TableExists(db, QString::fromLatin1(kExtrasTable))) return;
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
    // The rowid is bound: it arrives as text and must never become SQL.
    bool isNumber = false;
    const qlonglong id = rowid.trimmed().toLongLong(&isNumber);
    if (!isNumber) return QString();
    auto rs = db.SQLSelect(QStringLiteral("SELECT name, value, kind FROM tabloria_extras WHERE rowID=?;"), {SqlValue(id)});
    if (!rs || rs->AfterLastRow()) return QString();
    name = rs->IdxField(1).StringValue();
    value = rs->IdxField(2).StringValue();
    return rs->IdxField(3).StringValue();
}

}  // namespace DatabaseExtensions
