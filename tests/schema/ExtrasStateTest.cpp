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
