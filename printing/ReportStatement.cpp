/*
 * Checks the statement a report prints and reads its rows between a savepoint and its rollback. A
 * ReportReadRun calls begin when made and end when destroyed, on the one ReportReading its
 * connection shares; mDepth counts the nesting, so only the outermost pair opens or closes
 * anything. A failure in begin stays in mRunError, and select hands that out instead of rows.
 * select checks the text on each call and notes its record sets weakly, so that end can close
 * those still alive.
 */
#include "printing/ReportStatement.h"

#include "platform/db/Database.h"
#include "platform/db/ReadBudget.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/NimbraStatement.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SQLiteKeywords.h"
#include "platform/db/SqlScan.h"
#include "platform/db/SqlStatements.h"

#include <QSet>
#include <map>

namespace {

const QString kReadSavepoint = QStringLiteral("tabloria_report_read");

// The readings alive, one per connection.
std::map<const Database*, std::weak_ptr<ReportReading>>& liveReadings() {
    static std::map<const Database*, std::weak_ptr<ReportReading>> readings;
    return readings;
}

bool startsReading(const QString& keyword) {
    return keyword == QLatin1String("SELECT") || keyword == QLatin1String("WITH") || keyword == QLatin1String("VALUES");
}

bool isEngineKeyword(const QString& word) {
    static const QSet<QString> keywords = [] {
        QSet<QString> set;
        for (const QString& k : SQLITE3::Keywords()) set.insert(k.toUpper());
        return set;
    }();
    return keywords.contains(word);
}

const QString kOneStatement =
    QStringLiteral("Only one statement can be printed: nothing but blanks and comments may follow it.");

QString notReading(const QString& sql) {
    const QString word = SqlStatements::FirstWord(sql);
    return word.isEmpty() ? QStringLiteral("Only a SELECT, WITH or VALUES statement can be printed.")
                          : QStringLiteral("Only a SELECT, WITH or VALUES statement can be printed, not one that begins with %1.")
                                .arg(word);
}

// The checks; on a server the checked statement, ready to run, goes to prepared.
QString vetReportStatement(Database& db, const QString& sql, std::unique_ptr<NimbraPreparedStatement>* prepared) {
    const QByteArray utf8 = sql.toUtf8();
    const char* const end = utf8.constData() + utf8.size();
    // Empty statements in front are passed over as the engine passes over them.
    const char* start = SqlScan::skipBlanks(utf8.constData(), end, true);
    if (start == end) return QStringLiteral("The statement is empty.");
    const QString keyword = QString::fromLatin1(SqlScan::firstWord(start, end)).toUpper();
    // Only a word that is no keyword (a typing error) reaches the engine, which cannot compile
    // it and says why; nothing else that could take effect while compiling gets that far.
    const bool reads = startsReading(keyword);
    if (!reads && (keyword.isEmpty() || isEngineKeyword(keyword))) return notReading(sql);
    if (SQLiteConnection* local = db.Local()) {
        qsizetype offset = 0;
        std::unique_ptr<SQLite3VM> vm = local->CompileNext(utf8, offset);
        if (!vm)
            return local->Error() ? ReportStatement::EngineError(local->ErrorMessage())
                                  : QStringLiteral("The statement is empty.");
        if (!reads) return notReading(sql);
        // offset is where compiling stopped, in bytes of utf8. With SELECT 1; SELECT 2 it stands
        // short of the end, so the text is refused.
        if (offset < utf8.size()) return kOneStatement;
        // The first word alone is not enough: WITH x AS (SELECT 1) DELETE FROM t begins with WITH
        // and is stopped only here.
        if (!vm->IsReadOnly()) return QStringLiteral("The statement would change the database: a report only reads.");
        if (vm->ColumnCount() == 0) return QStringLiteral("The statement returns no columns.");
        return QString();
    }
    NimbraServer* server = db.Server();
    if (!server) return ReportStatement::EngineError(QStringLiteral("The connection cannot run a report."));
    // No offset is at hand on a server, so the text is split and counted. A misspelt first word
    // skips this, so that the engine's own message is the one shown.
    if (reads && SqlStatements::Split(sql).size() != 1) return kOneStatement;
    std::unique_ptr<NimbraPreparedStatement> statement = server->Prepare(sql);
    if (!statement) return ReportStatement::EngineError(server->ErrorMessage());
    if (!reads) return notReading(sql);
    if (statement->ColumnCount() == 0) return QStringLiteral("The statement returns no columns.");
    if (prepared) *prepared = std::move(statement);
    return QString();
}

// data_version of every database of the connection, "name=version" joined by ";"; empty when
// it cannot be read.
QString dataVersions(Database& db) {
    QStringList names;
    if (auto rs = db.SQLSelect(QStringLiteral("SELECT name FROM pragma_database_list ORDER BY seq;"))) {
        for (; !rs->AfterLastRow(); rs->MoveNext()) names << rs->IdxField(1).StringValue();
    }
    QStringList versions;
    for (const QString& name : names) {
        auto rs = db.SQLSelect(QStringLiteral("PRAGMA %1.data_version;").arg(SqlQuote::identifier(name)));
        // One unreadable version voids the whole answer, since a partial list would compare as a
        // change.
        if (!rs) return QString();
        versions << name + u'=' + (rs->AfterLastRow() ? QString() : rs->IdxField(1).StringValue());
    }
    // For example main=3;extra=1. Attaching or detaching a database alters the text too, so it
    // counts as a change.
    return versions.join(u';');
}

}  // namespace

