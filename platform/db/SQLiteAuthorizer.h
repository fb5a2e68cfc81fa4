#pragma once
// Inside the platform layer only: the one authorizer of every SQLite connection. The engine
// asks it about each action of a statement while compiling it, so before the statement
// runs (and again should the engine compile it anew). It serves every purpose in turn:
//
// 1. A view or trigger of a file someone sent calls no function with side effects. The
//    engine names the view or trigger an action comes from (its last argument; a common
//    table expression is named the same way); from there it refuses sqlcipher_export()
//    (copies a database into another one: a keyed file attached in clear into the sender's
//    file, or the sender's schema into a keyed file) and rtreecheck() (begins and ends a
//    transaction on the connection, and leaves one open when that end fails). A call with
//    no view or trigger around it is the statement's own: the authorizer notes it, and the
//    connection marks the statement (SideEffectCalls.h). A CHECK constraint or DEFAULT
//    value never reaches the authorizer as a call: it is compiled with the schema. The
//    table-valued pragmas with side effects the engine refuses from the schema itself
//    (SideEffectCalls.h); its other functions change nothing, or it keeps them out of views
//    and triggers itself (load_extension, dbstat).
// 2. A key typed as SQL turns core dumps off for good before the engine uses it, and is
//    noted so that the connection wipes its copy of the text: PRAGMA key, rekey, hexkey,
//    hexrekey, textkey, textrekey with a value; an ATTACH whose file name is a URI with a
//    key parameter (CipherKeys::uriKeyValues; VACUUM INTO attaches its file so too, while
//    it runs). An ATTACH ... KEY, or an ATTACH whose file name is no literal, the
//    connection notes after compiling it (it knows its own ATTACH, which brings its key
//    through the C calls). A file name whose key the engine would take from textkey= is
//    refused with a message (the engine creates the file and then fails "out of memory"),
//    and so is one holding a key the engine would not read (CipherKeys::uriKeyUnread: it
//    would make a plain file, named with the key); an ATTACH whose file name is an
//    expression the engine evaluates only when it runs, and the VFS refuses that file as
//    it opens (TempFileSeal.h).
//    Each compile that brought a key says so (sawKey), for the connection's count and the
//    trace (SQLiteConnection::KeyedStatements).
// 3. While a TransactionGuard is set, what it refuses (TransactionGuard.h); the guard's
//    list of savepoints follows the statements that ran, not those compiled.
// 4. On a connection whose temporary files are not sealed (TempFileSeal.h: its file name
//    chose another VFS, or a library made its own the default), temporary storage in files
//    is refused: a key may come to it at any time (a pragma, an ATTACH ... KEY, a script),
//    and the engine would then write the keyed rows it sorts or keeps aside in clear. The
//    value is read as the engine reads it.
//
// A refusal fails the compile; its message is kept for the connection, which shows it
// with code 23 instead of the engine's "not authorized".

#include <QString>
#include <vector>

struct sqlite3;
struct TransactionGuard;

class SQLiteAuthorizer {
public:
    void install(sqlite3* db);

    // Whether the connection's temporary files go through the seal; until said, they do not.
    void setTemporaryFilesSealed(bool sealed) { mTemporaryFilesSealed = sealed; }

    void setGuard(TransactionGuard* guard) { mGuard = guard; }
    const TransactionGuard* guard() const { return mGuard; }
    // The guard refuses transaction control (it has a refusal of its own for it).
    bool guardsControl() const;

    // Before each compile: forgets what the last one noted.
    void beginStatement() {
        mRefusal.clear();
        mAttach = false;
        mSavepointSteps.clear();
        mAttachFileUnseen = false;
        mOwnSideEffectCall = false;
        mStatementKey = false;
    }
    // The message of the refusal of the last compile (empty when none).
    const QString& refusal() const { return mRefusal; }
    // The last compile held an ATTACH.
    bool sawAttach() const { return mAttach; }
    // ... whose file name was no literal (a parameter, an expression).
    bool sawAttachFileUnseen() const { return mAttachFileUnseen; }
    // The last compile's own text called a function with side effects.
    bool sawOwnSideEffectCall() const { return mOwnSideEffectCall; }
    // A key was typed in a statement compiled since the last call; clears the note.
    bool takeKeySeen() {
        const bool seen = mKeySeen;
        mKeySeen = false;
        return seen;
    }
    void noteKey();
    // The last compile brought a key (noteKey since beginStatement).
    bool sawKey() const { return mStatementKey; }

    // A savepoint statement as compiled under a guard: it makes, releases or rolls back to
    // the savepoint name (in SQLite's case folding, ASCII only).
    struct SavepointStep {
        enum Op { Make, Release, RollbackTo } op = Make;
        QString name;
    };
    // The savepoint steps of the last compile, taken once: the connection keeps them with the
    // statement, and hands them back to savepointStepsRan once it ran to its end, never for
    // an EXPLAIN (which makes and ends nothing) nor a statement that failed.
    std::vector<SavepointStep> takeSavepointSteps();
    void savepointStepsRan(const std::vector<SavepointStep>& steps);

private:
    static int callback(void* self, int action, const char* a, const char* b, const char* database,
                        const char* viewOrTrigger);
    int decide(int action, const QString& a, const QString& b, const char* viewOrTrigger);
    int decideFunction(const QString& function, const char* viewOrTrigger);
    void noteAttach(const QString& file);
    int refuse(const QString& message);
    int guardSavepoint(const QString& operation, const QString& name);

    TransactionGuard* mGuard = nullptr;
    std::vector<SavepointStep> mSavepointSteps;
    QString mRefusal;
    bool mAttach = false;
    bool mAttachFileUnseen = false;
    bool mOwnSideEffectCall = false;
    bool mKeySeen = false;
    bool mStatementKey = false;
    bool mTemporaryFilesSealed = false;
};
