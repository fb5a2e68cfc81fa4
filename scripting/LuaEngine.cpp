#include "scripting/LuaEngine.h"

#include <QWidget>

#include "app/dialogs/ScriptRunStop.h"
#include "app/dialogs/StatementProgress.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlStatements.h"
#include "platform/lua/LuaScript.h"
#include "scripting/LuaEngineInternal.h"
#include "scripting/LuaHostObjects.h"

namespace LuaEngine {

using detail::instanceOf;

namespace detail {

void registerClass(LuaScript& engine, const char* className,
                   std::initializer_list<std::pair<const char*, LuaHostFunction>> methods) {
    LuaScriptContext context = engine.Context();
    if (!context.state()) return;
    context.NewTable();
    for (const auto& [name, function] : methods) {
        context.Push(QString::fromLatin1(name));
        context.PushFunction(function);
        context.SetTableValue();
    }
    context.SetGlobal(QString::fromLatin1(className));
}

}  // namespace detail

QString Version() { return QStringLiteral("Lua 5.1"); }

std::shared_ptr<LuaHostObject> ObjectGetInstance(LuaScriptContext& context, const QString& classLabel,
                                                 const QString& methodLabel, int ownParameters) {
    if (context.ParameterCount() != ownParameters + 1) {
        context.SetError(QStringLiteral("%1 %2 expects %3 parameter(s).")
                             .arg(classLabel, methodLabel)
                             .arg(ownParameters + 1));
        return nullptr;
    }
    context.GetTableValue(QStringLiteral("instance"), ownParameters == 1 ? -1 : 0);
    return context.GetObject(-1, true);
}

void PushObject(LuaScriptContext& context, std::shared_ptr<LuaHostObject> object, const QString& className) {
    if (!object) {
        context.PushNil();
        return;
    }
    context.NewTable();
    context.Push(QStringLiteral("instance"));
    context.Push(std::move(object));
    context.SetTableValue();
    context.WireInstanceToClass(className);
}

// ---- LuaDatabase ------------------------------------------------------------------------

namespace {

// While a host function works on the database, its statements run under StatementProgress
// with the script's stop: the window answers from the start, the input of every window held
// back (so no other window uses the connection meanwhile), and Escape, whichever window has
// the focus, or a close of the script's window answered Stop and Close, interrupts the
// statement; the script ends as soon as the function returns. Under a run (ScriptRunStop)
// the statement shows the run's progress window, and a close asked meanwhile is the run's
// to answer: it is asked once for the whole run.
//
// Given the record set the function moves, the rows it reads count against the script's
// memory cap as they come: past it the statement is interrupted (limitReached).
//
// Inside the user's transaction (keepUsers) a stop lets a writing statement end rather than
// interrupt it, which would make the engine roll back the user's whole transaction; the
// script then stops, and its end takes back its own changes (StatementProgress.h).
class ScriptStatements {
public:
    ScriptStatements(LuaScriptContext& c, Database* db, const RecordSetObject* reading = nullptr,
                     bool keepUsers = false)
        : mEngine(c.engine()), mProgress(ownerOf(mEngine), db, ScriptRunStop::progressText()) {
        mProgress.SetAnswerBeforeShown(true);
        mProgress.SetHoldsEveryWindow(true);
        mProgress.SetKeepsTransaction(keepUsers);
        LuaScript* engine = mEngine;
        mProgress.SetStopCheck([engine] { return engine && engine->StopNow(); });
        if (engine && ScriptRunStop::of(*engine)) {
            mProgress.SetCloseOwner(
                [](QWidget* window, int answer) { return ScriptRunStop::closeAsked(window, answer); });
            mProgress.SetProgressWindow([engine]() -> WProgress* {
                ScriptRunStop* run = ScriptRunStop::of(*engine);
                return run ? run->progressWindow() : nullptr;
            });
        }
        if (reading && engine)
            mProgress.SetLimitCheck([engine, reading] { return !engine->fits(reading->unsettled()); });
    }
    bool limitReached() const { return mProgress.limitReached(); }
    ~ScriptStatements() {
        // Escape on the progress window stops the script too, not only its statement.
        if (mProgress.cancelled() && mEngine) mEngine->StopNow(true);
    }
    ScriptStatements(const ScriptStatements&) = delete;
    ScriptStatements& operator=(const ScriptStatements&) = delete;

private:
    // The window that runs the engine, over which the progress window shows.
    static QWidget* ownerOf(LuaScript* engine) {
        for (QObject* o = engine ? engine->parent() : nullptr; o; o = o->parent())
            if (auto* widget = qobject_cast<QWidget*>(o)) return widget->window();
        return nullptr;
    }

