// File > Dump...: the copy holds the source's schema and rows (sqldiff for plain files, the
// layer for keyed ones); Escape, a failed attach and a refused target leave no new file and
// the source as it was.

#include <gtest/gtest.h>

#include "tests/maintenance/MaintenanceTestSupport.h"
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

class Copy : public ::testing::Test {
protected:
    // Dumps the window's database into target through its menu command.
    void dump(WDatabase* w, const QString& target) {
        f.ui.fileAnswers.push_back(target);
        EXPECT_TRUE(w->_FileDump_Action());
    }
    std::vector<TestUiService::Question> errors() const { return f.ui.askedOf(QStringLiteral("message")); }

    MaintenanceFixture f;
};

}  // namespace

TEST_F(Copy, APlainFileIsCopiedWholeAndSqldiffFindsNoDifference) {
    const QString source = f.path("source.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript));
    const QByteArray before = MaintenanceFixture::bytes(source);
    WDatabase* w = f.showPlain(source);
    const QString target = f.path("dump.sqlite");
    dump(w, target);

    EXPECT_TRUE(errors().empty()) << errors().front().text.toStdString() << errors().front().detail.toStdString();
    EXPECT_EQ(MaintenanceFixture::sqldiff(source, target), "");
    EXPECT_EQ(MaintenanceFixture::contents(target), MaintenanceFixture::contents(source));
    EXPECT_NE(MaintenanceFixture::contents(target).indexOf("on_view"), -1);  // the trigger on the view is there
    EXPECT_EQ(f.files(), QStringList({"dump.sqlite", "source.db"}));
    w->close();
    EXPECT_EQ(MaintenanceFixture::bytes(source), before);
    // The save dialog was asked as the command asks it.
    const auto saves = f.ui.askedOf(QStringLiteral("save"));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, "Dump database as");
}

TEST_F(Copy, TheEncodingIsKept) {
    for (const char* encoding : {"UTF-16le", "UTF-16be", "UTF-8"}) {
        const QString source = f.path(QStringLiteral("enc-%1.db").arg(encoding));
        const QByteArray script = QByteArray("PRAGMA encoding='") + encoding +
                                  "'; CREATE TABLE x(a); INSERT INTO x VALUES ('\xC3\xA9t\xC3\xA9');";
        ASSERT_TRUE(MaintenanceFixture::sqlite3(source, script));
        WDatabase* w = f.showPlain(source);
        const QString target = f.path(QStringLiteral("copy-%1.db").arg(encoding));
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
        const QString source = f.path(QStringLiteral("header%1.db").arg(n));
        const QString target = f.path(QStringLiteral("header%1-copy.db").arg(n++));
        ASSERT_TRUE(MaintenanceFixture::sqlite3(source, c.pragmas + kSourceScript));
        ASSERT_EQ(MaintenanceFixture::run("sqlite3", {source}, header).value_or("<failed>"), c.expected);
        WDatabase* w = f.showPlain(source);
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
        const QString source = f.path(QStringLiteral("keyed%1.db").arg(n));
        const QString target = f.path(QStringLiteral("keyed%1-copy.db").arg(n++));
        std::unique_ptr<SQLiteConnection> db;
        if (c.sqlcipher) {
            auto cipher = std::make_unique<SQLite3ChiperDatabase>(source);
            cipher->SetCipherCompatibility(c.compatibility);
            db = std::move(cipher);
        } else {
            db = std::make_unique<SQLite3Database>(source);
        }
        db->SetEncryptionKey(c.key);
        ASSERT_TRUE(db->CreateDatabaseFile()) << c.name;
        fill(*db);
        WDatabase* w = f.show(std::move(db), c.key.key, c.key.hex, "label");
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
    const QString source = f.path("source.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript));
    const QString target = f.path("dump.sqlite");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(target, "CREATE TABLE earlier(x); INSERT INTO earlier VALUES (1);"));
    const QByteArray sourceBefore = MaintenanceFixture::bytes(source);
    const QByteArray targetBefore = MaintenanceFixture::bytes(target);
    WDatabase* w = f.showPlain(source);
    MaintenanceFixture::pressEscape();
    dump(w, target);
    EXPECT_TRUE(errors().empty());  // no error list after a cancel
    EXPECT_EQ(f.files(), QStringList({"dump.sqlite", "source.db"}));
    EXPECT_EQ(MaintenanceFixture::bytes(target), targetBefore);
    // The window's connection works on, with no copy attached.
    const auto rs = w->db->SQLSelect("SELECT count(*) FROM pragma_database_list;");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1);
    w->close();
    EXPECT_EQ(MaintenanceFixture::bytes(source), sourceBefore);
}

TEST_F(Copy, AFailedAttachIsReportedAndLeavesNoNewFile) {
    const QString source = f.path("source.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript));
    WDatabase* w = f.showPlain(source);
    SQLiteConnection* db = w->db->Local();
    // The engine takes at most ten attached databases: the copy's attach is the eleventh.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(db->AttachDatabase(":memory:", QStringLiteral("m%1").arg(i))) << i;
    dump(w, f.path("dump.sqlite"));
    const auto boxes = errors();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error attaching database.");
    EXPECT_NE(boxes[0].detail.indexOf("too many attached databases"), -1) << boxes[0].detail.toStdString();
    EXPECT_EQ(f.files(), QStringList({"source.db"}));
    w->close();
}

TEST_F(Copy, TheOpenFileOrAFileAnotherWindowHoldsIsRefusedAsTarget) {
    const QString source = f.path("source.db");
    const QString other = f.path("other.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kSourceScript));
    ASSERT_TRUE(MaintenanceFixture::sqlite3(other, "CREATE TABLE o(x);"));
    const QByteArray sourceBefore = MaintenanceFixture::bytes(source);
    const QByteArray otherBefore = MaintenanceFixture::bytes(other);
    WDatabase* w = f.showPlain(source);
    WDatabase* w2 = f.showPlain(other);
    // The open file under another spelling of its path.
    dump(w, f.dir() + QStringLiteral("/../work/./source.db"));
    dump(w, other);
    const auto boxes = errors();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) EXPECT_EQ(box.text, "Error creating database file.");
    EXPECT_EQ(f.files(), QStringList({"other.db", "source.db"}));
    w->close();
    w2->close();
    EXPECT_EQ(MaintenanceFixture::bytes(source), sourceBefore);
    EXPECT_EQ(MaintenanceFixture::bytes(other), otherBefore);
}

TEST_F(Copy, ADatabaseWithoutTablesCopiesToo) {
    const QString source = f.path("empty.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, "CREATE TABLE x(a); DROP TABLE x;"));
    WDatabase* w = f.showPlain(source);
    const QString target = f.path("empty-copy.db");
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
    WDatabase* w = f.show(std::move(db));
    const QString target = f.path("memory.sqlite");
    dump(w, target);
    EXPECT_TRUE(errors().empty());
    const QString expected = MaintenanceFixture::contents(target);
    EXPECT_NE(expected.indexOf("plain: "), -1);
    EXPECT_NE(expected.indexOf("sqlite_sequence: "), -1);
    w->close();
}
