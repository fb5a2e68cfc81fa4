/*
 * Runs a script through one Import object: SqlScriptReader cuts the input into chunks, each chunk
 * goes to SQLite or to the server, and mChange holds the work as one change until Commit. A run
 * that stops early gives the change up, by Rollback while the connection is there or Dismiss once
 * it has gone. Events run while Escape is polled, so the window may close midway; mWatch tells.
 * CREATE and DROP statements are collected on the way, and the trees are rebuilt from them after
 * the commit. The delimited import only chooses a file and passes it to a hook.
 */
#include "maintenance/SqlImport.h"

#include <QFile>
#include <QPointer>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "app/util/SqlTextHelpers.h"
#include "maintenance/MaintenanceHooks.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/MaintenanceSupport.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/HookTable.h"
#include "platform/UiService.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlScan.h"
#include "readers/SqlScriptReader.h"

static_assert(HookTable::HoldsOnly<MaintenanceHooks>(MaintenanceHooks::kHookCount), "every hook is named in forEach");

// Made at the first call and shared from then on, so a hook set at start is the one FileImport
// finds.
MaintenanceHooks& MaintenanceHooks::instance() {
    static MaintenanceHooks hooks;
    return hooks;
}

namespace SqlImport {

namespace {

using namespace MaintenanceSupport;

const QString kUnableToOpen = QStringLiteral("Unable to open selected file.");
const QString kHint = QStringLiteral(
    "Please double check this file with a text editor because when you try to import mySQL dump files there could be "
    "some hidden characters that can lead to a lot of errors inside sqlite.");
constexpr int kShownStatementLength = 128;

// The first word of a statement, upper-cased, past blanks and comments.
QByteArray firstWord(const QByteArray& sql) {
    return SqlScan::firstWord(sql.constData(), sql.constData() + sql.size()).toUpper();
}

// The file's own transaction control, which the import's transaction replaces.
bool isTransactionControl(const QByteArray& word) {
    // Expects the upper-cased result of firstWord. Only a statement's first word is looked at, so
    // the END that closes a trigger's body does not count.
    return word == "BEGIN" || word == "COMMIT" || word == "END";
}

// The file's ROLLBACK, which would end the import's transaction (and a transaction the user
// holds around it) if it ran; "ROLLBACK TO" a savepoint of the file's own stays inside.
bool endsTransaction(const QByteArray& statement) {
    const char* p = statement.constData();
    const char* const end = p + statement.size();
    // Each call moves p past the word it returns, so the calls below read the statement word by
    // word.
    auto next = [&] {
        p = SqlScan::skipBlanks(p, end);
        const QByteArray word = SqlScan::firstWord(p, end);
        p += word.size();
        return word.toUpper();
    };
    // "ROLLBACK TRANSACTION TO s" reads ROLLBACK, TRANSACTION, TO and may run; a bare "rollback"
    // has no TO after it and is refused.
    if (next() != "ROLLBACK") return false;
    QByteArray word = next();
    if (word == "TRANSACTION") word = next();
    return word != "TO";
}

const QString kEndsTransaction =
    QStringLiteral("The statement would end the import's transaction; nothing of the file was kept.");

// One run of DoImportSQL.
class Import {
public:
    // mChange takes *mDb, so the window must have a connection; FileImportSQL returns early
    // without one. Members are initialized in the order of their declaration, so mDb has to stay
    // declared before mSQLite and mChange.
    Import(MaintenanceHost& host, WProgress& progress)
        : mHost(host), mWindow(host.window()), mWatch(host.window()), mDb(host.window().db.get()),
          mSQLite(mDb ? mDb->Local() : nullptr), mChange(*mDb, QStringLiteral("The imported SQL")),
          mProgress(&progress), mEscape(progress) {}

    void run(QIODevice& input);

private:
    void closeProgress() {
        if (mProgress) mProgress->close();
    }
    // Runs every statement of a chunk; false with why at the first failure.
    bool runChunk(const QByteArray& chunk, QString& why);
    bool runOnSQLite(const QByteArray& chunk, QString& why);
    bool runOnServer(const QByteArray& chunk, QString& why);
    void counted(const QByteArray& word, const QByteArray& statement);
    // Gives the change up and closes the progress window, which callers want gone before they show
    // an error box. Rollback needs the connection; once the window has lost it, the change may
    // only be dismissed.
    void abandon() {
        if (mWatch.alive()) mChange.Rollback();
        else mChange.Dismiss();
        closeProgress();
    }
    void rebuildTrees();

