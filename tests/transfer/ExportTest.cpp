// The export engines against outside readers: the sqlite3 tool imports what the delimited
// writer wrote and runs what the dump writer wrote, sqldiff compares the result.

#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/resource.h>

#include "tests/transfer/TransferTestSupport.h"
#include "transfer/DelimitedWriter.h"
#include "transfer/ExportRows.h"
#include "transfer/SqlDumpWriter.h"
#include "transfer/TransferFile.h"

using namespace TransferTest;

namespace {

// Values that break naive writers: quotes, separators, line breaks, NULL, empty text, a
// BLOB with a zero byte, non-ASCII text, a tab.
const QByteArray kHostileRows =
    "CREATE TABLE f(id INTEGER PRIMARY KEY, v);"
    "INSERT INTO f VALUES (1, 'plain'), (2, 'say \"hi\" \"\"twice\"\"'), (3, 'a,b;c'),"
    " (4, 'line1' || char(13,10) || 'line2' || char(10) || 'line3' || char(13)), (5, NULL), (6, ''),"
    " (7, X'00FF41'), (8, 'h' || char(233) || 'llo ' || char(10003)), (9, 'tab' || char(9) || 'here');";

// What kHostileRows must look like once the sqlite3 tool has imported it, in id order. Types are
// gone by then: row 5's NULL comes back as the four letters NULL and row 7's BLOB X'00FF41' as the
// text of its hex digits. The line breaks of row 4 must survive exactly, the lone CR at its end
// included.
const QList<QStringList> kHostileAsText = {
    {"1", "plain"},
    {"2", "say \"hi\" \"\"twice\"\""},
    {"3", "a,b;c"},
    {"4", "line1\r\nline2\nline3\r"},
    {"5", "NULL"},
    {"6", ""},
    {"7", "00FF41"},
    {"8", QStringLiteral("h\u00e9llo \u2713")},
    {"9", "tab\there"},
};

// Fixture for the delimited exports: a fresh source database per test, plus a helper that exports
// into memory. Tests that need more rows add tables to mSource with the sqlite3 tool while mDb
// stays open; SQLite notices the changed schema on the next statement.
class ExportTest : public ::testing::Test {
protected:
    // The source is built by the sqlite3 tool, so what the export reads does not depend on the
    // program's own writing code. A failed ASSERT here makes GoogleTest skip the test body, which
    // would otherwise work with a null mDb.
    void SetUp() override {
        mSource = mDir.file("source.db");
        ASSERT_TRUE(sqlite3(mSource, kHostileRows));
        mDb = open(mSource);
    }

    // Runs one export into memory and returns its bytes. The status is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value; after a failure the caller still
    // gets whatever was written, and its comparison then shows how far the export came.
    QByteArray exportDelimited(const DelimitedOptions& options, const QString& sql = "SELECT * FROM f;") {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TestProgress progress;
        const TransferResult result = DelimitedWriter::write(*mDb, sql, {}, options, buffer, progress);
        EXPECT_EQ(result.status, TransferResult::Done) << result.message.toStdString();
        return buffer.data();
    }

