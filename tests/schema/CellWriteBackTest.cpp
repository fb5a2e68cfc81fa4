// The write-back of an edited cell: values bound as the flags say, read back with
// quote() and typeof(); expressions refused with every row unchanged; row keys of every
// kind of table; keys found in query results.

#include "schema/CellWriteBack.h"

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TypedDigits.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

using namespace CellWriteBack;

namespace {

// Each test gets its own fixture object and so its own database with the table t and its three
// rows; a test may change or drop anything without restoring it for the next one.
class CellWriteBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDb = std::make_unique<SQLite3Database>(mDir.file("cells.sqlite"));
        ASSERT_TRUE(mDb->CreateDatabaseFile());
        run(R"sql(
            CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT, num INTEGER, r REAL, anyv, b BLOB);
            INSERT INTO t VALUES (1, 'one', 1, 1.5, 'a', x'01'), (2, 'two', 2, 2.5, 'b', x'02'),
                                 (3, 'three', 3, 3.5, 'c', x'03');
        )sql");
    }

    // ASSERT_FALSE leaves only run() itself. In a test body the statements after a failed run()
    // still execute, with the failure recorded; when it fails during SetUp, GoogleTest skips the
    // test body.
    void run(const QString& sql) {
        mDb->SQLExecute(sql);
        ASSERT_FALSE(mDb->Error()) << mDb->ErrorMessage().toStdString();
    }

    // quote(c) and typeof(c) of one cell, joined by a blank.
    QString readBack(const QString& table, const QString& column, const QString& where) {
        // quote() alone tells the text '42' from the number 42, and typeof() names the storage
        // class outright. The column is put in double quotes here, but table and where go in as
        // written, which is what lets a caller pass a qualified name such as aux.t.
        auto rs = mDb->SQLSelect(QStringLiteral("SELECT quote(\"%1\"), typeof(\"%1\") FROM %2 WHERE %3;")
                                    .arg(column, table, where));
        if (!rs || rs->AfterLastRow()) return QStringLiteral("<no row>");
        return rs->IdxField(1).StringValue() + u' ' + rs->IdxField(2).StringValue();
    }

    // Every row of a table as one text.
    QString dump(const QString& table) {
        // Each value is followed by a bar and rows are not separated, so "edited|one|" is two rows
        // of a one-column table. The order is that of the first column's values, not of the
        // rowids; an expected text has to follow that order after the edit, not before it. A null
        // result gives an empty text.
        QString all;
        auto rows = mDb->SQLSelect(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1;").arg(table));
        for (; rows && !rows->AfterLastRow(); rows->MoveNext())
            for (int c = 1; c <= rows->FieldCount(); ++c) all += rows->IdxField(c).StringValue() + u'|';
        return all;
    }

    // Only the target and the text are filled in. The flags noQuote, isNull, numeric, isBlob and
    // heldNull keep the defaults of CellEdit until a test sets them. The key goes through the name
    // rowid, which in t is the same value as the column id.
    CellEdit edit(const QString& column, const QString& text, long long id = 1) {
        CellEdit e;
        e.table = QStringLiteral("t");
        e.column = column;
        e.key = RowKey::rowid(QStringLiteral("rowid"), id);
        e.text = text;
        return e;
    }

    // Declared before mDb on purpose: members are destroyed in reverse order, so the database
    // object goes before the directory object that supplied its path.
    TestSupport::TempDir mDir;
    std::unique_ptr<SQLite3Database> mDb;
};

// With noQuote the text is evaluated as an SQL expression, without it the text is stored as a
// string. isNull overrides both, whatever text and noQuote hold.
struct ValueCase {
    const char* name;
    const char* column;
    const char* text;
    bool noQuote;
    bool isNull;
    const char* expected;  // quote(c) typeof(c)
};

