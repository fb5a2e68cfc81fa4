#pragma once
// The re-keyed copy an encryption change builds beside its database, and the check that
// lets it take the database's place (steps 2 to 4 in Encryption.h).
//
// An exporting connection opens the database as the window opened it (its key and cipher
// compatibility), notes the engine's count of other connections' commits (PRAGMA
// data_version), reads the header values and every table's row count, attaches the new
// file with the new key bound and runs sqlcipher_export into it. A few more connections then
// open the new file with the new key and prove it, side by side on threads of their own,
// since one pass over the whole file takes about as long as the export: PRAGMA quick_check
// of each table reads every page of it and of its indexes (each one decrypted and its
// checksum verified, so a damaged page or a wrong key fails there), and every table is
// found to hold the rows it held and the header values to match. Table by table, the
// check leaves out only the whole-file accounting (no page in two b-trees or in none): a
// fault the engine's own writing would have to make, where a damaged disk write or a wrong
// key shows in the pages each table reads. Not integrity_check: it
// also looks every row up in every index, 12-17 s on a 64 MB file of a million rows, for a
// copy the engine has just built from those very rows. The copy's journal stays in memory
// and nothing waits for the disk while it is written; it is written through to the disk on
// a thread of its own while it is checked (DiskSync), before the caller lets it take the
// database's place.
//
// The rest runs on the event-loop thread under the engine's progress handler, which lets
// the window's events through every EscapePoll::kIntervalMs and stops at Escape or when the
// window goes (the check's connections ask a flag the same stop sets); the progress window
// shows the stage. Every statement there steps row by row or page by page, so the handler
// is called throughout (the row counts too: see takeSnapshot); what no handler divides is
// the key's derivation, once for the attached copy and once for the reopened file, about
// 0.1 s each. Since events run meanwhile, the
// exporter stays open until the caller asks whether anybody committed to the database
// after it was read (changedSinceRead): such a commit is not in the copy and the swap
// would lose it.

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "maintenance/MaintenanceSupport.h"

class SQLiteConnection;
class WProgress;
struct DatabaseKey;

namespace Encryption {

// A connection of the SQLCipher class or of the plain one.
std::unique_ptr<SQLiteConnection> NewConnection(bool sqlcipher);
// The first value of a query, as text; false with the engine's message.
bool FirstValue(SQLiteConnection& db, const QString& sql, QString& value, QString& why);

class RekeyedCopy {
public:
    enum Outcome { Made, Stopped, Failed };

    // The header values sqlcipher_export leaves out, and the row count of every table: what
    // the new file must hold before it replaces the database.
    struct Snapshot {
        qint64 userVersion = 0;
        qint64 applicationId = 0;
        qint64 autoVacuum = 0;
        QString journalMode;
        QList<QPair<QString, qint64>> rowCounts;
    };

    // What db's main database holds (the header values and each table's rows, counted row
    // by row, so that db's progress handler is called throughout); false with why.
    static bool takeSnapshot(SQLiteConnection& db, Snapshot& s, QString& why);

    // source: the window's connection, read here only (its file, key and cipher settings).
    RekeyedCopy(const SQLiteConnection& source, bool exporterIsSQLCipher, WProgress& progress,
                const MaintenanceSupport::WindowWatch& watch);
    ~RekeyedCopy();
    RekeyedCopy(const RekeyedCopy&) = delete;
    RekeyedCopy& operator=(const RekeyedCopy&) = delete;

    // Exports the database into copy (an empty file) keyed with newKey and checks it through
    // a connection of the class copyIsSQLCipher; for Failed, why says what failed. The copy
    // is left for the caller to rename or remove.
    Outcome make(const QString& copy, bool copyIsSQLCipher, const DatabaseKey& newKey, QString& why);
    // The journal mode the database had when it was read.
    const QString& journalMode() const { return mSnapshot.journalMode; }
    // Whether another connection committed to the database since it was read (true when
    // that cannot be told); closes the exporting connection.
    bool changedSinceRead();

private:
    bool read(QString& why);
    bool exportInto(const QString& copy, const DatabaseKey& newKey, QString& why);
    bool check(const QString& copy, bool copyIsSQLCipher, const DatabaseKey& newKey, QString& why);
    // Runs read on a connection of its own to the copy, made and closed here (on the thread
    // that calls it); the engine stops between its steps once mStopAside is set. The first
    // read to fail sets it and leaves why in mAsideFailure.
    void readAside(const QString& copy, bool copyIsSQLCipher, const DatabaseKey& newKey,
                   const std::function<bool(SQLiteConnection&, QString&)>& read);
    // Runs db's statements under the progress handler that lets events through.
    void watch(SQLiteConnection& db);
    // Asked by the engine: throttled, as EscapePoll is.
    bool stopping();
    // Asked between the stages: runs the pending events now.
    bool stoppedNow();

    std::unique_ptr<SQLiteConnection> mExporter;
    Snapshot mSnapshot;
    qint64 mDataVersion = -1;
    QPointer<WProgress> mProgress;
    MaintenanceSupport::EscapePoll mEscape;
    const MaintenanceSupport::WindowWatch& mWatch;
    bool mStopped = false;
    std::atomic<bool> mStopAside{false};  // the reads of the check on their own threads stop
    QString mAsideFailure;                // the first of them to fail, set by it alone
};

}  // namespace Encryption
