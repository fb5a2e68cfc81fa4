// The import run and its value reading against real files: files our export and the
// sqlite3 tool wrote, faults in the file, failing statements, 8-bit text.

#include <QBuffer>
#include <QCoreApplication>
#include <QKeyEvent>

#include "app/dialogs/WProgress.h"
#include "platform/Clock.h"
#include "tests/transfer/TransferTestSupport.h"
#include "transfer/DelimitedWriter.h"
#include "transfer/ImportPreview.h"
#include "transfer/ImportRun.h"
#include "transfer/ImportValues.h"

using namespace TransferTest;

namespace {

// Fixture for import runs into a fresh target.db. A test that needs an existing table has the
// sqlite3 tool create it in the same file while mDb is open.
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override { mDb = open(mDir.file("target.db")); }

    // Writes the contents to in.csv, replacing the file of an earlier call, and imports it into
    // the target. With stop set, the progress object asks for cancellation. The run reports
    // through mCreated whether it made the table.
    TransferResult import(const ImportOptions& options, const QByteArray& contents, bool stop = false) {
        const QString file = mDir.file("in.csv");
        writeFile(file, contents);
        TestProgress progress(stop);
        return ImportRun::run(*mDb, options, file, progress, &mCreated);
    }
    // Maps file column i to targets[i], the plain one-to-one case. Tests that skip or swap columns
    // overwrite fileColumns, which must stay as long as targets because the two are read in pairs.
    static ImportOptions csv(const QString& table, const QStringList& targets) {
        ImportOptions options;
        options.table = table;
        options.targets = targets;
        for (int i = 0; i < targets.size(); ++i) options.fileColumns << i;
        return options;
    }
    // The tables of the target in name order. Each row has one cell, so appending the row appends
    // one name.
    QStringList tables() {
        QStringList names;
        for (const QStringList& row : rows(*mDb, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;"))
            names << row;
        return names;
    }

    // Declared before mDb and so destroyed after it: the database is closed before its directory
    // goes.
    TestSupport::TempDir mDir;
    std::unique_ptr<SQLite3Database> mDb;
    bool mCreated = false;
};

// Export and import with matching settings must give back the same texts, and the database must
// still tell a NULL from the word NULL.
TEST_F(ImportTest, OurCsvExportOfHostileValuesComesBackAsTheSameTexts) {
    const QString sourceFile = mDir.file("source.db");
    ASSERT_TRUE(sqlite3(sourceFile,
                        "CREATE TABLE f(id INTEGER PRIMARY KEY, v);"
                        "INSERT INTO f VALUES (1, 'say \"hi\"'), (2, 'a,b'), (3, 'l1' || char(13,10) || 'l2' || char(10)),"
                        " (4, NULL), (5, ''), (6, X'00FF'), (7, 'h' || char(233) || 'llo'), (8, 'O''Brien'),"
                        " (9, 'NULL'), (10, 'Null');"));
    const auto source = open(sourceFile);
    // CSV as exported and imported with the presets; tab-delimited (quoted only where a
    // value needs it) read with a tab separator and the double quote as the wrap.
    struct Case {
        const char* table;
        QString separator, wrap, escape;
    };
    // The second case exports without a wrap, but the import keeps its default wrap, so values the
    // writer had to quote are read as quoted. The separator is passed in its typed form, backslash
    // and t, on both sides.
    for (const Case& c : {Case{"t", ",", "\"", "\""}, Case{"tab", "\\t", "", ""}}) {
        SCOPED_TRACE(c.table);
        DelimitedOptions exported;
        exported.separator = c.separator;
        exported.wrap = c.wrap;
        exported.escape = c.escape;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TestProgress progress;
        ASSERT_TRUE(DelimitedWriter::write(*source, "SELECT * FROM f;", {}, exported, buffer, progress).done());

        ImportOptions options = csv(QString::fromLatin1(c.table), {"id", "v"});
        options.separator = c.separator;
        options.firstRowHeaders = true;
        const TransferResult result = import(options, buffer.data());
        ASSERT_TRUE(result.done()) << result.message.toStdString();
        // Rows are counted, not text lines: the header is left out, and row 3 with its two line
        // breaks counts once.
        EXPECT_EQ(result.rows, 10);
        EXPECT_EQ(result.report, QStringLiteral("Imported 10 rows into %1.").arg(QLatin1String(c.table)));
        EXPECT_TRUE(mCreated);
        // typeof() separates a real NULL from the text. Row 4 was written as a bare NULL and comes
        // back as null, row 9 was written in quotes and stays text, and row 10 is text because its
        // letter case differs. The BLOB returns as the text of its hex digits.
        EXPECT_EQ(rows(*mDb, QStringLiteral("SELECT id, v, typeof(v) FROM \"%1\";").arg(QLatin1String(c.table))),
                  (QList<QStringList>{{"1", "say \"hi\"", "text"},
                                      {"2", "a,b", "text"},
                                      {"3", "l1\r\nl2\n", "text"},
                                      {"4", "<null>", "null"},  // the bare word NULL reads as NULL
                                      {"5", "", "text"},
                                      {"6", "00FF", "text"},
                                      {"7", QStringLiteral("h\u00e9llo"), "text"},
                                      {"8", "O'Brien", "text"},
                                      {"9", "NULL", "text"},  // the text, written quoted, stays text
                                      {"10", "Null", "text"}}));
    }
    // A table made by the import declares its columns as TEXT, the id included.
    EXPECT_EQ(rows(*mDb, "SELECT sql FROM sqlite_master WHERE name = 't';"),
              QList<QStringList>{{"CREATE TABLE \"t\" (\"id\" TEXT, \"v\" TEXT)"}});
}

// Fields go to columns by the map and not by position, and columns outside the map are left to the
// database.
TEST_F(ImportTest, ColumnsTakePartByTheMapAndShortLinesGetEmptyTexts) {
    ASSERT_TRUE(sqlite3(mDir.file("target.db"), "CREATE TABLE e(x, y, z);"));
    ImportOptions options = csv("e", {"z", "x"});
    options.fileColumns = {0, 2};  // the second file column takes no part; targets swapped
    options.separator = QStringLiteral("\\t");
    const TransferResult result = import(options, "1\t2\t3\t4\nonly\n\nnull\tb\tNuLl\nNULL\tb\tNULL\n");
    ASSERT_TRUE(result.done());
    EXPECT_FALSE(mCreated);
    // The blank line is a row of empty texts; only the bare NULL word, in its own letter
    // case, is NULL.
    EXPECT_EQ(rows(*mDb, "SELECT x, y, z FROM e;"), (QList<QStringList>{{"3", "<null>", "1"},
                                                                       {"", "<null>", "only"},
                                                                       {"", "<null>", ""},
                                                                       {"NuLl", "<null>", "null"},
                                                                       {"<null>", "<null>", "<null>"}}));
    // No fileWidth is set here, and the report names no short or long lines, although the file has
    // both.
    EXPECT_EQ(result.report, "Imported 5 rows into e.");
}

TEST_F(ImportTest, LinesOfAnotherWidthBlankLinesAmongThemAndStrayQuotesAreReportedByLine) {
    struct Case {
        const char* name;
        QByteArray file;
        int width;
        QList<QStringList> rows;
        QString report;
    };
    // The fixed openings of the report's paragraphs; each case adds its line numbers.
    const QString shortLines = QStringLiteral("Lines with fewer than 3 fields (the missing fields were left empty): ");
    const QString longLines =
        QStringLiteral("Lines with more than 3 fields (the extra fields went into the added column column4): ");
    const QList<Case> cases = {
        {"ragged", "a,b,c\n1,2\n3,4,5,6\n7,8,9\n", 3, {{"1", "2", "", ""}, {"3", "4", "5", "6"}, {"7", "8", "9", ""}},
         "Imported 3 rows into ragged.\n\n" + shortLines + "2.\n" + longLines + "3."},
        {"even", "a,b,c\n1,2,\n,,\n", 3, {{"1", "2", ""}, {"", "", ""}}, "Imported 2 rows into even."},
        // Quoted values with line breaks: each listed line also names the text line it begins on.
        {"multiline", "a,b,c\n\"x\ny\",1\n\n2,3,4,5\n\"p\r\nq\rr\",\"\",\"\"\n6,7\n", 3,
         {{"x\ny", "1", "", ""}, {"", "", "", ""}, {"2", "3", "4", "5"}, {"p\r\nq\rr", "", "", ""}, {"6", "7", "", ""}},
         "Imported 5 rows into multiline.\n\n" + shortLines + "2, 3 (text line 4), 6 (text line 9).\n" + longLines +
             "4 (text line 5)."},
        // A blank line is a short line of one empty field.
        {"stray", "a,b,c\nbob,5'10\",x\n\"abc\"def,1,\"\"\n\n\"NULL\",NULL,\n", 3,
         {{"bob", "5'10\"", "x"}, {"abc\"def", "1", ""}, {"", "", ""}, {"NULL", "<null>", ""}},
         "Imported 4 rows into stray.\n\n" + shortLines + "4.\nLines with a quote read as text: 2, 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportOptions options = csv(QString::fromLatin1(c.name), {"a", "b", "c"});
        options.firstRowHeaders = true;
        // The width against which a line counts as short or long. In the even case 1,2, has three
        // fields, the last one empty, so nothing is reported.
        options.fileWidth = c.width;
        const TransferResult result = import(options, c.file);
        ASSERT_TRUE(result.done()) << result.message.toStdString();
        EXPECT_EQ(rows(*mDb, QStringLiteral("SELECT * FROM \"%1\";").arg(QLatin1String(c.name))), c.rows);
        EXPECT_EQ(result.report, c.report);
    }
    // Ten thousand ragged lines: the first twenty by number, and the count.
    QByteArray many = "a,b,c\n";
    // Every data line lacks one field, so the list of numbers would grow with the file if the
    // report did not cut it off.
    for (int i = 0; i < 10000; ++i) many += "1,2\n";
    ImportOptions options = csv("many", {"a", "b", "c"});
    options.firstRowHeaders = true;
    options.fileWidth = 3;
    const TransferResult result = import(options, many);
    ASSERT_TRUE(result.done());
    EXPECT_EQ(result.report, "Imported 10000 rows into many.\n\n" + shortLines +
                                 "2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, ... "
                                 "(10000 lines).");
}

// A line longer than the header keeps every field: a table the import creates gets a column
// for each extra field, named as a column without a name is named, with the empty text in
// the rows before; an existing table keeps its columns and the extra fields stay out.
TEST_F(ImportTest, ALongerLineKeepsItsFieldsInColumnsAddedToANewTable) {
    // The one table that exists before its import; the last case uses it to show that an existing
    // table gets no new columns.
    ASSERT_TRUE(sqlite3(mDir.file("target.db"), "CREATE TABLE e(a, b);"));
    const struct {
        const char* table;
        QByteArray file;
        QStringList targets;
        QList<int> fileColumns;
        bool headers;
        int width;
        QString columns;
        QList<QStringList> rows;
        QString report;
    } cases[] = {
        {"header of two", "a,b\n3,4,5,6\n", {"a", "b"}, {0, 1}, true, 2, "a,b,column3,column4", {{"3", "4", "5", "6"}},
         "Lines with more than 2 fields (the extra fields went into the added columns column3, column4): 2."},
        {"growing", "a,b\n1,2\n3,4,5\n6,7,8,9\n", {"a", "b"}, {0, 1}, true, 2, "a,b,column3,column4",
         {{"1", "2", "", ""}, {"3", "4", "5", ""}, {"6", "7", "8", "9"}},
         "Lines with more than 2 fields (the extra fields went into the added columns column3, column4): 3, 4."},
        {"taken name", "column3,b\n1,2,3\n", {"column3", "b"}, {0, 1}, true, 2, "column3,b,column3_2",
         {{"1", "2", "3"}},
         "Lines with more than 2 fields (the extra fields went into the added column column3_2): 2."},
        // A field the map leaves out stays out; only the fields past the map's width are added.
        {"left out", "1,2,3,4\n", {"column1", "column3"}, {0, 2}, false, 3, "column1,column3,column4",
         {{"1", "3", "4"}},
         "Lines with more than 3 fields (the extra fields went into the added column column4): 1."},
        {"e", "x,y\n1,2,3\n", {"a", "b"}, {0, 1}, true, 2, "a,b", {{"1", "2"}},
         "Lines with more than 2 fields (the extra fields were left out): 2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        ImportOptions options = csv(QString::fromLatin1(c.table), c.targets);
        options.fileColumns = c.fileColumns;
        options.firstRowHeaders = c.headers;
        // For the case with a left-out field this is 3 although only two columns are mapped: the
        // width counts the file's fields. Field 2 is therefore skipped, and field 4 counts as
        // extra.
        options.fileWidth = c.width;
        const TransferResult result = import(options, c.file);
        ASSERT_TRUE(result.done()) << result.message.toStdString();
        // Joins the column names in table order, so one text shows both the names and their order.
        EXPECT_EQ(rows(*mDb, QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('%1');")
                                .arg(QLatin1String(c.table))),
                  QList<QStringList>{{c.columns}});
        EXPECT_EQ(rows(*mDb, QStringLiteral("SELECT * FROM \"%1\";").arg(QLatin1String(c.table))), c.rows);
        // Drops the first two lines of the report, the count of imported rows and the blank line
        // after it, and compares the rest.
        EXPECT_EQ(result.report.section(u'\n', 2), c.report);
    }
}

// An import that fails or is cancelled leaves no trace: no new table, no added columns, no rows in
// an existing table.
TEST_F(ImportTest, FaultsAndEscapeLeaveTheDatabaseAsItWas) {
    // The table has a row of its own, which must be the only one left after a failed insert.
    ASSERT_TRUE(sqlite3(mDir.file("target.db"), "CREATE TABLE strict(a NOT NULL, b); INSERT INTO strict VALUES ('old', 1);"));
    struct Case {
        const char* name;
        QString table;
        QByteArray file;
        bool stop;
        TransferResult::Status status;
        QString message;
    };
    const QList<Case> cases = {
        {"unterminated quote on line 5", "fresh", "a,b\n1,2\n3,4\n5,6\n\"7,x\n9,10\n", false, TransferResult::Failed,
         "Error in Line 5 (field number: 1)\n\nUnterminated quote on line 5 field 1"},
        {"unterminated quote", "fresh", "a,b\n1,\"open\n", false, TransferResult::Failed,
         "Error in Line 2 (field number: 2)\n\nUnterminated quote on line 2 field 2"},
        {"unterminated quote after a value with a line break", "fresh", "a,b\n\"1\n2\",x\n\"open\n", false,
         TransferResult::Failed,
         "Error in Line 3 (field number: 1)\nLine 3 begins on line 4 of the text: a line break inside a quoted "
         "value does not start a new line.\n\nUnterminated quote on line 3 field 1"},
        {"failing insert", "strict", "a,b\nx,1\nNULL,2\n", false, TransferResult::Failed,
         "SQL error in Line: 3\n\nNOT NULL constraint failed: strict.a\n"
         "INSERT INTO \"strict\" (\"a\", \"b\") VALUES (NULL, '2');"},
        {"escape", "fresh", "a,b\n1,2\n3,4\n", true, TransferResult::Cancelled, ""},
        // Columns added for a longer line go with the table.
        {"unterminated quote after a longer line", "fresh", "a,b\n3,4,5,6\n\"7,x\n", false, TransferResult::Failed,
         "Error in Line 3 (field number: 1)\n\nUnterminated quote on line 3 field 1"},
        {"escape after a longer line", "fresh", "a,b\n1,2,3\n4,5\n", true, TransferResult::Cancelled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportOptions options = csv(c.table, {"a", "b"});
        options.firstRowHeaders = true;
        const TransferResult result = import(options, c.file, c.stop);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.message);
        // Also false where the run had created the table before it failed, because that table is
        // gone again.
        EXPECT_FALSE(mCreated);
        EXPECT_EQ(tables(), QStringList{"strict"});
        EXPECT_EQ(rows(*mDb, "SELECT a, b FROM strict;"), (QList<QStringList>{{"old", "1"}}));
    }
    // With no target column the run is refused with its own message, before a table could be made.
    EXPECT_EQ(import(csv("t", {}), "a\n").message, ImportRun::noColumnsMessage());
}

// A clock that moves 10 ms at every look, so the import polls every few hundred rows.
class StridingClock : public Clock {
public:
    // The method is const in the interface, so the counter has to be mutable. Time passes only
    // when someone asks for it, which makes the polling independent of the speed of the machine.
    qint64 milliseconds() const override { return mNow += 10; }

private:
    mutable qint64 mNow = 1000000;
};

// A tap of Escape while the import holds the event loop: press and release wait in the
// queue and arrive together at the progress window's next look, when the key is up again.
TEST_F(ImportTest, AnEscapeTapReleasedBeforeTheNextLookStopsTheImport) {
    StridingClock clock;
    const ScopedClock useClock(clock);
    QByteArray file = "n\n";
    // Enough rows for the import to look at the progress window many times before it ends.
    for (int i = 0; i < 20000; ++i) file += QByteArray::number(i) + '\n';
    WProgress window(QStringLiteral("Importing..."), false);
    window.ShowWithin(nullptr);
    // Handles the events of showing the window first, so the two key events are what waits in the
    // queue when the import starts.
    QCoreApplication::processEvents();
    // The events are posted, not sent: nothing reaches the window until the import lets events
    // run. postEvent takes ownership, so they must come from new and are not deleted here.
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    WProgressTransfer progress(window);
    ImportOptions options = csv("tapped", {"n"});
    options.firstRowHeaders = true;
    writeFile(mDir.file("in.csv"), file);
    // Calls the run directly, since the import() helper would use a TestProgress and not the real
    // window.
    const TransferResult result = ImportRun::run(*mDb, options, mDir.file("in.csv"), progress, &mCreated);
    EXPECT_EQ(result.status, TransferResult::Cancelled) << result.message.toStdString();
    EXPECT_EQ(tables(), QStringList{}) << "nothing of the file stays";
}

// A byte E9 that is no valid UTF-8 must end up as é stored in UTF-8, either because Latin-1 was
// chosen or because the import guesses an encoding when the text does not fit the chosen UTF-8.
TEST_F(ImportTest, EightBitTextIsStoredAsUtf8) {
    struct Case {
        const char* name;
        TextEncoding chosen;
    };
    for (const Case& c : {Case{"latin-1 chosen", TextEncoding::fromCode(TextEncoding::Latin1)},
                          Case{"utf-8 chosen, guessed", TextEncoding::utf8()}}) {
        SCOPED_TRACE(c.name);
        ImportOptions options = csv(QString::fromLatin1(c.name), {"v"});
        options.encoding = c.chosen;
        ASSERT_TRUE(import(options, "caf\xe9\nplain\n").done());
        // hex() shows the stored bytes: E9 has become C3A9, and the ASCII line is unchanged.
        EXPECT_EQ(rows(*mDb, QStringLiteral("SELECT hex(v) FROM \"%1\";").arg(QLatin1String(c.name))),
                  (QList<QStringList>{{"636166C3A9"}, {"706C61696E"}}));
    }
    EXPECT_FALSE(ImportValues::guess("\xe9").isNull());
    ImportValues filtered(TextEncoding::utf8(), TransferFilter(QStringLiteral("a.b"), QStringLiteral("X")));
    // The dot matches the line break in the first part and the hyphen in the second, and both
    // matches are replaced.
    EXPECT_EQ(filtered.value("a\nb a-b"), QStringLiteral("X X"));
}

// The reverse of the export tests: a CSV file written by the sqlite3 tool, with quotes, a comma
// and a line break in its values, is read with the default settings.
TEST_F(ImportTest, SqliteToolsCsvFileImportsWithTheCsvPreset) {
    const QString source = mDir.file("tool.db");
    const QString file = mDir.file("tool.csv");
    ASSERT_TRUE(sqlite3(source, QStringLiteral("CREATE TABLE s(a, b);"
                                               "INSERT INTO s VALUES ('x,\"y\"', 'l1' || char(10) || 'l2'), (3, '');\n"
                                               ".headers on\n.mode csv\n.once '%1'\nSELECT * FROM s;\n")
                                    .arg(file)
                                    .toUtf8()));
    ImportOptions options = csv("s", {"a", "b"});
    options.firstRowHeaders = true;
    const QString copy = mDir.file("in.csv");
    ASSERT_TRUE(QFile::copy(file, copy));
    TestProgress progress;
    ASSERT_TRUE(ImportRun::run(*mDb, options, copy, progress).done());
    // The integer 3 comes back as text, and the empty field as an empty text, not as NULL.
    EXPECT_EQ(rows(*mDb, "SELECT a, b FROM s;"), (QList<QStringList>{{"x,\"y\"", "l1\nl2"}, {"3", ""}}));
}

// The preview splits a file by the same kind of options as the import: the line break inside the
// quotes belongs to the value, so the first data line ends after 3 and not after x.
TEST(ImportPreviewTest, ReadsTheHeaderAndTheFirstDataLine) {
    TestSupport::TempDir dir;
    const QString file = dir.file("p.csv");
    writeFile(file, "a,b,c\n1,\"x\ny\",3\n4,5,6\n");
    ImportPreviewOptions options{",", "\"", "", true};
    const ImportPreviewLines lines = ImportPreview::read(file, options);
    EXPECT_EQ(lines.head, (QList<QByteArray>{"a", "b", "c"}));
    EXPECT_EQ(lines.row, (QList<QByteArray>{"1", "x\ny", "3"}));
    EXPECT_EQ(lines.width, 3);
    EXPECT_TRUE(lines.error.isEmpty());
    options.firstRowHeaders = false;
    // Without a header the same first line counts as data.
    EXPECT_EQ(ImportPreview::read(file, options).row, (QList<QByteArray>{"a", "b", "c"}));
}

// Checks how many columns the preview offers, and that long records are not cut off by any small
// read size.
TEST(ImportPreviewTest, TheWidthIsTheHeadersOrTheWidestLineAndRecordsAreReadWhole) {
    TestSupport::TempDir dir;
    // A header of 1500 names, about 24 KB in one line.
    QByteArray wideHeader;
    for (int i = 1; i <= 1500; ++i)
        wideHeader += (i > 1 ? "," : "") + QByteArray("column_name_") + QByteArray::number(i);
    const QByteArray long20k = QByteArray(20 * 1024, 'x');
    struct Case {
        const char* name;
        QByteArray file;
        bool headers;
        int width;
        qsizetype firstRowBytes;  // of the first data line's first field
        QString error;
    };
    // With a header its width counts even if later lines are longer, so a,b,c gives 3 beside a
    // line of four fields; without one the widest line counts. A trailing separator adds an empty
    // field, so 1,2, has a width of 3.
    const QList<Case> cases = {
        {"header narrower than lines", "a,b,c\n1,2\n3,4,5,6\n", true, 3, 1, ""},
        {"widest line without header", "1,2\n\n3,4,5,6\n7,8,9\n", false, 4, 1, ""},
        {"trailing separator", "1,2,\n", false, 3, 1, ""},
        // A blank line is a line of one empty field; the map shows a line that holds something.
        {"blank lines only", "\n\n", false, 1, 0, ""},
        {"blank line first", "\n1,2\n", false, 2, 1, ""},
        {"header only", "a,b\n", true, 2, -1, ""},
        {"1,500 columns", wideHeader + "\n1\n", true, 1500, 1, ""},
        {"20 KB first record", "a,b\n\"" + long20k + "\",1\n", true, 2, 20 * 1024, ""},
        {"first record over the limit", QByteArray(ImportPreview::kBytes + 10, 'y'), false, 0, -1,
         "The first line of the file is longer than 16 MB: it cannot be shown or imported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.file("w.csv");
        writeFile(file, c.file);
        const ImportPreviewLines lines = ImportPreview::read(file, ImportPreviewOptions{",", "\"", "", c.headers});
        EXPECT_EQ(lines.width, c.width);
        // The value -1 stands for no data line at all, which keeps it apart from 0, a data line
        // whose first field is empty. Blank lines alone give 0; a file with only a header gives
        // -1.
        EXPECT_EQ(lines.haveRow ? lines.row.value(0).size() : -1, c.firstRowBytes);
        EXPECT_EQ(lines.error, c.error);
    }
}

}  // namespace
