// File > Dump...: the copy holds the source's schema and rows (sqldiff and the integrity
// checks for plain files, the layer for keyed ones, full-text tables among them), no byte
// of a deleted row, and the source's file mode; Escape, a failed attach, a full disk or the
// file-size limit midway and a refused target (one another program holds, one attached)
// leave no new file, the old target byte for byte and the source as it was; what a killed
// Dump left goes once its folder is used again or the program starts.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/util/TemporaryFiles.h"
#include "maintenance/DatabaseCopy.h"
#include "tests/support/MaintenanceTestSupport.h"
#include "tests/support/TestUiService.h"

namespace {

// A source written by the sqlite3 tool: an AUTOINCREMENT table whose counter stands above
// its highest row, a name with quotes and blanks, text over several lines, a BLOB, an
// index, a view with a trigger on it, and a trigger on a table.
const QByteArray kSourceScript = R"sql(
CREATE TABLE "my ""odd"" table"(id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT, b BLOB);
INSERT INTO "my ""odd"" table"(v, b) VALUES ('one', X'00FF10'), ('two;
and more', NULL), ('three', X'');
DELETE FROM "my ""odd"" table" WHERE id = 3;
CREATE TABLE plain(a, b);
INSERT INTO plain VALUES (1, 'x'), (2.5, NULL), (-7, 'it''s');
CREATE INDEX plain_a ON plain(a);
CREATE VIEW v AS SELECT a FROM plain;
CREATE TRIGGER on_view INSTEAD OF INSERT ON v BEGIN INSERT INTO plain(a) VALUES (new.a); END;
CREATE TRIGGER on_plain AFTER INSERT ON plain BEGIN SELECT 1; END;
)sql";

// The same objects made through the layer, for keyed files.
void fill(SQLiteConnection& db) {
    db.SQLExecute(QString::fromUtf8(kSourceScript));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
}

// Rows enough for the copy to take many steps of the engine and a few megabytes.
const QByteArray kManyRows = R"sql(
CREATE TABLE many(id INTEGER PRIMARY KEY, t TEXT, n REAL);
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 20000)
INSERT INTO many SELECT i, printf('row %d of many, with some text to fill the page', i), i / 7.0 FROM k;
CREATE INDEX many_t ON many(t);
)sql";

// A full-text table filled in several transactions, beside Arabic and Chinese text and a NUL.
const QByteArray kFullText = R"sql(
CREATE VIRTUAL TABLE docs USING fts5(title, body);
INSERT INTO docs VALUES ('first', 'hello world'), ('second', 'l1' || char(13, 10) || 'hello again');
INSERT INTO docs VALUES ('third', char(1605, 1585, 1581, 1576, 1575) || ' hello ' || char(20320, 22909));
DELETE FROM docs WHERE title = 'second';
INSERT INTO docs VALUES ('fourth', 'more words' || char(0) || 'after a nul');
CREATE TABLE notes(id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);
INSERT INTO notes(v) VALUES ('a'), ('b');
DELETE FROM notes WHERE v = 'b';
ANALYZE;
)sql";

// The mode bits of a file.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

// While it lives, a file of the process may not grow past limit bytes: a write beyond it
// fails as on a full disk (the signal the kernel would send is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &mBefore);
        mHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = mBefore;
        lower.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &mBefore);
        std::signal(SIGXFSZ, mHandler);
    }

private:
    rlimit mBefore{};
    void (*mHandler)(int) = nullptr;
};

class Copy : public ::testing::Test {
protected:
    ~Copy() override { DatabaseCopy::Seams::instance() = DatabaseCopy::Seams{}; }
    // Dumps the window's database into target through its menu command.
    void dump(WDatabase* w, const QString& target) {
        mFixture.ui.fileAnswers.push_back(target);
        EXPECT_TRUE(w->FileDump_Action());
    }
    std::vector<TestUiService::Question> errors() const { return mFixture.ui.askedOf(QStringLiteral("message")); }

    MaintenanceFixture mFixture;
};

}  // namespace

TEST_F(Copy, APlainFileIsCopiedWholeAndSqldiffFindsNoDifference) {
    const QString source = mFixture.path("source.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript));
    const QByteArray before = MaintenanceFixture::bytes(source);
    WDatabase* w = mFixture.showPlain(source);
    const QString target = mFixture.path("dump.sqlite");
    dump(w, target);

    EXPECT_TRUE(errors().empty()) << errors().front().text.toStdString() << errors().front().detail.toStdString();
    EXPECT_EQ(MaintenanceFixture::sqldiff(source, target), "");
    EXPECT_EQ(MaintenanceFixture::contents(target), MaintenanceFixture::contents(source));
    EXPECT_NE(MaintenanceFixture::contents(target).indexOf("on_view"), -1);  // the trigger on the view is there
    EXPECT_EQ(mFixture.files(), QStringList({"dump.sqlite", "source.db"}));
    w->close();
    EXPECT_EQ(MaintenanceFixture::bytes(source), before);
    // The save dialog was asked as the command asks it.
    const auto saves = mFixture.ui.askedOf(QStringLiteral("save"));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, "Dump database as");
}

// Rows of a secret, nearly all deleted again: each value and its index entry leave their
// bytes in free pages and in the free space of the pages that remain (the tool as Debian
// builds it overwrites what it deletes unless told not to).
const QByteArray kDeletedRows = R"sql(
PRAGMA secure_delete = OFF;
CREATE TABLE secrets(id INTEGER PRIMARY KEY, v TEXT, b BLOB);
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000)
INSERT INTO secrets SELECT i, printf('GONE-%05d-quartz-zebra-payload', i), CAST('GONE-blob-' || i AS BLOB) FROM k;
CREATE INDEX secrets_v ON secrets(v);
DELETE FROM secrets WHERE id > 1;
UPDATE secrets SET v = 'KEPT-row', b = NULL;
)sql";

