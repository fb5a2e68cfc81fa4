// File > Import SQL...: the sqlite3 tool's .dump output imports into an empty file that
// sqldiff finds equal; a failure anywhere (a statement, the commit, a read, Escape, the
// file's own ROLLBACK) leaves nothing of the file applied. File > Import... hands the file to
// the import window.

#include <QBuffer>
#include <gtest/gtest.h>

#include "app/dialogs/WProgress.h"
#include "controls/chrome/FooterCanvas.h"
#include "maintenance/SqlImport.h"
#include "schema/DatabaseExtensions.h"
#include "tests/support/TestSupport.h"
#include "tests/support/MaintenanceTestSupport.h"
#include "tests/support/TestUiService.h"

namespace {

// Feeds SQL scripts to the import command and checks that a file is applied as a whole or not at
// all. script() writes the bytes, emptyDatabase() opens a window on an empty file, and import()
// queues the script as the dialog's answer before it calls the action. The outcome is read from
// the message boxes, from tables(), from the sections in rebuilt and from mDisableTrace, which
// must be false again when the command is done. The script here puts semicolons and a blank line
// inside a literal and statements inside a trigger, so cutting the text at each semicolon or line
// would break it.
const QByteArray kImportScript = R"sql(
CREATE TABLE counted(id INTEGER PRIMARY KEY AUTOINCREMENT, note TEXT);
INSERT INTO counted(note) VALUES ('first'), ('a literal over lines;

with a blank line and a semicolon'), ('third');
DELETE FROM counted WHERE id = 3;
CREATE TABLE log(what TEXT, "when" INTEGER);
CREATE TRIGGER counted_log AFTER INSERT ON counted BEGIN
  INSERT INTO log VALUES ('inserted; ' || new.note, 1);
  INSERT INTO log VALUES ('twice', 2);
END;
INSERT INTO counted(note) VALUES ('fourth');
CREATE INDEX log_what ON log(what);
CREATE VIEW notes AS SELECT note FROM counted;
)sql";

QString hint() {
    return QStringLiteral("Please double check this file with a text editor");
}

class Import : public ::testing::Test {
protected:
    // A script file with bytes, and an empty database with its window.
    QString script(const QString& name, const QByteArray& bytes) {
        const QString path = mFixture.path(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    RecordingWindow* emptyDatabase(const QString& name = QStringLiteral("target.db")) {
        const QString path = mFixture.path(name);
        // Creating and dropping a table makes the tool write a real database file whose schema is
        // empty, so tables() starts out as an empty string.
        EXPECT_TRUE(MaintenanceFixture::sqlite3(path, "CREATE TABLE x(a); DROP TABLE x;"));
        return mFixture.showPlain(path);
    }
    void import(WDatabase* w, const QString& file) {
        mFixture.ui.fileAnswers.push_back(file);
        // The action returns true for a failed import too, so a test has to tell success from
        // failure by the message box and the content of the database.
        EXPECT_TRUE(w->FileImportSQL_Action());
    }
    std::vector<TestUiService::Question> boxes() const { return mFixture.ui.askedOf(QStringLiteral("message")); }
    static QString tables(WDatabase* w) {
        // The list holds the names of all schema entries, indexes, triggers and views included.
        // With no entries group_concat gives NULL, which the tests expect to read as an empty
        // string.
        return DatabaseExtensions::SQLString(*w->db, "SELECT group_concat(name) FROM sqlite_master;");
    }

    MaintenanceFixture mFixture;
};

}  // namespace

TEST_F(Import, TheSqlite3ToolsDumpImportsIntoAnEmptyFileThatSqldiffFindsEqual) {
    const QString source = mFixture.path("source.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kImportScript));
    const auto dump = MaintenanceFixture::run("sqlite3", {source, ".dump"});
    ASSERT_TRUE(dump.has_value());
    ASSERT_TRUE(dump->contains("BEGIN TRANSACTION;"));  // the file's own transaction
    RecordingWindow* w = emptyDatabase();
    import(w, script("dump.sql", *dump));

    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << shown.front().text.toStdString() << shown.front().detail.toStdString();
    EXPECT_TRUE(shown[0].text.startsWith("Imported records: ")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("\nImport time: ")) << shown[0].text.toStdString();
    // Row 3 was deleted before 'fourth' came in, so AUTOINCREMENT gave it id 4. The dump creates
    // the trigger after the rows; were it there earlier, the imported rows would fire it and log
    // would hold more than its two rows.
    EXPECT_EQ(MaintenanceFixture::sqldiff(source, mFixture.path("target.db")), "");
    EXPECT_EQ(MaintenanceFixture::contents(mFixture.path("target.db")), MaintenanceFixture::contents(source));
    // Each touched section once, in the order of its first statement (the dump writes
    // tables, then the index, the trigger and the view in schema order).
    QList<int> sorted = w->rebuilt;
    // Sorting leaves the order out of this check: four different numbers mean that no section was
    // rebuilt twice. That the tables come first is checked on the unsorted list.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(w->rebuilt.first(), 1);
    // The statements did not reach the log, and the trace runs again.
    const QString log = MaintenanceFixture::logText(w);
    EXPECT_FALSE(log.contains("INSERT INTO")) << log.toStdString();
    EXPECT_FALSE(w->mDisableTrace);
    w->close();
}

TEST_F(Import, AFailingStatementChangesNothingAndNamesTheLineItStartsOn) {
    const struct {
        const char* name;
        QByteArray text;
        int line;
        const char* message;
    } cases[] = {
        {"third statement", "CREATE TABLE a(x);\nINSERT INTO a VALUES (1);\n\nINSERT INTO nosuch VALUES (2);\n", 4,
         "no such table: nosuch"},
        {"over lines", "CREATE TABLE a(x);\n-- a comment\nINSERT INTO a\n  VALUES (1,\n  2);\n", 3,
         "table a has 1 columns but 2 values were supplied"},
        {"the file's rollback", "CREATE TABLE a(x);\nROLLBACK;\nCREATE TABLE b(x);\n", 2,
         "The statement would end the import's transaction"},
        {"unfinished at the end", "CREATE TABLE a(x);\nCREATE TABLE b(x", 2, "incomplete input"},
    };
    for (const auto& c : cases) {
        mFixture.ui.asked.clear();
        RecordingWindow* w = emptyDatabase(QStringLiteral("%1.db").arg(c.name));
        import(w, script(QStringLiteral("%1.sql").arg(c.name), c.text));
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].text, QStringLiteral("Error on line: %1").arg(c.line)) << c.name;
        EXPECT_TRUE(shown[0].detail.contains(QLatin1String(c.message))) << c.name << ": " << shown[0].detail.toStdString();
        EXPECT_TRUE(shown[0].detail.contains(hint())) << c.name;
        EXPECT_EQ(tables(w), "") << c.name;
        EXPECT_TRUE(w->rebuilt.isEmpty()) << c.name;
        EXPECT_FALSE(w->db->InTransaction()) << c.name;
        w->close();
    }
}

// Inside a transaction the user opened, the import joins it; the file's ROLLBACK fails the
// import before it runs, so the user's own uncommitted row stays, and ROLLBACK TO a
// savepoint of the file's own is no end of anything.
TEST_F(Import, InsideTheUsersTransactionTheFilesRollbackNeverRunsAndTheUsersWorkStays) {
    // In the failing cases a is undone and u stays, so the import takes back its own part and not
    // the transaction it joined. In the last case the file's own ROLLBACK TO removes a, and b,
    // created after it, stays beside u.
    const struct {
        const char* name;
        QByteArray text;
        bool fails;
        const char* tables;  // after the user's COMMIT
    } cases[] = {
        {"rollback", "CREATE TABLE a(x);\nROLLBACK;\n", true, "u"},
        {"rollback transaction", "CREATE TABLE a(x);\n/* end */ rollback transaction;\n", true, "u"},
        {"rollback to its savepoint", "SAVEPOINT s;\nCREATE TABLE a(x);\nROLLBACK TO s;\nRELEASE s;\nCREATE TABLE b(x);\n",
         false, "u,b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mFixture.ui.asked.clear();
        RecordingWindow* w = emptyDatabase(QStringLiteral("%1.db").arg(c.name));
        // The user's table and row exist nowhere but in this open transaction, so a rollback of
        // the whole transaction would lose them.
        w->db->SQLExecute("BEGIN; CREATE TABLE u(x); INSERT INTO u VALUES (1);");
        import(w, script(QStringLiteral("%1.sql").arg(c.name), c.text));
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        if (c.fails) {
            EXPECT_EQ(shown[0].text, "Error on line: 2");
            EXPECT_TRUE(shown[0].detail.contains("The statement would end the import's transaction"))
                << shown[0].detail.toStdString();
        } else {
            EXPECT_TRUE(shown[0].text.startsWith("Imported records: ")) << shown[0].text.toStdString();
        }
        ASSERT_TRUE(w->db->InTransaction()) << "the user's transaction stays open";
        // The count comes from a separate process, which sees committed content alone. While the
        // user's transaction is open it must find 0 entries, even after an import that reported
        // success.
        EXPECT_EQ(MaintenanceFixture::run("sqlite3", {mFixture.path(QStringLiteral("%1.db").arg(c.name)),
                                                       "SELECT count(*) FROM sqlite_master;"}),
                  QByteArray("0\n"))
            << "nothing committed";
        w->db->SQLExecute("COMMIT;");
        EXPECT_EQ(tables(w), c.tables);
        EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "SELECT group_concat(x) FROM u;"), "1");
        w->close();
    }
}