    // Members are destroyed in reverse order, so mDb is closed before mDir goes. Keep mDir first.
    TestSupport::TempDir mDir;
    QString mSource;
    std::unique_ptr<SQLite3Database> mDb;
};

DelimitedOptions csvPreset() { return DelimitedOptions{}; }

// The separator is the two characters backslash and t, as a user types them, and the writer has to
// turn them into one tab. With wrap and escape empty, a value is quoted only where it would
// otherwise break its row.
DelimitedOptions tabPreset() {
    DelimitedOptions options;
    options.separator = QStringLiteral("\\t");
    options.wrap.clear();
    options.escape.clear();
    return options;
}

// A round trip through a foreign reader: export table f, let sqlite3 import the file into a new
// database, and compare with the expected texts. An error shared by our own writer and reader
// could not hide here.
TEST_F(ExportTest, CsvAndTabExportsReadBackBySqlite3AsTheSourceValues) {
    struct Case {
        const char* name;
        DelimitedOptions options;
        QByteArray importScript;
    };
    // The %1 in each script takes the path of the exported file. Table t does not exist in the
    // target, so .import creates it and names its columns from the first line; the header the
    // export writes is therefore needed for SELECT id, v to work.
    const QList<Case> cases = {
        {"csv", csvPreset(), ".import --csv '%1' t\n"},
        {"tab", tabPreset(), ".mode csv\n.separator \"\\t\"\n.import '%1' t\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = mDir.file(QStringLiteral("out-%1.txt").arg(QLatin1String(c.name)));
        writeFile(file, exportDelimited(c.options));
        const QString target = mDir.file(QStringLiteral("read-%1.db").arg(QLatin1String(c.name)));
        ASSERT_TRUE(sqlite3(target, QString::fromLatin1(c.importScript).arg(file).toUtf8()));
        const auto read = open(target);
        // The cast sorts by number whatever type .import gave the column; as text, an id of 10
        // would come before 2.
        EXPECT_EQ(rows(*read, "SELECT id, v FROM t ORDER BY CAST(id AS INTEGER);"), kHostileAsText);
    }
}

// Runs one three-row query under different separator, wrap and escape settings and compares whole
// outputs, so header, quoting and line ends are pinned byte for byte.
TEST_F(ExportTest, ValuesAreWrittenByTheirKindAndQuotedByTheWrapRules) {
    struct Case {
        const char* name;
        QString separator, wrap, escape;
        QByteArray expected;
    };
    // The text x,"y" shows the rules. With the quote as escape it becomes "x,""y""" and with a
    // backslash "x,\"y\"". With no wrap and a semicolon as separator it is still quoted, because
    // of the quotes inside it, while the numbers beside it stay bare.
    const QList<Case> cases = {
        // The wrap's own rule: every text and number wrapped, NULL and BLOBs bare.
        {"csv", ",", "\"", "\"", "\"a\",\"b\"\n\"1\",\"x,\"\"y\"\"\"\n\"2\",NULL\n\"3\",00FF\n"},
        {"backslash escape", ",", "\"", "\\", "\"a\",\"b\"\n\"1\",\"x,\\\"y\\\"\"\n\"2\",NULL\n\"3\",00FF\n"},
        // No wrap: quoted only where the separator or a quote would break the row.
        {"custom", ";", "", "", "a;b\n1;\"x,\"\"y\"\"\"\n2;NULL\n3;00FF\n"},
        {"comma bare", ",", "", "", "a,b\n1,\"x,\"\"y\"\"\"\n2,NULL\n3,00FF\n"},
        {"typed backslash n is literal", "\\n", "", "", "a\\nb\n1\\n\"x,\"\"y\"\"\"\n2\\nNULL\n3\\n00FF\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DelimitedOptions options;
        options.separator = c.separator;
        options.wrap = c.wrap;
        options.escape = c.escape;
        // The rows pair a number with a text, a NULL and a BLOB, so each kind of value meets each
        // setting. UNION ALL keeps the rows as they are, without the duplicate removal UNION would
        // do.
        EXPECT_EQ(exportDelimited(options, "SELECT 1 AS a, 'x,\"y\"' AS b UNION ALL SELECT 2, NULL "
                                           "UNION ALL SELECT 3, X'00FF';"),
                  c.expected);
    }
}

// Checks the filter, the line end and the header switch together, including results without rows.
TEST_F(ExportTest, FilterLineEndsAndHeaderFollowTheSettings) {
    DelimitedOptions options;
    options.wrap.clear();
    options.lineEnd = "\r\n";
    // The dot must match a line break too: the value a, LF, b becomes <a, LF, b>. The header a.b
    // matches the same pattern but is written unchanged, since the filter applies to values and
    // not to column names.
    options.filter = TransferFilter(QStringLiteral("(a.b)"), QStringLiteral("<\\1>"));
    // The chosen CRLF ends the rows only. The LF inside the value stays a single LF, and it is the
    // reason that value is quoted although wrap is empty.
    EXPECT_EQ(exportDelimited(options, "SELECT 'a' || char(10) || 'b' AS \"a.b\", NULL AS n, X'0A' AS x;"),
              QByteArray("a.b,n,x\r\n\"<a\nb>\",NULL,0A\r\n"));
    options.header = false;
    // Without header and rows the output is zero bytes, not an empty line.
    EXPECT_EQ(exportDelimited(options, "SELECT 1 WHERE 0;"), QByteArray());
    options.header = true;
    // The header comes from the query's columns and not from its first row, so it is written for
    // an empty result as well.
    EXPECT_EQ(exportDelimited(options, "SELECT 1 AS one WHERE 0;"), QByteArray("one\r\n"));
    // A pattern that is no expression leaves the values as they were.
    options.filter = TransferFilter(QStringLiteral("("), QStringLiteral("x"));
    EXPECT_EQ(exportDelimited(options, "SELECT 'a(b' AS v;"), QByteArray("v\r\na(b\r\n"));
}

// An export that fails or is cancelled must leave the target path as it found it: absent if it was
// absent, with its old bytes if it existed.
TEST_F(ExportTest, AFailingQueryOrEscapeLeavesNoNewFileAndTheOldOneWhole) {
    const QString fresh = mDir.file("fresh.csv");
    const QString existing = mDir.file("existing.csv");
    const QByteArray old = "old contents\n";
    writeFile(existing, old);
    struct Case {
        const char* name;
        QString sql;
        bool stop;
        TransferResult::Status status;
    };
    // The two ways to end early: a statement that cannot be prepared because its table does not
    // exist, and a progress object that asks to stop while the rows of f are being written.
    const QList<Case> cases = {
        {"failing query", "SELECT * FROM missing;", false, TransferResult::Failed},
        {"escape", "SELECT * FROM f;", true, TransferResult::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs against both paths before the files are checked, so one pass covers
        // creating a file and replacing one.
        for (const QString& path : {fresh, existing}) {
            TestProgress progress(c.stop);
            // TransferFile::write hands the callback a device and takes the callback's result as
            // its own, so the status of the writer must reach the caller unchanged.
            const TransferResult result = TransferFile::write(path, [&](QIODevice& out) {
                return DelimitedWriter::write(*mDb, c.sql, {}, DelimitedOptions{}, out, progress);
            });
            EXPECT_EQ(result.status, c.status);
        }
        EXPECT_FALSE(QFile::exists(fresh));
        EXPECT_EQ(readFile(existing), old);
    }
    // This progress object does not stop, so the failure below can only come from the query; it is
    // used again for the export that succeeds.
    TestProgress progress;
    const TransferResult failed = TransferFile::write(fresh, [&](QIODevice& out) {
        return DelimitedWriter::write(*mDb, "SELECT * FROM missing;", {}, DelimitedOptions{}, out, progress);
    });
    // SQLite's own words have to come through to the user, not just a general failure.
    EXPECT_TRUE(failed.message.contains("no such table")) << failed.message.toStdString();
    // A done export replaces the old file.
    EXPECT_TRUE(TransferFile::write(existing, [&](QIODevice& out) {
                    return DelimitedWriter::write(*mDb, "SELECT id FROM f WHERE id < 3;", {}, DelimitedOptions{}, out,
                                                  progress);
                }).done());
    EXPECT_EQ(readFile(existing), QByteArray("\"id\"\n\"1\"\n\"2\"\n"));
}

// An export replaces its target only when it is no database the program holds at that
// moment: one opened there, or attached there as a new file, while the rows were written.
TEST_F(ExportTest, AnExportIsNotRenamedOverADatabaseOpenedWhileItWrote) {
    // The first path is a database file before the export starts, the second does not exist until
    // it is attached. A check made only before writing would miss both, since neither is open at
    // that time.
    const QString existing = mDir.file("later.db"), fresh = mDir.file("attached.db");
    ASSERT_TRUE(SQLite3Database(existing).CreateDatabaseFile());
    for (const QString& target : {existing, fresh}) {
        SCOPED_TRACE(target.toStdString());
        // For the first target this connection has the target as its main file. For the second it
        // is connected without that path and gets the target by AttachDatabase.
        SQLite3Database other(target == existing ? existing : QString());
        TestProgress progress;
        const TransferResult result = TransferFile::write(target, [&](QIODevice& out) {
            const TransferResult written =
                DelimitedWriter::write(*mDb, "SELECT id FROM f;", {}, DelimitedOptions{}, out, progress);
            // The connection is opened inside the callback, after the rows are written but before
            // TransferFile::write finishes. That is the moment at which the target turns into a
            // database in use.
            EXPECT_TRUE(other.Connect());
            if (target == fresh) {
                EXPECT_TRUE(other.AttachDatabase(fresh, "a"));
            }
            // The writer's own result is Done, so the Failed status checked below must come from
            // TransferFile::write refusing the target.
            return written;
        });
        EXPECT_EQ(result.status, TransferResult::Failed);
        EXPECT_TRUE(result.message.contains("is (or leads to) a database this program has open"))
            << result.message.toStdString();
        // Reads through the connection that is still open. Neither database was given a table, so
        // an empty sqlite_master means it still answers as the empty database it was.
        auto rs = other.SQLSelect(target == existing ? "SELECT count(*) FROM main.sqlite_master;"
                                                     : "SELECT count(*) FROM a.sqlite_master;");
        ASSERT_TRUE(rs);
        // Fields are counted from 1 here: the query has one column.
        EXPECT_EQ(rs->IdxField(1).IntegerValue(), 0);
    }
}

// ---- the SQL dump ---------------------------------------------------------------------------

const QByteArray kDumpSchema =
    "CREATE TABLE a(id INTEGER PRIMARY KEY, t TEXT, r REAL, b BLOB, u);"
    "INSERT INTO a VALUES (1, 'it''s', 1.0, X'0001', 42), (2, NULL, 0.1, X'', 3.14),"
    " (3, 'x' || char(10) || 'y', 1e300, NULL, '7'), (4, char(233), -2.5e-10, NULL, 9223372036854775807),"
    " (5, '', 1e999, X'00', -0.0);"
    "CREATE TABLE w(k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
    "INSERT INTO w VALUES ('b', 1), ('a', 2);"
    "CREATE TABLE own(rowid TEXT, v);"
    "INSERT INTO own VALUES ('x', 1), (NULL, 2), ('5', 3);"
    "CREATE TABLE g(a INTEGER, b INTEGER GENERATED ALWAYS AS (a * 2) STORED, c GENERATED ALWAYS AS (a + 1) VIRTUAL);"
    "INSERT INTO g(a) VALUES (1), (2);"
    "CREATE TABLE \"we\"\"ird\"(\"co\"\"l\" TEXT);"
    "INSERT INTO \"we\"\"ird\" VALUES ('q');"
    "CREATE VIEW va AS SELECT * FROM a;"
    "CREATE INDEX ia ON a(t);"
    "CREATE TRIGGER tr AFTER INSERT ON a BEGIN UPDATE a SET t = 'fired' WHERE id = new.id; END;";

// Fixture for the SQL dump. Its source holds the shapes that need care: a WITHOUT ROWID table, a
// column called rowid, generated columns, a quote in table and column names, and a trigger that
// would change rows if it existed while they were inserted.
class SqlDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSource = mDir.file("dump-source.db");
        ASSERT_TRUE(sqlite3(mSource, kDumpSchema));
        mDb = open(mSource);
    }
    // Dumps into memory and returns the bytes. Tests of a refused dump pass the status they
    // expect, so they can also check that nothing was written.
    QByteArray dump(const SqlDumpOptions& options, TransferResult::Status expected = TransferResult::Done) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TestProgress progress;
        const TransferResult result = SqlDumpWriter::write(*mDb, options, buffer, progress);
        EXPECT_EQ(result.status, expected) << result.message.toStdString();
        return buffer.data();
    }
    // Options that take in the whole source. The names are plain, not SQL-quoted: the writer has
    // to double the quote in we"ird itself. Tests switch parts off from here, so a new table in
    // kDumpSchema has to be added to this list too.
    SqlDumpOptions everything() {
        SqlDumpOptions options;
        options.tables = {"a", "g", "own", "w", "we\"ird"};
        options.views = options.indexes = options.triggers = true;
        return options;
    }

    TestSupport::TempDir mDir;
    QString mSource;
    std::unique_ptr<SQLite3Database> mDb;
};

// The main proof of the dump: sqlite3 runs the script into a database that does not exist yet, and
// the copy must equal the source.
TEST_F(SqlDumpTest, RunBySqlite3IntoANewFileItGivesAnEmptySqldiff) {
    const QString script = mDir.file("dump.sql");
    writeFile(script, dump(everything()));
    const QString copy = mDir.file("copy.db");
    ASSERT_TRUE(sqlite3(copy, QStringLiteral(".read '%1'\n").arg(script).toUtf8()));
    // sqldiff prints the SQL that would turn one database into the other, so empty output means
    // the two agree. It does not report views or triggers, which is why the names in sqlite_master
    // are compared separately below.
    EXPECT_EQ(sqldiff(mSource, copy), QString());
    const auto read = open(copy);
    EXPECT_EQ(rows(*read, "SELECT type, name FROM sqlite_master ORDER BY name;"),
              rows(*mDb, "SELECT type, name FROM sqlite_master ORDER BY name;"));
    // The trigger comes after the rows, so running the script fired it on none.
    EXPECT_EQ(rows(*read, "SELECT count(*) FROM a WHERE t = 'fired';"), QList<QStringList>{{"0"}});
}

// Pins the exact text of the statements, which a comparison of the resulting databases would not
// notice.
TEST_F(SqlDumpTest, StatementsHaveTheirFixedFormAndNumbersStayNumbers) {
    SqlDumpOptions options;
    options.tables = {"a", "g"};
    options.createTables = false;
    // One statement a line (no value breaks one), in one transaction.
    const QList<QByteArray> lines = dump(options).split('\n');
    // Two opening lines, five rows of a, two rows of g and COMMIT make ten; the eleventh is the
    // empty piece split() returns after the last line end. Row 3 of a holds a line break, so
    // writing it raw would raise the count.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "PRAGMA foreign_keys=OFF;");
    EXPECT_EQ(lines[1], "BEGIN TRANSACTION;");
    // The real 1.0 keeps its decimal point. Written as 1 it would be an integer in a column
    // without a type.
    EXPECT_EQ(lines[2], "INSERT INTO \"a\" VALUES(1,'it''s',1.0,X'0001',42);");
    EXPECT_EQ(lines[3], "INSERT INTO \"a\" VALUES(2,NULL,0.1,X'',3.14);");
    // The LF in the text is written as backslash and n, and replace() puts it back when the script
    // runs. The text '7' keeps its quotes: column u has no type, so a bare 7 would come back as an
    // integer.
    EXPECT_EQ(lines[4], "INSERT INTO \"a\" VALUES(3,replace('x\\ny','\\n',char(10)),1e+300,NULL,'7');");
    // g's generated columns are SQLite's to compute: the stored one is named.
    EXPECT_EQ(lines[7], "INSERT INTO \"g\"(\"a\") VALUES(1);");
    EXPECT_EQ(lines[9], "COMMIT;");
}

// Checks textLiteral twice for each text: that the literal has the expected form, and that sqlite3
// evaluates it to the same bytes.
TEST(SqlDumpText, LineBreaksNulsAndOtherBytesAreWrittenSoTheSqlite3ToolReadsThemBackExactly) {
    struct Case {
        QByteArray text;
        QByteArray literal;
    };
    // The marker for a line break must not occur in the text itself, or replace() would change
    // real characters. For LF the choice goes from \n to \012 when the text already holds \n, and
    // on to (\n0) when it holds both. A text with CR and LF gets two nested replace() calls.
    const QList<Case> cases = {
        {"plain", "'plain'"},
        {"it's", "'it''s'"},
        {"", "''"},
        {"l1\r\nl2", "replace(replace('l1\\r\\nl2','\\r',char(13)),'\\n',char(10))"},
        {"lone\rcr", "replace('lone\\rcr','\\r',char(13))"},
        {"a\\nb\nc", "replace('a\\nb\\012c','\\012',char(10))"},  // the text holds a backslash and n
        {"\\n\\012\n", "replace('\\n\\012(\\n0)','(\\n0)',char(10))"},
        {"\xC3\xA9\r\n'", "replace(replace('\xC3\xA9\\r\\n''','\\r',char(13)),'\\n',char(10))"},
        // NUL cuts a line for the sqlite3 tool: never inside a literal.
        {QByteArray("a\0b", 3), "'a'||char(0)||'b'"},
        {QByteArray("\0", 1), "char(0)"},
        {QByteArray("\0\0x\0", 4), "char(0,0)||'x'||char(0)"},
        {QByteArray("it's\0\n", 6), "'it''s'||char(0)||replace('\\n','\\n',char(10))"},
        // Other control bytes read back as they stand.
        {"\x01\x07\t\x0B\x0C\x1A\x1B\x7F", "'\x01\x07\t\x0B\x0C\x1A\x1B\x7F'"},
        // Bytes that are no UTF-8 would be decoded by our Import SQL: written as bytes.
        {"a\xFF\xFE" "b", "CAST(X'61FFFE62' AS TEXT)"},
        {QByteArray("\xC3\0", 2), "CAST(X'C300' AS TEXT)"},
        // Arabic and Chinese stay as they are.
        {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xE4\xBD\xA0\xE5\xA5\xBD",
         "'\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xE4\xBD\xA0\xE5\xA5\xBD'"},
    };
    // The statements are gathered into one script, so the tool is started once. Each SELECT prints
    // one line, an empty one for the empty text, and that keeps the output in step with the cases.
    QByteArray script;
    QByteArray expected;
    for (const Case& c : cases) {
        EXPECT_EQ(SqlDumpWriter::textLiteral(c.text), c.literal);
        script += "SELECT hex(" + c.literal + ");\n";
        // Comparing hex shows control bytes and invalid UTF-8 that a printed text could lose.
        // SQLite's hex() gives capital letters, hence toUpper().
        expected += c.text.toHex().toUpper() + '\n';
    }
    const auto read = run(QStringLiteral("sqlite3"), {QStringLiteral(":memory:")}, script);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, expected);
}