// How often a needle occurs in a file's bytes, as strings would find it.
qsizetype occurrencesIn(const QString& file, const QByteArray& needle) {
    return MaintenanceFixture::bytes(file).count(needle);
}

// The copy is made of the live rows: no byte of a deleted row travels with it, from free
// pages, from the free space of a page that stays, from a WAL file beside the source or
// from a row the window itself inserted and deleted just before; the copy has a rollback
// journal and no side files, sqldiff finds nothing and the engine's integrity check passes.
TEST_F(Copy, ADumpHoldsNoByteOfDeletedRows) {
    const QByteArray check = "PRAGMA freelist_count; PRAGMA journal_mode; PRAGMA integrity_check;";
    const struct {
        const char* name;
        QByteArray script;
        const char* inWindow;  // run on the window's connection just before the Dump
    } cases[] = {
        {"free pages", kDeletedRows, ""},
        {"WAL mode", "PRAGMA journal_mode = WAL;" + kDeletedRows, ""},
        {"inserted and deleted in the window", kManyRows,
         "INSERT INTO many VALUES (-1, 'GONE-quartz-zebra-payload', 0); DELETE FROM many WHERE id = -1;"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = mFixture.path(QStringLiteral("deleted%1.db").arg(n));
        const QString target = mFixture.path(QStringLiteral("deleted%1-copy.db").arg(n++));
        ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript + c.script));
        WDatabase* w = mFixture.showPlain(source);
        w->db->SQLExecute(QString::fromUtf8(c.inWindow));
        ASSERT_FALSE(w->db->Error()) << w->db->ErrorMessage().toStdString();
        QByteArray left = MaintenanceFixture::bytes(source);
        if (QFileInfo::exists(source + "-wal")) left += MaintenanceFixture::bytes(source + "-wal");
        ASSERT_NE(left.indexOf("quartz"), -1) << "the source still holds the deleted rows";
        dump(w, target);
        EXPECT_TRUE(errors().empty()) << (errors().empty() ? "" : errors().front().detail.toStdString());
        for (const QByteArray& needle : {QByteArray("GONE-"), QByteArray("quartz"), QByteArray("zebra-payload")})
            EXPECT_EQ(occurrencesIn(target, needle), 0) << needle.toStdString();
        if (c.script.contains("secrets")) {
            EXPECT_GT(occurrencesIn(target, "KEPT-row"), 0);
        }
        EXPECT_EQ(MaintenanceFixture::run("sqlite3", {target}, check).value_or("<failed>"), "0\ndelete\nok\n");
        EXPECT_EQ(MaintenanceFixture::sqldiff(source, target), "");
        EXPECT_FALSE(QFileInfo::exists(target + "-wal") || QFileInfo::exists(target + "-shm"));
        w->close();
    }
}

// The copy shows the database at one moment: a commit another program makes to a file in
// WAL mode while the rows are copied is in none of it.
TEST_F(Copy, ACommitOfAnotherProgramDuringTheCopyIsInNoneOfIt) {
    const QString source = mFixture.path("source.db");
    const QString target = mFixture.path("dump.sqlite");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, "PRAGMA journal_mode = WAL;" + kManyRows));
    int calls = 0;
    bool committed = false;
    DatabaseCopy::Seams::instance().whileCopying = [&](const QString&) {
        ++calls;
        committed = MaintenanceFixture::sqlite3(source, "INSERT INTO many VALUES (-5, 'during the copy', 0);");
    };
    WDatabase* w = mFixture.showPlain(source);
    dump(w, target);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(committed);
    const QByteArray count = "SELECT count(*), min(id) FROM many;";
    EXPECT_EQ(MaintenanceFixture::run("sqlite3", {target}, count).value_or("<failed>"), "20000|1\n");
    EXPECT_EQ(MaintenanceFixture::run("sqlite3", {source}, count).value_or("<failed>"), "20001|-5\n");
    w->close();
}

TEST_F(Copy, TheEncodingIsKept) {
    for (const char* encoding : {"UTF-16le", "UTF-16be", "UTF-8"}) {
        const QString source = mFixture.path(QStringLiteral("enc-%1.db").arg(encoding));
        const QByteArray script = QByteArray("PRAGMA encoding='") + encoding +
                                  "'; CREATE TABLE x(a); INSERT INTO x VALUES ('\xC3\xA9t\xC3\xA9');";
        ASSERT_TRUE(MaintenanceFixture::sqlite3(source, script));
        WDatabase* w = mFixture.showPlain(source);
        const QString target = mFixture.path(QStringLiteral("copy-%1.db").arg(encoding));
        dump(w, target);
        const auto out = MaintenanceFixture::run("sqlite3", {target, "PRAGMA encoding;"});
        ASSERT_TRUE(out.has_value()) << encoding;
        EXPECT_EQ(out->trimmed(), QByteArray(encoding));
        EXPECT_EQ(MaintenanceFixture::sqldiff(source, target), "");
        w->close();
    }
    EXPECT_TRUE(errors().empty());
}

