// What a file can make of tabloria_extras, made with the sqlite3 tool: only a plain table
// with stored name, value and kind columns is read; anything else (a view over an endless
// query above all) is never touched by the reads of notes and saved SQL.

#include <gtest/gtest.h>

#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"
#include "schema/ExtrasState.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

using namespace DatabaseExtensions;

TEST(ExtrasState, OnlyAPlainTableWithTheExpectedColumnsIsRead) {
    const char* const endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) ";
    const struct {
        const char* what;
        QString script;
        ExtrasState state;
    } cases[] = {
        {"none", QStringLiteral("CREATE TABLE t(x);"), ExtrasState::Missing},
        {"the program's own",
         QStringLiteral("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
                        "INSERT INTO tabloria_extras VALUES ('n', 'v', 'Note');"),
         ExtrasState::Usable},
        {"more columns, other case",
         QStringLiteral("CREATE TABLE Tabloria_Extras (Kind, Name, extra, VALUE);"), ExtrasState::Usable},
        {"an endless view",
         QStringLiteral("CREATE VIEW tabloria_extras(rowid,name,value,kind) AS %1SELECT x,'n','v','StartupNote' FROM c;")
             .arg(QLatin1String(endless)),
         ExtrasState::Unusable},
        {"an endless view in capitals",
         QStringLiteral("CREATE VIEW TABLORIA_EXTRAS(name,value,kind) AS %1SELECT 'n','v','Note' FROM c;")
             .arg(QLatin1String(endless)),
         ExtrasState::Unusable},
        {"a virtual table", QStringLiteral("CREATE VIRTUAL TABLE tabloria_extras USING fts5(name, value, kind);"),
         ExtrasState::Unusable},
        {"a column missing", QStringLiteral("CREATE TABLE tabloria_extras (name TEXT, value TEXT);"),
         ExtrasState::Unusable},
        {"a generated value",
         QStringLiteral("CREATE TABLE tabloria_extras (name TEXT, kind TEXT, value AS (zeroblob(100000000)));"),
         ExtrasState::Unusable},
        {"an index of that name",
         QStringLiteral("CREATE TABLE t(x); CREATE INDEX tabloria_extras ON t(x);"), ExtrasState::Unusable},
    };
    for (const auto& c : cases) {
        TestSupport::TempDir dir;
        const QString path = dir.file("extras.db");
        SqliteTool::run(path, c.script);
        SQLite3Database db(path);
        ASSERT_TRUE(db.Connect());
        // Should a read reach the table after all, this ends it, so the test fails rather
        // than runs for ever.
        long long steps = 0;
        db.SetProgressHandler(1000, [&steps] { return ++steps > 100000; });
        EXPECT_EQ(GetExtrasState(db), c.state) << c.what;
        QStringList names{"stale"}, rowids{"stale"};
        GetNotes(db, names, rowids);
        // Only the program's own table holds a row here.
        const bool hasNote = c.script.contains(QLatin1String("INSERT"));
        EXPECT_EQ(names, hasNote ? QStringList({"n"}) : QStringList()) << c.what;
        GetSavedSQL(db, names, rowids);
        EXPECT_TRUE(names.isEmpty()) << c.what;
        QString name, value;
        EXPECT_EQ(GetExtraByRowID(db, "1", name, value), hasNote ? "Note" : "") << c.what;
        EXPECT_EQ(steps, 0) << c.what << ": nothing ran long";
        // A missing table is offered; one that is there in another form is not (its
        // creation could only fail).
        int asked = 0;
        CheckExtrasTable(db, nullptr, [&asked](QWidget*, const QString&, const QString&) {
            ++asked;
            return false;
        });
        EXPECT_EQ(asked, c.state == ExtrasState::Missing ? 1 : 0) << c.what;
    }
}

// A note's value is read from its pages in parts of a megabyte, each turned into text as it
// comes: the text is the one a whole read gives, also where a character's bytes fall on
// both sides of a part's end, for bytes that are no UTF-8, BLOBs, numbers and NULL, and in a
// database of UTF-16 text (which is read whole). The value's column has no type, as a file
// someone sent may make it.
TEST(ExtrasValue, ANoteReadInPartsIsTheTextAWholeReadGives) {
    const char* const mega = "printf('%.*c', 1048575, 'a')";  // a part's end one byte after it
    const struct {
        const char* what;
        const char* encoding;
        QString value;  // SQL of the value
        bool inParts;   // else read whole, by the statement
    } cases[] = {
        {"three parts of ASCII", "UTF-8", QStringLiteral("printf('%.*c', 3000000, 'x')"), true},
        {"a three-byte character across the end", "UTF-8", QStringLiteral("%1 || '\u20ac\u20ac end'").arg(mega), true},
        {"a four-byte character across the end", "UTF-8",
         QStringLiteral("%1 || '\U0001F600\U0001F600 end'").arg(mega), true},
        {"a cut character and stray bytes across the end", "UTF-8",
         QStringLiteral("%1 || CAST(x'E282' AS TEXT) || 'b' || CAST(x'A9A9C3' AS TEXT)").arg(mega), true},
        {"a BLOB of bytes that are no UTF-8", "UTF-8", QStringLiteral("%1 || x'F0928180FF'").arg(mega), true},
        {"UTF-16 text", "UTF-16le", QStringLiteral("%1 || '\u20ac end'").arg(mega), false},
        {"a number", "UTF-8", QStringLiteral("42.5"), false},
        {"NULL", "UTF-8", QStringLiteral("NULL"), false},
        {"the empty text", "UTF-8", QStringLiteral("''"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir dir;
        SQLite3Database db(dir.file("extras.db"));
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute(QStringLiteral("PRAGMA encoding = '%1';"
                                     "CREATE TABLE tabloria_extras (name TEXT, value, kind TEXT);"
                                     "INSERT INTO tabloria_extras VALUES ('n', %2, 'Note');")
                          .arg(QLatin1String(c.encoding), c.value));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        auto whole = db.SQLSelect(QStringLiteral("SELECT value FROM tabloria_extras;"));
        ASSERT_TRUE(whole && !whole->AfterLastRow());
        QString name, value, kind;
        qint64 bytes = -1;
        QStringList ran;
        db.SetTraceEnabled(true);
        db.Trace = [&ran](const QString& sql) { ran << sql; };
        ASSERT_TRUE(GetExtraByRowIDWithin(db, "1", qint64(32) << 20, name, value, kind, bytes));
        EXPECT_EQ(ran.filter(QStringLiteral("value FROM tabloria_extras")).isEmpty(), c.inParts) << ran.join('\n').toStdString();
        EXPECT_EQ(name, "n");
        EXPECT_EQ(kind, "Note");
        EXPECT_TRUE(value == whole->IdxField(1).StringValue()) << value.size() << " characters";
    }
}
