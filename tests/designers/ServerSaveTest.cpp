// The designer's save over a server connection (the loopback test server): an in-place
// change and a rebuild keep rows, rowids, indexes, children and views as read back through
// the server; the rebuild's list is the file's list with the server's extra COMMITs; a
// failing rebuild leaves the file as it was; an open transaction of the user's is refused
// and kept.

#include "designers/TableDesign.h"
#include "designers/TableSave.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"
#include "tests/support/NimbraTestServer.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const char* const kScript = R"(
    CREATE TABLE p (id INTEGER PRIMARY KEY, b TEXT NOT NULL, extra TEXT);
    CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p(id) ON DELETE CASCADE, x TEXT);
    CREATE INDEX p_b ON p(b);
    CREATE VIEW pv AS SELECT id, b FROM p;
    CREATE TABLE n (a INTEGER, b TEXT);
    INSERT INTO n (rowid, a, b) VALUES (10, 1, 'x'), (20, 2, 'y');
    INSERT INTO p VALUES (1,'one','e'),(2,'two','e'),(5,'five',NULL);
    INSERT INTO c VALUES (1,1,'a'),(2,1,'b'),(3,5,'c');)";

int rowNamed(const TableDesign& d, const QString& name) {
    for (int i = 0; i < d.rows.size(); ++i)
        if (d.rows[i].name == name) return i;
    return -1;
}

// The temporary names carry a clock reading; two builds compare without it.
QStringList withoutClock(QStringList list) {
    static const QRegularExpression clock(QStringLiteral("tabloria_temp_table_[0-9_]+"));
    for (QString& s : list) s.replace(clock, QStringLiteral("tabloria_temp_table_N"));
    return list;
}

class ServerSave : public ::testing::Test {
protected:
    void SetUp() override {
        mFile = mDir.file("served.sqlite");
        SqliteTool::run(mFile, kScript);
        NimbraTestServer::Options o;
        o.databases = {{"main", mFile}};
        mServer = std::make_unique<NimbraTestServer>(o);
        ASSERT_TRUE(mServer->start()) << mServer->errorString().toStdString();
        mServer->aim(mDb, "main", 10);
        ASSERT_TRUE(mDb.Connect()) << mDb.ErrorMessage().toStdString();
        setForeignKeys(true);
    }
    void TearDown() override { mDb.Close(); }

