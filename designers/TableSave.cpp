#include "designers/TableSave.h"

#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "platform/db/NimbraServer.h"
#include "schema/DatabaseExtensions.h"

namespace TableSave {

namespace {

QString pragma(Database& db, const char* name) {
    return DatabaseExtensions::SQLString(db, QStringLiteral("PRAGMA %1;").arg(QLatin1String(name)));
}

void restore(Database& db, const char* name, const QString& before) {
    if (before != QLatin1String("0") && before != QLatin1String("1")) return;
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
    auto* const server = dynamic_cast<NimbraServer*>(&db);
    if (ChangeScope::UserTransactionOpen(db)) return {false, OpenTransactionMessage()};
    const QString foreignKeys = pragma(db, "foreign_keys");
    const QString legacy = pragma(db, "legacy_alter_table");
    const auto fail = [&](const QString& message) {
        db.Rollback();
        restore(db, "legacy_alter_table", legacy);
        restore(db, "foreign_keys", foreignKeys);
        return Outcome{false, message};
    };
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
        db.SQLExecute(statement);
        if (db.Error()) return fail(db.ErrorMessage());
    }
    if (!db.Commit()) return fail(db.ErrorMessage());
    restore(db, "legacy_alter_table", legacy);
    restore(db, "foreign_keys", foreignKeys);
    return {true, QString()};
}

}  // namespace TableSave
