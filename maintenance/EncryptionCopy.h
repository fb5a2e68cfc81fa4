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
// The reading and the export run on a thread of their own too, the exporter used by that
// thread alone meanwhile, while the event-loop thread runs the window's events every
// kAsidePollMilliseconds and looks at Escape; Escape or the window going sets a flag that
// the engine's progress handler on every connection asks, so the statements stop between
// their steps (the row counts step row by row too: see takeSnapshot). What no handler
// divides is a key's derivation (0.1 s or more, more on a loaded machine): the first read
// of a keyed database, the copy's first write, each check connection's first read; none of
// them holds the window. Since events run meanwhile, the exporter stays open until the
// caller asks whether anybody committed to the database after it was read
// (changedSinceRead): such a commit is not in the copy and the swap would lose it.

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
    // Runs work on a thread of its own (the exporter is used by it alone meanwhile) while
    // this one runs the window's events and looks at Escape, which sets mStopAside; the
    // exporter's engine stops between its steps once that is set. work's answer.
    bool offThread(const std::function<bool()>& work);
    // Runs the pending events and looks at Escape until work is done.
    template <typename T>
    void turnWhileRunning(std::future<T>& work);
    // Runs the pending events now; true once Escape was pressed or the window went.
    bool stoppedNow();

    std::unique_ptr<SQLiteConnection> mExporter;
    Snapshot mSnapshot;
    qint64 mDataVersion = -1;
    QPointer<WProgress> mProgress;
    MaintenanceSupport::EscapePoll mEscape;
    const MaintenanceSupport::WindowWatch& mWatch;
    bool mStopped = false;
    std::atomic<bool> mStopAside{false};  // the work on other threads stops
    QString mAsideFailure;                // the first of them to fail, set by it alone
};

}  // namespace Encryption
