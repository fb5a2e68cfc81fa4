#include "platform/db/SQLiteAuthorizer.h"

#include "platform/CoreDumps.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/OpenDatabases.h"
#include "platform/db/TransactionGuard.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include "engine_reach.h"

namespace {

bool isOneOf(const QString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The engine's functions with side effects, which no view or trigger may call.
bool hasSideEffects(const QString& function) { return isOneOf(function, {"sqlcipher_export", "rtreecheck"}); }
bool isKeyPragma(const QString& pragma) {
    return isOneOf(pragma, {"key", "rekey", "hexkey", "hexrekey", "textkey", "textrekey"});
}

QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// tabloria_engine_temp_store()'s answer for temporary storage in files.
constexpr int kTemporaryFiles = 1;

// An ATTACH (or VACUUM INTO) of a file that does not exist makes it: at the name of a held
// database's journal, WAL or shared memory, the database would take it for its own
// (OpenDatabases). The refusal, or empty.
QString madeOverHeld(const QString& name) {
    if (name.isEmpty()) return QString();
    const QString file = name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(name).toLocalFile() : name;
    if (file.isEmpty() || QFileInfo::exists(file)) return QString();
    return OpenDatabases::WriteRefusal(file);
}

}  // namespace

void SQLiteAuthorizer::install(sqlite3* db) { sqlite3_set_authorizer(db, &callback, this); }

void SQLiteAuthorizer::noteKey() {
    CoreDumps::keyEntered();
    mKeySeen = true;
    mStatementKey = true;
}

int SQLiteAuthorizer::callback(void* self, int action, const char* a, const char* b, const char*,
                               const char* viewOrTrigger) {
    // Nothing may throw through the engine's C frames: a failure refuses.
    try {
        return static_cast<SQLiteAuthorizer*>(self)->decide(action, text(a), text(b), viewOrTrigger);
    } catch (...) {
        return SQLITE_DENY;
    }
}

bool SQLiteAuthorizer::guardsControl() const { return mGuard && !mGuard->refusal.isEmpty(); }

int SQLiteAuthorizer::decide(int action, const QString& a, const QString& b, const char* viewOrTrigger) {
    switch (action) {
    case SQLITE_FUNCTION:
        return decideFunction(b, viewOrTrigger);
    case SQLITE_PRAGMA:
        if (isKeyPragma(a) && !b.isNull()) noteKey();
        if (!mTemporaryFilesSealed && !b.isNull() && a.compare(QLatin1String("temp_store"), Qt::CaseInsensitive) == 0 &&
            tabloria_engine_temp_store(b.toUtf8().constData()) == kTemporaryFiles)
            return refuse(QStringLiteral(
                "PRAGMA temp_store = FILE is refused on this connection: its temporary files do not go through "
                "the program's sealing (its file was opened through a VFS other than the program's), so the rows "
                "of a keyed database it sorts or keeps aside would reach the disk in clear. Its sorts and "
                "temporary tables stay in memory."));
        return SQLITE_OK;
    case SQLITE_ATTACH:
        mAttach = true;
        OpenDatabases::NoteChange();  // a file may be held once the statement ran
        noteAttach(a);
        // A key the engine would not read ("FILE:a.db?KEY=x") it would write into a plain
        // file's name; one given as textkey= it cannot use: it creates the file and fails
        // "out of memory". VACUUM INTO attaches its file so too, and leaves nothing when refused.
        if (!a.isNull() && CipherKeys::uriKeyUnread(a)) return refuse(CipherKeys::unreadKeyRefusal());
        if (!a.isNull() && CipherKeys::uriKeyIsText(a))
            return refuse(CipherKeys::textKeyRefusal());
        if (const QString refusal = madeOverHeld(a); !refusal.isEmpty()) return refuse(refusal);
        return SQLITE_OK;
    case SQLITE_TRANSACTION:
        return guardsControl() ? refuse(mGuard->refusal) : SQLITE_OK;
    case SQLITE_SAVEPOINT:
        return guardsControl() ? guardSavepoint(a, b) : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

// A function with side effects: refused from a view or trigger, noted when the statement's
// own text calls it.
int SQLiteAuthorizer::decideFunction(const QString& function, const char* viewOrTrigger) {
    if (!hasSideEffects(function)) return SQLITE_OK;
    if (viewOrTrigger)
        return refuse(QStringLiteral("The view or trigger \"%1\" may not call %2(): it writes to databases or "
                                     "changes the connection.")
                          .arg(text(viewOrTrigger), function));
    mOwnSideEffectCall = true;
    return SQLITE_OK;
}

// The engine names the file of an ATTACH when it is a literal (or a name, which ATTACH
// reads as one), and the file VACUUM INTO attaches: a key in its URI is about to be used.
void SQLiteAuthorizer::noteAttach(const QString& file) {
    if (file.isNull()) mAttachFileUnseen = true;
    else if (CipherKeys::uriHoldsKey(file)) noteKey();
}

int SQLiteAuthorizer::refuse(const QString& message) {
    mRefusal = message;
    return SQLITE_DENY;
}

namespace {

// Savepoint names as the engine compares them: letters folded in ASCII only ("Ä" and "ä"
// are two savepoints), so that a name never stands for a savepoint the engine would not take.
QString savepointKey(const QString& name) {
    QString key = name;
    for (QChar& c : key)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

}  // namespace

// operation is "BEGIN" (SAVEPOINT name), "RELEASE" or "ROLLBACK" (ROLLBACK TO name). The
// decision reads the guard's list as the statements that ran left it; what this statement
// does to the list waits until it has run (savepointStepsRan).
int SQLiteAuthorizer::guardSavepoint(const QString& operation, const QString& name) {
    const QString key = savepointKey(name);
    SavepointStep step;
    step.name = key;
    if (operation == QLatin1String("BEGIN")) {
        // The guarded party's own savepoint is the guard's to end, not a statement's.
        if (!mGuard->reserved.isEmpty() && key == savepointKey(mGuard->reserved)) return refuse(mGuard->refusal);
        step.op = SavepointStep::Make;
    } else {
        if (!mGuard->savepoints.contains(key)) return refuse(mGuard->refusal);
        step.op = operation == QLatin1String("RELEASE") ? SavepointStep::Release : SavepointStep::RollbackTo;
    }
    mSavepointSteps.push_back(step);
    return SQLITE_OK;
}

std::vector<SQLiteAuthorizer::SavepointStep> SQLiteAuthorizer::takeSavepointSteps() {
    std::vector<SavepointStep> steps;
    steps.swap(mSavepointSteps);
    return steps;
}

// As the engine stacks them: RELEASE x drops the newest x and all made after it, ROLLBACK
// TO x those made after it.
void SQLiteAuthorizer::savepointStepsRan(const std::vector<SavepointStep>& steps) {
    if (!mGuard) return;
    QStringList& made = mGuard->savepoints;
    for (const SavepointStep& step : steps) {
        if (step.op == SavepointStep::Make) {
            made << step.name;
            continue;
        }
        const qsizetype at = made.lastIndexOf(step.name);
        if (at >= 0) made.resize(step.op == SavepointStep::Release ? at : at + 1);
    }
}