TEST_F(SqlDumpTest, RealsAreWrittenInTheCLocaleWithRoundTripPrecision) {
    // A default-constructed QLocale is the current default; it is kept to be restored at the end.
    const QLocale before;
    // German writes a comma as decimal point. A conversion that followed the default locale would
    // turn 0.1 into 0,1, which SQL reads as two values.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        double value;
        QByteArray text;
    };
    // SQL has no word for infinity. 1e999 is beyond the range of a double, so SQLite reads it as
    // infinity, and -1e999 as its negative. One third needs sixteen digits to read back as the
    // same double.
    for (const Case& c : QList<Case>{{1.0, "1.0"}, {0.1, "0.1"}, {1e300, "1e+300"}, {-2.5e-10, "-2.5e-10"},
                                     {1.0 / 3.0, "0.3333333333333333"}, {std::numeric_limits<double>::infinity(), "1e999"},
                                     {-std::numeric_limits<double>::infinity(), "-1e999"}}) {
        EXPECT_EQ(SqlDumpWriter::realLiteral(c.value), c.text);
    }
    SqlDumpOptions options;
    options.tables = {"a"};
    options.createTables = false;
    EXPECT_TRUE(dump(options).contains("VALUES(2,NULL,0.1,"));
    // The default locale belongs to the whole process. The checks above are EXPECTs, which do not
    // leave the function, so this line is reached after a failure as well; an ASSERT above it
    // could leave later tests in German.
    QLocale::setDefault(before);
}