    LuaScript* mEngine;
    StatementProgress mProgress;
};

// ---- the user's transaction ----------------------------------------------------------------

const QString kScriptSavepoint = QStringLiteral("tabloria_script");

// The end of a run that worked inside the user's transaction: a run that ended well leaves
// its changes there (for the user to commit or roll back); one that failed midway takes
// them back first, so nothing of it stays, and says so.
QString endRunInUsersTransaction(Database& db, bool failed) {
    if (!db.InTransaction()) return QString();
    if (!failed) {
        db.SQLExecute(QStringLiteral("RELEASE SAVEPOINT %1;").arg(kScriptSavepoint));
        return QString();
    }
    db.SQLExecute(QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1;").arg(kScriptSavepoint));
    if (db.Error())
        return QStringLiteral("The script's changes could not be rolled back (%1); they stay in the open transaction.")
            .arg(db.ErrorMessage());
    return QStringLiteral("The script's changes since it started (or since its last Database:Commit) were rolled "
                          "back; the open transaction is still open.");
}

// At a run's first call on the database: a transaction open then is the user's (the script
// has run nothing yet), and the run works in a savepoint of its own inside it, ended when the
// run ends (endRunInUsersTransaction).
void joinRun(LuaScriptContext& c, DatabaseObject& d) {
    LuaScript* engine = c.engine();
    if (!engine || d.run == engine->runSerial()) return;
    d.run = engine->runSerial();
    d.savepointOn = nullptr;
    d.usersOn = nullptr;
    d.guard.savepoints.clear();
    d.guard.reserved = kScriptSavepoint;
    Database* db = d.db();
    if (!db || !db->InTransaction()) return;
    d.usersOn = db;
    db->SQLExecute(QStringLiteral("SAVEPOINT %1;").arg(kScriptSavepoint));
    if (db->Error()) return;
    d.savepointOn = db;
    // The window owns every connection it had, so db is still there when the run ends.
    engine->atRunEnd([db](bool failed) { return endRunInUsersTransaction(*db, failed); });
}

// The script's own savepoint ended (released or rolled back to) by the API, outside the
// guard: the engine dropped every savepoint made above it, and so does the guard's list.
void ownSavepointEnded(DatabaseObject& d) { d.guard.savepoints.clear(); }

// The run works inside the user's transaction, which is still open.
bool inUsersTransaction(const DatabaseObject& d) {
    return d.savepointOn && d.savepointOn == d.db() && d.savepointOn->InTransaction();
}

const QString kRollsBackTheUsersTransaction = TransactionGuard::rollbackRefusalText(
    QStringLiteral("the script runs inside the transaction the user opened, which only the user commits or rolls back."));

const QString kKeepsTheUsersTransaction = QStringLiteral(
    "The script may not end or begin a transaction here, nor release or roll back to a savepoint it did not "
    "make: it runs inside the transaction the user opened, which only the user commits or rolls back. "
    "Database:Commit and Database:Rollback end the script's own work.");

// While the script's own SQL is compiled inside the user's transaction, the connection
// refuses its transaction control, however it is written (TransactionGuard.h).
class GuardedText {
public:
    explicit GuardedText(DatabaseObject& d) {
        Database* db = d.db();
        if (!db || db != d.usersOn || !db->InTransaction()) return;
        mConnection = db->Local();
        d.guard.refusal = kKeepsTheUsersTransaction;
        d.guard.rollbackRefusal = kRollsBackTheUsersTransaction;
        if (mConnection) mConnection->SetTransactionGuard(&d.guard);
    }
    ~GuardedText() {
        if (mConnection) mConnection->SetTransactionGuard(nullptr);
    }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

private:
    SQLiteConnection* mConnection = nullptr;
};

// After a statement of the script inside the user's transaction: when the engine ended that
// transaction on the statement's failure (a full disk, memory exhausted, a write the user
// chose to stop at that cost), the user's work since BEGIN is gone. The run fails at once
// (a pcall cannot carry on in autocommit, writing straight to the file), and the message
// says so in the script's error and on the window's status line.
void checkUsersTransaction(LuaScriptContext& c, DatabaseObject& d, bool wasOpen) {
    Database* db = d.db();
    if (!wasOpen || !db || db != d.savepointOn || db->InTransaction()) return;
    d.savepointOn = nullptr;
    d.usersOn = nullptr;
    const QString ended = ChangeScope::EndedByEngineText();
    const QString why = db->Error() ? db->ErrorMessage() : QString();
    if (db->Notice) db->Notice(ended);
    if (LuaScript* engine = c.engine())
        engine->Fail(why.isEmpty() ? ended : why + QStringLiteral("\n") + ended);
}

std::shared_ptr<DatabaseObject> database(LuaScriptContext& c, const char* method, int own) {
    auto object = instanceOf<DatabaseObject>(c, QStringLiteral("Database"), QString::fromLatin1(method), own);
    if (object && !object->db()) {
        c.SetError(QStringLiteral("Database %1: no database is open.").arg(QString::fromLatin1(method)));
        return nullptr;
    }
    if (object) joinRun(c, *object);
    return object;
}

// Inside the user's transaction, BeginTransaction and Commit close the script's unit of work
// (its changes join the user's transaction, nothing is written to the file) and start the
// next one; Rollback undoes the script's changes since then. None of them ends the user's
// transaction, and each answers for what it did.
int DatabaseBeginTransaction(LuaScriptContext& c) {
    auto d = database(c, "BeginTransaction", 0);
    if (!d) return 0;
    const ScriptStatements statements(c, d->db());
    if (inUsersTransaction(*d)) {
        d->db()->SQLExecute(QStringLiteral("RELEASE SAVEPOINT %1; SAVEPOINT %1;").arg(kScriptSavepoint));
        ownSavepointEnded(*d);
    } else
        d->db()->SQLExecute(QStringLiteral("BEGIN TRANSACTION;"));
    c.Push(!d->db()->Error());
    return 1;
}

int DatabaseCommit(LuaScriptContext& c) {
    auto d = database(c, "Commit", 0);
    if (!d) return 0;
    const ScriptStatements statements(c, d->db());
    if (inUsersTransaction(*d)) {
        d->db()->SQLExecute(QStringLiteral("RELEASE SAVEPOINT %1; SAVEPOINT %1;").arg(kScriptSavepoint));
        ownSavepointEnded(*d);
    } else
        d->db()->Commit();
    c.Push(!d->db()->Error());
    return 1;
}

int DatabaseRollback(LuaScriptContext& c) {
    auto d = database(c, "Rollback", 0);
    if (!d) return 0;
    const ScriptStatements statements(c, d->db());
    if (inUsersTransaction(*d)) {
        d->db()->SQLExecute(QStringLiteral("ROLLBACK TO SAVEPOINT %1;").arg(kScriptSavepoint));
        ownSavepointEnded(*d);
    } else
        d->db()->SQLExecute(QStringLiteral("ROLLBACK;"));
    c.Push(!d->db()->Error());
    return 1;
}

// After a record set moved: what it holds counts against the script's memory cap. Past the
// cap the record set is closed and let go, and the script gets an error.
bool withinCap(LuaScriptContext& c, RecordSetObject& r, bool interrupted = false) {
    LuaScript* engine = c.engine();
    if (!engine || !r.rs || (!interrupted && r.settle(*engine))) return true;
    r.rs.reset();
    r.settle(*engine);
    c.SetError(QStringLiteral("The rows of the record set would pass the script's memory limit of %1 MB; "
                              "the record set was closed.")
                   .arg(LuaScript::kMemoryLimit >> 20));
    return false;
}

int DatabaseSQLSelect(LuaScriptContext& c) {
    auto d = database(c, "SQLSelect", 1);
    if (!d) return 0;
    const bool usersOpen = inUsersTransaction(*d);
    const ScriptStatements statements(c, d->db(), nullptr, usersOpen);
    const QString sql = c.GetString(2);
    // A query that only reads keeps a window of its rows, reading those before it again when
    // the script goes back; any other keeps what it stepped.
    SQLiteConnection* local = d->db()->Local();
    const bool window = local && SqlStatements::AllReadOnly(*local, sql);
    std::unique_ptr<RecordSet> rs;
    {
        const GuardedText guarded(*d);
        rs = d->db()->SQLSelect(sql, {}, window ? RecordSet::Retention::Window : RecordSet::Retention::AllRows);
    }
    checkUsersTransaction(c, *d, usersOpen);
    if (!rs) {
        PushObject(c, nullptr, QStringLiteral("LuaRecordSet"));
        return 1;
    }
    LuaScript* engine = c.engine();
    auto object = std::make_shared<RecordSetObject>(std::move(rs), d->db(),
                                                    engine ? engine->hostBytes() : nullptr);
    object->madeIn = d;
    object->inUsersTransaction = usersOpen;
    if (!withinCap(c, *object)) return 0;
    PushObject(c, object, QStringLiteral("LuaRecordSet"));
    return 1;
}

int DatabaseSQLExecute(LuaScriptContext& c) {
    auto d = database(c, "SQLExecute", 1);
    if (!d) return 0;
    const bool usersOpen = inUsersTransaction(*d);
    const ScriptStatements statements(c, d->db(), nullptr, usersOpen);
    {
        const GuardedText guarded(*d);
        d->db()->SQLExecute(c.GetString(2));
    }
    c.Push(!d->db()->Error());
    checkUsersTransaction(c, *d, usersOpen);
    return 1;
}

// The name is bound, so any text (quotes included) is asked for as it stands.
int DatabaseTableExists(LuaScriptContext& c) {
    auto d = database(c, "DatabaseTableExists", 1);
    if (!d) return 0;
    const ScriptStatements statements(c, d->db());
    const auto rs = d->db()->SQLSelect(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?;"),
                                     {SqlValue(c.GetString(2))});
    c.Push(rs != nullptr && !rs->AfterLastRow());
    return 1;
}

int DatabaseErrorCode(LuaScriptContext& c) {
    auto d = database(c, "ErrorCode", 0);
    if (!d) return 0;
    c.Push(d->db()->ErrorCode());
    return 1;
}

int DatabaseErrorMessage(LuaScriptContext& c) {
    auto d = database(c, "ErrorMessage", 0);
    if (!d) return 0;
    c.Push(d->db()->ErrorMessage());
    return 1;
}

// ---- LuaRecordSet -----------------------------------------------------------------------

std::shared_ptr<RecordSetObject> recordSet(LuaScriptContext& c, const char* method, int own) {
    auto object = instanceOf<RecordSetObject>(c, QStringLiteral("RecordSet"), QString::fromLatin1(method), own);
    if (object && !object->rs) return nullptr;
    return object;
}

// Moving through a record set steps its statement: the same stop as the database's. A
// record set made inside the user's transaction, still open, steps there as SQLSelect did: a
// stop lets a writing statement (INSERT ... RETURNING) end rather than interrupt it, and a
// step that ended the transaction all the same (the memory cap's interrupt, a full disk)
// fails the run as SQLSelect's would (stepped).
class RecordSetStatements {
public:
    RecordSetStatements(LuaScriptContext& c, const RecordSetObject& r, bool reading = true)
        : mContext(c), mUsers(usersDatabase(r)),
          mStatements(c, r.connection, reading ? &r : nullptr, mUsers != nullptr) {}
    // After the record set stepped.
    void stepped() const {
        if (mUsers) checkUsersTransaction(mContext, *mUsers, true);
    }
    bool limitReached() const { return mStatements.limitReached(); }
    RecordSetStatements(const RecordSetStatements&) = delete;
    RecordSetStatements& operator=(const RecordSetStatements&) = delete;

private:
    static std::shared_ptr<DatabaseObject> usersDatabase(const RecordSetObject& r) {
        auto d = r.inUsersTransaction ? r.madeIn.lock() : nullptr;
        return d && d->db() == r.connection && inUsersTransaction(*d) ? d : nullptr;
    }

    LuaScriptContext& mContext;
    std::shared_ptr<DatabaseObject> mUsers;  // the user's transaction is open: keep it
    ScriptStatements mStatements;
};

int RecordSetEOF(LuaScriptContext& c) {
    auto r = recordSet(c, "EOF", 0);
    if (!r) return 0;
    const RecordSetStatements statements(c, *r);
    c.Push(r->rs->AfterLastRow());
    return 1;
}

int RecordSetColumnCount(LuaScriptContext& c) {
    auto r = recordSet(c, "ColumnCount", 0);
    if (!r) return 0;
    c.Push(r->rs->FieldCount());
    return 1;
}

int RecordSetRecordCount(LuaScriptContext& c) {
    auto r = recordSet(c, "RecordCount", 0);
    if (!r) return 0;
    long long count = 0;
    {
        const RecordSetStatements statements(c, *r);
        count = r->rs->RecordCount();
        statements.stepped();
        if (!withinCap(c, *r, statements.limitReached())) return 0;
    }
    c.Push(count);
    return 1;
}

template <bool (RecordSet::*Move)()>
int move(LuaScriptContext& c, const char* method) {
    if (auto r = recordSet(c, method, 0)) {
        const RecordSetStatements statements(c, *r);
        (r->rs.get()->*Move)();
        statements.stepped();
        withinCap(c, *r, statements.limitReached());
    }
    return 0;
}
int RecordSetMoveFirst(LuaScriptContext& c) { return move<&RecordSet::MoveFirst>(c, "MoveFirst"); }
int RecordSetMoveLast(LuaScriptContext& c) { return move<&RecordSet::MoveLast>(c, "MoveLast"); }
int RecordSetMoveNext(LuaScriptContext& c) { return move<&RecordSet::MoveNext>(c, "MoveNext"); }
int RecordSetMovePrevious(LuaScriptContext& c) { return move<&RecordSet::MovePrevious>(c, "MovePrevious"); }

// The column number of Name and Value, or 0 with the range error.
int column(LuaScriptContext& c, const RecordSetObject& r, const char* method) {
    const long long n = c.GetInteger(2);
    if (n < 1 || n > r.rs->FieldCount()) {
        c.SetError(QStringLiteral("RecordSet:%1 index out of allowed range.").arg(QString::fromLatin1(method)));
        return 0;
    }
    return int(n);
}

int RecordSetName(LuaScriptContext& c) {
    auto r = recordSet(c, "Name", 1);
    if (!r) return 0;
    const int n = column(c, *r, "Name");
    if (n == 0) return 0;
    c.Push(r->rs->ColumnName(n - 1));
    return 1;
}

// Bytes or text by the value's own storage class, so a BLOB in a TEXT column keeps its bytes.
int RecordSetValue(LuaScriptContext& c) {
    auto r = recordSet(c, "Value", 1);
    if (!r) return 0;
    const RecordSetStatements statements(c, *r, false);
    const int n = column(c, *r, "Value");
    if (n == 0) return 0;
    const DatabaseField field = r->rs->IdxField(n);
    if (field.IsNull())
        c.PushNil();
    else if (field.Kind() == SqlKind::Blob)
        c.PushBytes(field.NativeValue());
    else
        c.Push(field.StringValue());
    return 1;
}

int OsExit(LuaScriptContext& c) {
    c.SetError(QStringLiteral("os.exit is not available to scripts."));
    return 0;
}

}  // namespace

void RegisterLuaDatabaseClass(LuaScript& engine) {
    detail::registerClass(engine, "LuaDatabase",
                          {{"BeginTransaction", DatabaseBeginTransaction},
                           {"Commit", DatabaseCommit},
                           {"Rollback", DatabaseRollback},
                           {"SQLSelect", DatabaseSQLSelect},
                           {"SQLExecute", DatabaseSQLExecute},
                           {"TableExists", DatabaseTableExists},
                           {"ErrorCode", DatabaseErrorCode},
                           {"ErrorMessage", DatabaseErrorMessage}});
}

void RegisterLuaRecordSetClass(LuaScript& engine) {
    detail::registerClass(engine, "LuaRecordSet",
                          {{"EOF", RecordSetEOF},
                           {"ColumnCount", RecordSetColumnCount},
                           {"RecordCount", RecordSetRecordCount},
                           {"MoveFirst", RecordSetMoveFirst},
                           {"MoveLast", RecordSetMoveLast},
                           {"MoveNext", RecordSetMoveNext},
                           {"MovePrevious", RecordSetMovePrevious},
                           {"Name", RecordSetName},
                           {"Value", RecordSetValue}});
}

void RegisterLuaClasses(LuaScript& engine) {
    RegisterLuaDatabaseClass(engine);
    RegisterLuaRecordSetClass(engine);
    RegisterLuaNetworkClass(engine);
    RegisterLuaDialogsClass(engine);
    RegisterLuaFileClass(engine);
    RegisterLuaFolderItemClass(engine);
    RegisterLuaBinaryStreamClass(engine);
    RegisterLuaTextInputStreamClass(engine);
    RegisterLuaTextOutputStreamClass(engine);

    LuaScriptContext context = engine.Context();
    if (!context.state()) return;
    context.GetGlobal(QStringLiteral("os"));
    if (!context.IsTable(-1)) {
        context.Pop();
        return;
    }
    context.Push(QStringLiteral("exit"));
    context.PushFunction(OsExit);
    context.SetTableValue();
    context.Pop();
}

void DatabaseAddInstance(LuaScript& engine, std::function<Database*()> database) {
    LuaScriptContext context = engine.Context();
    if (!context.state()) return;
    PushObject(context, std::make_shared<DatabaseObject>(std::move(database)), QStringLiteral("LuaDatabase"));
    context.SetGlobal(QStringLiteral("Database"));
}

void DatabaseAddInstance(LuaScript& engine, Database* database) {
    DatabaseAddInstance(engine, [database] { return database; });
}

void Setup(LuaScript& engine, std::function<Database*()> database) {
    RegisterLuaClasses(engine);
    DatabaseAddInstance(engine, std::move(database));
}

void Setup(LuaScript& engine, Database* database) {
    Setup(engine, [database] { return database; });
}

}  // namespace LuaEngine
