#pragma once
// ChangeScope: the frame of a change the program itself makes on a connection that the user
// also types into. The SQL page runs the user's BEGIN as it stands, so any window may find a
// transaction of the user's open on its connection; the program never commits or rolls back
// that transaction: only the user's own COMMIT or ROLLBACK ends it.
//
// States: Idle --Begin--> Own | Joined --Commit/Rollback--> Done. A scope destroyed while
// Own or Joined (an early return) rolls back as Rollback does.
//   Own     No transaction was open: the change runs in a transaction of its own, which
//           Commit commits and Rollback rolls back.
//   Joined  The user holds a transaction: the change runs inside a savepoint of its own.
//           Commit releases the savepoint into the user's transaction, so nothing reaches
//           the file before the user's COMMIT and the user's ROLLBACK undoes it with the
//           rest, and tells the window through Database::Notice (JoinedNote). Rollback rolls
//           back to the savepoint and releases it: the user's work from before stays.
//
// Steps that cannot run inside a transaction at all (a rebuild that switches foreign_keys,
// ATTACH and DETACH, VACUUM, a swap of the file) are refused instead, before anything
// changes, with OpenTransactionMessage.
//
// Limits: the engine itself ends the whole transaction on a few failures inside it (a write
// interrupted, a full disk, memory exhausted). Nothing can keep the user's work then;
// userTransactionEnded() says so, and failureText() adds it to the engine's message. A
// statement of the change's own can end it too (a COMMIT or ROLLBACK among the change's
// text). How it ended is told by the connection's count of rollbacks
// (Database::RollbackCount): a rollback since Begin means rolled back, none means
// committed, and a server, which does not count, leaves it Unknown; a commit is never
// reported as a rollback or the other way round. A commit keeps the change (Commit
// answers true and the window is told that the transaction was committed); a rollback
// loses it.
//
// Execute runs exactly one statement: a text of several is refused before anything runs,
// so no statement typed into a window (a trigger's body, say) ends the user's transaction
// behind the change.
//
// Scopes do not nest: a window runs one change at a time on its connection.
//
// Lock::First makes an own transaction on a SQLite file take the write lock as it begins
// (BEGIN IMMEDIATE): a wait for another program's lock (LockWait) then holds no read lock
// that would keep that program from committing. A savepoint is unaffected: the user's
// transaction already holds what it holds.

#include <QString>

#include "platform/db/SqlValue.h"

class Database;

class ChangeScope {
public:
    enum class Lock { WhenWriting, First };

    // what: the change as the status line names it ("Index ip", "The new value").
    ChangeScope(Database& db, QString what, Lock lock = Lock::WhenWriting);
    ~ChangeScope();
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

    // Opens the savepoint or the own transaction; false with the engine's message in error().
    bool Begin();
    // Keeps the change (see the states); false with error() when the engine refused, after
    // rolling the change back.
    bool Commit();
    // Undoes the change. It runs statements of its own: take the connection's message first.
    void Rollback();
    // Ends the scope without a word to the connection, which is gone (a window closed
    // meanwhile, its connection rolled back as it closed).
    void Dismiss() { mState = State::Done; }

    // How the user's transaction ended while the change ran (see Limits).
    enum class End { StillOpen, Committed, RolledBack, Unknown };

    // Begin found the user's transaction open.
    bool joined() const { return mJoined; }
    // The user's transaction ended while the change ran (see Limits), and how.
    bool userTransactionEnded() const { return mEnd != End::StillOpen; }
    End userTransactionEnd() const { return mEnd; }
    QString error() const { return mError; }
    // The engine's result code behind error() (5 when the database was locked); 0 without one.
    int errorCode() const { return mErrorCode; }
    // message, with a sentence added when the user's transaction was ended meanwhile.
    QString failureText(const QString& message) const;

    // sql, exactly one statement, run as one change: true when it was kept, else false with
    // the message to show in error (failureText of the engine's, or the refusal of a text of
    // several statements, MoreThanOneStatementText, when nothing ran).
    static bool Execute(Database& db, const QString& what, const QString& sql, const SqlParams& params,
                        QString& error);
    // Whether sql holds a single statement (blanks, comments and ";" may follow it), read as
    // the engine reads it: compiled on a local connection (a statement that does not
    // compile is answered false with the engine's message), split with the engine's rule
    // of complete statements on a server. False with error when not.
    static bool IsOneStatement(Database& db, const QString& sql, QString& error);

    // The user holds a transaction on db (BEGIN typed on the SQL page, not yet ended).
    static bool UserTransactionOpen(const Database& db);
    // The refusal of a step that cannot run inside a transaction; action is what to do again
    // afterwards ("save the table").
    static QString OpenTransactionMessage(const QString& action);
    // The status line's note after a change joined the user's transaction.
    static QString JoinedNote(const QString& what);
    // Added to a failure's message when the engine ended the user's transaction.
    static QString EndedByEngineText();
    // The transaction was rolled back by a statement of the change (one that did not fail).
    static QString RolledBackText();
    // The transaction was committed while the change ran; the status line's note then.
    static QString CommittedText();
    static QString CommittedNote(const QString& what);
    // The transaction ended, and the connection cannot tell how (a server).
    static QString EndedText();
    // The refusal of a text of several statements.
    static QString MoreThanOneStatementText();

private:
    enum class State { Idle, Own, Joined, Done };
    void run(const QString& sql);
    void takeError();
    // How the user's transaction stands now, from Joined: open, or ended and how.
    End endSinceBegin() const;

    Database& mDb;
    QString mWhat;
    Lock mLock;
    State mState = State::Idle;
    bool mJoined = false;
    End mEnd = End::StillOpen;
    long long mRollbacksAtBegin = -1;
    QString mError;
    int mErrorCode = 0;
};