    void setForeignKeys(bool on) {
        mDb.SQLExecute(on ? "PRAGMA foreign_keys = ON;" : "PRAGMA foreign_keys = OFF;");
        ASSERT_FALSE(mDb.Error()) << mDb.ErrorMessage().toStdString();
    }
    // Read through the server: every row, "|" between fields.
    QString read(const QString& sql) {
        auto rs = mDb.SQLSelect(sql);
        if (!rs) return QStringLiteral("<error> ") + mDb.ErrorMessage();
        QStringList lines;
        for (; !rs->AfterLastRow(); rs->MoveNext()) {
            QStringList fields;
            for (int f = 1; f <= rs->FieldCount(); ++f)
                fields << (rs->IdxField(f).IsNull() ? QStringLiteral("NULL") : rs->IdxField(f).StringValue());
            lines << fields.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n'));
    }
    // The same design made on the file directly, for comparing the lists.
    QStringList fileList(const QString& table, bool foreignKeys, const std::function<void(TableDesign&)>& edit) {
        SQLite3Database local(mFile);
        EXPECT_TRUE(local.Connect());
        local.SQLExecute(foreignKeys ? "PRAGMA foreign_keys = ON;" : "PRAGMA foreign_keys = OFF;");
        TableDesign design(&local, table);
        edit(design);
        design.BuildSQL();
        return withoutClock(design.mSQL);
    }
    void expectSettingsAsBefore(bool foreignKeys) {
        EXPECT_EQ(read("PRAGMA foreign_keys;"), foreignKeys ? "1" : "0");
        EXPECT_EQ(read("PRAGMA legacy_alter_table;"), "0");
        EXPECT_TRUE(mDb.Commit());  // nothing left open on the server
        EXPECT_FALSE(mDb.Error());
        mDb.SQLExecute("ROLLBACK;");
        EXPECT_TRUE(mDb.Error()) << "a transaction was left open";
    }

    TestSupport::TempDir mDir;
    QString mFile;
    std::unique_ptr<NimbraTestServer> mServer;
    NimbraServer mDb;
};

TEST_F(ServerSave, InPlaceChangeAddsAndRenames) {
    TableDesign design(&mDb, "p");
    ASSERT_EQ(design.rows.size(), 3);
    design.rows[design.addColumn()].name = "note";
    design.nameField = "goods";
    design.BuildSQL();
    const QStringList expected{"BEGIN TRANSACTION;", R"(ALTER TABLE "p" ADD "note" TEXT;)",
                               R"(ALTER TABLE "p" RENAME TO "goods";)", "COMMIT;"};
    EXPECT_EQ(design.mSQL, expected);
    const TableSave::Outcome outcome = TableSave::Run(mDb, design.mSQL);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();

    EXPECT_EQ(read("SELECT rowid, b, extra, note FROM goods ORDER BY 1;"), "1|one|e|NULL\n2|two|e|NULL\n5|five|NULL|NULL");
    EXPECT_EQ(read("SELECT name FROM pragma_table_info('goods');"), "id\nb\nextra\nnote");
    EXPECT_EQ(read("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL;"), "p_b|goods");
    EXPECT_EQ(read("SELECT count(*) FROM c;"), "3");
    EXPECT_EQ(read("SELECT count(*) FROM pv;"), "3");
    expectSettingsAsBefore(true);
}

// A type change takes the rebuild; with enforcement on, the server's list is the file's
// with a COMMIT after each foreign_keys pragma; with it off there are neither.
TEST_F(ServerSave, RebuildKeepsRowsIndexChildrenAndView) {
    for (const bool foreignKeys : {true, false}) {
        SCOPED_TRACE(foreignKeys ? "foreign keys on" : "foreign keys off");
        setForeignKeys(foreignKeys);
        const QString rowsBefore = read("SELECT rowid, id, b, extra FROM p ORDER BY 1;");
        const QString type = foreignKeys ? "VARCHAR(20)" : "VARCHAR(30)";
        const auto edit = [&](TableDesign& d) { d.rows[rowNamed(d, "b")].type = type; };
        TableDesign design(&mDb, "p");
        edit(design);
        design.BuildSQL();

        QStringList expected = fileList("p", foreignKeys, edit);
        if (foreignKeys) {
            ASSERT_EQ(expected.first(), "PRAGMA foreign_keys = 0;");
            ASSERT_EQ(expected.last(), "PRAGMA foreign_keys = 1;");
            expected.insert(1, "COMMIT;");
            expected.append("COMMIT;");
        } else {
            EXPECT_EQ(expected.first(), "BEGIN TRANSACTION;");
            EXPECT_EQ(expected.last(), "COMMIT;");
        }
        EXPECT_EQ(withoutClock(design.mSQL), expected);

        const TableSave::Outcome outcome = TableSave::Run(mDb, design.mSQL);
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString() << "\n" << design.mSQL.join("\n").toStdString();

        EXPECT_EQ(read("SELECT rowid, id, b, extra FROM p ORDER BY 1;"), rowsBefore);
        EXPECT_EQ(read("SELECT type FROM pragma_table_info('p') WHERE name = 'b';"), type);
        EXPECT_EQ(read("SELECT type, name, tbl_name FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name;"),
                  "table|c|c\ntable|n|n\ntable|p|p\nindex|p_b|p\nview|pv|pv");
        EXPECT_EQ(read("SELECT count(*) FROM pragma_index_info('p_b') WHERE name = 'b';"), "1");
        EXPECT_EQ(read("SELECT count(*) FROM c;"), "3");  // the DROP deleted no child
        EXPECT_EQ(read("SELECT b FROM pv WHERE id = 5;"), "five");
        EXPECT_EQ(read("PRAGMA integrity_check;"), "ok");
        EXPECT_EQ(read("PRAGMA foreign_key_check;"), "");
        expectSettingsAsBefore(foreignKeys);
    }
}

// Rowids travel through the server too when no INTEGER PRIMARY KEY carries them.
TEST_F(ServerSave, RebuildKeepsRowids) {
    TableDesign design(&mDb, "n");
    design.moveColumn(1, 0);
    design.BuildSQL();
    const TableSave::Outcome outcome = TableSave::Run(mDb, design.mSQL);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(read("SELECT rowid, a, b FROM n ORDER BY 1;"), "10|1|x\n20|2|y");
    EXPECT_EQ(read("SELECT name FROM pragma_table_info('n');"), "b\na");
    expectSettingsAsBefore(true);
}

// Halfway failures: the copy fails (a NOT NULL column without default on rows), or the
// re-made index fails after the DROP (it names the removed column).
TEST_F(ServerSave, FailingRebuildLeavesTheTableAsItWas) {
    const struct {
        const char* what;
        std::function<void(TableDesign&)> edit;
        const char* message;
    } cases[] = {
        {"NOT NULL without default",
         [](TableDesign& d) {
             const int added = d.addColumn();
             d.rows[added].setFlag(3, true);
             d.moveColumn(added, 0);
         },
         "NOT NULL"},
        {"index on a removed column", [](TableDesign& d) { d.removeColumn(rowNamed(d, "b")); }, "no such column"},
    };
    const QString dumpBefore = SqliteTool::dump(mFile);
    const QString schemaBefore = read("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name;");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TableDesign design(&mDb, "p");
        c.edit(design);
        design.BuildSQL();
        const TableSave::Outcome outcome = TableSave::Run(mDb, design.mSQL);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.message.contains(c.message)) << outcome.message.toStdString();
        EXPECT_EQ(read("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name;"), schemaBefore);
        EXPECT_EQ(read("SELECT rowid, id, b, extra FROM p ORDER BY 1;"), "1|1|one|e\n2|2|two|e\n5|5|five|NULL");
        EXPECT_EQ(read("SELECT count(*) FROM c;"), "3");
        expectSettingsAsBefore(true);
        EXPECT_EQ(SqliteTool::dump(mFile), dumpBefore);
    }
}