// Switches parts of the dump off one by one and compares whole scripts.
TEST_F(SqlDumpTest, SectionsFilterAndNoTable) {
    SqlDumpOptions options = everything();
    // Only own is chosen, yet the view va, which reads table a, is still written. SQLite does not
    // look up a view's tables when it is created, so such a script runs.
    options.tables = {"own"};
    options.data = false;
    options.indexes = options.triggers = false;
    EXPECT_EQ(dump(options), QByteArray("PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n"
                                        "CREATE TABLE own(rowid TEXT, v);\n"
                                        "CREATE VIEW va AS SELECT * FROM a;\nCOMMIT;\n"));

    options = SqlDumpOptions{};
    options.tables = {"own"};
    options.createTables = false;
    // The pattern matches values of exactly one character. The integer 1 becomes the text '[1]'
    // and is then quoted as text, since the result is no number any more; the NULL is not touched.
    options.filter = TransferFilter(QStringLiteral("^(.)$"), QStringLiteral("[\\1]"));
    EXPECT_EQ(dump(options), QByteArray("PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n"
                                        "INSERT INTO \"own\" VALUES('[x]','[1]');\n"
                                        "INSERT INTO \"own\" VALUES(NULL,'[2]');\n"
                                        "INSERT INTO \"own\" VALUES('[5]','[3]');\n"
                                        "COMMIT;\n"));

    options.tables.clear();
    options.views = true;
    EXPECT_EQ(dump(options, TransferResult::Failed), QByteArray());
}

