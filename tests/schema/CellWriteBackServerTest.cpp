// The write-back over a server connection: the same values and refusals, the expression
// evaluated by the server as a single statement.

#include "schema/CellWriteBack.h"

#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/NimbraTestServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace CellWriteBack;

namespace {

// Gives each test a new database file, a server for it and an open connection, so edits cannot
// reach another test. Set-up runs in that order: the file must exist before the server offers it,
// and the server must be running before mDb is aimed at it.
class CellWriteBackServer : public ::testing::Test {
protected:
    void SetUp() override {
        SQLite3Database file(mDir.file("served.sqlite"));
        ASSERT_TRUE(file.CreateDatabaseFile());
        // The column "anyv" has no declared type, so SQLite stores values as they come instead of
        // converting them to text or numbers.
        file.SQLExecute("CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT, anyv);"
                        "INSERT INTO t VALUES (1, 'one', 'a'), (2, 'two', 'b');");
        ASSERT_FALSE(file.Error());
        NimbraTestServer::Options o;
        o.databases = {{"main", mDir.file("served.sqlite")}};
        mServer = std::make_unique<NimbraTestServer>(o);
        ASSERT_TRUE(mServer->start()) << mServer->errorString().toStdString();
        mServer->aim(mDb, "main", 10);
        ASSERT_TRUE(mDb.Connect()) << mDb.ErrorMessage().toStdString();
    }
    void TearDown() override { mDb.Close(); }

    // Reads back the value together with its storage class, so the number 3 ("3 integer") differs
    // from the text ("'3' text"). The placeholder "<no row>" makes a missing row fail the
    // comparison visibly.
    QString cell(const QString& column, int id) {
        auto rs = mDb.SQLSelect(QStringLiteral("SELECT quote(%1) || ' ' || typeof(%1) FROM t WHERE id = %2;")
                                   .arg(column).arg(id));
        return rs && !rs->AfterLastRow() ? rs->IdxField(1).StringValue() : QStringLiteral("<no row>");
    }

    // Edits always aim at row 1. With noQuote the text is an SQL expression to evaluate, otherwise
    // it is a literal value.
    CellEdit edit(const QString& text, bool noQuote) {
        CellEdit e;
        e.table = "t";
        e.column = "anyv";
        e.key = RowKey::rowid("rowid", 1);
        e.text = text;
        e.noQuote = noQuote;
        return e;
    }

    // Members are destroyed in reverse order: the connection first, then the server, and the
    // directory with the served file last.
    TestSupport::TempDir mDir;
    std::unique_ptr<NimbraTestServer> mServer;
    NimbraServer mDb;
};

TEST_F(CellWriteBackServer, ValuesAndRefusals) {
    // The rows build on each other: the three refused ones expect the 4.5 stored before them, so
    // their order matters. Each refused text tries to reach beyond a single expression, with a
    // comment that would swallow the rest of the statement or with further statements.
    const struct {
        const char* text;
        bool noQuote;
        bool ok;
        const char* after;
    } cases[] = {
        {"O'Brien", false, true, "'O''Brien' text"},
        {"abs(-3)", true, true, "3 integer"},
        {"4.5", true, true, "4.5 real"},
        {"1 --", true, false, "4.5 real"},
        {"1; DELETE FROM t", true, false, "4.5 real"},
        {"1); DELETE FROM t; SELECT (1", true, false, "4.5 real"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const WriteOutcome out = WriteCell(mDb, edit(QString::fromUtf8(c.text), c.noQuote));
        EXPECT_EQ(out.ok, c.ok) << out.message.toStdString();
        // A message must be present exactly when the write was refused.
        EXPECT_EQ(out.message.isEmpty(), c.ok);
        EXPECT_EQ(cell("anyv", 1), c.after);
        // Row 2 is never edited, so it shows that no DELETE ran and that the update stayed on its
        // own row.
        EXPECT_EQ(cell("txt", 2), "'two' text");
    }
    // A row that is gone.
    CellEdit gone = edit("x", false);
    // An UPDATE that matches no row is no error in SQL, so the write-back has to notice it and
    // report failure itself.
    gone.key = RowKey::rowid("rowid", 99);
    EXPECT_FALSE(WriteCell(mDb, gone).ok);
}

}  // namespace