// sqldiff compares rows only: the header values are read back one by one.
TEST_F(Copy, TheHeaderValuesCarryOver) {
    const QByteArray header = "PRAGMA page_size;PRAGMA auto_vacuum;PRAGMA user_version;PRAGMA application_id;";
    const struct {
        const char* name;
        QByteArray pragmas;
        QByteArray expected;  // page size, auto vacuum, user version, application id
    } cases[] = {
        {"set", "PRAGMA page_size = 8192; PRAGMA auto_vacuum = 2; PRAGMA user_version = 7;"
                " PRAGMA application_id = 1234;", "8192\n2\n7\n1234\n"},
        {"full vacuum, negative id", "PRAGMA page_size = 1024; PRAGMA auto_vacuum = 1; PRAGMA application_id = -5;",
         "1024\n1\n0\n-5\n"},
        {"defaults", "", "4096\n0\n0\n0\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = mFixture.path(QStringLiteral("header%1.db").arg(n));
        const QString target = mFixture.path(QStringLiteral("header%1-copy.db").arg(n++));
        ASSERT_TRUE(MaintenanceFixture::sqlite3(source, c.pragmas + kSourceScript));
        ASSERT_EQ(MaintenanceFixture::run("sqlite3", {source}, header).value_or("<failed>"), c.expected);
        WDatabase* w = mFixture.showPlain(source);
        dump(w, target);
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(MaintenanceFixture::run("sqlite3", {target}, header).value_or("<failed>"), c.expected);
        EXPECT_EQ(MaintenanceFixture::sqldiff(source, target), "");
        w->close();
    }
}

TEST_F(Copy, KeyedDatabasesAreCopiedWithTheirKey) {
    const struct {
        const char* name;
        bool sqlcipher;
        int compatibility;
        DatabaseKey key;
    } cases[] = {
        {"sqlcipher text key", true, 0, {"s3cret", false, ""}},
        {"sqlcipher 3", true, 3, {"s3cret", false, ""}},
        {"sqlcipher raw hex key", true, 0, {QString(64, u'a'), true, ""}},
        {"legacy aes256", false, 0, {"s3cret", false, "aes256"}},
        {"legacy rc4 hex", false, 0, {"0a0b0c0d", true, "rc4"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString source = mFixture.path(QStringLiteral("keyed%1.db").arg(n));
        const QString target = mFixture.path(QStringLiteral("keyed%1-copy.db").arg(n++));
        std::unique_ptr<SQLiteConnection> db;
        if (c.sqlcipher) {
            auto cipher = std::make_unique<SQLite3CipherDatabase>(source);
            cipher->SetCipherCompatibility(c.compatibility);
            db = std::move(cipher);
        } else {
            db = std::make_unique<SQLite3Database>(source);
        }
        db->SetEncryptionKey(c.key);
        ASSERT_TRUE(db->CreateDatabaseFile()) << c.name;
        fill(*db);
        WDatabase* w = mFixture.show(std::move(db), c.key.key, c.key.hex, "label");
        dump(w, target);
        EXPECT_TRUE(errors().empty()) << c.name;
        const QString copied = MaintenanceFixture::contents(target, c.key, c.sqlcipher);
        EXPECT_EQ(copied, MaintenanceFixture::contents(source, c.key, c.sqlcipher, c.compatibility)) << c.name;
        EXPECT_NE(copied, "<unreadable>") << c.name;
        EXPECT_EQ(MaintenanceFixture::contents(target), "<unreadable>") << c.name << ": the copy is encrypted";
        w->close();
    }
}

TEST_F(Copy, EscapeDuringTheCopyLeavesNoNewFileAndTheOldTargetWhole) {
    const QString source = mFixture.path("source.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript));
    const QString target = mFixture.path("dump.sqlite");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(target, "CREATE TABLE earlier(x); INSERT INTO earlier VALUES (1);"));
    const QByteArray sourceBefore = MaintenanceFixture::bytes(source);
    const QByteArray targetBefore = MaintenanceFixture::bytes(target);
    WDatabase* w = mFixture.showPlain(source);
    MaintenanceFixture::pressEscape();
    dump(w, target);
    EXPECT_TRUE(errors().empty());  // no error list after a cancel
    EXPECT_EQ(mFixture.files(), QStringList({"dump.sqlite", "source.db"}));
    EXPECT_EQ(MaintenanceFixture::bytes(target), targetBefore);
    // The window's connection works on, with no copy attached.
    const auto rs = w->db->SQLSelect("SELECT count(*) FROM pragma_database_list;");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1);
    w->close();
    EXPECT_EQ(MaintenanceFixture::bytes(source), sourceBefore);
}

// The copy is made through an attached file, for a plain database as for a keyed one.
TEST_F(Copy, AFailedAttachIsReportedAndLeavesNoNewFile) {
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "plain");
        const QString source = mFixture.path(keyed ? "keyed.db" : "plain.db");
        const DatabaseKey key = keyed ? DatabaseKey{"s3cret", false, ""} : DatabaseKey{};
        std::unique_ptr<SQLiteConnection> made;
        if (keyed) made = std::make_unique<SQLite3CipherDatabase>(source);
        else made = std::make_unique<SQLite3Database>(source);
        made->SetEncryptionKey(key);
        ASSERT_TRUE(made->CreateDatabaseFile());
        made->SQLExecute(QString::fromUtf8(kSourceScript));
        ASSERT_FALSE(made->Error()) << made->ErrorMessage().toStdString();
        WDatabase* w = mFixture.show(std::move(made), key.key, false, keyed ? "SQLCipher" : "");
        SQLiteConnection* db = w->db->Local();
        // The engine takes at most ten attached databases: the copy's attach is the eleventh.
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(db->AttachDatabase(":memory:", QStringLiteral("m%1").arg(i))) << i;
        mFixture.ui.asked.clear();
        dump(w, mFixture.path("dump.sqlite"));
        const auto boxes = errors();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Error attaching database.");
        EXPECT_NE(boxes[0].detail.indexOf("too many attached databases"), -1) << boxes[0].detail.toStdString();
        EXPECT_FALSE(QFileInfo::exists(mFixture.path("dump.sqlite")));
        w->close();
    }
    EXPECT_EQ(mFixture.files(), QStringList({"keyed.db", "plain.db"}));
}