TEST_F(SqlDumpTest, IndexesAndTriggersComeWithTheirTablesAndViewsAlways) {
    struct Case {
        QStringList tables;
        bool index, trigger;
    };
    // The index ia and the trigger tr both belong to table a, so they appear in the first case and
    // not in the second, although the options ask for them in both.
    for (const Case& c : QList<Case>{{{"a"}, true, true}, {{"w", "g"}, false, false}}) {
        SCOPED_TRACE(c.tables.join(',').toStdString());
        SqlDumpOptions options = everything();
        options.tables = c.tables;
        const QByteArray script = dump(options);
        EXPECT_EQ(script.contains("CREATE INDEX ia"), c.index);
        EXPECT_EQ(script.contains("CREATE TRIGGER tr"), c.trigger);
        EXPECT_TRUE(script.contains("CREATE VIEW va"));
        // Whatever is left out, the script runs.
        EXPECT_TRUE(sqlite3(mDir.file(QStringLiteral("part-%1.db").arg(c.tables.join('-'))), script));
    }
}

// Rows keep their rowids where deletions left gaps, and AUTOINCREMENT counters keep their values,
// so a later insert into the copy gets the same number as in the source.
TEST_F(SqlDumpTest, RowidsAndAutoincrementCountersAreKept) {
    const QString file = mDir.file("gaps.db");
    // After the deletions p holds rowids 2 and 4, and o holds 1 and 3. The highest id left in q is
    // 2 while its counter stands at 3. r gets its first row before q does, so it comes first in
    // sqlite_sequence, against the order of the names.
    ASSERT_TRUE(sqlite3(file, "CREATE TABLE p(a, b); INSERT INTO p VALUES (1, 2), (3, 4), (5, 6), (7, 8);"
                              "DELETE FROM p WHERE a IN (1, 5);"
                              "CREATE TABLE q(id INTEGER PRIMARY KEY AUTOINCREMENT, v);"
                              "CREATE TABLE r(id INTEGER PRIMARY KEY AUTOINCREMENT, v);"
                              "INSERT INTO r(v) VALUES ('r1'); INSERT INTO q(v) VALUES ('q1'), ('q2'), ('q3');"
                              "DELETE FROM q WHERE id = 3;"
                              "CREATE TABLE o(rowid TEXT, v); INSERT INTO o VALUES ('x', 1), ('y', 2), ('z', 3);"
                              "DELETE FROM o WHERE v = 2;"));
    const auto gaps = open(file);
    SqlDumpOptions options;
    options.tables = {"o", "p", "q", "r"};
    // The filter hits the value 3 in the last row of o, whose rowid is also 3. The expected
    // statement shows the rowid still as 3 beside the changed value 'three'.
    options.filter = TransferFilter(QStringLiteral("^3$"), QStringLiteral("three"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TestProgress progress;
    ASSERT_TRUE(SqlDumpWriter::write(*gaps, options, buffer, progress).done());
    // o has a column named rowid: its rowids go as _rowid_, never filtered.
    EXPECT_TRUE(buffer.data().contains("INSERT INTO \"o\"(_rowid_,\"rowid\",\"v\") VALUES(3,'z','three');"));
    EXPECT_TRUE(buffer.data().contains("INSERT INTO \"p\"(rowid,\"a\",\"b\") VALUES(4,7,8);"));
    // The second dump goes without the filter, since changed values would show up as differences
    // in sqldiff.
    options.filter.reset();
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    ASSERT_TRUE(SqlDumpWriter::write(*gaps, options, plain, progress).done());
    const QString copy = mDir.file("gaps-copy.db");
    ASSERT_TRUE(sqlite3(copy, plain.data()));
    EXPECT_EQ(sqldiff(file, copy), QString());
    const auto read = open(copy);
    // Ordering by rowid checks the order of the counters as well as their values: r with 1, then q
    // with 3.
    EXPECT_EQ(rows(*read, "SELECT name, seq FROM sqlite_sequence ORDER BY rowid;"),
              (QList<QStringList>{{"r", "1"}, {"q", "3"}}));
}

TEST_F(ExportTest, AFullDiskIsReportedWithTheSystemsReason) {
    // 5000 rows of 100 digits make about 500,000 bytes, far above the limit set below. They are
    // inserted first because the limit holds for the whole process and the tools it starts, the
    // database file included.
    ASSERT_TRUE(sqlite3(mSource, "CREATE TABLE big(t); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < 5000) INSERT INTO big SELECT printf('%0100d', i) FROM n;"));
    // A limit of the file size stands in for a full disk: a write takes what fits, then
    // nothing (SIGXFSZ ignored, so the write fails with EFBIG instead of ending the test).
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit is lowered. An ordinary process may raise it again up to the hard limit,
    // which the restoring call below relies on.
    small.rlim_cur = 10000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString csv = mDir.file("full.csv");
    const QString sql = mDir.file("full.sql");
    TestProgress progress;
    const TransferResult delimited = TransferFile::write(csv, [&](QIODevice& out) {
        return DelimitedWriter::write(*mDb, "SELECT * FROM big;", {}, DelimitedOptions{}, out, progress);
    });
    SqlDumpOptions options;
    options.tables = {"big"};
    const TransferResult dumped =
        TransferFile::write(sql, [&](QIODevice& out) { return SqlDumpWriter::write(*mDb, options, out, progress); });
    // Limit and signal handler are restored before anything is checked, so that the checks and
    // later tests can write files normally.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const TransferResult& result : {delimited, dumped}) {
        EXPECT_EQ(result.status, TransferResult::Failed);
        EXPECT_TRUE(result.message.contains(reason)) << result.message.toStdString();
    }
    // Neither target may be left, nor any other file in the directory whose name starts with full.
    // and a dot in front would not change that rule for the listing's hidden files, which are
    // included.
    EXPECT_EQ(QDir(mDir.path()).entryList({"full.*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A device that keeps what it is given, notes its largest write, and takes at most limit
// bytes in all (then says the disk is full).
class RecordingDevice : public QIODevice {
public:
    // A negative limit means no limit. The device opens itself, so a writer can use it at once.
    explicit RecordingDevice(qint64 limit = -1) : mLimit(limit) { open(QIODevice::WriteOnly); }
    QByteArray data;
    qint64 largestWrite = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Notes the size asked for, not the size taken. With a limit of 1,000,000 and 990,000 bytes
    // held, a write of 20,000 takes 10,000 and returns that; the next one finds no room and fails.
    // The caller therefore has to cope with a short write before it sees the error.
    qint64 writeData(const char* bytes, qint64 n) override {
        largestWrite = std::max(largestWrite, n);
        const qint64 room = mLimit < 0 ? n : std::min(n, mLimit - data.size());
        if (room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        data.append(bytes, room);
        return room;
    }

private:
    qint64 mLimit;
};

// Regression: a row of large values was built whole in the export's block before a byte of
// it went out (File > Export of five values of 100 MB peaked at 2 GB). Every format writes
// it in parts of the block's size, and the file holds the same bytes.
TEST_F(ExportTest, ARowOfLargeValuesGoesOutInPartsOfTheBlock) {
    // Each run of ten x is replaced by ten characters with a quote and a comma among them, so t
    // stays at 3,000,000 characters with 300,000 quotes to double. The BLOB of 1,000,000 bytes
    // becomes 2,000,000 hex digits.
    ASSERT_TRUE(sqlite3(mSource, "CREATE TABLE large(id INTEGER PRIMARY KEY, t TEXT, b BLOB);"
                                "INSERT INTO large VALUES (1, replace(printf('%.*c', 3000000, 'x'), 'xxxxxxxxxx',"
                                " 'xxxx\"xx,xx'), randomblob(1000000));"));
    // The BLOB is random, so the expected bytes have to be read from the database.
    const QList<QStringList> values = rows(*mDb, "SELECT t, hex(b) FROM large;");
    ASSERT_EQ(values.size(), 1);
    const QByteArray text = values[0][0].toUtf8(), hex = values[0][1].toUtf8();
    QByteArray doubled = text;
    doubled.replace("\"", "\"\"");
    // With the wrap empty the id stays bare, but the text is still quoted for its quotes and
    // commas. This takes the path where the writer must decide on quoting for a value larger than
    // its block.
    DelimitedOptions rfc = csvPreset();
    rfc.wrap.clear();
    rfc.escape.clear();
    rfc.header = false;
    SqlDumpOptions dump;
    dump.tables = {"large"};
    dump.createTables = false;
    const struct {
        const char* name;
        std::optional<DelimitedOptions> delimited;  // none: Export > SQL
        QByteArray row;                             // the line the output holds
    } cases[] = {
        {"CSV, the window's preset", csvPreset(), "\"1\",\"" + doubled + "\"," + hex + "\n"},
        {"CSV, quoted where a value needs it", rfc, "1,\"" + doubled + "\"," + hex + "\n"},
        {"Export > SQL", std::nullopt, "INSERT INTO \"large\" VALUES(1,'" + text + "',X'" + hex + "');\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each format runs once without a limit and once with 1,000,000 bytes, which ends inside
        // the text of 3,000,000 characters.
        for (const qint64 limit : {qint64(-1), qint64(1000000)}) {
            RecordingDevice out(limit);
            TestProgress progress;
            const TransferResult result =
                c.delimited ? DelimitedWriter::write(*mDb, "SELECT * FROM large;", {}, *c.delimited, out, progress)
                            : SqlDumpWriter::write(*mDb, dump, out, progress);
            // A single write may reach twice the block size, which is still small beside the
            // values. A row built whole would show here as one write of several million bytes.
            EXPECT_LE(out.largestWrite, 2 * ExportBlock::kBlockBytes);
            if (limit < 0) {
                EXPECT_EQ(result.status, TransferResult::Done) << result.message.toStdString();
                EXPECT_TRUE(out.data.contains(c.row));
            } else {
                // The disk fills inside a value: the export fails with the device's reason.
                EXPECT_EQ(result.status, TransferResult::Failed);
                EXPECT_EQ(result.message, QStringLiteral("No space left on device"));
            }
        }
    }
}

}  // namespace