namespace ReportStatement {

QString Refusal(Database& db, const QString& sql) { return vetReportStatement(db, sql, nullptr); }

QString EngineError(const QString& message) { return QStringLiteral("DB Error: ") + message; }

}  // namespace ReportStatement

// ---- ReportReading ----------------------------------------------------------------------------

std::shared_ptr<ReportReading> ReportReading::For(Database& db) {
    std::weak_ptr<ReportReading>& slot = liveReadings()[&db];
    if (std::shared_ptr<ReportReading> reading = slot.lock()) return reading;
    // A plain new, because make_shared cannot reach the private constructor.
    std::shared_ptr<ReportReading> reading(new ReportReading(db));
    slot = reading;
    return reading;
}

ReportReading::ReportReading(Database& db) : mDb(db) {}

ReportReading::~ReportReading() {
    const ConnectionLogPause ownStatements(mDb);
    closeRecordSets();
    // The server's savepoint, held across runs, goes without a change.
    if (mSavepointOpen && mDb.IsConnected()) {
        mDb.SQLExecute(QStringLiteral("ROLLBACK TO %1;").arg(kReadSavepoint));
        mDb.SQLExecute(QStringLiteral("RELEASE %1;").arg(kReadSavepoint));
    }
    auto& readings = liveReadings();
    auto it = readings.find(&mDb);
    // This reading's own entry has expired by now. One that has not belongs to a newer reading of
    // the same connection and must stay.
    if (it != readings.end() && it->second.expired()) readings.erase(it);
}

bool ReportReading::dataChangedSinceLastRun() {
    // Asking uses up the answer: begin stores the new versions, so a second call answers false
    // unless another commit came between. Within a run already under way it gives that run's
    // finding.
    ReportReadRun run(shared_from_this());
    return run.dataChanged();
}

bool ReportReading::dataChangedSinceBuild() {
    // The run is started for its effect: begin compares the versions and may set the flag returned
    // here.
    ReportReadRun run(shared_from_this());
    return mChangedSinceBuild;
}