TEST_F(Copy, TheOpenFileOrAFileAnotherWindowHoldsIsRefusedAsTarget) {
    const QString source = mFixture.path("source.db");
    const QString other = mFixture.path("other.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript));
    ASSERT_TRUE(MaintenanceFixture::sqlite3(other, "CREATE TABLE o(x);"));
    const QByteArray sourceBefore = MaintenanceFixture::bytes(source);
    const QByteArray otherBefore = MaintenanceFixture::bytes(other);
    WDatabase* w = mFixture.showPlain(source);
    WDatabase* w2 = mFixture.showPlain(other);
    // The open file under another spelling of its path, through a link and a hard link.
    ASSERT_TRUE(QFile::link(source, mFixture.path("link.db")));
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(mFixture.path("hard.db")).constData()), 0);
    dump(w, mFixture.dir() + QStringLiteral("/../work/./source.db"));
    dump(w, mFixture.path("link.db"));
    dump(w, mFixture.path("hard.db"));
    dump(w, other);
    const auto boxes = errors();
    ASSERT_EQ(boxes.size(), 4u);
    for (const auto& box : boxes) EXPECT_EQ(box.text, "Error creating database file.");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(boxes[i].detail.contains("being copied")) << boxes[i].detail.toStdString();
    EXPECT_EQ(mFixture.files(), QStringList({"hard.db", "link.db", "other.db", "source.db"}));
    w->close();
    w2->close();
    EXPECT_EQ(MaintenanceFixture::bytes(source), sourceBefore);
    EXPECT_EQ(MaintenanceFixture::bytes(other), otherBefore);
}

// Another program holding a database open: the sqlite3 tool reading statements from a pipe,
// until its input ends.
class ToolHolding {
public:
    explicit ToolHolding(const QString& file) : mMarker(file + ".ready") {
        mTool.start("sqlite3", {file});
        EXPECT_TRUE(mTool.waitForStarted(10000));
    }
    ~ToolHolding() { finish(); }
    // Runs statements and waits until the tool has run them.
    bool run(const QByteArray& statements) {
        QFile::remove(mMarker);
        mTool.write(statements + "\n.once '" + QFile::encodeName(mMarker) + "'\nSELECT 'ready';\n");
        mTool.waitForBytesWritten(10000);
        for (int i = 0; i < 2000; ++i) {
            if (MaintenanceFixture::bytes(mMarker).startsWith("ready")) return true;
            QThread::msleep(10);
        }
        return false;
    }
    // Ends the input; whether the tool ended well.
    bool finish() {
        if (mTool.state() == QProcess::NotRunning) return mTool.exitStatus() == QProcess::NormalExit;
        mTool.closeWriteChannel();
        const bool ended = mTool.waitForFinished(30000);
        QFile::remove(mMarker);
        return ended && mTool.exitStatus() == QProcess::NormalExit && mTool.exitCode() == 0;
    }

private:
    QString mMarker;
    QProcess mTool;
};

// A target another program holds (in WAL mode; within a transaction, a lock and no side
// file yet; a journal a crashed one left) or a database of the window has attached is
// refused: no box but the refusal, the target, its side files and the other program's
// commits as they were, before and after.
TEST_F(Copy, ATargetAnotherProgramHoldsOrTheWindowAttachedIsRefused) {
    enum class Held { Wal, Lock, Journal, Attached };
    const struct {
        const char* name;
        Held held;
        const char* reason;  // in the message
    } cases[] = {
        {"held in WAL mode", Held::Wal, "WAL file"},
        {"a lock within a transaction", Held::Lock, "lock"},
        {"a journal left beside it", Held::Journal, "journal"},
        {"attached in the window", Held::Attached, "attached"},
    };
    const QString source = mFixture.path("source.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mFixture.ui.asked.clear();
        const QString target = mFixture.path(QStringLiteral("held%1.db").arg(n++));
        ASSERT_TRUE(MaintenanceFixture::sqlite3(target, "CREATE TABLE h(x); INSERT INTO h VALUES (1);"));
        WDatabase* w = mFixture.showPlain(source);
        std::unique_ptr<ToolHolding> tool;
        switch (c.held) {
        case Held::Wal:
            tool = std::make_unique<ToolHolding>(target);
            ASSERT_TRUE(tool->run("PRAGMA journal_mode = WAL; INSERT INTO h VALUES (2);"));
            break;
        case Held::Lock:
            tool = std::make_unique<ToolHolding>(target);
            ASSERT_TRUE(tool->run("BEGIN IMMEDIATE;"));
            break;
        case Held::Journal: {
            QFile journal(target + "-journal");
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
            journal.write(QByteArray(512, '\0'));
            break;
        }
        case Held::Attached:
            ASSERT_TRUE(w->db->Local()->AttachDatabase(target, "held"));
            break;
        }
        const QStringList filesBefore = mFixture.files();
        const QByteArray before = MaintenanceFixture::bytes(target);
        dump(w, target);
        const auto boxes = errors();
        EXPECT_EQ(boxes.size(), 1u);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].text, "Error creating database file.");
            EXPECT_TRUE(boxes[0].detail.contains(c.reason)) << boxes[0].detail.toStdString();
        }
        EXPECT_EQ(mFixture.files(), filesBefore);
        EXPECT_EQ(MaintenanceFixture::bytes(target), before);
        if (tool) {
            // The other program goes on: its next commit is in the file it holds.
            ASSERT_TRUE(tool->run(c.held == Held::Lock ? "INSERT INTO h VALUES (3); COMMIT;" : "INSERT INTO h VALUES (3);"));
            EXPECT_TRUE(tool->finish());
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(target + "-journal");
        const QByteArray expected = c.held == Held::Wal ? "1\n2\n3\n" : c.held == Held::Lock ? "1\n3\n" : "1\n";
        EXPECT_EQ(MaintenanceFixture::run("sqlite3", {target, "SELECT x FROM h ORDER BY x;"}).value_or("<failed>"),
                  expected);
    }
}