// A BEGIN typed in the SQL panel: the save is refused before anything runs, so the
// server's extra COMMIT does not commit the user's pending work and nothing rolls it back.
TEST_F(ServerSave, OpenTransactionIsRefusedAndKept) {
    const QString dumpBefore = SqliteTool::dump(mFile);
    for (const bool rebuild : {true, false}) {
        SCOPED_TRACE(rebuild ? "rebuild" : "in place");
        TableDesign design(&mDb, "p");
        if (rebuild) design.rows[rowNamed(design, "b")].type = "VARCHAR(9)";
        else design.rows[design.addColumn()].name = "note";
        design.BuildSQL();
        mDb.SQLExecute("BEGIN; INSERT INTO c VALUES (9, 1, 'pending');");
        ASSERT_FALSE(mDb.Error()) << mDb.ErrorMessage().toStdString();
        ASSERT_TRUE(mDb.InTransaction());
        const TableSave::Outcome outcome = TableSave::Run(mDb, design.mSQL);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, TableSave::OpenTransactionMessage());
        EXPECT_TRUE(mDb.InTransaction());
        EXPECT_EQ(read("SELECT count(*) FROM c;"), "4");
        EXPECT_EQ(read("SELECT count(*) FROM pragma_table_info('p');"), "3");
        mDb.SQLExecute("ROLLBACK;");
        EXPECT_FALSE(mDb.Error()) << mDb.ErrorMessage().toStdString();
        expectSettingsAsBefore(true);
        EXPECT_EQ(SqliteTool::dump(mFile), dumpBefore);
    }
}

}  // namespace
