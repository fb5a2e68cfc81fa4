#pragma once
// The host objects that script objects hold, one per script class with objects. Each keeps
// what its class works on; the classes add no state of their own to the script.

#include <QFile>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/OpenDatabases.h"
#include "platform/db/RecordSet.h"
#include "platform/db/TransactionGuard.h"
#include "platform/lua/LuaScript.h"
#include "platform/lua/LuaScriptContext.h"

class Database;

namespace LuaEngine {

// The window's database, asked anew at each call: a window that reopens its file (a change of
// encryption) hands its scripts the new connection. The window owns every connection it had.
//
// A run that finds a transaction open at its first call on the database runs inside the
// user's transaction: it works in a savepoint of its own (savepointOn, for the run), so its
// Commit and Rollback end only its own work and never the user's transaction; a run that
// fails rolls back to that savepoint. The SQL it sends (SQLExecute, SQLSelect) runs under
// guard, which refuses its own BEGIN, COMMIT, END, ROLLBACK, a savepoint of its own
// savepoint's name, and the RELEASE or ROLLBACK TO of a savepoint it did not make (usersOn:
// the connection whose transaction it is). The guard's list follows what ran, the API's
// Commit and Rollback included.
struct DatabaseObject : LuaHostObject {
    explicit DatabaseObject(std::function<Database*()> source) : current(std::move(source)) {}
    Database* db() const { return current ? current() : nullptr; }
    std::function<Database*()> current;
    unsigned long long run = 0;      // the engine's run this object last saw
    Database* savepointOn = nullptr;  // the connection of this run's savepoint, if any
    Database* usersOn = nullptr;      // the connection of the user's transaction, if any
    TransactionGuard guard;
};

// connection: the one the record set came from, which steps it even after the window took
// another. The bytes of its rows count against the engine's memory cap (charged, in the
// engine's account) while the object lives. madeIn and inUsersTransaction: the database
// object that made it and whether the user's transaction was open then, so that its moves,
// which step the statement further, keep that transaction as SQLSelect did.
struct RecordSetObject : LuaHostObject {
    RecordSetObject(std::unique_ptr<RecordSet> r, Database* c, std::shared_ptr<LuaScript::HostBytes> a)
        : rs(std::move(r)), connection(c), account(std::move(a)) {}
    ~RecordSetObject() override {
        if (account) account->bytes -= charged;
    }
    // Charges what the record set holds now; false when that passes the engine's cap.
    bool settle(const LuaScript& engine) {
        const std::size_t held = rs ? rs->BytesHeld() : 0;
        if (!account) return true;
        account->bytes -= charged;
        charged = 0;
        if (!engine.fits(held)) return false;
        account->bytes += held;
        charged = held;
        return true;
    }
    // Bytes the record set holds beyond what was charged.
    std::size_t unsettled() const {
        const std::size_t held = rs ? rs->BytesHeld() : 0;
        return held > charged ? held - charged : 0;
    }
    std::unique_ptr<RecordSet> rs;
    Database* connection;
    std::shared_ptr<LuaScript::HostBytes> account;
    std::size_t charged = 0;
    std::weak_ptr<DatabaseObject> madeIn;
    bool inUsersTransaction = false;
};

// A file or folder by its absolute path (it need not exist).
struct FolderItemObject : LuaHostObject {
    explicit FolderItemObject(QString p) : path(std::move(p)) {}
    QString path;
};

// A stream over an open file. lastError is the QFile error of the last operation (0 none).
// The file reads and writes through a descriptor of the stream's own, which the stream
// closes through OpenDatabases: should the file have become a database of the program
// meanwhile (attached by the script, opened in a window), closing it would drop the
// program's locks on it.
struct StreamObject : LuaHostObject {
    ~StreamObject() override { close(); }
    void close() {
        file.close();
        OpenDatabases::CloseDescriptor(descriptor);
        descriptor = -1;
    }
    QFile file;
    int descriptor = -1;
    int lastError = 0;
    // Whether the file was a database of the program when last asked, at that count of
    // OpenDatabases::Changes (0: never asked).
    bool held = false;
    quint64 heldAsked = 0;
    void note() { lastError = int(file.error()); }
};
struct BinaryStreamObject : StreamObject {
    bool littleEndian = false;  // kept as set; bytes move unchanged either way
};
struct TextInputStreamObject : StreamObject {};
struct TextOutputStreamObject : StreamObject {};

}  // namespace LuaEngine