TEST_F(Copy, ADatabaseWithoutTablesCopiesToo) {
    const QString source = mFixture.path("empty.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, "CREATE TABLE x(a); DROP TABLE x;"));
    WDatabase* w = mFixture.showPlain(source);
    const QString target = mFixture.path("empty-copy.db");
    dump(w, target);
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(MaintenanceFixture::contents(target), "");
    w->close();
}

TEST_F(Copy, AnInMemoryDatabaseIsCopiedIntoAFile) {
    auto db = std::make_unique<SQLite3Database>();
    ASSERT_TRUE(db->Connect());
    fill(*db);
    WDatabase* w = mFixture.show(std::move(db));
    const QString target = mFixture.path("memory.sqlite");
    dump(w, target);
    EXPECT_TRUE(errors().empty());
    const QString expected = MaintenanceFixture::contents(target);
    EXPECT_NE(expected.indexOf("plain: "), -1);
    EXPECT_NE(expected.indexOf("sqlite_sequence: "), -1);
    w->close();
}

// A Dump that fails midway (the disk full after a few pages, as a size limit on the
// process makes it) removes its temporary and leaves the old target byte for byte; the
// message gives the engine's reason and says nothing was replaced.
TEST_F(Copy, AFailedDumpRemovesItsTemporaryAndKeepsTheOldTargetByteForByte) {
    const DatabaseKey key{"s3cret", false, ""};
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "plain");
        const QString source = mFixture.path("source.db");
        const QString target = mFixture.path("dump.sqlite");
        QFile::remove(source);
        QFile::remove(target);
        WDatabase* w = nullptr;
        if (!keyed) {
            ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript + kManyRows));
            w = mFixture.showPlain(source);
        } else {
            auto db = std::make_unique<SQLite3CipherDatabase>(source);
            db->SetEncryptionKey(key);
            ASSERT_TRUE(db->CreateDatabaseFile());
            db->SQLExecute(QString::fromUtf8(kSourceScript + kManyRows));
            ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
            w = mFixture.show(std::move(db), key.key, false, "SQLCipher");
        }
        ASSERT_TRUE(MaintenanceFixture::sqlite3(target, kManyRows + "CREATE TABLE earlier(x); INSERT INTO earlier VALUES (1);"));
        const QByteArray before = MaintenanceFixture::bytes(target);
        ASSERT_GT(before.size(), 1024 * 1024);
        for (const rlim_t limit : {rlim_t(4096), rlim_t(64 * 1024), rlim_t(900 * 1024)}) {
            SCOPED_TRACE(limit);
            mFixture.ui.asked.clear();
            mFixture.ui.fileAnswers.push_back(target);
            {
                FileSizeLimit full(limit);
                EXPECT_TRUE(w->FileDump_Action());
            }
            const auto boxes = errors();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Error dumping database.");
            EXPECT_TRUE(boxes[0].detail.contains("disk") || boxes[0].detail.contains("full"))
                << boxes[0].detail.toStdString();
            EXPECT_TRUE(boxes[0].detail.endsWith("Nothing was replaced: " + target + " is as it was."))
                << boxes[0].detail.toStdString();
            EXPECT_EQ(MaintenanceFixture::bytes(target), before);
            EXPECT_EQ(mFixture.files(), QStringList({"dump.sqlite", "source.db"}));
            // The window's connection is as it was: nothing attached, no transaction.
            EXPECT_FALSE(w->db->InTransaction());
            const auto rs = w->db->SQLSelect("SELECT count(*) FROM pragma_database_list;");
            ASSERT_TRUE(rs) << w->db->ErrorMessage().toStdString();
            EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1);
        }
        // Room again: the same Dump replaces the target with an exact copy.
        mFixture.ui.asked.clear();
        dump(w, target);
        EXPECT_TRUE(errors().empty());
        if (keyed) {
            EXPECT_EQ(MaintenanceFixture::contents(target, key, true), MaintenanceFixture::contents(source, key, true));
        } else {
            EXPECT_EQ(MaintenanceFixture::sqldiff(source, target), "");
        }
        EXPECT_EQ(mFixture.files(), QStringList({"dump.sqlite", "source.db"}));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The child of the test below: a Dump under a low file-size limit, the signal the kernel
// sends left as the program's start-up set it; prints the error box and ends.
TEST_F(Copy, SizeLimitChildDumps) {
    const QString source = qEnvironmentVariable("TABLORIA_FSIZE_CHILD_SOURCE");
    if (source.isEmpty()) GTEST_SKIP() << "run as a child by ADumpPastTheFileSizeLimitFailsWithAMessage";
    WDatabase* w = mFixture.showPlain(source);
    rlimit low{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &low), 0);
    low.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    dump(w, qEnvironmentVariable("TABLORIA_FSIZE_CHILD_TARGET"));
    for (const auto& box : errors())
        std::fputs(("BOX " + box.text + " | " + box.detail + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
    w->close();
}

// Past the file-size limit (ulimit -f) the Dump fails with a message and the program goes
// on: the kernel's SIGXFSZ, which would end it, is caught from the start.
TEST_F(Copy, ADumpPastTheFileSizeLimitFailsWithAMessage) {
    const QString source = mFixture.path("source.db");
    const QString target = mFixture.path("dump.sqlite");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript + kManyRows));
    ASSERT_TRUE(MaintenanceFixture::sqlite3(target, "CREATE TABLE earlier(x); INSERT INTO earlier VALUES (1);"));
    const QByteArray before = MaintenanceFixture::bytes(target);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TABLORIA_FSIZE_CHILD_SOURCE", source);
    env.insert("TABLORIA_FSIZE_CHILD_TARGET", target);
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Copy.SizeLimitChildDumps"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("BOX Error dumping database. | disk I/O error")) << said.toStdString();
    EXPECT_TRUE(said.contains("Nothing was replaced: " + target + " is as it was.")) << said.toStdString();
    EXPECT_EQ(MaintenanceFixture::bytes(target), before);
    EXPECT_EQ(mFixture.files(), QStringList({"dump.sqlite", "source.db"}));
}

