// A VACUUM stopped while the engine copies the vacuumed pages back into the main file (most of
// its time on a large file, inside one instruction of the statement): the copy asks the
// connection's check between steps of a few hundred pages, and a stop there fails the VACUUM
// as interrupted and leaves the file exactly as it was, in a journal's mode or WAL, keyed or
// not, with auto_vacuum or a page size being changed. Without a journal (journal_mode OFF)
// nothing could put the file back, so the copy is not stopped. A VACUUM left to run gives the
// file it gave before: the pages VACUUM INTO writes.
//
// The stop comes from the check, on a clock that moves with every look, a number of asks after
// the copy began (the main file's journal or WAL got its first bytes): nothing is timed.

#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkClock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kInterrupted = 9;

struct VacuumCase {
    const char* name;
    const char* before;  // before the tables are made (auto_vacuum), and kept by the file
    bool wal;
    bool keyed;
    const char* asVacuumed;  // run just before the VACUUM (a new page size, no journal)
    bool stops = true;       // false: nothing could roll the copy back, so it runs to its end
};

std::unique_ptr<SQLiteConnection> open(const QString& path, bool keyed) {
    std::unique_ptr<SQLiteConnection> db;
    if (keyed) db = std::make_unique<SQLite3CipherDatabase>(path);
    else db = std::make_unique<SQLite3Database>(path);
    if (keyed) db->SetEncryptionKey(DatabaseKey{QStringLiteral("vacuum key"), false, {}});
    return db;
}

// The file's bytes, hashed.
std::string bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "missing";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

// Whether two database files hold the same bytes but for the header's counters: the change
// counter and its version-valid-for number, which a VACUUM sets and VACUUM INTO does not, and
// the schema cookie, which each VACUUM moves on.
bool sameImage(const QString& a, const QString& b) {
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    QByteArray x = fa.readAll();
    QByteArray y = fb.readAll();
    if (x.size() != y.size() || x.size() < 100) return false;
    for (const int at : {24, 40, 92}) {
        x.replace(at, 4, QByteArray(4, '\0'));
        y.replace(at, 4, QByteArray(4, '\0'));
    }
    return x == y;
}

