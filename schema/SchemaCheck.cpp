/*
 * Finds views and triggers that no longer compile by putting EXPLAIN in front of statements that
 * use them, and tries out a drop to see what it would break. A pass reads one schema's catalogue
 * into entries, compiles views singly and triggers in groups, and takes a failed group apart when
 * it can. The drop trial makes that pass before and after its change and keeps the difference. The
 * helpers share only the connection: its error state tells whether a statement worked, so a reason
 * is read before the next statement runs.
 */
#include "schema/SchemaCheck.h"

#include "platform/Text.h"
#include "platform/db/Database.h"
#include "schema/CreateTableParser.h"
#include "schema/DatabaseExtensions.h"

namespace SchemaCheck {

using DatabaseExtensions::SQLiteEscape;

namespace {

const QString kMain = QStringLiteral("main");
const QString kTemp = QStringLiteral("temp");

// One view or trigger as the catalogue stores it.
struct Entry {
    int kind = 0;
    // event stays empty for a view and for a trigger whose statement eventOf cannot read.
    QString schema, name, table, sql, event;
};

// Each part is quoted separately, so a dot inside a name stays part of it: main and a.b give
// "main"."a.b".
QString qualified(const QString& schema, const QString& name) { return SQLiteEscape(schema) + u'.' + SQLiteEscape(name); }

// The event word of a stored CREATE TRIGGER: the first DELETE, INSERT or UPDATE after its name.
QString eventOf(const QString& sql) {
    const auto tokens = CreateTableParser::tokenize(sql);
    const CreateTableParser::Head head = CreateTableParser::readHead(tokens);
    // The first match is enough, because the event stands before the table and the body: AFTER
    // UPDATE ON t BEGIN DELETE ... gives UPDATE. A head that is not a trigger's ends the loop
    // before its first step.
    for (std::size_t i = head.next; head.kind == 4 && i < tokens.size(); ++i)
        for (const char* word : {"DELETE", "INSERT", "UPDATE"})
            if (tokens[i].isWord(word)) return QString::fromLatin1(word);
    // An empty event still forms a group in checkSchema, and eventStatement then supplies the
    // reason.
    return QString();
}

QList<Entry> entriesOf(Database& db, const QString& schema) {
    QList<Entry> out;
    const QString catalogue = schema == kTemp ? QStringLiteral("sqlite_temp_master") : QStringLiteral("main.sqlite_master");
    // 'view' sorts after 'trigger': descending puts the views first.
    auto rs = db.SQLSelect(QStringLiteral("SELECT type, name, tbl_name, sql FROM ") + catalogue +
                               QStringLiteral(" WHERE type IN ('view', 'trigger') AND sql IS NOT NULL ORDER BY type DESC, name;"),
                           {}, RecordSet::Retention::ForwardOnly);
    if (!rs) return out;
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        Entry e;
        e.kind = rs->IdxField(1).StringValue() == QLatin1String("view") ? 2 : 4;
        e.schema = schema;
        e.name = rs->IdxField(2).StringValue();
        e.table = rs->IdxField(3).StringValue();
        e.sql = rs->IdxField(4).StringValue();
        if (e.kind == 4) e.event = eventOf(e.sql);
        out << e;
    }
    return out;
}

// Compiles sql without running it; false with the engine's reason.
bool compiles(Database& db, const QString& sql, QString& message) {
    // EXPLAIN returns a listing of the compiled program, so even a DELETE tried here removes
    // nothing. message is written only on failure, which is why isolate clears its preset text
    // itself after a success.
    const auto rs = db.SQLSelect(QStringLiteral("EXPLAIN ") + sql, {}, RecordSet::Retention::ForwardOnly);
    if (rs && !db.Error()) return true;
    message = db.ErrorMessage();
    return false;
}

bool run(Database& db, const QString& sql) {
    db.SQLExecute(sql);
    return !db.Error();
}

// The statement that fires the triggers of one event on a table; empty (and message set)
// when the table's columns cannot be read.
QString eventStatement(Database& db, const Entry& e, QString& message) {
    // A temp trigger may sit on a table of another schema: its table is named unqualified,
    // as the trigger names it.
    const QString target = e.schema == kMain ? qualified(kMain, e.table) : SQLiteEscape(e.table);
    // A NOT NULL column without a default does not matter here: that constraint is tested when the
    // insert runs, and this one is only compiled.
    if (e.event == QLatin1String("INSERT")) return QStringLiteral("INSERT INTO ") + target + QStringLiteral(" DEFAULT VALUES");
    if (e.event == QLatin1String("DELETE")) return QStringLiteral("DELETE FROM ") + target;
    if (e.event != QLatin1String("UPDATE")) {
        message = QStringLiteral("its event cannot be read");
        return QString();
    }
    // Every column but the generated ones (hidden 2 and 3), so that UPDATE OF triggers fire too.
    QStringList sets;
    // Naming main keeps a temp table of the same name from answering for the main one. The other
    // case leaves the schema out, so the columns are looked up by the same unqualified name that
    // target uses.
    auto rs = e.schema == kMain
                  ? db.SQLSelect(QStringLiteral("SELECT name FROM pragma_table_xinfo(?1, 'main') WHERE hidden = 0;"),
                                 {SqlValue(e.table)})
                  : db.SQLSelect(QStringLiteral("SELECT name FROM pragma_table_xinfo(?1) WHERE hidden = 0;"),
                                 {SqlValue(e.table)});
    if (rs)
        for (; !rs->AfterLastRow(); rs->MoveNext()) {
            const QString column = SQLiteEscape(rs->IdxField(1).StringValue());
            sets << column + QStringLiteral(" = ") + column;
        }
    // A failed read and a missing table both end without columns; the engine's own message is
    // preferred when there is one.
    if (sets.isEmpty()) {
        message = db.Error() ? db.ErrorMessage() : QStringLiteral("no such table: ") + e.table;
        return QString();
    }
    // Columns id and a b of main's t give UPDATE "main"."t" SET "id" = "id", "a b" = "a b".
    return QStringLiteral("UPDATE ") + target + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
}

// The trials are the check's own business: they stay out of the connection's trace (the
// SQL log) while it runs.
class Untraced {
public:
    // Remembering the earlier setting lets these objects nest: DependantsOf holds one while Broken
    // makes another, which finds the trace off and leaves it off when it ends.
    explicit Untraced(Database& db) : mDb(db), mWas(db.TraceEnabled()) {
        if (mWas) mDb.SetTraceEnabled(false);
    }
    ~Untraced() {
        if (mWas) mDb.SetTraceEnabled(true);
    }
    // A copy would turn the trace on again at its own end, while the original still needs it off.
    Untraced(const Untraced&) = delete;
    Untraced& operator=(const Untraced&) = delete;

private:
    Database& mDb;
    bool mWas;
};

// The values follow the order of Object's fields. Three of them are strings, so reordering the
// fields would still compile and mix them up.
Object objectOf(const Entry& e, const QString& message) { return Object{e.kind, e.schema, e.name, message}; }

// Tries each trigger of a group alone: the others are dropped inside a savepoint that is
// rolled back afterwards.
void isolate(Database& db, const QList<Entry>& group, const QString& statement, const QString& groupMessage,
             Objects& out) {
    const QString savepoint = QStringLiteral("tabloria_schema_check");
    if (!run(db, QStringLiteral("SAVEPOINT ") + savepoint)) {
        // Without a savepoint nothing may be dropped, so the whole group is reported with the
        // reason it failed together.
        for (const Entry& e : group) out << objectOf(e, groupMessage);
        return;
    }
    // While ok holds, no trigger of the group exists between two trials. Once a drop fails that is
    // lost, and the entries still to come keep the group's message instead of being tried beside a
    // leftover.
    bool ok = true;
    for (const Entry& e : group) ok = ok && run(db, QStringLiteral("DROP TRIGGER ") + qualified(e.schema, e.name));
    for (const Entry& e : group) {
        QString message = groupMessage;
        // A trigger that cannot be created again keeps the group's message; ok stays true, since
        // nothing was added that the next trial would meet.
        if (ok && run(db, e.sql)) {
            if (compiles(db, statement, message)) message.clear();
            ok = run(db, QStringLiteral("DROP TRIGGER ") + qualified(e.schema, e.name));
        }
        if (!message.isEmpty()) out << objectOf(e, message);
    }
    // ROLLBACK TO brings the dropped triggers back but leaves the savepoint open, and RELEASE then
    // closes it. RELEASE alone would keep the drops.
    run(db, QStringLiteral("ROLLBACK TO ") + savepoint);
    run(db, QStringLiteral("RELEASE ") + savepoint);
}

void checkSchema(Database& db, const QString& schema, Objects& views, Objects& triggers) {
    const QList<Entry> entries = entriesOf(db, schema);
    // Triggers a and c on INSERT of t and b on DELETE of t make the groups {a, c} and {b}, so two
    // statements are compiled for three triggers.
    QList<QList<Entry>> groups;  // triggers by table and event
    for (const Entry& e : entries) {
        if (e.kind == 2) {
            QString message;
            if (!compiles(db, QStringLiteral("SELECT * FROM ") + qualified(e.schema, e.name), message))
                views << objectOf(e, message);
            continue;
        }
        bool placed = false;
        for (QList<Entry>& g : groups)
            if (Text::equalsIgnoreCase(g.first().table, e.table) && g.first().event == e.event) {
                g << e;
                placed = true;
                break;
            }
        if (!placed) groups << QList<Entry>{e};
    }
    for (const QList<Entry>& group : groups) {
        QString message;
        const QString statement = eventStatement(db, group.first(), message);
        if (!statement.isEmpty() && compiles(db, statement, message)) continue;
        // A group of one already has its own reason. A temp group is reported whole because the
        // catalogue stores a trigger's text without the word TEMP, so running it again in isolate
        // could create the trigger in main.
        if (statement.isEmpty() || group.size() == 1 || schema != kMain) {
            for (const Entry& e : group) triggers << objectOf(e, message);
            continue;
        }
        isolate(db, group, statement, message, triggers);
    }
}

// The message is left out of the comparison: an object that failed before and now fails for
// another reason is not newly broken.
bool sameObject(const Object& a, const Object& b) {
    return a.kind == b.kind && a.schema == b.schema && Text::equalsIgnoreCase(a.name, b.name);
}

QStringList firstColumn(Database& db, const QString& sql, const SqlParams& params) {
    QStringList out;
    auto rs = db.SQLSelect(sql, params);
    if (rs)
        for (; !rs->AfterLastRow(); rs->MoveNext()) out << rs->IdxField(1).StringValue();
    return out;
}

// The catalogue lists tables, indexes, views and triggers alike, so a number is passed over
// whichever of them holds the name: with tabloria_drop_trial_1 present, the result ends in 2.
QString freeName(Database& db) {
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("tabloria_drop_trial_") + QString::number(n);
        if (firstColumn(db, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE name = ?1 COLLATE NOCASE;"),
                        {SqlValue(name)})
                .isEmpty())
            return name;
    }
}

}  // namespace