    MaintenanceHost& mHost;
    DatabaseWindow& mWindow;
    WindowWatch mWatch;
    Database* mDb;
    // Null for a server connection; runChunk chooses the path by it.
    SQLiteConnection* mSQLite;
    ChangeScope mChange;
    QPointer<WProgress> mProgress;
    EscapePoll mEscape;
    qint64 mCount = 0;
    // Full texts of the CREATE and DROP statements, from which rebuildTrees works out the kinds.
    QStringList mStructure;
};

void Import::run(QIODevice& input) {
    Stopwatch clock;
    clock.start();
    // Nothing has run yet, so a failure here leaves nothing to undo.
    if (!mChange.Begin()) {
        closeProgress();
        Dialogs::ShowError(mChange.error(), QString(), &mWindow);
        return;
    }
    SqlScriptReader reader(input, mHost.encoding(), mDb->IsServer());
    QByteArray chunk;
    qint64 line = 0;
    for (;;) {
        const SqlScriptReader::Result r = reader.next(chunk, line);
        if (r == SqlScriptReader::Result::End) break;
        if (r == SqlScriptReader::Result::ReadError) {
            abandon();
            // The window may have gone by now, so the parent comes from mWatch, which gives null
            // then, and not from the reference mWindow.
            Dialogs::ShowError(kUnableToOpen, QString(), mWatch.window());
            return;
        }
        QString why;
        bool ok = false;
        if (r == SqlScriptReader::Result::TooLong)
            why = QStringLiteral("The statement is longer than %1 bytes.").arg(SqlScriptReader::kMaxStatementBytes);
        else
            ok = runChunk(chunk, why);
        // Tested before ok, because the error path below uses mWindow, a plain reference that must
        // not be touched once the window is gone.
        if (!mWatch.alive()) {  // the window closed meanwhile: its connection rolled back
            mChange.Dismiss();
            return;
        }
        if (!ok) {
            abandon();
            Dialogs::ShowError(QStringLiteral("Error on line: %1").arg(line),
                               QString::fromUtf8(chunk).left(kShownStatementLength) + u'\n' + mChange.failureText(why) +
                                   u'\n' + kHint,
                               &mWindow);
            return;
        }
        // Asked between chunks, so a long statement finishes first. Stopping undoes the statements
        // already run and shows no message.
        if (mEscape.pressed()) {
            abandon();
            return;
        }
    }
    if (!mChange.Commit()) {
        closeProgress();
        Dialogs::ShowError(QStringLiteral("The import could not be committed and was rolled back."),
                           mChange.failureText(mChange.error()), &mWindow);
        return;
    }
    closeProgress();
    rebuildTrees();
    // Read after rebuildTrees, so the time shown covers the commit and the rebuilding as well as
    // the statements.
    const double seconds = double(clock.elapsedMicroseconds()) / 1e6;
    Dialogs::ShowMessage(QStringLiteral("Imported records: %1.\nImport time: %2 seconds.")
                             .arg(mCount)
                             .arg(FormatSeconds(seconds)));
}

bool Import::runChunk(const QByteArray& chunk, QString& why) {
    return mSQLite ? runOnSQLite(chunk, why) : runOnServer(chunk, why);
}

// A chunk may hold several statements. CompileNext moves offset past the one it compiled, so start
// and offset bound that statement's text, leading comments included.
bool Import::runOnSQLite(const QByteArray& chunk, QString& why) {
    qsizetype offset = 0;
    while (offset < chunk.size()) {
        const qsizetype start = offset;
        const std::unique_ptr<SQLite3VM> vm = mSQLite->CompileNext(chunk, offset);
        if (!vm) {
            if (!mSQLite->Error()) return true;  // blanks and comments only
            why = mSQLite->ErrorMessage();
            return false;
        }
        const QByteArray statement = chunk.mid(start, offset - start);
        const QByteArray word = firstWord(statement);
        // Compiled but never stepped, so it has no effect and is not counted.
        if (isTransactionControl(word)) continue;
        if (endsTransaction(statement)) {
            why = kEndsTransaction;
            return false;
        }
        int rc = 0;
        // Rows are thrown away, but a query must be stepped to its end before the result code
        // tells whether it succeeded.
        while ((rc = vm->VMStep()) == SQLite3VM::kRow) {}
        if (rc != SQLite3VM::kDone) {
            why = vm->ErrorMessage();
            return false;
        }
        // Without an open transaction SQLite commits each statement by itself, so going on would
        // keep later statements that no rollback could undo.
        if (!mSQLite->InTransaction()) {
            why = QStringLiteral("The statement ended the import's transaction; nothing of the file was kept.");
            return false;
        }
        counted(word, statement);
    }
    return true;
}

// Takes the chunk as one statement: its first word decides whether it is skipped, and it counts
// once.
bool Import::runOnServer(const QByteArray& chunk, QString& why) {
    const QByteArray word = firstWord(chunk);
    if (isTransactionControl(word)) return true;
    if (endsTransaction(chunk)) {
        why = kEndsTransaction;
        return false;
    }
    mDb->SQLExecute(QString::fromUtf8(chunk));
    if (mDb->Error()) {
        why = mDb->ErrorMessage();
        return false;
    }
    counted(word, chunk);
    return true;
}

// Called after a statement succeeded. A script of BEGIN, CREATE TABLE, two INSERTs and COMMIT
// leaves mCount at 3 and one text in mStructure.
void Import::counted(const QByteArray& word, const QByteArray& statement) {
    ++mCount;
    if (word == "CREATE" || word == "DROP") mStructure << QString::fromUtf8(statement).trimmed();
}

// Each touched section once, in the order of its first statement.
void Import::rebuildTrees() {
    QList<int> done;
    for (const QString& statement : std::as_const(mStructure)) {
        const int kind = Utils::TypeFromCreateDropSQL(statement);
        // CREATE TABLE, CREATE INDEX, CREATE TABLE give kinds 1, 3, 1 and so two calls, for 1 and
        // then 3; a kind outside 1 to 4 has no section to rebuild.
        if (kind < 1 || kind > 4 || done.contains(kind)) continue;
        done << kind;
        mHost.structModified(kind);
    }
}

}  // namespace

// 2.50 becomes "2.5" and 3.00 becomes "3". With two decimals there is always a point, which stops
// the loop, so 10.00 gives "10" and not "1".
QString FormatSeconds(double seconds) {
    QString text = QString::number(seconds, 'f', 2);  // always the C locale
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

void DoImportSQL(MaintenanceHost& host, WProgress& progress, QIODevice& input, double) {
    Import(host, progress).run(input);
}

bool FileImportSQL(MaintenanceHost& host) {
    DatabaseWindow& window = host.window();
    if (!window.db) return true;
    const QString file =
        UiService::instance().chooseOpenFile(&window, QStringLiteral("Import SQL"), QString(), QString());
    if (file.isEmpty()) return true;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        Dialogs::ShowError(kUnableToOpen, QString(), &window);
        return true;
    }
    WindowWatch watch(window);
    // Paused only once the file is open, so the early returns above have nothing to resume.
    host.disableTrace();
    WProgress progress(QStringLiteral("Importing SQL..."), false);
    progress.ShowWithin(&window);
    DoImportSQL(host, progress, input, double(input.size()));
    input.close();
    // The host refers to its window, so it must not be called after that window has gone.
    if (watch.alive()) host.enableTrace();
    return true;
}

bool FileImport(MaintenanceHost& host) {
    DatabaseWindow& window = host.window();
    // Paused before the dialog, so each way out that does not reach the import window has to
    // resume it, the throw included.
    host.disableTrace();
    const QString file =
        UiService::instance().chooseOpenFile(&window, QStringLiteral("Import file"), QString(), QString());
    if (file.isEmpty()) {
        host.enableTrace();
        return true;
    }
    const auto& open = MaintenanceHooks::instance().OpenImportWindow;
    if (!open) {
        host.enableTrace();
        throwNilObject("OpenImportWindow");
    }
    // From here the import window has the duty to resume the trace, through a call that outlasts
    // this host.
    open(&window, window.db.get(), file, host.encoding(), host.traceResumer());
    return true;
}

}  // namespace SqlImport
