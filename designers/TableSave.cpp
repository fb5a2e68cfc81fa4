#include "designers/TableSave.h"

#include <QMap>
#include <algorithm>
#include <optional>

#include "app/dialogs/LockWait.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "schema/CreateTableParser.h"
#include "schema/DatabaseExtensions.h"
#include "schema/SchemaCheck.h"

namespace TableSave {

namespace {

// The settings a save reads and puts back are its own bookkeeping, kept out of the log.
QString pragma(Database& db, const char* name) {
    const QString sql = QStringLiteral("PRAGMA %1;").arg(QLatin1String(name));
    return Quietly(db, [&] { return DatabaseExtensions::SQLString(db, sql); });
}

void restore(Database& db, const char* name, const QString& before) {
    if (before != QLatin1String("0") && before != QLatin1String("1")) return;
    const ConnectionLogPause bookkeeping(db);
    if (pragma(db, name) != before) db.SQLExecute(QStringLiteral("PRAGMA %1 = %2;").arg(QLatin1String(name), before));
}

bool startsWithWords(const QString& statement, const QString& words) {
    return statement.trimmed().simplified().startsWith(words, Qt::CaseInsensitive);
}

bool isBareCommit(const QString& statement) {
    QString s = statement.simplified();
    if (s.endsWith(QLatin1Char(';'))) s.chop(1);
    return s.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0;
}

bool isBegin(const QString& statement) { return statement.trimmed().startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive); }

// "BEGIN;" or "BEGIN TRANSACTION;": a deferred transaction.
bool isPlainBegin(const QString& statement) {
    QString s = statement.simplified();
    while (s.endsWith(QLatin1Char(';'))) s.chop(1);
    s = s.trimmed();
    return s.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0 ||
           s.compare(QLatin1String("BEGIN TRANSACTION"), Qt::CaseInsensitive) == 0;
}

// The names the list gives for a while to a table or a column, each with the user's name
// it ends up as: read from its renames ("ALTER TABLE a RENAME TO b", "... RENAME COLUMN a
// TO b"), so that no message shows a name the user never chose.
QMap<QString, QString> temporaryNames(const QStringList& statements) {
    // Each rename, from -> to; tables and columns apart, as a column may bear a table's name.
    QMap<QString, QString> tables, columns;
    for (const QString& statement : statements) {
        const auto t = CreateTableParser::tokenize(statement);
        if (t.size() < 6 || !t[0].isWord("ALTER") || !t[1].isWord("TABLE") || !t[3].isWord("RENAME")) continue;
        if (t[4].isWord("COLUMN") && t.size() >= 8 && t[6].isWord("TO")) columns.insert(t[5].text, t[7].text);
        else if (t[4].isWord("TO")) tables.insert(t[2].text, t[5].text);
        else if (t.size() >= 7 && t[5].isWord("TO")) columns.insert(t[4].text, t[6].text);  // RENAME a TO b
    }
    QMap<QString, QString> out;
    for (const QMap<QString, QString>* renames : {&tables, &columns})
        for (auto it = renames->begin(); it != renames->end(); ++it) {
            if (!it.key().startsWith(QLatin1String("tabloria_temp_"))) continue;
            QString to = it.value();
            for (int guard = 0; guard < 16 && renames->contains(to); ++guard) to = renames->value(to);
            out.insert(it.key(), to);
        }
    return out;
}

// The engine's message about a failed statement, in the user's names: a temporary name is
// replaced by the one it stands for, and a statement that makes an index, trigger or view
// again names it.
QString failureMessage(Database& db, const QString& statement, const QMap<QString, QString>& names) {
    if (db.ErrorCode() == LockWait::kLockedCode) return LockWait::LockedMessage();
    QString message = db.ErrorMessage();
    // Longer names first: one temporary name may begin with another.
    QStringList temporary = names.keys();
    std::sort(temporary.begin(), temporary.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& name : temporary) message.replace(name, names.value(name));
    const CreateTableParser::Head head = CreateTableParser::readHead(statement);
    if (head.verb == CreateTableParser::Head::Create && head.kind >= 2)
        message = DatabaseExtensions::TagToName(head.kind) + u' ' + DatabaseExtensions::SQLiteEscape(head.name) +
                  QStringLiteral(" cannot be made again: ") + message;
    return message + QStringLiteral("\nNothing was changed.");
}

// The rows of a failed check as lines of "table rowid parent fkid".
QString checkRows(RecordSet& rs) {
    QStringList lines;
    for (int n = 0; !rs.AfterLastRow() && n < 20; rs.MoveNext(), ++n) {
        QStringList fields;
        for (int f = 1; f <= rs.FieldCount(); ++f) fields << rs.IdxField(f).StringValue();
        lines << fields.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString OpenTransactionMessage() { return ChangeScope::OpenTransactionMessage(QStringLiteral("save the table")); }

Outcome Run(Database& db, const QStringList& statements) {
    NimbraServer* const server = db.Server();
    SQLiteConnection* const sqlite = db.Local();
    if (ChangeScope::UserTransactionOpen(db)) return {false, OpenTransactionMessage()};
    const QString foreignKeys = pragma(db, "foreign_keys");
    const QString legacy = pragma(db, "legacy_alter_table");
    const auto fail = [&](const QString& message) {
        db.Rollback();
        restore(db, "legacy_alter_table", legacy);
        restore(db, "foreign_keys", foreignKeys);
        return Outcome{false, message};
    };
    const QMap<QString, QString> names = temporaryNames(statements);
    // What does not compile before the change is not the change's doing: taken once the
    // transaction has begun, compared before it commits.
    std::optional<SchemaCheck::Objects> before;
    for (const QString& statement : statements) {
        if (statement.startsWith(QLatin1String("--"))) continue;
        // The COMMITs a server connection gets after the foreign_keys pragmas have nothing
        // to end on a server that keeps no transaction open there; sending one anyway fails.
        if (server && !server->InTransaction() && isBareCommit(statement)) continue;
        if (startsWithWords(statement, QStringLiteral("DROP TABLE")) && pragma(db, "foreign_keys") != QLatin1String("0"))
            return fail(QStringLiteral("Foreign keys are still enforced, so dropping the table would delete rows of "
                                       "other tables. Nothing was changed."));
        if (startsWithWords(statement, QStringLiteral("PRAGMA foreign_key_check"))) {
            auto rs = db.SQLSelect(statement);
            if (db.Error() || !rs) return fail(db.ErrorMessage());
            if (!rs->AfterLastRow())
                return fail(QStringLiteral("FOREIGN KEY constraint failed (table, rowid, parent, key):\n") + checkRows(*rs));
            continue;
        }
        if (before && isBareCommit(statement) && db.InTransaction()) {
            const SchemaCheck::Objects broken =
                SchemaCheck::NewlyBroken(*before, Quietly(db, [&] { return SchemaCheck::Broken(db); }));
            if (!broken.isEmpty()) return fail(SchemaCheck::RefusalMessage(broken));
        }
        // A change takes the write lock as it begins, holding no read lock meanwhile: waiting
        // for another program (LockWait) then never keeps that program from committing.
        const bool begins = isBegin(statement);
        db.SQLExecute(sqlite && isPlainBegin(statement) ? QStringLiteral("BEGIN IMMEDIATE;") : statement);
        if (db.Error()) return fail(failureMessage(db, statement, names));
        if (begins) before = Quietly(db, [&] { return SchemaCheck::Broken(db); });
    }
    if (!db.Commit()) return fail(failureMessage(db, QStringLiteral("COMMIT;"), names));
    restore(db, "legacy_alter_table", legacy);
    restore(db, "foreign_keys", foreignKeys);
    return {true, QString()};
}

}  // namespace TableSave
