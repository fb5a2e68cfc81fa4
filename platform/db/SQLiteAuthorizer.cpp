#include "platform/db/SQLiteAuthorizer.h"

#include "platform/CoreDumps.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/TransactionGuard.h"

#include <sqlite3.h>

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

}  // namespace

void SQLiteAuthorizer::install(sqlite3* db) { sqlite3_set_authorizer(db, &callback, this); }

void SQLiteAuthorizer::noteKey() {
    CoreDumps::keyEntered();
    mKeySeen = true;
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

int SQLiteAuthorizer::decide(int action, const QString& a, const QString& b, const char* viewOrTrigger) {
    switch (action) {
    case SQLITE_FUNCTION:
        return decideFunction(b, viewOrTrigger);
    case SQLITE_PRAGMA:
        if (isKeyPragma(a) && !b.isNull()) noteKey();
        return SQLITE_OK;
    case SQLITE_ATTACH:
        mAttach = true;
        noteAttach(a);
        return SQLITE_OK;
    case SQLITE_TRANSACTION:
        return mGuard ? refuse(mGuard->refusal) : SQLITE_OK;
    case SQLITE_SAVEPOINT:
        return mGuard ? guardSavepoint(a, b.toLower()) : SQLITE_OK;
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

// operation is "BEGIN" (SAVEPOINT name), "RELEASE" or "ROLLBACK" (ROLLBACK TO name).
int SQLiteAuthorizer::guardSavepoint(const QString& operation, const QString& name) {
    QStringList& made = mGuard->savepoints;
    if (operation == QLatin1String("BEGIN")) {
        made << name;
        return SQLITE_OK;
    }
    const qsizetype at = made.lastIndexOf(name);
    if (at < 0) return refuse(mGuard->refusal);
    made.resize(operation == QLatin1String("RELEASE") ? at : at + 1);
    return SQLITE_OK;
}
