#pragma once
// The statement a database report prints, and the runs that read it.
//
// A report only reads. ReportStatement::Refusal accepts one statement whose first word is
// SELECT, WITH or VALUES, followed by nothing but blanks, comments and semicolons, that
// returns columns and that the local engine calls read-only. The first word is looked at
// before anything is compiled: a PRAGMA takes effect while it compiles (a key change on an
// encrypted file among them), and the engine calls BEGIN read-only. Any other keyword is
// refused with a sentence; a word that is no keyword at all (a typing error) goes to the
// engine, which cannot compile it, so the error page shows the engine's own message.
//
// A server has no read-only test: there the statement goes as a single statement, and every
// run reads inside a savepoint that is rolled back, never released with a change.
//
// One state of the data per run, without locking other programs out between runs. The
// reports on one connection share one ReportReading (For). A ReportReadRun (a build, a page fill,
// a print, an export) reads inside a savepoint of its own: when the run ends, on every path,
// the record sets it handed out are closed and the savepoint is rolled back and released, so
// the file is free until the next run. Runs nest: a run started while another runs on the
// same reading joins it (a multi report's build holds its query reports' builds). At the
// start of each outermost run on a local engine, PRAGMA data_version of every database of the
// connection tells whether another connection committed since the previous run
// (dataChanged). A change found by any run stays noted until the next build's run
// (dataChangedSinceBuild), so the preview can rebuild and say so, even when a page fill or an
// export met the change first. On a server, where that test is missing, the savepoint is held from the first run until the last report lets go of the
// reading: every run sees the same state, and each run still rolls back to it.
//
// A savepoint nests into a transaction the user left open (BEGIN on the SQL page): the
// user's transaction and its changes stay as they were.
//
// Rows: select() runs the statement forward-only, within the connection's read budget while
// the run lives (ReadBudget: a value or a row too large to print fails the run with a
// message); the current row and the one before it are kept. Read them within the run: its
// end closes them.
//
// A report's statements, its savepoint and its reads alike, are the program's own: they run
// under a ConnectionLogPause, so the window's log keeps what the user ran.
//
// Everything runs on the user-interface thread of the connection.

#include <QString>
#include <memory>
#include <vector>

class Database;
class RecordSet;

namespace ReportStatement {
// Empty when sql may be printed; otherwise the text the error page shows. Compiles the
// statement without running it (on a server: the server checks it).
QString Refusal(Database& db, const QString& sql);
// "DB Error: " and the engine's message.
QString EngineError(const QString& message);
}  // namespace ReportStatement

class ReportReading : public std::enable_shared_from_this<ReportReading> {
public:
    // The reading of db that the reports alive on it share; made when none is.
    static std::shared_ptr<ReportReading> For(Database& db);
    ~ReportReading();
    ReportReading(const ReportReading&) = delete;
    ReportReading& operator=(const ReportReading&) = delete;

    Database& db() const { return mDb; }
    // A run is under way.
    bool running() const { return mDepth > 0; }
    // Starts a short run only to learn whether the data changed since the previous run
    // (false on a server and before the first run).
    bool dataChangedSinceLastRun();
    // Starts a short run, then answers whether any run since the last build's run found the
    // data changed: the pages no longer show one state of the data.
    bool dataChangedSinceBuild();

private:
    friend class ReportReadRun;
    explicit ReportReading(Database& db);
    void begin(bool build);
    void end();
    void closeRecordSets();

    Database& mDb;
    int mDepth = 0;
    bool mSavepointOpen = false;  // this run's (local) or the held one (server)
    QString mRunError;            // why the current run cannot read
    bool mChanged = false;        // the current run found the data changed
    bool mChangedSinceBuild = false;
    QString mVersions;            // data_version of each database at the previous run
    std::vector<std::weak_ptr<RecordSet>> mHandedOut;
    // A run reads what it prints within the connection's read budget (ReadBudget).
    std::shared_ptr<void> mReadBudget;
};

class ReportReadRun {
public:
    // Build: this run lays the report out (a build's run); the data it reads is the state the
    // pages show from now on.
    enum class Kind { Read, Build };
    explicit ReportReadRun(std::shared_ptr<ReportReading> reading, Kind kind = Kind::Read);
    // Shorthand for ReportReadRun(ReportReading::For(db), kind).
    explicit ReportReadRun(Database& db, Kind kind = Kind::Read);
    ~ReportReadRun();
    ReportReadRun(const ReportReadRun&) = delete;
    ReportReadRun& operator=(const ReportReadRun&) = delete;

    // The savepoint is open: the run can read. Otherwise error() says why.
    bool ok() const { return mReading->mRunError.isEmpty(); }
    QString error() const { return mReading->mRunError; }
    // Another connection committed since the previous run of this reading.
    bool dataChanged() const { return mReading->mChanged; }
    const std::shared_ptr<ReportReading>& reading() const { return mReading; }

    // The rows of sql, standing on the first row (after the last when there is none), read
    // forward-only; nullptr with the error page's text in error when sql is refused, fails or
    // the run cannot read. Closed when the outermost run ends.
    std::shared_ptr<RecordSet> select(const QString& sql, QString& error);

private:
    std::shared_ptr<ReportReading> mReading;
};