TEST_F(Import, TheFilesOwnBeginAndCommitRunInsideTheOneTransaction) {
    RecordingWindow* w = emptyDatabase();
    import(w, script("own.sql", "BEGIN TRANSACTION;\nCREATE TABLE a(x);\nCOMMIT;\nBEGIN; INSERT INTO a VALUES (1); END;\n"
                                "INSERT INTO a VALUES (2);\n"));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    // The file has seven statements, and 3 matches its CREATE TABLE and two INSERTs: BEGIN, COMMIT
    // and END are left out of the count.
    EXPECT_TRUE(shown[0].text.startsWith("Imported records: 3.")) << shown[0].text.toStdString();
    EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "SELECT group_concat(x) FROM a;"), "1,2");
    w->close();
}

TEST_F(Import, AFailedCommitIsRolledBackAndReported) {
    RecordingWindow* w = emptyDatabase();
    w->db->SQLExecute("PRAGMA foreign_keys = ON;");
    import(w, script("deferred.sql", "CREATE TABLE p(id INTEGER PRIMARY KEY);\n"
                                     "CREATE TABLE c(pid REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED);\n"
                                     "INSERT INTO c VALUES (5);\n"));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The import could not be committed and was rolled back.");
    EXPECT_TRUE(shown[0].detail.contains("FOREIGN KEY constraint failed")) << shown[0].detail.toStdString();
    EXPECT_EQ(tables(w), "");
    // SQLite keeps a transaction open when its COMMIT fails on a deferred constraint, so the
    // import has to roll back itself. Otherwise the user would be left inside a transaction.
    EXPECT_FALSE(w->db->InTransaction());
    w->close();
}

