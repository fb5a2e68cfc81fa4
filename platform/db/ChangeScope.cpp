#include "platform/db/ChangeScope.h"

#include "platform/db/Database.h"
#include "platform/db/SQLite3Database.h"

namespace {
// The program's own savepoint; a name the user's text is unlikely to release by chance.
const QString kSavepoint = QStringLiteral("tabloria_change");
}  // namespace

ChangeScope::ChangeScope(Database& db, QString what, Lock lock) : mDb(db), mWhat(std::move(what)), mLock(lock) {}

ChangeScope::~ChangeScope() {
    if (mState == State::Own || mState == State::Joined) Rollback();
}

bool ChangeScope::UserTransactionOpen(const Database& db) { return db.IsConnected() && db.InTransaction(); }

QString ChangeScope::OpenTransactionMessage(const QString& action) {
    return QStringLiteral(
               "A transaction is open on this database (a BEGIN without COMMIT or ROLLBACK). Commit or roll it back "
               "in the SQL panel, then %1 again. Nothing was changed.")
        .arg(action);
}

QString ChangeScope::JoinedNote(const QString& what) {
    return QStringLiteral("%1 joined the open transaction: COMMIT keeps it, ROLLBACK undoes it.").arg(what);
}

QString ChangeScope::EndedByEngineText() {
    return QStringLiteral(
        "The database engine rolled back the whole open transaction on this failure, the changes made since its "
        "BEGIN included.");
}

QString ChangeScope::failureText(const QString& message) const {
    if (!mUserTransactionEnded || message == EndedByEngineText()) return message;
    return message.isEmpty() ? EndedByEngineText() : message + QStringLiteral("\n\n") + EndedByEngineText();
}

bool ChangeScope::Execute(Database& db, const QString& what, const QString& sql, const SqlParams& params,
                          QString& error) {
    ChangeScope change(db, what);
    if (!change.Begin()) {
        error = change.error();
        return false;
    }
    db.SQLExecute(sql, params);
    if (db.Error()) {
        const QString why = db.ErrorMessage();
        change.Rollback();
        error = change.failureText(why);
        return false;
    }
    if (change.Commit()) return true;
    error = change.failureText(change.error());
    return false;
}

void ChangeScope::takeError() {
    mError = mDb.ErrorMessage();
    mErrorCode = mDb.ErrorCode();
}

void ChangeScope::run(const QString& sql) {
    mDb.SQLExecute(sql);
    if (mDb.Error() && mError.isEmpty()) takeError();
}

bool ChangeScope::Begin() {
    if (mState != State::Idle) {
        mError = QStringLiteral("The change was begun already.");
        return false;
    }
    mError.clear();
    mErrorCode = 0;
    if (UserTransactionOpen(mDb)) {
        run(QStringLiteral("SAVEPOINT ") + kSavepoint + u';');
        if (!mError.isEmpty()) return false;
        mState = State::Joined;
        mJoined = true;
        return true;
    }
    if (mLock == Lock::First && dynamic_cast<SQLiteConnection*>(&mDb)) {
        run(QStringLiteral("BEGIN IMMEDIATE TRANSACTION;"));
        if (!mError.isEmpty()) return false;
    } else if (!mDb.BeginTransaction()) {
        takeError();
        return false;
    }
    mState = State::Own;
    return true;
}

bool ChangeScope::Commit() {
    if (mState == State::Own) {
        if (!mDb.Commit()) {
            takeError();
            mDb.Rollback();
            mState = State::Done;
            return false;
        }
        mState = State::Done;
        return true;
    }
    if (mState != State::Joined) return mState == State::Done && mError.isEmpty();
    if (!mDb.InTransaction()) {
        // Ended under the change: there is no savepoint left to release into anything.
        mUserTransactionEnded = true;
        mError = EndedByEngineText();
        mState = State::Done;
        return false;
    }
    run(QStringLiteral("RELEASE ") + kSavepoint + u';');
    if (!mError.isEmpty()) {
        const QString why = mError;
        Rollback();
        mError = why;
        return false;
    }
    mState = State::Done;
    if (mDb.Notice) mDb.Notice(JoinedNote(mWhat));
    return true;
}

void ChangeScope::Rollback() {
    if (mState == State::Own) {
        mDb.Rollback();
    } else if (mState == State::Joined) {
        if (mDb.InTransaction()) {
            // Back to the savepoint, then gone: what the user did before it stays.
            mDb.SQLExecute(QStringLiteral("ROLLBACK TO ") + kSavepoint + u';');
            mDb.SQLExecute(QStringLiteral("RELEASE ") + kSavepoint + u';');
        } else {
            mUserTransactionEnded = true;
        }
    }
    mState = State::Done;
}