QString Object::word() const { return kind == 2 ? QStringLiteral("view") : QStringLiteral("trigger"); }

// Both calls append to the same two lists, so the temp schema's views still come before main's
// triggers.
Objects Broken(Database& db) {
    const Untraced untraced(db);
    Objects views, triggers;
    checkSchema(db, kMain, views, triggers);
    checkSchema(db, kTemp, views, triggers);
    return views + triggers;
}

Objects NewlyBroken(const Objects& before, const Objects& after) {
    Objects out;
    for (const Object& o : after) {
        bool known = false;
        for (const Object& b : before) known = known || sameObject(o, b);
        if (!known) out << o;
    }
    return out;
}

QString Describe(const Objects& objects) {
    QStringList lines;
    for (const Object& o : objects) lines << o.word() + u' ' + SQLiteEscape(o.name) + QStringLiteral(": ") + o.message;
    return lines.join(u'\n');
}

// Only the text is made here; undoing the change is up to the caller.
QString RefusalMessage(const Objects& objects) {
    return QStringLiteral("The change would break these objects, so nothing was changed:\n") + Describe(objects);
}

Dependants DependantsOf(Database& db, int kind, const QString& name) {
    Dependants d;
    // Any other kind gets an empty answer, for which isEmpty() is true.
    if (kind != 1 && kind != 2) return d;
    const Untraced untraced(db);
    if (kind == 1)
        d.referencingTables = firstColumn(
            db,
            QStringLiteral("SELECT DISTINCT m.name FROM main.sqlite_master AS m, pragma_foreign_key_list(m.name) AS f "
                           "WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE AND m.name <> ?1 COLLATE NOCASE "
                           "ORDER BY m.name;"),
            {SqlValue(name)});
    // The temp catalogue is read as well, because a temp trigger can sit on a table of main.
    d.ownTriggers = firstColumn(
        db,
        QStringLiteral("SELECT name FROM (SELECT name, tbl_name FROM main.sqlite_master WHERE type = 'trigger' UNION ALL "
                       "SELECT name, tbl_name FROM sqlite_temp_master WHERE type = 'trigger') "
                       "WHERE tbl_name = ?1 COLLATE NOCASE ORDER BY name;"),
        {SqlValue(name)});

    // Taken before the trial changes anything, so that objects already broken are not blamed on
    // the drop.
    const Objects before = Broken(db);
    const QString savepoint = QStringLiteral("tabloria_drop_trial");
    if (!run(db, QStringLiteral("SAVEPOINT ") + savepoint)) {
        d.uncheckedReason = db.ErrorMessage();
        return d;
    }
    const QString legacy = DatabaseExtensions::SQLString(db, QStringLiteral("PRAGMA legacy_alter_table;"));
    bool tried = false;
    if (kind == 1) {
        tried = run(db, QStringLiteral("PRAGMA legacy_alter_table = ON;")) &&
                run(db, QStringLiteral("ALTER TABLE ") + qualified(kMain, name) + QStringLiteral(" RENAME TO ") +
                            SQLiteEscape(freeName(db)));
    } else {
        tried = run(db, QStringLiteral("DROP VIEW ") + qualified(kMain, name));
    }
    // The object's own triggers are kept out of broken, since they go with it and are already
    // listed in ownTriggers.
    if (!tried) d.uncheckedReason = db.ErrorMessage();
    else
        for (const Object& o : NewlyBroken(before, Broken(db)))
            if (!(o.kind == 4 && d.ownTriggers.contains(o.name, Qt::CaseInsensitive))) d.broken << o;
    // Runs after a failed trial too, so the savepoint is closed on this path as well.
    run(db, QStringLiteral("ROLLBACK TO ") + savepoint);
    run(db, QStringLiteral("RELEASE ") + savepoint);
    // SQLString gives "N/A" when the setting could not be read; only a real 0 or 1 is written
    // back.
    if (legacy == QLatin1String("0") || legacy == QLatin1String("1"))
        run(db, QStringLiteral("PRAGMA legacy_alter_table = ") + legacy + u';');
    return d;
}

}  // namespace SchemaCheck