TEST_F(Import, EscapeLeavesNothingOfTheFileAndSaysNothing) {
    RecordingWindow* w = emptyDatabase();
    QByteArray text = "CREATE TABLE a(x);\n";
    // The many statements keep the import running long enough for the key to be noticed before the
    // end of the file.
    for (int i = 0; i < 2000; ++i) text += "INSERT INTO a VALUES (" + QByteArray::number(i) + ");\n";
    // The key is arranged beforehand because import() comes back only when the run is over.
    MaintenanceFixture::pressEscape();
    import(w, script("long.sql", text));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(tables(w), "");
    EXPECT_FALSE(w->mDisableTrace);
    w->close();
}

TEST_F(Import, TextIsReadInTheWindowsEncoding) {
    // The same word in three encodings: the last letter is the single byte E9 in Windows-1252 and
    // the pair C3 A9 in UTF-8. The UTF-8 and UTF-16 files start with a byte order mark, and the
    // UTF-16 one ends its lines with CR LF; none of this may change the stored text.
    const struct {
        int encoding;
        QByteArray bytes;
    } cases[] = {
        {TextEncoding::Windows1252, "CREATE TABLE t(v);\nINSERT INTO t VALUES ('caf\xE9');\n"},
        {TextEncoding::Utf8, "\xEF\xBB\xBF" "CREATE TABLE t(v);\nINSERT INTO t VALUES ('caf\xC3\xA9');\n"},
        {TextEncoding::Utf16LE, TextEncoding::fromCode(TextEncoding::Utf16LE)
                                    .fromUnicode(QStringLiteral("\uFEFFCREATE TABLE t(v);\r\nINSERT INTO t VALUES ('caf\u00E9');\r\n"))},
    };
    int n = 0;
    for (const auto& c : cases) {
        RecordingWindow* w = emptyDatabase(QStringLiteral("enc%1.db").arg(n));
        // The import takes the encoding from the window, so it has to be set before the file is
        // handed over.
        w->mCurrentEncoding = TextEncoding::fromCode(c.encoding);
        import(w, script(QStringLiteral("enc%1.sql").arg(n++), c.bytes));
        EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "SELECT v FROM t;"), QStringLiteral("caf\u00E9")) << c.encoding;
        w->close();
    }
}

