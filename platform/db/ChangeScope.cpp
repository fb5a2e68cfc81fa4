/*
 * Runs a change so that it is kept or undone as a unit, whether or not the connection already has
 * a transaction open. Begin picks the frame, and Commit or Rollback closes it according to mState.
 * For a joined transaction both first ask endSinceBegin whether it still stands, and store the
 * answer in mEnd. failureText reads mEnd, so it has something to add only after one of them has
 * run. Execute shows the whole order: check the text, Begin, run, then Commit, or Rollback and
 * failureText.
 */
#include "platform/db/ChangeScope.h"

#include "platform/db/Database.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlStatements.h"

namespace {
// The program's own savepoint; a name the user's text is unlikely to release by chance.
const QString kSavepoint = QStringLiteral("tabloria_change");
}  // namespace

// Nothing runs until Begin. The scope keeps a reference to db, so db must outlive it unless
// Dismiss is called before the destructor.
ChangeScope::ChangeScope(Database& db, QString what, Lock lock) : mDb(db), mWhat(std::move(what)), mLock(lock) {}

// A Begin that failed leaves the state Idle, so there is nothing to undo here.
ChangeScope::~ChangeScope() {
    if (mState == State::Own || mState == State::Joined) Rollback();
}

// IsConnected comes first, so a closed connection is never asked about its transaction.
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

QString ChangeScope::RolledBackText() {
    return QStringLiteral("The open transaction was rolled back, the changes made since its BEGIN included.");
}

QString ChangeScope::CommittedText() {
    return QStringLiteral(
        "The open transaction was committed while the change ran: the changes made since its BEGIN are in the "
        "file.");
}

QString ChangeScope::CommittedNote(const QString& what) {
    return QStringLiteral("%1 committed the open transaction: the changes made since its BEGIN are in the file.")
        .arg(what);
}

QString ChangeScope::EndedText() {
    return QStringLiteral(
        "The open transaction ended while the change ran; the server does not say whether it was committed or "
        "rolled back.");
}

QString ChangeScope::MoreThanOneStatementText() {
    return QStringLiteral("The text holds more than one statement; only a single statement runs as this change. "
                          "Nothing was changed.");
}

QString ChangeScope::failureText(const QString& message) const {
    QString ended;
    switch (mEnd) {
    case End::StillOpen: return message;
    case End::Committed: ended = CommittedText(); break;
    case End::RolledBack: ended = EndedByEngineText(); break;
    case End::Unknown: ended = EndedText(); break;
    }
    // Commit may already have put one of these sentences in mError. Without this test Execute
    // would show two sentences about the same ending.
    for (const QString& said : {EndedByEngineText(), RolledBackText(), CommittedText(), EndedText()})
        if (message == said) return message;
    return message.isEmpty() ? ended : message + QStringLiteral("\n\n") + ended;
}

bool ChangeScope::IsOneStatement(Database& db, const QString& sql, QString& error) {
    SQLiteConnection* local = db.Local();
    if (!local) {
        if (SqlStatements::Split(sql).size() <= 1) return true;
        error = MoreThanOneStatementText();
        return false;
    }
    // Compiled as the engine will run it; nothing runs here.
    const QByteArray utf8 = sql.toUtf8();
    // The offset counts UTF-8 bytes, so it is compared with utf8.size() and not sql.size(): "é" is
    // one QChar but two bytes.
    qsizetype offset = 0;
    if (!local->CompileNext(utf8, offset)) {
        if (!local->Error()) return true;  // blanks and comments only
        error = local->ErrorMessage();
        return false;
    }
    if (offset >= utf8.size()) return true;
    error = MoreThanOneStatementText();
    return false;
}

bool ChangeScope::Execute(Database& db, const QString& what, const QString& sql, const SqlParams& params,
                          QString& error) {
    // Checked before the scope exists, so a refused text leaves no savepoint or transaction
    // behind.
    if (!IsOneStatement(db, sql, error)) return false;
    ChangeScope change(db, what);
    if (!change.Begin()) {
        error = change.error();
        return false;
    }
    db.SQLExecute(sql, params);
    if (db.Error()) {
        // Copied first because Rollback runs SQL on the same connection. Rollback in turn must
        // precede failureText, as it sets mEnd.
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

// Keeps only the first error. Callers judge success by mError being empty, so it must be empty
// before the call.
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
        // The baseline for endSinceBegin. It is set only on this path, so an own transaction
        // leaves it at -1.
        mRollbacksAtBegin = mDb.RollbackCount();
        run(QStringLiteral("SAVEPOINT ") + kSavepoint + u';');
        if (!mError.isEmpty()) return false;
        mState = State::Joined;
        mJoined = true;
        return true;
    }
    // Only a local SQLite connection gets BEGIN IMMEDIATE; on any other, Lock::First acts like
    // WhenWriting.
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
            // SQLite can leave the transaction open when COMMIT fails, for example on a busy
            // database. Left so, the next Begin would take it for the user's and join it.
            mDb.Rollback();
            mState = State::Done;
            return false;
        }
        mState = State::Done;
        return true;
    }
    // Commit on an Idle scope answers false. On a Done one it runs nothing and answers whether no
    // error was recorded.
    if (mState != State::Joined) return mState == State::Done && mError.isEmpty();
    mEnd = endSinceBegin();
    if (mEnd != End::StillOpen) {
        // Ended under the change: there is no savepoint left to release into anything.
        mState = State::Done;
        if (mEnd == End::Committed) {
            if (mDb.Notice) mDb.Notice(CommittedNote(mWhat));
            return true;
        }
        mError = mEnd == End::RolledBack ? RolledBackText() : EndedText();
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
        mEnd = endSinceBegin();
        if (mEnd == End::StillOpen) {
            // Back to the savepoint, then gone: what the user did before it stays.
            mDb.SQLExecute(QStringLiteral("ROLLBACK TO ") + kSavepoint + u';');
            // ROLLBACK TO undoes the changes but leaves the savepoint on the stack; RELEASE takes
            // it off.
            mDb.SQLExecute(QStringLiteral("RELEASE ") + kSavepoint + u';');
        }
    }
    mState = State::Done;
}

ChangeScope::End ChangeScope::endSinceBegin() const {
    const long long rollbacks = mDb.RollbackCount();
    // A negative count means the connection does not count rollbacks. With 3 at Begin and 4 now,
    // the transaction was rolled back, even if a new one is open by now, since that one lacks our
    // savepoint. With 3 and 3 and none open, it was committed.
    const bool rolledBack = rollbacks >= 0 && mRollbacksAtBegin >= 0 && rollbacks != mRollbacksAtBegin;
    if (!rolledBack && mDb.InTransaction()) return End::StillOpen;
    if (rollbacks < 0 || mRollbacksAtBegin < 0) return End::Unknown;
    return rolledBack ? End::RolledBack : End::Committed;
}