// A new target that cannot be made leaves no file and says so.
TEST_F(Copy, AFailedDumpToANewTargetLeavesNoFile) {
    const QString source = mFixture.path("source.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript + kManyRows));
    WDatabase* w = mFixture.showPlain(source);
    {
        FileSizeLimit full(64 * 1024);
        dump(w, mFixture.path("new.sqlite"));
    }
    const auto boxes = errors();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].detail.endsWith("No file was made.")) << boxes[0].detail.toStdString();
    EXPECT_EQ(mFixture.files(), QStringList({"source.db"}));
    w->close();
}

// The copy has its source's mode; while it is built, the temporary and its journal are
// the owner's alone.
TEST_F(Copy, TheCopyKeepsTheSourcesFileModeAndItsTemporaryIsTheOwnersAlone) {
    const QString source = mFixture.path("source.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript + kManyRows));
    const QString target = mFixture.path("dump.sqlite");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(target, "CREATE TABLE earlier(x);"));
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::Permissions(0x6644)));
    std::vector<unsigned> whileBuilt;
    DatabaseCopy::Seams::instance().whileCopying = [&whileBuilt](const QString& copyFile) {
        whileBuilt.push_back(modeOf(copyFile));
        if (QFileInfo::exists(copyFile + "-journal")) whileBuilt.push_back(modeOf(copyFile + "-journal"));
    };
    for (const unsigned mode : {0600u, 0640u, 0644u, 0604u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), mode), 0);
        whileBuilt.clear();
        WDatabase* w = mFixture.showPlain(source);
        dump(w, target);
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(modeOf(target), mode);
        ASSERT_FALSE(whileBuilt.empty());
        for (const unsigned built : whileBuilt) EXPECT_EQ(built, 0600u);
        EXPECT_EQ(MaintenanceFixture::sqldiff(source, target), "");
        w->close();
    }
}

// The copy of a file with full-text tables, statistics and a sequence is the engine's own:
// no error listed, sqldiff finds nothing, the integrity checks pass and the index answers,
// for a plain file and for keyed ones.
TEST_F(Copy, FullTextTablesCopyExactlyPlainAndKeyed) {
    const QString match = "SELECT rowid, title, hex(body) FROM docs WHERE docs MATCH 'hello' ORDER BY rowid;";
    const auto answers = [&](SQLiteConnection& db) {
        QStringList out;
        for (const QString& sql : {QStringLiteral("PRAGMA integrity_check;"), match,
                                   QStringLiteral("SELECT count(*) FROM sqlite_stat1;"),
                                   QStringLiteral("SELECT * FROM sqlite_sequence;")}) {
            const auto rs = db.SQLSelect(sql);
            if (!rs) return QStringList{db.ErrorMessage()};
            for (; !rs->AfterLastRow(); rs->MoveNext()) {
                QStringList row;
                for (int c = 1; c <= rs->ColumnCount(); ++c) row << rs->IdxField(c).StringValue();
                out << row.join(u'|');
            }
        }
        db.SQLExecute("INSERT INTO docs(docs) VALUES ('integrity-check');");
        out << (db.Error() ? db.ErrorMessage() : QStringLiteral("index ok"));
        return out;
    };
    const struct {
        const char* name;
        bool keyed;
        bool sqlcipher;
        int compatibility;
        DatabaseKey key;
    } cases[] = {
        {"plain", false, false, 0, {}},
        {"sqlcipher", true, true, 0, {"s3cret", false, ""}},
        {"sqlcipher 3", true, true, 3, {"s3cret", false, ""}},
        {"legacy aes128", true, false, 0, {"s3cret", false, "aes128"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = mFixture.path(QStringLiteral("fts%1.db").arg(n));
        const QString target = mFixture.path(QStringLiteral("fts%1-copy.db").arg(n++));
        if (!c.keyed) {
            ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript + kFullText));
        } else {
            std::unique_ptr<SQLiteConnection> made;
            if (c.sqlcipher) {
                auto cipher = std::make_unique<SQLite3CipherDatabase>(source);
                cipher->SetCipherCompatibility(c.compatibility);
                made = std::move(cipher);
            } else {
                made = std::make_unique<SQLite3Database>(source);
            }
            made->SetEncryptionKey(c.key);
            ASSERT_TRUE(made->CreateDatabaseFile());
            made->SQLExecute(QString::fromUtf8(kSourceScript + kFullText));
            ASSERT_FALSE(made->Error()) << made->ErrorMessage().toStdString();
        }
        std::unique_ptr<SQLiteConnection> db = MaintenanceFixture::open(source, c.key, c.sqlcipher, c.compatibility);
        ASSERT_TRUE(db);
        const QStringList expected = answers(*db);
        ASSERT_EQ(expected.first(), "ok");
        ASSERT_EQ(expected.last(), "index ok");
        WDatabase* w = mFixture.show(std::move(db), c.key.key, c.key.hex, c.keyed ? "label" : "");
        dump(w, target);
        EXPECT_TRUE(errors().empty()) << errors().front().detail.toStdString();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The copy opens with the key at the current cipher settings.
        const auto copy = MaintenanceFixture::open(target, c.key, c.sqlcipher);
        ASSERT_TRUE(copy);
        EXPECT_EQ(answers(*copy), expected);
        EXPECT_EQ(MaintenanceFixture::contents(target, c.key, c.sqlcipher),
                  MaintenanceFixture::contents(source, c.key, c.sqlcipher, c.compatibility));
        if (!c.keyed) {
            EXPECT_EQ(MaintenanceFixture::sqldiff(source, target), "");
            EXPECT_EQ(MaintenanceFixture::run("sqlite3", {target, "PRAGMA integrity_check;"}).value_or(""), "ok\n");
        } else {
            EXPECT_EQ(MaintenanceFixture::contents(target), "<unreadable>") << "the copy is encrypted";
        }
    }
}