TEST_F(Import, AReadFailureRollsBackClosesTheProgressWindowAndSaysSo) {
    RecordingWindow* w = emptyDatabase();
    // Both statements are valid SQL, so a failure here comes from the device and not from the
    // script.
    TestSupport::FailingDevice device("CREATE TABLE a(x);\nINSERT INTO a VALUES (1);\n", true);
    WindowMaintenanceHost<WDatabase> host(*w);
    WProgress progress(QStringLiteral("Importing SQL..."), false);
    progress.ShowWithin(w);
    // The import is called directly because the menu action opens a file by its name and could not
    // be given this device. The test therefore shows the progress window itself, and DoImportSQL
    // has to close it on the failure path as well.
    SqlImport::DoImportSQL(host, progress, device, 0);
    EXPECT_FALSE(progress.isVisible());
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to open selected file.");
    EXPECT_EQ(tables(w), "");
    w->close();
}

TEST_F(Import, AFileThatCannotBeOpenedIsReportedAndTheTraceStaysOn) {
    RecordingWindow* w = emptyDatabase();
    import(w, mFixture.path("missing.sql"));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to open selected file.");
    // The command ends early here, and the trace must be on again all the same; otherwise later
    // statements in this window would be missing from the log.
    EXPECT_FALSE(w->mDisableTrace);
    w->close();
}

TEST(SqlImportSummary, SecondsShowAtMostTwoDecimalsAndNoneThatAreZero) {
    // Rounding comes first and zeros are dropped after it: 0.004 becomes 0.00 and then "0", 12.10
    // becomes "12.1". A large value is written out in full, without an exponent or separators
    // between the digits.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0.5, "0.5"}, {2.0, "2"}, {1.234, "1.23"}, {0.004, "0"}, {12.10, "12.1"}, {1234567.891, "1234567.89"}};
    for (const auto& c : cases) EXPECT_EQ(SqlImport::FormatSeconds(c.seconds), c.text) << c.seconds;
}

TEST_F(Import, ImportHandsTheFileToTheImportWindowWithTheTracePaused) {
    RecordingWindow* w = emptyDatabase();
    const QString csv = script("rows.csv", "a,b\n");
    // Without the import window the command names its hook and the trace runs on.
    MaintenanceHooks::instance().OpenImportWindow = nullptr;
    mFixture.ui.fileAnswers.push_back(csv);
    EXPECT_TRUE(ThrowsUnsetHook([&] { w->FileImport_Action(); }, "OpenImportWindow"));
    // The command fails with an error here, and even on this way out it may not leave the trace
    // paused.
    EXPECT_FALSE(w->mDisableTrace);

    QString file;
    std::function<void()> resume;
    MaintenanceHooks::instance().OpenImportWindow = [&](QWidget* parent, Database* db, const QString& chosen,
                                                        const TextEncoding& encoding, std::function<void()> resumeTrace) {
        EXPECT_EQ(parent, w);
        EXPECT_EQ(db, w->db.get());
        EXPECT_EQ(encoding, w->mCurrentEncoding);
        file = chosen;
        // The callback is kept for later, as an import window that stays open after the command
        // returns would do. The trace is off until it is called, so whoever takes over the hook
        // has to call it when the import is finished.
        resume = std::move(resumeTrace);
    };
    mFixture.ui.fileAnswers.push_back(csv);
    EXPECT_TRUE(w->FileImport_Action());
    EXPECT_EQ(file, csv);
    EXPECT_TRUE(w->mDisableTrace);
    resume();
    EXPECT_FALSE(w->mDisableTrace);
    // A cancelled file dialog resumes the trace at once.
    EXPECT_TRUE(w->FileImport_Action());
    EXPECT_FALSE(w->mDisableTrace);
    w->close();
}