TEST_F(CellWriteBackTest, ValuesAreBoundAsTheFlagsSay) {
    // What is read back is the bound value after column affinity. 1e3 is a real, but INTEGER
    // affinity turns it into 1000 because nothing is lost; abs(-3) gives the integer 3, which the
    // TEXT column turns into '3'. The column anyv has no declared type and converts nothing, so it
    // shows the class the expression itself produced: 99999999999999999999 is above the 64-bit
    // limit and is already a real when SQLite parses it.
    const ValueCase cases[] = {
        {"quote in text", "txt", "O'Brien", false, false, "'O''Brien' text"},
        {"integer in numeric column", "num", "42", true, false, "42 integer"},
        {"real in real column", "r", "4.5", true, false, "4.5 real"},
        {"function, no quote", "anyv", "abs(-3)", true, false, "3 integer"},
        {"function into a TEXT column takes its affinity", "txt", "abs(-3)", true, false, "'3' text"},
        {"a number quoted stays text", "txt", "42", false, false, "'42' text"},
        {"statement text quoted is plain text", "txt", "1; DELETE FROM t", false, false, "'1; DELETE FROM t' text"},
        {"exponent into INTEGER column", "num", "1e3", true, false, "1000 integer"},
        {"signed real with blanks", "anyv", " -0.5e-1 ", true, false, "-0.05 real"},
        {"integer beyond 64 bits is a real", "anyv", "99999999999999999999", true, false, "1.0e+20 real"},
        {"blob literal expression", "anyv", "x'41FF'", true, false, "X'41FF' blob"},
        {"Set to NULL", "txt", "NULL", false, true, "NULL null"},
        {"NULL wins over No Quote", "num", "abs(-3)", true, true, "NULL null"},
    };
    // All cases write to row 1 without a reset in between, so a case starts from what an earlier
    // one left in its column. That works because each expected text depends on the new value
    // alone.
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellEdit e = edit(QString::fromLatin1(c.column), QString::fromUtf8(c.text));
        e.noQuote = c.noQuote;
        e.isNull = c.isNull;
        const WriteOutcome out = WriteCell(*mDb, e);
        EXPECT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(readBack(QStringLiteral("t"), e.column, QStringLiteral("id = 1")), QString::fromUtf8(c.expected));
    }
    // The other rows were never touched.
    EXPECT_EQ(readBack(QStringLiteral("t"), QStringLiteral("txt"), QStringLiteral("id = 2")), "'two' text");
}