void ReportReading::begin(bool build) {
    // A build's run inside another run still marks the state the pages show.
    if (build) mChangedSinceBuild = false;
    // Counted before anything can fail, so each begin has its end. A nested run goes no further
    // and shares the outer run's error and finding.
    if (mDepth++ > 0) return;
    const ConnectionLogPause ownStatements(mDb);
    mReadBudget = mDb.HoldReadBudget(true);
    mRunError.clear();
    mChanged = false;
    if (!mDb.IsConnected()) {
        mRunError = ReportStatement::EngineError(QStringLiteral("The database is not open."));
        return;
    }
    // A server connection broken and made again has lost the savepoint it held.
    if (mSavepointOpen && !mDb.InTransaction()) mSavepointOpen = false;
    // On a local engine end has cleared the flag, so each outermost run opens its own savepoint;
    // on a server this is entered only when none is held.
    if (!mSavepointOpen) {
        mDb.SQLExecute(QStringLiteral("SAVEPOINT %1;").arg(kReadSavepoint));
        if (mDb.Error()) {
            mRunError = ReportStatement::EngineError(mDb.ErrorMessage());
            return;
        }
        mSavepointOpen = true;
    }
    if (mDb.IsServer()) return;
    // Read inside the savepoint, so the versions are those of what this run reads.
    const QString versions = dataVersions(mDb);
    // The savepoint is already open here, and end still rolls it back. mVersions keeps its old
    // value for the next comparison.
    if (versions.isEmpty()) {
        mRunError = ReportStatement::EngineError(mDb.ErrorMessage());
        return;
    }
    // Before the first good run there is nothing to compare with, so that run reports no change;
    // afterwards main=3 against main=4 does.
    mChanged = !mVersions.isEmpty() && versions != mVersions;
    mVersions = versions;
    if (mChanged && !build) mChangedSinceBuild = true;
}

void ReportReading::end() {
    // From depth 2 to 1 an inner run leaves everything open; from 1 to 0 the outermost goes on and
    // ends the reading.
    if (mDepth == 0 || --mDepth > 0) return;
    const ConnectionLogPause ownStatements(mDb);
    // Closed before the savepoint goes: a half-read statement would keep SQLite's read lock on the
    // file.
    closeRecordSets();
    mReadBudget = nullptr;
    if (!mSavepointOpen || !mDb.IsConnected()) {
        // The savepoint went with the connection; clearing the flag lets the next run open a new
        // one.
        mSavepointOpen = false;
        return;
    }
    // Whatever a statement might have changed is undone; a local savepoint also goes, so no
    // lock is held until the next run.
    mDb.SQLExecute(QStringLiteral("ROLLBACK TO %1;").arg(kReadSavepoint));
    if (mDb.IsServer()) return;
    mDb.SQLExecute(QStringLiteral("RELEASE %1;").arg(kReadSavepoint));
    mSavepointOpen = false;
}

void ReportReading::closeRecordSets() {
    // Callers may still hold these sets, so they are closed and not just forgotten; one already
    // dropped locks to null and is passed over.
    for (const std::weak_ptr<RecordSet>& handed : mHandedOut)
        if (std::shared_ptr<RecordSet> rs = handed.lock()) rs->Close();
    mHandedOut.clear();
}

// ---- ReportReadRun --------------------------------------------------------------------------------

ReportReadRun::ReportReadRun(std::shared_ptr<ReportReading> reading, Kind kind) : mReading(std::move(reading)) {
    mReading->begin(kind == Kind::Build);
}

ReportReadRun::ReportReadRun(Database& db, Kind kind) : ReportReadRun(ReportReading::For(db), kind) {}

ReportReadRun::~ReportReadRun() { mReading->end(); }

std::shared_ptr<RecordSet> ReportReadRun::select(const QString& sql, QString& error) {
    error.clear();
    if (!ok()) {
        error = mReading->mRunError;
        return nullptr;
    }
    Database& db = mReading->db();
    const ConnectionLogPause ownStatements(db);
    std::unique_ptr<NimbraPreparedStatement> prepared;
    error = vetReportStatement(db, sql, &prepared);
    if (!error.isEmpty()) return nullptr;
    std::unique_ptr<RecordSet> rows;
    // On a server the statement that the check prepared is the one that runs; a local check leaves
    // prepared null, and the text is compiled again below.
    if (prepared) {
        rows = prepared->SQLSelect(RecordSet::Retention::ForwardOnly);
        if (!rows) error = ReportStatement::EngineError(prepared->ErrorMessage());
    } else {
        // The text was found to hold this one statement only.
        rows = db.SQLSelect(sql, {}, RecordSet::Retention::ForwardOnly);
        if (!rows) error = ReportStatement::EngineError(db.ErrorMessage());
    }
    if (!rows) return nullptr;
    std::shared_ptr<RecordSet> shared(std::move(rows));
    auto& handedOut = mReading->mHandedOut;
    std::erase_if(handedOut, [](const std::weak_ptr<RecordSet>& rs) { return rs.expired(); });
    handedOut.push_back(shared);
    return shared;
}