// Tables that lost rows, each read back with its rowids and, where something keeps them
// (a full-text index with content=, an R*Tree, the sequence, an index of a generated
// column), searched through that: the copy answers as the source does, as VACUUM INTO's
// copy would. All in one database; ANALYZE last, so that the statistics cover them.
const struct RowidTable {
    const char* name;
    const char* script;  // makes the table and deletes some of its rows
    const char* rows;    // its rows with their rowids
    const char* search;  // a search through what keeps the rowids
} kRowidTables[] = {
    {"no INTEGER PRIMARY KEY, a full-text index over it",
     "CREATE TABLE docs(body);"
     "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 300)"
     " INSERT INTO docs SELECT printf('word%d common', i) FROM k;"
     "DELETE FROM docs WHERE rowid % 3 = 0;"
     "CREATE VIRTUAL TABLE docs_index USING fts5(body, content='docs');"
     "INSERT INTO docs_index(docs_index) VALUES ('rebuild');",
     "SELECT rowid, body FROM docs ORDER BY rowid;",
     "SELECT rowid, body FROM docs_index WHERE docs_index MATCH 'word17 OR word200 OR word299' ORDER BY rowid;"},
    {"columns named rowid and oid",
     "CREATE TABLE named(rowid TEXT, oid TEXT, v);"
     "INSERT INTO named VALUES ('r1', 'o1', 1), ('r2', 'o2', 2), ('r3', 'o3', 3), ('r4', 'o4', 4);"
     "DELETE FROM named WHERE v = 2;",
     "SELECT _rowid_, rowid, oid, v FROM named ORDER BY _rowid_;", "SELECT _rowid_ FROM named WHERE v = 3;"},
    {"WITHOUT ROWID",
     "CREATE TABLE keyed(k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
     "INSERT INTO keyed VALUES ('b', 2), ('a', 1), ('c', 3); DELETE FROM keyed WHERE k = 'b';",
     "SELECT k, v FROM keyed ORDER BY k;", "SELECT v FROM keyed WHERE k = 'c';"},
    {"AUTOINCREMENT",
     "CREATE TABLE counted(id INTEGER PRIMARY KEY AUTOINCREMENT, v);"
     "INSERT INTO counted(v) VALUES ('x'), ('y'), ('z'), ('w'); DELETE FROM counted WHERE v IN ('y', 'w');",
     "SELECT id, v FROM counted ORDER BY id;", "SELECT seq FROM sqlite_sequence WHERE name = 'counted';"},
    {"R*Tree",
     "CREATE VIRTUAL TABLE boxes USING rtree(id, x0, x1, y0, y1);"
     "INSERT INTO boxes VALUES (1, 0, 10, 0, 10), (2, 5, 15, 5, 15), (3, 20, 30, 20, 30), (4, 1, 2, 1, 2);"
     "DELETE FROM boxes WHERE id = 2;",
     "SELECT * FROM boxes ORDER BY id;", "SELECT id FROM boxes WHERE x1 >= 2 AND x0 <= 25 ORDER BY id;"},
    {"stored and virtual generated columns",
     "CREATE TABLE derived(a, b AS (a * 2) VIRTUAL, c AS (a || 'x') STORED);"
     "INSERT INTO derived(a) VALUES (1), (2), (3), (4); DELETE FROM derived WHERE a = 2;",
     "SELECT rowid, a, b, c FROM derived ORDER BY rowid;", "SELECT rowid, b FROM derived WHERE c = '4x';"},
    {"statistics",
     "ANALYZE; DELETE FROM sqlite_stat1 WHERE tbl = 'named';",
     "SELECT rowid, tbl, idx, stat FROM sqlite_stat1 ORDER BY rowid;",
     "SELECT rowid FROM sqlite_stat1 WHERE tbl = 'docs';"},
};

// What a query answers through the layer, one line a row; the engine's message on a failure.
QString answersOf(SQLiteConnection& db, const char* sql) {
    const auto rs = db.SQLSelect(QString::fromUtf8(sql));
    if (!rs || db.Error()) return QStringLiteral("<failed: %1>").arg(db.ErrorMessage());
    QStringList out;
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        QStringList row;
        for (int c = 1; c <= rs->ColumnCount(); ++c)
            row << (rs->IdxField(c).IsNull() ? QStringLiteral("NULL") : rs->IdxField(c).StringValue());
        out << row.join(u'|');
    }
    return db.Error() ? QStringLiteral("<failed: %1>").arg(db.ErrorMessage()) : out.join(u'\n');
}