// Typed into a numeric column, text is never SQL: a number read whole is bound as one, any
// other text as text (the column's affinity then applies as to any UPDATE).
TEST_F(CellWriteBackTest, ANumericColumnTakesNumbersAndKeepsOtherTextAsText) {
    // -4.5e1 is read as the real -45.0 and INTEGER affinity stores it as the integer -45. 2024-12
    // has to stay text: evaluated as SQL it would be a subtraction and store 2012. Hexadecimal
    // such as 0x10 does not count as a number here, and an empty text is stored as an empty
    // string, not as NULL.
    const struct {
        const char* text;
        const char* expected;  // quote(num) typeof(num)
    } cases[] = {
        {"42", "42 integer"},
        {"-4.5e1", "-45 integer"},
        {"2024-12", "'2024-12' text"},
        {"abc", "'abc' text"},
        {"abs(-3)", "'abs(-3)' text"},
        {"1; DELETE FROM t", "'1; DELETE FROM t' text"},
        {"0x10", "'0x10' text"},
        {"", "'' text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CellEdit e = edit(QStringLiteral("num"), QString::fromUtf8(c.text));
        e.numeric = true;
        const WriteOutcome out = WriteCell(*mDb, e);
        EXPECT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(readBack(QStringLiteral("t"), e.column, QStringLiteral("id = 1")), QString::fromUtf8(c.expected));
    }
    // Row 2 still being there with its old number also shows that the typed "1; DELETE FROM t" ran
    // nothing.
    EXPECT_EQ(readBack(QStringLiteral("t"), QStringLiteral("num"), QStringLiteral("id = 2")), "2 integer");
}

TEST_F(CellWriteBackTest, ExpressionsThatAreNotOneValueAreRefusedAndNothingChanges) {
    // Several texts carry stray parentheses that would close one put around the expression. Placed
    // inside SELECT (...), "1), (2" gives two columns, "1) UNION ALL SELECT (2" two rows and "1)
    // WHERE (0" no row, each of them valid SQL but not one value. "1 --" comments out the closing
    // parenthesis, and "4,5" becomes a row value of two numbers.
    const struct {
        const char* text;
        const char* message;  // a part of the message, or empty
    } cases[] = {
        {"1 --", "incomplete input"},
        {"1; DELETE FROM t", "syntax error"},
        {"1); DELETE FROM t; SELECT (1", "one SQL expression"},
        {"", "syntax error"},
        {"nosuchcolumn", "no such column"},
        {"1), (2", "no single value"},
        {"1) UNION ALL SELECT (2", "more than one value"},
        {"1) WHERE (0", "no single value"},
        {"?", "without parameters"},
        {"4,5", "row value misused"},
    };
    // Taken once for all cases: since no refusal may change anything, every later dump has to
    // equal this first one. It covers all rows and columns, so a deleted row shows up as well as a
    // changed cell.
    const QString before = dump(QStringLiteral("t"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CellEdit e = edit(QStringLiteral("anyv"), QString::fromUtf8(c.text));
        e.noQuote = true;
        const WriteOutcome out = WriteCell(*mDb, e);
        EXPECT_FALSE(out.ok);
        // Only a part of the message is compared. Wordings such as "incomplete input", "no such
        // column" and "row value misused" are SQLite's own, so another version of the library may
        // need other fragments here.
        EXPECT_TRUE(out.message.contains(QString::fromUtf8(c.message))) << out.message.toStdString();
        EXPECT_EQ(dump(QStringLiteral("t")), before);
    }
}

TEST_F(CellWriteBackTest, BlobBytesAreStoredExactly) {
    // A PNG file holds zero bytes near its start and bytes that are not valid UTF-8, so a blob
    // that passed through a string on its way would come back cut short or altered.
    QFile png(TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("picture.png")));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray bytes = png.readAll();
    // Guards the comparison below: with an empty or tiny file it would prove next to nothing.
    ASSERT_GT(bytes.size(), 100);

    // The text is left null, because with isBlob set the value comes from e.blob. Row 2 held x'02'
    // before, so finding the file's bytes there means they were really written.
    CellEdit e = edit(QStringLiteral("b"), QString(), 2);
    e.isBlob = true;
    e.blob = bytes;
    ASSERT_TRUE(WriteCell(*mDb, e).ok);
    auto rs = mDb->SQLSelect(QStringLiteral("SELECT b, typeof(b) FROM t WHERE id = 2;"));
    ASSERT_TRUE(rs && !rs->AfterLastRow());
    EXPECT_EQ(rs->IdxField(1).NativeValue(), bytes);
    EXPECT_EQ(rs->IdxField(2).StringValue(), "blob");

    // Set BLOB to NULL.
    e.isNull = true;
    // isBlob is still set from the first write. An empty blob would read back as X'' blob, so the
    // expected "NULL null" shows that isNull decides before the blob is looked at.
    e.blob.clear();
    ASSERT_TRUE(WriteCell(*mDb, e).ok);
    EXPECT_EQ(readBack(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("id = 2")), "NULL null");
}

TEST_F(CellWriteBackTest, TheStatementHoldsNoValue) {
    QStringList traced;
    // The callback collects the statements reported while tracing is on, so the check covers
    // helper statements that WriteCell may run besides the UPDATE it returns.
    mDb->Trace = [&](const QString& sql) { traced << sql; };
    mDb->SetTraceEnabled(true);
    CellEdit e = edit(QStringLiteral("txt"), QStringLiteral("s3cr'et"));
    const WriteOutcome out = WriteCell(*mDb, e);
    ASSERT_TRUE(out.ok);
    // The key is compared with IS and not with =, because = never matches NULL and a primary key
    // column of an ordinary table can hold one. The new value is parameter 1 and the key values
    // follow from 2.
    EXPECT_EQ(out.statement, R"(UPDATE "t" SET "txt" = ?1 WHERE "rowid" IS ?2;)");
    // The search is for the part before the apostrophe. Written into SQL as a literal the value
    // would read 's3cr''et', with the apostrophe doubled, and a search for the whole text would
    // miss it.
    for (const QString& sql : traced) EXPECT_FALSE(sql.contains(QStringLiteral("s3cr"))) << sql.toStdString();
}

TEST_F(CellWriteBackTest, ARowThatIsGoneWritesNothingAndSaysSo) {
    // An UPDATE that matches no row is no error to SQLite, so WriteCell has to report this case
    // itself. The ids in t end at 3.
    const WriteOutcome out = WriteCell(*mDb, edit(QStringLiteral("txt"), QStringLiteral("x"), 99));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains(QStringLiteral("not found")));
    CellEdit noKey = edit(QStringLiteral("txt"), QStringLiteral("x"));
    // A key without columns gives nothing to put in the WHERE clause. The edit must be refused, as
    // an UPDATE without a condition would write to every row.
    noKey.key = RowKey();
    EXPECT_FALSE(WriteCell(*mDb, noKey).ok);
}