qint64 sizeOf(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// The first column of each row of a query, joined.
QString rowsOf(SQLiteConnection& db, const QString& sql) {
    std::unique_ptr<RecordSet> rs = db.SQLSelect(sql);
    if (!rs) return QStringLiteral("failed: ") + db.ErrorMessage();
    QStringList rows;
    for (; !rs->AfterLastRow(); rs->MoveNext()) rows << rs->IdxField(1).StringValue();
    return rows.join(u'|');
}

// What a VACUUM must keep: the schema, every row with its rowid (hashed), and the header's
// settings it carries over.
QString contentOf(SQLiteConnection& db) {
    QStringList out{rowsOf(db, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name")),
                    rowsOf(db, QStringLiteral("PRAGMA user_version")), rowsOf(db, QStringLiteral("PRAGMA application_id")),
                    rowsOf(db, QStringLiteral("PRAGMA auto_vacuum"))};
    for (const char* table : {"t", "u"}) {
        std::unique_ptr<RecordSet> rs =
            db.SQLSelect(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
        if (!rs) return QStringLiteral("failed: ") + db.ErrorMessage();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 rows = 0;
        for (; !rs->AfterLastRow(); rs->MoveNext(), ++rows) {
            for (int c = 1; c <= rs->ColumnCount(); ++c) {
                const DatabaseField f = rs->IdxField(c);
                hash.addData(f.IsNull() ? QByteArray("N") : QByteArray::number(rs->ColumnType(c - 1)) + f.NativeValue());
                hash.addData(QByteArray(1, '\0'));
            }
        }
        out << QString::number(rows) + u' ' + QString::fromLatin1(hash.result().toHex());
    }
    return out.join(u'#');
}

class VacuumStop : public testing::TestWithParam<VacuumCase> {};

TEST_P(VacuumStop, DuringTheCopyBackLeavesTheFileAsItWas) {
    const VacuumCase& c = GetParam();
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("vacuumed.db"));
    {
        // Some 16 MB, a third of it free once rows go: the copy back takes many steps.
        std::unique_ptr<SQLiteConnection> db = open(path, c.keyed);
        ASSERT_TRUE(db->CreateDatabaseFile()) << db->ErrorMessage().toStdString();
        db->SQLExecute(QString::fromLatin1(c.before) + (c.wal ? "PRAGMA journal_mode = WAL;" : "") +
                       "PRAGMA user_version = 7; PRAGMA application_id = 1234;"
                       "CREATE TABLE t(a INTEGER, b TEXT, c BLOB); CREATE INDEX tb ON t(b);"
                       "CREATE TABLE u(x INTEGER PRIMARY KEY, y);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
                       " INSERT INTO t SELECT i, hex(randomblob(40)), randomblob(100) FROM n;"
                       "INSERT INTO u SELECT a, b FROM t WHERE a % 3 = 0;"
                       "DELETE FROM t WHERE a % 3 = 1; PRAGMA wal_checkpoint(TRUNCATE);");
        ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    }
    const std::string before = bytesOf(path);
    const QString vacuumed = dir.file(QStringLiteral("into.db"));
    ASSERT_GT(QFileInfo(path).size(), 12 * 1024 * 1024);
    QString content;
    qint64 pageSize = 0;
    {
        std::unique_ptr<SQLiteConnection> db = open(path, c.keyed);
        ASSERT_TRUE(db->Connect());
        content = contentOf(*db);
        pageSize = rowsOf(*db, QStringLiteral("PRAGMA page_size")).toLongLong();
        ASSERT_FALSE(content.contains(QStringLiteral("failed"))) << content.toStdString();
        // The image one VACUUM makes, written whole: the copy in steps writes it page by page.
        if (!c.keyed && !c.wal) {
            db->SQLExecute(QString::fromLatin1(c.asVacuumed) + QStringLiteral("VACUUM INTO '%1';").arg(vacuumed));
            ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
        }
    }
    const QString journal = path + QStringLiteral("-journal");
    const QString wal = path + QStringLiteral("-wal");

    for (const int stopAt : {1, 4}) {
        SCOPED_TRACE(stopAt);
        WorkClock work;
        ScopedClock use(work);
        std::unique_ptr<SQLiteConnection> db = open(path, c.keyed);
        ASSERT_TRUE(db->Connect());
        const qint64 walBefore = sizeOf(wal);
        // Without a journal the copy's first sign is the main file written in place.
        const QDateTime writtenBefore = QFileInfo(path).lastModified();
        int asked = 0;
        bool copying = false;
        db->SetProgressHandler(1 << 30, [&] {  // far more steps than the statement takes
            copying = copying || sizeOf(journal) > 0 || sizeOf(wal) > walBefore ||
                      (!c.stops && QFileInfo(path).lastModified() != writtenBefore);
            return copying && ++asked >= stopAt;
        });
        db->SQLExecute(QString::fromLatin1(c.asVacuumed) + QStringLiteral("VACUUM;"));
        EXPECT_TRUE(copying) << "the check was asked while the pages were copied back";
        if (!c.stops) {
            EXPECT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
            EXPECT_EQ(rowsOf(*db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            EXPECT_EQ(contentOf(*db), content);
            break;
        }
        EXPECT_EQ(db->ErrorCode(), kInterrupted) << db->ErrorMessage().toStdString();
        db->SetProgressHandler(0, nullptr);
        EXPECT_EQ(rowsOf(*db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(contentOf(*db), content);
        EXPECT_EQ(rowsOf(*db, QStringLiteral("PRAGMA page_size")).toLongLong(), pageSize);
        db->Close();
        EXPECT_EQ(bytesOf(path), before) << "the file's bytes are as they were";
    }

    // Left to run, the VACUUM does its work, the check asked all along the copy.
    WorkClock work;
    ScopedClock use(work);
    std::unique_ptr<SQLiteConnection> db = open(path, c.keyed);
    ASSERT_TRUE(db->Connect());
    int asked = 0;
    db->SetProgressHandler(1 << 30, [&] {
        asked += sizeOf(journal) > 0 || sizeOf(wal) > 0;
        return false;
    });
    db->SQLExecute(QString::fromLatin1(c.asVacuumed) + QStringLiteral("VACUUM;"));
    ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    EXPECT_TRUE(!c.stops || asked > 8) << asked;
    db->SetProgressHandler(0, nullptr);
    EXPECT_EQ(rowsOf(*db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(contentOf(*db), content);
    EXPECT_EQ(rowsOf(*db, QStringLiteral("PRAGMA freelist_count")), QStringLiteral("0"));
    db->Close();
    EXPECT_LT(QFileInfo(path).size(), 14 * 1024 * 1024) << "the free pages are gone";
    EXPECT_TRUE(c.keyed || c.wal || sameImage(path, vacuumed)) << "the pages VACUUM INTO writes";
}

INSTANTIATE_TEST_SUITE_P(
    Vacuum, VacuumStop,
    testing::Values(VacuumCase{"RollbackJournal", "", false, false, ""}, VacuumCase{"Wal", "", true, false, ""},
                    VacuumCase{"Keyed", "", false, true, ""}, VacuumCase{"KeyedWal", "", true, true, ""},
                    VacuumCase{"AutoVacuum", "PRAGMA auto_vacuum = FULL;", false, false, ""},
                    VacuumCase{"NewPageSize", "", false, false, "PRAGMA page_size = 8192;"},
                    VacuumCase{"NoJournal", "", false, false, "PRAGMA journal_mode = OFF;", false}),
    [](const testing::TestParamInfo<VacuumCase>& info) { return std::string(info.param.name); });

}  // namespace