TEST_F(Copy, EveryTableKeepsItsRowidsPlainAndKeyed) {
    QByteArray script;
    for (const RowidTable& t : kRowidTables) script += QByteArray(t.script) + '\n';
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "plain");
        const DatabaseKey key = keyed ? DatabaseKey{"s3cret", false, ""} : DatabaseKey{};
        const QString source = mFixture.path(keyed ? "rowids-keyed.db" : "rowids.db");
        const QString target = mFixture.path(keyed ? "rowids-keyed-copy.db" : "rowids-copy.db");
        if (!keyed) {
            ASSERT_TRUE(MaintenanceFixture::sqlite3(source, script));
        } else {
            auto made = std::make_unique<SQLite3CipherDatabase>(source);
            made->SetEncryptionKey(key);
            ASSERT_TRUE(made->CreateDatabaseFile());
            made->SQLExecute(QString::fromUtf8(script));
            ASSERT_FALSE(made->Error()) << made->ErrorMessage().toStdString();
        }
        std::unique_ptr<SQLiteConnection> db = MaintenanceFixture::open(source, key, keyed);
        ASSERT_TRUE(db);
        QStringList expected;
        for (const RowidTable& t : kRowidTables) expected << answersOf(*db, t.rows) << answersOf(*db, t.search);
        WDatabase* w = mFixture.show(std::move(db), key.key, key.hex, keyed ? "label" : "");
        dump(w, target);
        EXPECT_TRUE(errors().empty()) << errors().front().detail.toStdString();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto copy = MaintenanceFixture::open(target, key, keyed);
        ASSERT_TRUE(copy);
        int i = 0;
        for (const RowidTable& t : kRowidTables) {
            SCOPED_TRACE(t.name);
            EXPECT_FALSE(expected[i].isEmpty() || expected[i].startsWith(QLatin1String("<failed")));
            EXPECT_EQ(answersOf(*copy, t.rows), expected[i++]);
            EXPECT_FALSE(expected[i].isEmpty() || expected[i].startsWith(QLatin1String("<failed")));
            EXPECT_EQ(answersOf(*copy, t.search), expected[i++]);
        }
        copy->SQLExecute(QStringLiteral("INSERT INTO docs_index(docs_index) VALUES ('integrity-check');"));
        EXPECT_FALSE(copy->Error()) << copy->ErrorMessage().toStdString();
        if (!keyed) {
            EXPECT_EQ(MaintenanceFixture::sqldiff(source, target), "");
        }
    }
}

// The child of the test below: a Dump stopped for good in the middle of its copy, where
// the parent kills it.
TEST_F(Copy, KilledChildStopsInTheMiddleOfTheCopy) {
    const QString source = qEnvironmentVariable("TABLORIA_DUMP_CHILD_SOURCE");
    if (source.isEmpty()) GTEST_SKIP() << "run as a child by AKilledDumpLeavesNothingOnceItsFolderIsUsedOrTheProgramStarts";
    DatabaseCopy::Seams::instance().whileCopying = [this](const QString&) { mFixture.stopForGood("DUMP-CHILD-STOPPED"); };
    WDatabase* w = mFixture.showPlain(source);
    dump(w, qEnvironmentVariable("TABLORIA_DUMP_CHILD_TARGET"));
    ADD_FAILURE() << "the dump was not stopped";
}

TEST_F(Copy, AKilledDumpLeavesNothingOnceItsFolderIsUsedOrTheProgramStarts) {
    const QString source = mFixture.path("source.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript + kManyRows));
    const QString target = mFixture.path("dump.sqlite");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(target, "CREATE TABLE earlier(x); INSERT INTO earlier VALUES (1);"));
    const QByteArray before = MaintenanceFixture::bytes(target);
    const QString other = mFixture.path("other.sqlite");

    enum class Then { NextStart, DumpIntoTheFolder, OpenFromTheFolder };
    for (const Then then : {Then::NextStart, Then::DumpIntoTheFolder, Then::OpenFromTheFolder}) {
        SCOPED_TRACE(int(then));
        mFixture.ui.asked.clear();
        // A second program killed (SIGKILL) in the middle of its Dump.
        const QString childHome =
            mFixture.killedChild(QStringLiteral("Copy.KilledChildStopsInTheMiddleOfTheCopy"),
                          {{QStringLiteral("TABLORIA_DUMP_CHILD_SOURCE"), source},
                           {QStringLiteral("TABLORIA_DUMP_CHILD_TARGET"), target}},
                          "DUMP-CHILD-STOPPED");
        ASSERT_FALSE(childHome.isEmpty());

        // It left its half-made copy (and the copy's journal) beside the target, which is whole.
        QStringList left = mFixture.files();
        for (const QString& name : {QStringLiteral("dump.sqlite"), QStringLiteral("source.db"),
                                    QStringLiteral("other.sqlite")})
            left.removeAll(name);
        ASSERT_FALSE(left.isEmpty());
        for (const QString& file : std::as_const(left)) EXPECT_TRUE(Utils::IsTemporaryOf(file, "dump.sqlite")) << file.toStdString();
        EXPECT_EQ(MaintenanceFixture::bytes(target), before);

        switch (then) {
        case Then::NextStart:
            MaintenanceFixture::sweepAtStartOf(childHome);  // with the killed one's per-user folder
            break;
        case Then::DumpIntoTheFolder: {
            WDatabase* w = mFixture.showPlain(source);
            dump(w, other);
            EXPECT_TRUE(errors().empty());
            w->close();
            break;
        }
        case Then::OpenFromTheFolder: {
            QString error;
            mFixture.app.OpenDatabase(source, error);
            MainWindowFixture::closeAll();
            break;
        }
        }
        QStringList now = mFixture.files();
        now.removeAll(QStringLiteral("other.sqlite"));
        EXPECT_EQ(now, QStringList({"dump.sqlite", "source.db"}));
        EXPECT_EQ(MaintenanceFixture::bytes(target), before);
    }
}