TEST_F(CellWriteBackTest, NumbersAreReadInTheCLocale) {
    // A default-constructed QLocale takes on the current default, which is put back at the end.
    // The default applies to the whole process, so the checks between are EXPECT and not ASSERT:
    // an early return would leave the German locale set for the tests that follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SqlValue v;
    EXPECT_TRUE(ParseNumberC(QStringLiteral("4.5"), v));
    EXPECT_EQ(v, SqlValue(4.5));
    // In German "4,5" is four and a half and "1.000,5" is a thousand and a half. Both have to
    // fail, because SQL knows only the point as decimal separator.
    EXPECT_FALSE(ParseNumberC(QStringLiteral("4,5"), v));
    EXPECT_FALSE(ParseNumberC(QStringLiteral("1.000,5"), v));
    EXPECT_FALSE(ParseNumberC(QStringLiteral("inf"), v));
    EXPECT_FALSE(ParseNumberC(QStringLiteral("0x10"), v));
    EXPECT_TRUE(ParseNumberC(QStringLiteral("-7"), v));
    EXPECT_EQ(v, SqlValue(-7LL));
    QLocale::setDefault(saved);
}

// The one rule the cell write-back and the record editor share for a cell that held NULL.
TEST(CellWriteBackRule, AColumnKeepsTheBoundClassOnlyWithBlobAffinityOrAsAnyInAStrictTable) {
    // The declared type is trimmed and compared without regard to case. ANY is special only in a
    // STRICT table; elsewhere it matches none of SQLite's type patterns and gets NUMERIC affinity,
    // which converts. INTBLOB contains INT and BLOBTEXT contains TEXT, and both patterns are tried
    // before BLOB, so neither keeps the bound class.
    const struct {
        const char* declared;
        bool strict;
        bool keeps;
    } cases[] = {
        {"", false, true},         {"  ", false, true},     {"", true, true},
        {"ANY", true, true},       {" any ", true, true},   {"ANY", false, false},
        {"TEXT", false, false},    {"TEXT", true, false},   {"INTEGER", true, false},
        {"ANYTHING", true, false},
        // BLOB affinity converts nothing either; INT, CHAR, CLOB and TEXT are read first.
        {"BLOB", false, true},     {" blob ", false, true}, {"LONGBLOB", false, true},
        {"BLOB", true, true},      {"INTBLOB", false, false}, {"BLOBTEXT", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepsBoundClass(QString::fromLatin1(c.declared), c.strict), c.keeps)
            << "declared \"" << c.declared << "\"" << (c.strict ? " in a STRICT table" : "");
}

// Typed into a cell as the grid's editor hands it back (a NULL held, or in n the number 5;
// numeric for an INTEGER column and for a number held): a column that keeps what it is given
// (untyped, BLOB, ANY in a STRICT table) stores a number only when the typed text is that
// number written exactly so, other columns what their affinity makes of it.
TEST_F(CellWriteBackTest, TypedDigitsStayAsTypedUnlessTheyAreTheNumberWrittenExactlySo) {
    // Every typed text below costs two inserts and six cell writes, with no transaction opened
    // around them here. Turning synchronous off spares the wait for the disk at each commit; the
    // file need not survive a crash.
    run(R"sql(
        PRAGMA synchronous = OFF;
        CREATE TABLE k (id INTEGER PRIMARY KEY, u, i INTEGER, x TEXT, b BLOB, n BLOB);
        CREATE TABLE s (id INTEGER PRIMARY KEY, a ANY) STRICT;
    )sql");
    // The columns u, a, b and n convert nothing, i has INTEGER and x TEXT affinity. The column n
    // differs from b only in holding a number before the edit, which is why it is marked numeric
    // although its declared type is BLOB.
    const struct {
        const char* table;
        const char* column;
        bool numeric;
        bool heldNumber = false;
    } columns[] = {{"k", "u", false}, {"s", "a", false}, {"k", "i", true},
                   {"k", "x", false}, {"k", "b", false}, {"k", "n", true, true}};
    long long id = 0;
    for (const TypedDigits::Case& c : TypedDigits::kCases) {
        // Each typed text gets a fresh row in both tables. The cells to be edited are NULL there
        // except n, which starts as 5, and this has to agree with heldNull and heldNumber below.
        ++id;
        run(QStringLiteral("INSERT INTO k (id, n) VALUES (%1, 5); INSERT INTO s (id) VALUES (%1);").arg(id));
        for (const auto& column : columns) {
            SCOPED_TRACE(std::string("typed \"") + c.typed + "\" into " + column.table + "." + column.column);
            CellEdit e = edit(QString::fromLatin1(column.column), QString::fromLatin1(c.typed), id);
            e.table = QString::fromLatin1(column.table);
            e.heldNull = !column.heldNumber;
            e.numeric = column.numeric;
            const WriteOutcome out = WriteCell(*mDb, e);
            ASSERT_TRUE(out.ok) << out.message.toStdString();
            auto rs = mDb->SQLSelect(QStringLiteral("SELECT typeof(%1) || '|' || quote(%1) FROM %2 WHERE id = ?1;")
                                         .arg(QLatin1String(column.column), QLatin1String(column.table)),
                                     {SqlValue(id)});
            ASSERT_TRUE(rs && !rs->AfterLastRow());
            // The order of the tests matters: n is numeric too, but since it held a number it must
            // not take the INTEGER column's result and falls through to c.keeps, like u, a and b.
            // Only i uses c.integer, and x has its own rule in inText.
            const QString expected = column.numeric && !column.heldNumber ? QString::fromLatin1(c.integer)
                                     : QLatin1String(column.column) == "x" ? TypedDigits::inText(c)
                                                                            : QString::fromLatin1(c.keeps);
            EXPECT_EQ(rs->IdxField(1).StringValue().toStdString(), expected.toStdString());
        }
    }
    // A cell that held a number, in a column that keeps what it is given: the same rule.
    run("UPDATE k SET u = 5 WHERE id = 1;");
    // 007 and 1.50 would come back as 7 and 1.5, so they stay text to keep the digits typed. An
    // exponent form is accepted as a number: -1.25e3 is stored as the real -1250.0.
    for (const auto& [typed, stored] : {std::pair{"007", "text|'007'"}, std::pair{"43", "integer|43"},
                                        std::pair{"1.50", "text|'1.50'"}, std::pair{"-1.25e3", "real|-1250.0"}}) {
        SCOPED_TRACE(typed);
        CellEdit e = edit(QStringLiteral("u"), QString::fromLatin1(typed));
        e.table = QStringLiteral("k");
        e.numeric = true;
        ASSERT_TRUE(WriteCell(*mDb, e).ok);
        auto rs = mDb->SQLSelect(QStringLiteral("SELECT typeof(u) || '|' || quote(u) FROM k WHERE id = 1;"));
        EXPECT_EQ(rs->IdxField(1).StringValue().toStdString(), stored);
        // Puts the 5 back, so that the next text is again typed over a number and not over the
        // text just stored.
        run("UPDATE k SET u = 5 WHERE id = 1;");
    }
    // The column is looked up in the edit's own schema: an attached table of the same name
    // whose column is INTEGER takes its affinity, inside the user's open transaction too.
    run(QStringLiteral("ATTACH DATABASE '%1' AS aux;").arg(mDir.file("aux.sqlite")));
    // Both cells named u in row 1 are NULL now, and only the declared type differs. The BEGIN
    // stays open over the two writes below; SQLite refuses a second BEGIN inside a transaction, so
    // WriteCell has to manage without one.
    run("CREATE TABLE aux.k (id INTEGER PRIMARY KEY, u INTEGER); INSERT INTO aux.k (id) VALUES (1);"
        "UPDATE main.k SET u = NULL WHERE id = 1; BEGIN;");
    // The same typed 007 gives two results: main.k has an untyped u and keeps the text, while
    // aux.k declares INTEGER and stores 7. Looking up the column by table name alone would give
    // one of them the other's rule.
    for (const auto& [schema, stored] : {std::pair{"main", "text|'007'"}, std::pair{"aux", "integer|7"}}) {
        CellEdit e = edit(QStringLiteral("u"), QStringLiteral("007"));
        e.schema = QString::fromLatin1(schema);
        e.table = QStringLiteral("k");
        e.heldNull = true;
        ASSERT_TRUE(WriteCell(*mDb, e).ok);
        auto rs = mDb->SQLSelect(QStringLiteral("SELECT typeof(u) || '|' || quote(u) FROM %1.k WHERE id = 1;").arg(schema));
        EXPECT_EQ(rs->IdxField(1).StringValue().toStdString(), stored) << schema;
    }
    // This is a check as well: COMMIT fails when no transaction is open, so it would reveal a
    // write that had ended the user's transaction.
    run("COMMIT;");
}

// ---- row keys ----------------------------------------------------------------------------

TEST_F(CellWriteBackTest, RowKeysOfEveryKindOfTable) {
    // SQLite offers the rowid under the names rowid, _rowid_ and oid, and a user column of the
    // same name hides that one. shadow takes one name away and leaves the others; allnames takes
    // all three and has no primary key either, so its rows cannot be addressed; allnamespk can
    // fall back on its key.
    run(R"sql(
        CREATE TABLE plain (a TEXT);
        INSERT INTO plain (rowid, a) VALUES (0, 'zero'), (1, 'one'), (2, 'two');
        CREATE TABLE shadow (rowid TEXT, v TEXT);
        INSERT INTO shadow VALUES ('5', 'first'), ('1', 'second');
        CREATE TABLE allnames (rowid, _rowid_, oid, v);
        CREATE TABLE allnamespk (rowid, _rowid_, oid, v, PRIMARY KEY (oid));
        CREATE TABLE tk (code TEXT PRIMARY KEY, v);
        CREATE TABLE ck (a TEXT, b INTEGER, v, PRIMARY KEY (b, a));
        CREATE TABLE wr (k TEXT PRIMARY KEY, v) WITHOUT ROWID;
        CREATE VIEW vt AS SELECT id, txt FROM t;
    )sql");
    // A usable rowid alias is preferred over a declared key, as tk and ck show; the primary key is
    // used only where no alias is left or the table has no rowid. For t the origin is id, because
    // an INTEGER PRIMARY KEY column is the rowid itself. A view counts as not found.
    const struct {
        const char* table;
        bool found;
        const char* alias;
        const char* origin;
        const char* keyColumns;
    } cases[] = {
        {"t", true, "rowid", "id", "rowid"},
        {"plain", true, "rowid", "rowid", "rowid"},
        {"shadow", true, "_rowid_", "", "_rowid_"},
        {"allnames", true, "", "", ""},
        {"allnamespk", true, "", "", "oid"},
        {"tk", true, "rowid", "rowid", "rowid"},
        {"ck", true, "rowid", "rowid", "rowid"},
        {"wr", true, "", "", "k"},
        {"vt", false, "", "", ""},
        {"missing", false, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const TableKeys keys = ReadTableKeys(*mDb, QString::fromLatin1(c.table));
        EXPECT_EQ(keys.found, c.found);
        EXPECT_EQ(keys.rowidAlias, QString::fromLatin1(c.alias));
        EXPECT_EQ(keys.rowidOrigin, QString::fromLatin1(c.origin));
        EXPECT_EQ(keys.keyColumns().join(u','), QString::fromLatin1(c.keyColumns));
        EXPECT_EQ(KeyProblem(keys, QString::fromLatin1(c.table)).isEmpty(), !keys.keyColumns().isEmpty());
    }
    // The primary key is listed in the order of its own clause, b before a, although the table
    // declares a first.
    EXPECT_EQ(ReadTableKeys(*mDb, QStringLiteral("ck")).primaryKey, (QStringList{"b", "a"}));
}

TEST_F(CellWriteBackTest, TheKeyPicksExactlyItsRow) {
    run(R"sql(
        CREATE TABLE plain (a TEXT);
        INSERT INTO plain (rowid, a) VALUES (0, 'zero'), (1, 'one');
        CREATE TABLE shadow (rowid TEXT, v TEXT);
        INSERT INTO shadow VALUES ('5', 'first'), ('1', 'second');
        CREATE TABLE wr (k TEXT PRIMARY KEY, v) WITHOUT ROWID;
        INSERT INTO wr VALUES ('a', 1), ('b', 2);
        CREATE TABLE ck (a TEXT, b INTEGER, v, PRIMARY KEY (b, a));
        INSERT INTO ck VALUES ('x', 1, 'x1'), ('y', 1, 'y1'), (NULL, 1, 'null1');
    )sql");
    const auto write = [&](const QString& table, const QString& column, const RowKey& key) {
        CellEdit e;
        e.table = table;
        e.column = column;
        e.key = key;
        e.text = QStringLiteral("edited");
        return WriteCell(*mDb, e).ok;
    };
    // A row whose rowid is 0.
    ASSERT_TRUE(write("plain", "a", RowKey::rowid("rowid", 0)));
    EXPECT_EQ(dump("plain"), "edited|one|");
    // A user column named rowid: the real rowid goes through the free alias.
    ASSERT_TRUE(write("shadow", "v", RowKey::rowid(ReadTableKeys(*mDb, "shadow").rowidAlias, 1)));
    EXPECT_EQ(dump("shadow"), "1|second|5|edited|");
    // WITHOUT ROWID, by its primary key.
    RowKey k;
    k.columns = {"k"};
    k.values = {SqlValue("b")};
    ASSERT_TRUE(write("wr", "v", k));
    EXPECT_EQ(dump("wr"), "a|1|b|edited|");
    // A composite key, one of its values NULL.
    RowKey ck;
    ck.columns = {"b", "a"};
    // The values stand in the order of ck.columns: b is 1 and a is NULL. All three rows have b =
    // 1, so only the NULL in a singles out the row 'null1'.
    ck.values = {SqlValue(1LL), SqlValue()};
    ASSERT_TRUE(write("ck", "v", ck));
    auto rs = mDb->SQLSelect("SELECT group_concat(v, ',') FROM (SELECT v FROM ck ORDER BY v);");
    EXPECT_EQ(rs->IdxField(1).StringValue(), "edited,x1,y1");
}

// column counts from 0, unlike IdxField, which counts from 1: in "SELECT id, txt" the 1 means txt.
// Where ok is false, both key texts are empty.
struct ResultCase {
    const char* name;
    const char* query;
    int column;
    bool ok;
    const char* keyColumns;
    const char* keyValues;  // the first row's key values, quoted as SQL shows them
};

TEST_F(CellWriteBackTest, KeysAreFoundInQueryResults) {
    run(R"sql(
        CREATE TABLE plain (a TEXT);
        INSERT INTO plain VALUES ('p');
        CREATE TABLE shadow (rowid TEXT, v TEXT);
        INSERT INTO shadow VALUES ('5', 'first');
        CREATE TABLE tk (code TEXT PRIMARY KEY, v);
        INSERT INTO tk VALUES ('AB', 1);
        CREATE TABLE ck (a TEXT, b INTEGER, v, PRIMARY KEY (b, a));
        INSERT INTO ck VALUES ('x', 7, 'x7');
        CREATE TABLE wr (k TEXT PRIMARY KEY, v) WITHOUT ROWID;
        INSERT INTO wr VALUES ('a', 1);
        CREATE VIEW vt AS SELECT id, txt FROM t;
    )sql");
    // A key is found only if the query itself returns all its columns. In shadow SQLite names
    // rowid as the origin of both the user column and the real rowid, so neither can be trusted as
    // the key. For ck the key comes out as b,a whatever the order in the SELECT. An expression has
    // no origin column to write to, while aliases and a view are traced back to t.
    const ResultCase cases[] = {
        {"integer primary key is the rowid", "SELECT * FROM t ORDER BY id", 1, true, "rowid", "1"},
        {"rowid selected", "SELECT rowid, a FROM plain", 1, true, "rowid", "1"},
        {"no rowid, no key", "SELECT a FROM plain", 0, false, "", ""},
        {"a user column named rowid is not the rowid", "SELECT rowid, v FROM shadow", 1, false, "", ""},
        {"_rowid_ is ambiguous beside a rowid column", "SELECT _rowid_, v FROM shadow", 1, false, "", ""},
        {"TEXT primary key", "SELECT v, code FROM tk", 0, true, "code", "'AB'"},
        {"TEXT primary key with the rowid", "SELECT rowid, v FROM tk", 1, true, "rowid", "1"},
        {"composite key in key order", "SELECT v, a, b FROM ck", 0, true, "b,a", "7,'x'"},
        {"composite key incomplete", "SELECT v, a FROM ck", 0, false, "", ""},
        {"WITHOUT ROWID", "SELECT * FROM wr", 1, true, "k", "'a'"},
        {"expression column", "SELECT id, txt || '!' FROM t", 1, false, "", ""},
        {"aliased column keeps its origin", "SELECT id AS k, txt AS label FROM t ORDER BY id", 1, true, "rowid", "1"},
        {"through a view", "SELECT * FROM vt ORDER BY id", 1, true, "rowid", "1"},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = mDb->SQLSelect(QString::fromUtf8(c.query));
        ASSERT_TRUE(rs);
        const ResultKey key = FindResultKey(*mDb, *rs, c.column);
        EXPECT_EQ(key.ok, c.ok) << key.message.toStdString();
        EXPECT_EQ(key.message.isEmpty(), c.ok);
        EXPECT_EQ(key.keyColumns.join(u','), QString::fromLatin1(c.keyColumns));
        // The values are read from the row the result stands on, here the first. The call is made
        // for refused keys too and must then give no values, which join to the empty text
        // expected.
        const RowKey row = ReadRowKey(*rs, key);
        QStringList values;
        for (const SqlValue& v : row.values) {
            // quote() on the bound value makes its class visible: the text key shows as 'AB', the
            // integer 7 without quotes.
            auto q = mDb->SQLSelect("SELECT quote(?);", {v});
            values << q->IdxField(1).StringValue();
        }
        EXPECT_EQ(values.join(u','), QString::fromLatin1(c.keyValues));
    }
    auto rs = mDb->SQLSelect("SELECT id AS k, txt AS label FROM t ORDER BY id");
    const ResultKey aliased = FindResultKey(*mDb, *rs, 1);
    // The key reports the origin names and not the aliases k and label, since an UPDATE needs the
    // real table and column.
    EXPECT_EQ(aliased.table, "t");
    EXPECT_EQ(aliased.column, "txt");
}

TEST_F(CellWriteBackTest, AnAttachedTableIsWrittenInItsOwnDatabase) {
    run(QStringLiteral("ATTACH DATABASE '%1' AS aux;").arg(mDir.file("aux.sqlite")));
    // Both databases now have a table t with a row 1. A write that lost the schema would still
    // succeed, but in main.t, which is why both tables are read back at the end.
    run("CREATE TABLE aux.t (id INTEGER PRIMARY KEY, txt TEXT); INSERT INTO aux.t VALUES (1, 'aux one');");
    auto rs = mDb->SQLSelect("SELECT id, txt FROM aux.t");
    const ResultKey key = FindResultKey(*mDb, *rs, 1);
    ASSERT_TRUE(key.ok) << key.message.toStdString();
    EXPECT_EQ(key.schema, "aux");
    CellEdit e;
    e.schema = key.schema;
    e.table = key.table;
    e.column = key.column;
    // The key values have to be taken from the result before it is released below; the edit then
    // no longer depends on the open query.
    e.key = ReadRowKey(*rs, key);
    e.text = "changed";
    rs.reset();
    ASSERT_TRUE(WriteCell(*mDb, e).ok);
    EXPECT_EQ(readBack("t", "txt", "id = 1"), "'one' text");
    EXPECT_EQ(readBack("aux.t", "txt", "id = 1"), "'changed' text");
}

}  // namespace
