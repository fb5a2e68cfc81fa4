#include "maintenance/EncryptionCopy.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <future>

#include "app/dialogs/WProgress.h"
#include "maintenance/Encryption.h"
#include "platform/db/LockWaits.h"
#include "platform/db/SQLite3Database.h"

namespace Encryption {

namespace {

const QString kSchema = QStringLiteral("encrypted");

// Steps of the engine between two calls of the progress handler; during a check, pages.
constexpr int kProgressSteps = 1000;
// How often the wait for work on other threads runs the window's events and looks at Escape.
constexpr int kAsidePollMilliseconds = 15;

bool firstInteger(SQLiteConnection& db, const QString& sql, qint64& value, QString& why) {
    QString text;
    if (!FirstValue(db, sql, text, why)) return false;
    value = text.toLongLong();
    return true;
}

// Counted row by row: without a WHERE the engine counts a table in one step that walks
// every page of it (seconds on a large file) and calls no progress handler.
bool countRows(SQLiteConnection& db, const QString& table, qint64& n, QString& why) {
    return firstInteger(db, QStringLiteral("SELECT count(*) FROM main.%1 WHERE 1;").arg(SqlQuote::identifier(table)), n,
                        why);
}

}  // namespace

bool RekeyedCopy::takeSnapshot(SQLiteConnection& db, Snapshot& s, QString& why) {
    if (!firstInteger(db, QStringLiteral("PRAGMA main.user_version;"), s.userVersion, why) ||
        !firstInteger(db, QStringLiteral("PRAGMA main.application_id;"), s.applicationId, why) ||
        !firstInteger(db, QStringLiteral("PRAGMA main.auto_vacuum;"), s.autoVacuum, why) ||
        !FirstValue(db, QStringLiteral("PRAGMA main.journal_mode;"), s.journalMode, why))
        return false;
    // Tables with pages of their own: the engine's (sqlite_sequence, sqlite_stat1) too, not
    // virtual tables, whose rows live in their shadow tables.
    const auto rs = db.SQLSelect(
        QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table' AND rootpage>0 ORDER BY name;"));
    if (!rs) {
        why = db.ErrorMessage();
        return false;
    }
    QStringList names;
    for (; !rs->AfterLastRow(); rs->MoveNext()) names << rs->IdxField(1).StringValue();
    for (const QString& name : std::as_const(names)) {
        qint64 n = 0;
        if (!countRows(db, name, n, why)) return false;
        s.rowCounts.append({name, n});
    }
    return true;
}

std::unique_ptr<SQLiteConnection> NewConnection(bool sqlcipher) {
    if (sqlcipher) return std::make_unique<SQLite3CipherDatabase>();
    return std::make_unique<SQLite3Database>();
}

bool FirstValue(SQLiteConnection& db, const QString& sql, QString& value, QString& why) {
    const auto rs = db.SQLSelect(sql);
    if (!rs || rs->AfterLastRow() || rs->ColumnCount() < 1) {
        why = db.Error() ? db.ErrorMessage() : QStringLiteral("%1 gave no value.").arg(sql);
        return false;
    }
    value = rs->IdxField(1).StringValue();
    return true;
}

RekeyedCopy::RekeyedCopy(const SQLiteConnection& source, bool exporterIsSQLCipher, WProgress& progress,
                         const MaintenanceSupport::WindowWatch& watch)
    : mExporter(NewConnection(exporterIsSQLCipher)), mProgress(&progress), mEscape(progress), mWatch(watch) {
    mExporter->SetDatabaseFile(source.DatabaseFile());
    mExporter->SetEncryptionKey(source.EncryptionKey());
    // The cipher compatibility is a setting of SQLCipher connections: it moves only when both
    // the exporter and the source are of that class (a plain exporter has none to take).
    auto* cipherExporter = dynamic_cast<SQLite3CipherDatabase*>(mExporter.get());
    const auto* cipherSource = dynamic_cast<const SQLite3CipherDatabase*>(&source);
    if (cipherExporter && cipherSource) cipherExporter->SetCipherCompatibility(cipherSource->CipherCompatibility());
}

RekeyedCopy::~RekeyedCopy() = default;

RekeyedCopy::Outcome RekeyedCopy::make(const QString& copy, bool copyIsSQLCipher, const DatabaseKey& newKey,
                                       QString& why) {
    why.clear();
    const auto outcome = [this](bool done) { return stoppedNow() ? Stopped : done ? Made : Failed; };
    if (mProgress) mProgress->SetMessage(QStringLiteral("Reading the database..."));
    if (!read(why) || stoppedNow()) return outcome(false);
    if (mProgress) mProgress->SetMessage(QStringLiteral("Exporting the database..."));
    if (!exportInto(copy, newKey, why) || stoppedNow()) return outcome(false);
    // The copy goes to the disk while it is checked; the exporter has detached it.
    MaintenanceSupport::DiskSync sync(copy);
    if (mProgress) mProgress->SetMessage(QStringLiteral("Checking the new database file..."));
    const bool checked = check(copy, copyIsSQLCipher, newKey, why);  // closes its connection
    QString notWritten;
    const bool written = sync.finish(notWritten);
    if (!checked || stoppedNow()) return outcome(false);
    if (!written) why = QStringLiteral("An error occurred while writing the new database file: ") + notWritten;
    return outcome(written);
}

bool RekeyedCopy::changedSinceRead() {
    qint64 now = -1;
    QString ignored;
    const bool read = mExporter->IsConnected() &&
                      firstInteger(*mExporter, QStringLiteral("PRAGMA main.data_version;"), now, ignored);
    mExporter->Close();
    return !read || now != mDataVersion;
}

// Step 2: the database as the window opened it, and what it holds. On a thread of its own:
// the first read of a keyed database derives its key.
bool RekeyedCopy::read(QString& why) {
    // Another program's lock is waited for there too, as long as any connection waits, and
    // Escape ends the wait.
    mExporter->SetBusyHandler([this, start = qint64(0)](int count) mutable {
        return !mStopAside && LockWaits::TryAgain(count, start, LockWaits::kMilliseconds);
    });
    return offThread([this, &why] {
        if (const auto& seam = Seams::instance().keyStep) seam("read");
        if (!mExporter->Connect()) {
            why = QStringLiteral("An error occurred while reading the database: ") + mExporter->ErrorMessage();
            return false;
        }
        mExporter->SetProgressHandler(kProgressSteps, [this] { return mStopAside.load(); });
        if (firstInteger(*mExporter, QStringLiteral("PRAGMA main.data_version;"), mDataVersion, why) &&
            takeSnapshot(*mExporter, mSnapshot, why))
            return true;
        why = QStringLiteral("An error occurred while reading the database: ") + why;
        return false;
    });
}

// Steps 2 and 3: the new file attached with the new key, and the export into it.
bool RekeyedCopy::exportInto(const QString& copy, const DatabaseKey& newKey, QString& why) {
    SQLiteConnection& exporter = *mExporter;
    if (!exporter.AttachDatabase(copy, kSchema, newKey)) {
        why = QStringLiteral("An error occurred while attaching the new database file: ") + exporter.ErrorMessage();
        return false;
    }
    // The copy's journal stays in memory and its commits do not wait for the disk, as the
    // Dump's: a copy that fails goes whole, and the checked copy is written through once,
    // off this thread, before it replaces the database (make). Waits for the disk inside
    // the export are single calls that no progress handler divides.
    exporter.SQLExecute(QStringLiteral("PRAGMA %1.journal_mode = MEMORY; PRAGMA %1.synchronous = OFF;").arg(kSchema));
    // auto_vacuum can only be chosen before the first table.
    if (!exporter.Error() && mSnapshot.autoVacuum != 0)
        exporter.SQLExecute(QStringLiteral("PRAGMA %1.auto_vacuum = %2;").arg(kSchema).arg(mSnapshot.autoVacuum));
    if (const auto& seam = Seams::instance().beforeExport) seam(exporter);
    // The copy's first write derives its key: the export runs on a thread of its own.
    const bool exported = !exporter.Error() && offThread([this, &exporter] {
        if (const auto& seam = Seams::instance().keyStep) seam("export");
        exporter.SQLSelect(QStringLiteral("SELECT sqlcipher_export('%1');").arg(kSchema));
        if (!exporter.Error())
            exporter.SQLExecute(QStringLiteral("PRAGMA %1.user_version = %2; PRAGMA %1.application_id = %3;")
                                    .arg(kSchema)
                                    .arg(mSnapshot.userVersion)
                                    .arg(mSnapshot.applicationId));
        if (!exporter.Error()) exporter.DetachDatabase(kSchema);
        return !exporter.Error();
    });
    if (exported) return true;
    why = QStringLiteral("An error occurred while exporting the database: ") + exporter.ErrorMessage();
    return false;
}

// Step 4: the new file opens with the new key and holds what the database held. Each table
// is checked on its own (PRAGMA quick_check of it: its b-tree and its indexes' read and
// proved, every row walked) and its rows counted; the checks and counts are shared out,
// largest tables first, among a few threads, each with a connection of its own (they touch
// nothing else), while this thread runs the window's events and looks at Escape. One
// quick_check of the whole file would keep one core busy about as long as the export.
bool RekeyedCopy::check(const QString& copy, bool copyIsSQLCipher, const DatabaseKey& newKey, QString& why) {
    if (const auto& seam = Seams::instance().beforeCheck) seam(copy);
    mStopAside = false;
    mAsideFailure.clear();
    struct Item {
        enum Kind { Header, Structure, Rows } kind;
        QString table;
        qint64 rows = 0;
    };
    std::vector<Item> items{{Item::Header, QString()}, {Item::Structure, QStringLiteral("sqlite_master")}};
    auto tables = mSnapshot.rowCounts;
    std::stable_sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [name, rows] : std::as_const(tables)) items.push_back({Item::Structure, name, rows});
    for (const auto& [name, rows] : std::as_const(tables)) items.push_back({Item::Rows, name, rows});
    std::atomic<size_t> next{0};
    const auto checkItem = [this](SQLiteConnection& db, const Item& item, QString& failure) {
        switch (item.kind) {
        case Item::Header: {
            qint64 userVersion = 0, applicationId = 0;
            if (!firstInteger(db, QStringLiteral("PRAGMA main.user_version;"), userVersion, failure) ||
                !firstInteger(db, QStringLiteral("PRAGMA main.application_id;"), applicationId, failure))
                return false;
            if (userVersion == mSnapshot.userVersion && applicationId == mSnapshot.applicationId) return true;
            failure = QStringLiteral("its user version or application id differs.");
            return false;
        }
        case Item::Structure: {
            QString verdict;
            if (!FirstValue(db, QStringLiteral("PRAGMA main.quick_check(%1);").arg(SqlQuote::literal(item.table)),
                            verdict, failure))
                return false;
            if (verdict == QLatin1String("ok")) return true;
            failure = QStringLiteral("the integrity check says: ") + verdict;
            return false;
        }
        case Item::Rows: {
            qint64 n = -1;
            if (!countRows(db, item.table, n, failure)) return false;
            if (n == item.rows) return true;
            failure = QStringLiteral("the table %1 does not hold its %2 rows.").arg(item.table).arg(item.rows);
            return false;
        }
        }
        return false;
    };
    const int threads = std::clamp(QThread::idealThreadCount(), 2, 4);
    std::vector<std::future<void>> reads;
    for (int t = 0; t < threads; ++t)
        reads.push_back(std::async(std::launch::async, [&] {
            readAside(copy, copyIsSQLCipher, newKey, [&](SQLiteConnection& db, QString& failure) {
                for (size_t k; !mStopAside && (k = next++) < items.size();)
                    if (!checkItem(db, items[k], failure)) return false;
                return true;
            });
        }));
    for (auto& read : reads) turnWhileRunning(read);
    for (auto& read : reads) read.get();
    if (!mStopAside) return true;
    why = QStringLiteral("An error occurred while checking the new database file: ") +
          (mAsideFailure.isEmpty() ? QStringLiteral("it was stopped.") : mAsideFailure);
    return false;
}

void RekeyedCopy::readAside(const QString& copy, bool copyIsSQLCipher, const DatabaseKey& newKey,
                            const std::function<bool(SQLiteConnection&, QString&)>& read) {
    auto db = NewConnection(copyIsSQLCipher);
    db->SetDatabaseFile(copy);
    db->SetEncryptionKey(newKey);
    QString why;
    if (db->Connect()) {
        db->SetProgressHandler(kProgressSteps, [this] { return mStopAside.load(); });
        if (!read(*db, why) && why.isEmpty())
            why = db->Error() ? db->ErrorMessage() : QStringLiteral("the copy could not be read.");
    } else {
        why = db->ErrorMessage();
    }
    db->Close();
    // The first failure stops the other reads; theirs, that stop, is not the cause.
    if (!why.isEmpty() && !mStopAside.exchange(true)) mAsideFailure = why;
}

bool RekeyedCopy::offThread(const std::function<bool()>& work) {
    mStopAside = false;
    auto done = std::async(std::launch::async, work);
    turnWhileRunning(done);
    return done.get();
}

template <typename T>
void RekeyedCopy::turnWhileRunning(std::future<T>& work) {
    while (work.wait_for(std::chrono::milliseconds(kAsidePollMilliseconds)) != std::future_status::ready)
        if (stoppedNow()) mStopAside = true;  // runs the pending events
}

bool RekeyedCopy::stoppedNow() {
    mStopped = mStopped || !mWatch.alive() || mEscape.pressedNow();
    return mStopped;
}

}  // namespace Encryption
