// The SQL page on real files: classifying and running texts, what each run reports, the
// history and its menu, the buttons and keys, interrupting a long statement, and writing
// result cells back by their origin and their row's key.

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/dialogs/StatementProgress.h"
#include "app/dialogs/WProgress.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "controls/popover/PopOverControl.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/Clock.h"
#include "platform/Color.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"
#include "transfer/TransferWindows.h"
#include "transfer/WExport.h"
#include "tests/support/TestUiService.h"
#include "tests/support/WorkClock.h"

namespace {

class SQLFixture {
public:
    WDatabase* open(const QString& script) {
        path = f.file(QStringLiteral("sql.db"));
        SqliteTool::run(path, script.isEmpty() ? QStringLiteral("PRAGMA user_version;") : script);
        w = f.showFile(path);
        w->DoPanelSQL();
        return w;
    }
    SQLPage& page() const { return w->sqlPage(); }
    InfiniteListBox* grid() const { return w->SQLListBox(); }
    SQLQuery* query() const { return page().mSQLQuery.get(); }
    QString status() const { return w->FooterField()->mMessage; }
    QStringList tool(const QString& script) const { return SqliteTool::lines(path, script); }
    // Types text into the editor as a person would, then presses Execute.
    void execute(const QString& text) {
        page().setEditorText(text);
        w->SQLExecuteButton()->click();
    }
    QString text(qint64 row, qint64 column) const {
        QString t;
        Color c;
        qint64 dx = 0, dy = 0;
        QImage picture;
        const qint64 type = column < qint64(grid()->columns().size()) ? grid()->columns()[size_t(column)].type : 92;
        page().SQLListBox_GetData(row, column, type, t, c, dx, dy, picture);
        return t;
    }
    std::vector<TestUiService::Question> errors() const {
        std::vector<TestUiService::Question> out;
        for (const auto& q : f.ui.asked)
            if (q.kind == QLatin1String("message")) out.push_back(q);
        return out;
    }
    QStringList history() const {
        QStringList out;
        auto rs = w->dbm->SQLSelect("SELECT sql FROM history ORDER BY id;");
        for (; rs && !rs->AfterLastRow(); rs->MoveNext()) out << rs->IdxField(1).StringValue();
        return out;
    }
    // A second connection can take the write lock at once (nothing of ours holds the file).
    bool otherCanWrite() const {
        SQLite3Database other(path);
        if (!other.Connect()) return false;
        other.SetBusyTimeout(0);
        other.SQLExecute("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS probe(x); DROP TABLE probe; COMMIT;");
        const bool ok = !other.Error();
        if (!ok) other.Rollback();
        return ok;
    }
    // Clicks a cell, as the grid raises it, and answers the editor that opened (or null).
    CellDataPtr click(qint64 row, qint64 column) {
        const qint64 type = grid()->columns()[size_t(column)].type;
        grid()->CellClick(row, column, type, page().SQLListBox_GetRowID(row), page().SQLListBox_GetTableName(), false,
                          false);
        PopOverControl* pop = w->EditCellPopControl();
        return pop->isVisible() ? pop->cellData() : nullptr;
    }
    // Commits a new text value for the editor's record, as the editor's update does.
    void commit(const CellDataPtr& d, const QString& value) {
        w->EditCellPopControl()->HidePopOver();
        d->changed = true;
        d->newValue = value;
        page().ListBoxCellUpdateCallback(d);
    }

    MainWindowFixture f;
    WDatabase* w = nullptr;
    QString path;
};

}  // namespace

TEST(SQLPage, ClassifiesByTheFirstWordAfterBlanksAndComments) {
    struct Case {
        const char* text;
        bool query;
        bool returning;
    };
    const Case cases[] = {
        {"select name from t", true, false},
        {"SELECT\nname FROM t", true, false},
        {"  WITH c AS (SELECT 1) SELECT * FROM c", true, false},
        {"EXPLAIN SELECT 1", true, false},
        {"PRAGMA table_info(t)", true, false},
        {"PRAGMA foreign_keys=ON", false, false},
        {"PRAGMA user_version = 3", false, false},
        {"-- list\nSELECT * FROM t", true, false},
        {"/* a note */ SELECT 1", true, false},
        {"UPDATE t SET a = 1 RETURNING *", true, true},
        {"INSERT INTO t SELECT * FROM u", false, false},
        {"DELETE FROM t", false, false},
    };
    for (const Case& c : cases) {
        bool returning = false;
        EXPECT_EQ(SQLPage::IsQuery(QString::fromUtf8(c.text), &returning), c.query) << c.text;
        EXPECT_EQ(returning, c.returning) << c.text;
    }
    EXPECT_EQ(SQLPage::ResultStatus(1, 1, ".001 seconds"), "1 row and 1 column in .001 seconds");
    EXPECT_EQ(SQLPage::ResultStatus(0, 3, "1.000 seconds"), "0 rows and 3 columns in 1.000 seconds");
}

// Each text runs on a fresh file; a second connection checks the effects and that it can
// write right away.
TEST(SQLPage, TextsRunAndReportAndLeaveTheFileFreeForOthers) {
    struct Case {
        const char* text;
        const char* statusStart;  // the status line starts so ("" : unchanged)
        qint64 rows;              // grid rows (-1: no result)
        const char* check;        // a query for the tool
        const char* expected;     // its answer, lines joined by ","
    };
    const Case cases[] = {
        {"SELECT a, b FROM t ORDER BY a", "2 rows and 2 columns in ", 2, "SELECT count(*) FROM t", "2"},
        {"SELECT a FROM t WHERE a = 1", "1 row and 1 column in ", 1, "SELECT count(*) FROM t", "2"},
        {"SELECT a FROM t WHERE 0", "0 rows and 1 column in ", 0, "SELECT count(*) FROM t", "2"},
        {"INSERT INTO t VALUES (3, 'c') RETURNING a, b", "1 row and 2 columns in ", 1, "SELECT b FROM t WHERE a = 3",
         "c"},
        {"BEGIN; INSERT INTO t VALUES (4, 'd'); COMMIT;", "COMMIT done", -1, "SELECT b FROM t WHERE a = 4", "d"},
        {"CREATE TABLE x1(a); CREATE TABLE x2(b);", "x2 successfully created in ", -1,
         "SELECT name FROM sqlite_master WHERE name LIKE 'x_' ORDER BY name", "x1,x2"},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET b = 'x;y' WHERE a = new.a; END;",
         "tr successfully created in ", -1, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'", "1"},
        {"UPDATE t SET b = 'z' WHERE a = 1", "1 affected row(s) (Time: ", -1, "SELECT b FROM t WHERE a = 1", "z"},
        {"-- note\nSELECT * FROM t", "2 rows and 2 columns in ", 2, "SELECT count(*) FROM t", "2"},
    };
    for (const Case& c : cases) {
        SQLFixture d;
        d.open("CREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT); INSERT INTO t VALUES (1, 'a'), (2, 'b');");
        d.execute(QString::fromUtf8(c.text));
        EXPECT_TRUE(d.errors().empty()) << c.text << ": " << d.errors().front().text.toStdString();
        EXPECT_TRUE(d.status().startsWith(QString::fromUtf8(c.statusStart))) << c.text << " -> " << d.status().toStdString();
        if (c.rows < 0) EXPECT_EQ(d.query(), nullptr) << c.text;
        else {
            ASSERT_NE(d.query(), nullptr) << c.text;
            EXPECT_EQ(d.grid()->RowCount(), c.rows) << c.text;
        }
        EXPECT_EQ(d.tool(QString::fromUtf8(c.check) + ";").join(","), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_TRUE(d.otherCanWrite()) << c.text;
        EXPECT_EQ(d.history(), QStringList{QString::fromUtf8(c.text)}) << c.text;
    }
}

TEST(SQLPage, AFailingStatementShowsTheErrorAndLeavesNothingBehind) {
    SQLFixture d;
    d.open("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    d.execute("SELECT a FROM t");
    ASSERT_NE(d.query(), nullptr);
    const QString before = d.status();
    d.execute("BEGIN; INSERT INTO t VALUES (2); SELECT * FROM missing_table;");
    ASSERT_EQ(d.errors().size(), 1u);
    EXPECT_TRUE(d.errors()[0].text.contains("missing_table"));
    EXPECT_EQ(d.errors()[0].detail, "BEGIN; INSERT INTO t VALUES (2); SELECT * FROM missing_table;");
    EXPECT_EQ(d.query(), nullptr);
    EXPECT_EQ(d.grid()->RowCount(), 0);
    EXPECT_NE(d.status(), before);
    EXPECT_EQ(d.status(), "The run failed: no such table: missing_table") << "not the run before's report";
    EXPECT_EQ(d.text(0, 0), "") << "no result, empty cells";
    EXPECT_EQ(d.tool("SELECT count(*) FROM t;"), QStringList{"1"}) << "the transaction was rolled back";
    EXPECT_TRUE(d.otherCanWrite());
    EXPECT_EQ(d.history(), QStringList{"SELECT a FROM t"});
}

TEST(SQLPage, CellsShowValuesNullInRedAndTheBlobIcon) {
    SQLFixture d;
    d.open("CREATE TABLE t(a, b, c); INSERT INTO t VALUES (1, x'00ff', 'one'), (NULL, 'two', 'three');");
    d.execute("SELECT a, b, c FROM t ORDER BY rowid");
    ASSERT_NE(d.query(), nullptr);
    QString t;
    Color c;
    qint64 dx = 0, dy = 0;
    QImage picture;
    EXPECT_TRUE(d.page().SQLListBox_GetData(0, 1, 91, t, c, dx, dy, picture));
    EXPECT_EQ(dy, 3);
    EXPECT_FALSE(picture.isNull());
    EXPECT_FALSE(d.page().SQLListBox_GetData(1, 0, 90, t, c, dx, dy, picture));
    EXPECT_EQ(t, "NULL");
    EXPECT_EQ(c, Color(0xFF, 0, 0));
    EXPECT_EQ(d.text(0, 0), "1");
    EXPECT_EQ(d.text(1, 2), "three");
    EXPECT_EQ(d.text(0, 0), "1") << "going back moves the record set again";
}

TEST(SQLPage, HistoryKeepsOneRowPerTextAndTheMenuListsNewestFirstThenSavedSQL) {
    SQLFixture d;
    d.open("CREATE TABLE t(a); CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
           "INSERT INTO tabloria_extras VALUES ('b saved', 'SELECT 2', 'SQL'), ('a saved', 'SELECT 1', 'SQL'),"
           "('note', 'text', 'NOTE');");
    d.execute("SELECT 1");
    d.execute("select 1");
    d.execute("SELECT a FROM t");
    d.page().setEditorText("SELECT * FROM t");
    d.w->SQLQueryPlanButton()->click();
    ASSERT_NE(d.query(), nullptr);
    EXPECT_EQ(d.query()->type, QueryRows::kRunAsPlan);
    EXPECT_EQ(d.page().SQLListBox_GetTableName(), "");
    EXPECT_EQ(d.page().SQLListBox_GetRowID(0), "");
    EXPECT_EQ(d.history(), (QStringList{"SELECT 1", "SELECT a FROM t", "SELECT * FROM t"}));

    QList<PopupItem> menu;
    d.w->SetUpHistoryMenu(menu);
    QStringList shown;
    for (const PopupItem& item : menu) shown << item.text;
    EXPECT_EQ(shown, (QStringList{"SELECT * FROM t", "SELECT a FROM t", "SELECT 1", "-", "a saved", "b saved"}));

    // Choosing a saved query puts its SQL in the editor; a history entry puts itself; neither runs.
    d.f.ui.popupAnswers.push_back("b saved");
    d.w->SQLHistoryButton()->click();
    EXPECT_EQ(d.page().editorText(), "SELECT 2");
    d.f.ui.popupAnswers.push_back("SELECT a FROM t");
    d.w->SQLHistoryButton()->click();
    EXPECT_EQ(d.page().editorText(), "SELECT a FROM t");
    EXPECT_EQ(d.history().size(), 3);
}

// A long statement is shown on one menu line of its first hundred characters (a menu laid
// out a script of 100,000 lines whole, for seconds); choosing it gives the whole text back.
TEST(SQLPage, TheHistoryMenuShowsALongStatementCutOnOneLineAndGivesItWhole) {
    SQLFixture d;
    d.open("CREATE TABLE t(a);");
    QString script;
    for (int i = 0; i < 2000; ++i) script += QStringLiteral("SELECT a & %1\tFROM t;\n").arg(i);
    script.chop(1);
    d.execute(script);
    d.execute("SELECT 1");
    QList<PopupItem> menu;
    d.w->SetUpHistoryMenu(menu);
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0].text, QStringLiteral("SELECT 1"));
    const QString shown = menu[1].text;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("SELECT a && 0 FROM t; SELECT a && 1 FROM t;"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(shown.size(), 120);
    EXPECT_EQ(menu[1].name, script);

    d.page().setEditorText(QString());
    d.f.ui.popupAnswers.push_back(script);
    d.w->SQLHistoryButton()->click();
    EXPECT_EQ(d.page().editorText(), script);
}

// A key typed in a file name, as in a pragma, is masked in the history and the log; the
// engine takes it all the same.
TEST(SQLPage, KeysTypedInAFileNameOrAPragmaAreKeptMaskedInTheHistoryAndTheLog) {
    SQLFixture d;
    d.open("CREATE TABLE t(a);");
    const QString keyed = d.f.file(QStringLiteral("keyed.db")), copy = d.f.file(QStringLiteral("copy.db"));
    const auto tablesOf = [](const QString& file, const QString& key) {
        SQLite3CipherDatabase db(file);
        db.SetEncryptionKey(DatabaseKey{key, false, {}});
        QStringList names;
        if (!db.CreateDatabaseFile()) return names;
        auto rs = db.SQLSelect(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name;"));
        for (; rs && !rs->AfterLastRow(); rs->MoveNext()) names << rs->IdxField(1).StringValue();
        return names;
    };
    ASSERT_EQ(tablesOf(keyed, QStringLiteral("KEYMARK1")), QStringList());  // made, empty
    d.execute(QStringLiteral("ATTACH 'file:%1?key=KEYMARK1' AS k; CREATE TABLE k.added(x); DETACH k;").arg(keyed));
    d.execute(QStringLiteral("VACUUM INTO 'file:%1?key=KEYMARK2';").arg(copy));
    EXPECT_TRUE(d.errors().empty());
    d.execute(QStringLiteral("PRAGMA textkey = 'KEYMARK3';"));  // the engine refuses it here, after the trace
    EXPECT_EQ(d.history(), (QStringList{QStringLiteral("ATTACH 'file:%1?key=*****' AS k; CREATE TABLE k.added(x); "
                                                       "DETACH k;").arg(keyed),
                                        QStringLiteral("VACUUM INTO 'file:%1?key=*****';").arg(copy)}));
    const QString log = MainWindowFixture::logText(d.w);
    EXPECT_TRUE(log.contains(QStringLiteral("?key=*****' AS k;"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("PRAGMA textkey = '*****';"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("KEYMARK"))) << log.toStdString();
    EXPECT_EQ(tablesOf(keyed, QStringLiteral("KEYMARK1")), QStringList{QStringLiteral("added")});
    EXPECT_EQ(tablesOf(copy, QStringLiteral("KEYMARK2")), QStringList{QStringLiteral("t")});
}

// The spellings of a key the engine takes whatever their text shows: the pragma's name as a
// string, a file name whose "?" is made by a function. The history and the log show none.
TEST(SQLPage, KeysInEverySpellingTheEngineTakesStayOutOfTheHistoryAndTheLog) {
    SQLFixture d;
    d.open("CREATE TABLE t(a);");
    const QString q = d.f.file(QStringLiteral("q.db")), c = d.f.file(QStringLiteral("c.db")),
                  p = d.f.file(QStringLiteral("p.db"));
    const QStringList typed = {
        QStringLiteral("ATTACH '%1' AS q; PRAGMA q.'key' = 'SEKRIT1'; CREATE TABLE q.x(a);").arg(q),
        QStringLiteral("ATTACH 'file:%1' || char(63) || 'key=SEKRIT2' AS c; CREATE TABLE c.x(a);").arg(c),
        QStringLiteral("ATTACH printf('file:%s%skey=%s', '%1', char(63), 'SEKRIT3') AS p; CREATE TABLE p.x(a);").arg(p),
    };
    for (const QString& file : {q, c, p}) ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));  // empty databases
    for (const QString& text : typed) d.execute(text);
    for (const auto& e : d.errors()) ADD_FAILURE() << e.text.toStdString() << " | " << e.detail.toStdString();
    const QString history = d.history().join(u'\n'), log = MainWindowFixture::logText(d.w);
    EXPECT_EQ(d.history().size(), 3);
    EXPECT_FALSE(history.contains(QLatin1String("SEKRIT"))) << history.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("SEKRIT"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("PRAGMA q.'key' = '*****';"))) << log.toStdString();
    // Nor does the message of a run that failed.
    d.execute(QStringLiteral("CREATE TABLE y(a); VACUUM INTO 'file:%1?textkey=SEKRIT4';").arg(d.f.file(QStringLiteral("v.db"))));
    ASSERT_EQ(d.errors().size(), 1u);
    EXPECT_TRUE(d.errors()[0].text.contains(QLatin1String("textkey="))) << d.errors()[0].text.toStdString();
    for (const QString& shown : {d.errors()[0].text, d.errors()[0].detail})
        EXPECT_FALSE(shown.contains(QLatin1String("SEKRIT"))) << shown.toStdString();
    EXPECT_FALSE(QFile::exists(d.f.file(QStringLiteral("v.db"))));
    // The engine took the keys: each file opens with its key only.
    for (const auto& [file, key] : {std::pair{q, "SEKRIT1"}, std::pair{c, "SEKRIT2"}, std::pair{p, "SEKRIT3"}}) {
        SQLite3CipherDatabase keyed(file);
        keyed.SetEncryptionKey(DatabaseKey{QString::fromLatin1(key), false, {}});
        ASSERT_TRUE(keyed.Connect());
        EXPECT_NE(keyed.SQLSelect(QStringLiteral("SELECT * FROM x;")), nullptr) << key;
    }
}

TEST(SQLPage, ControlReturnRunsTheTextAndEmptyTextBeeps) {
    SQLFixture d;
    d.open("CREATE TABLE t(a); INSERT INTO t VALUES (7);");
    FormattedText* field = d.w->SQLField();
    d.page().setEditorText("SELECT a FROM t");
    EXPECT_TRUE(d.w->SQLExecuteButton()->isEnabled());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_NE(d.query(), nullptr);
    EXPECT_EQ(d.text(0, 0), "7");
    EXPECT_EQ(d.page().editorText(), "SELECT a FROM t") << "no line end typed";
    EXPECT_TRUE(d.w->SQLExportButton()->isEnabled());
    EXPECT_TRUE(MainWindowFixture::logText(d.w).contains("SELECT a FROM t"));

    d.page().setEditorText("   \n ");
    EXPECT_FALSE(d.w->SQLExportButton()->isEnabled()) << "any change disables Export";
    const int beeps = d.f.beeps;
    d.page().SQLExecuteButton_Action();
    d.page().SQLQueryPlanButton_Action();
    EXPECT_EQ(d.f.beeps, beeps + 2);
    d.page().setEditorText("");
    EXPECT_FALSE(d.w->SQLExecuteButton()->isEnabled());
    EXPECT_FALSE(d.w->SQLQueryPlanButton()->isEnabled());
}

// Escape in the progress window (it appears after its delay) stops a long statement within
// a second of the program's clock, read at every call-back of the engine.
TEST(SQLPage, EscapeInterruptsALongStatementWithinASecond) {
    SQLFixture d;
    d.open("CREATE TABLE t(a);");
    WorkClock work;
    ScopedClock use(work);
    QElapsedTimer guard;  // only ends the look should no progress window come
    qint64 pressedAt = -1;
    std::function<void()> look = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = dynamic_cast<WProgress*>(top); progress && progress->isVisible()) {
                pressedAt = work.milliseconds();
                QTest::keyClick(progress, Qt::Key_Escape);
                return;
            }
        for (WProgress* progress : d.w->findChildren<WProgress*>())
            if (progress->isVisible()) {
                pressedAt = work.milliseconds();
                QTest::keyClick(progress, Qt::Key_Escape);
                return;
            }
        if (guard.elapsed() < 20000) QTimer::singleShot(50, look);
    };
    guard.start();
    QTimer::singleShot(50, look);
    d.execute("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000000000) "
              "SELECT count(*) FROM c");
    const qint64 endedAt = work.milliseconds();
    ASSERT_GE(pressedAt, 0) << "the progress window appeared";
    EXPECT_LT(endedAt - pressedAt, 1000);
    ASSERT_EQ(d.errors().size(), 1u);
    EXPECT_EQ(d.query(), nullptr);
    EXPECT_TRUE(d.otherCanWrite());
    // The window works on.
    d.execute("SELECT 5");
    ASSERT_NE(d.query(), nullptr);
    EXPECT_EQ(d.text(0, 0), "5");
}

// The window answers from the key press on: before the progress window's delay has passed
// (the clock stands still here, so it never passes) the window's timers run during the
// statement while its input is held back, and Escape then stops the statement too.
TEST(SQLPage, TheWindowAnswersFromTheKeyPressOnWhileAStatementRuns) {
    struct Case {
        const char* name;
        Qt::Key key;          // pressed in the editor while the statement runs
        bool interrupted;
    } cases[] = {
        {"a key typed meanwhile is held back", Qt::Key_X, false},
        {"Escape stops the statement", Qt::Key_Escape, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLFixture d;
        d.open("CREATE TABLE t(a);");
        QApplication::processEvents();
        ManualClock still;
        ScopedClock use(still);
        const QString text = "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000000) "
                             "SELECT count(*) FROM c";
        bool ranWhileRunning = false, modal = false;
        QTimer during;  // runs when events go through the statement
        during.setSingleShot(true);
        QObject::connect(&during, &QTimer::timeout, [&] {
            ranWhileRunning = d.page().running();
            modal = QApplication::activeModalWidget() != nullptr;
            QTest::keyClick(d.w->SQLField(), c.key);
        });
        during.start(0);
        d.execute(text);
        EXPECT_TRUE(ranWhileRunning) << "the window's timers ran while the statement stepped";
        EXPECT_FALSE(modal);
        EXPECT_EQ(d.page().editorText(), text) << "the editor took no key meanwhile";
        if (c.interrupted) {
            EXPECT_EQ(d.errors().size(), 1u);
            EXPECT_EQ(d.query(), nullptr);
        } else {
            EXPECT_TRUE(d.errors().empty());
            ASSERT_NE(d.query(), nullptr);
            EXPECT_EQ(d.text(0, 0), "2000000");
        }
    }
}

// Each result edits one cell; the tool then checks exactly that cell changed.
TEST(SQLPage, WriteBackChangesExactlyTheClickedCellByItsOriginAndKey) {
    struct Case {
        const char* schema;
        const char* query;
        qint64 row, column;
        const char* value;
        const char* check;     // quote()/typeof() of the table after the edit
        const char* expected;
    };
    const Case cases[] = {
        {"CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT); INSERT INTO t VALUES (1, 'a'), (2, 'b');",
         "SELECT id, v FROM t ORDER BY id", 1, 1, "B", "SELECT id, quote(v) FROM t ORDER BY id", "1|'a',2|'B'"},
        {"CREATE TABLE t(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID; INSERT INTO t VALUES ('x', 1), ('y', 2);",
         "SELECT k, v FROM t ORDER BY k", 0, 1, "10", "SELECT k, quote(v), typeof(v) FROM t ORDER BY k",
         "x|10|integer,y|2|integer"},
        {"CREATE TABLE t(a, b, v, PRIMARY KEY (a, b)) WITHOUT ROWID; INSERT INTO t VALUES (1, 1, 'p'), (1, 2, 'q');",
         "SELECT a, b, v FROM t ORDER BY a, b", 1, 2, "Q", "SELECT a, b, quote(v) FROM t ORDER BY a, b",
         "1|1|'p',1|2|'Q'"},
        {"CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT, other TEXT); INSERT INTO t VALUES (1, 'a', 'o');",
         "SELECT id, v AS other FROM t", 0, 1, "changed", "SELECT quote(v), quote(other) FROM t",
         "'changed'|'o'"},
    };
    for (const Case& c : cases) {
        SQLFixture d;
        d.open(QString::fromUtf8(c.schema));
        d.execute(QString::fromUtf8(c.query));
        ASSERT_NE(d.query(), nullptr) << c.query;
        CellDataPtr cell = d.click(c.row, c.column);
        ASSERT_TRUE(cell) << c.query << ": " << d.status().toStdString();
        d.commit(cell, QString::fromUtf8(c.value));
        EXPECT_TRUE(d.errors().empty()) << c.query;
        EXPECT_EQ(d.tool(QString::fromUtf8(c.check) + ";").join(","), QString::fromUtf8(c.expected)) << c.query;
        EXPECT_EQ(d.text(c.row, c.column), QString::fromUtf8(c.value)) << "the query ran again: " << c.query;
        EXPECT_FALSE(d.grid()->PopOverControlVisible);
        EXPECT_TRUE(d.otherCanWrite());
    }
}

TEST(SQLPage, EditingAReturningResultAddsNoRowAndExpressionsAreRefused) {
    SQLFixture d;
    d.open("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT);");
    d.execute("INSERT INTO t(v) VALUES ('new') RETURNING id, v, v || '!' AS e");
    ASSERT_NE(d.query(), nullptr);
    CellDataPtr cell = d.click(0, 1);
    ASSERT_TRUE(cell);
    d.commit(cell, "edited");
    EXPECT_EQ(d.tool("SELECT count(*), v FROM t;"), QStringList{"1|edited"});
    EXPECT_EQ(d.text(0, 1), "edited") << "the edited cell was read back";

    EXPECT_FALSE(d.click(0, 2)) << "an expression column cannot be edited";
    EXPECT_FALSE(d.status().isEmpty());

    d.execute("SELECT count(*) AS n FROM t");
    EXPECT_FALSE(d.click(0, 0));
    EXPECT_EQ(d.status(), "Unable to edit row because primary key column is missing from the query.");
}

// A script of 10,000 short statements, none of which reaches the engine's call back: between
// them the window's event loop turns (a timer counts its turns, on a clock that moves with
// the program's work), the progress window says how far the run has come, Escape stops it
// before the next statement, and the status line and the box say where it stopped and
// what stayed written. Run to its end, the status line counts the rows of every statement.
TEST(SQLPage, AScriptOfManyStatementsLetsTheWindowAnswerStopsOnEscapeAndCountsEveryRow) {
    constexpr int kStatements = 10000;
    constexpr int kEscapeAtTurn = 100;
    struct Case {
        const char* name;
        bool escape;
        bool transaction;  // the script is BEGIN, inserts, COMMIT
    } cases[] = {
        {"run to its end", false, false},
        {"Escape midway", true, false},
        {"Escape midway in the script's own transaction", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLFixture d;
        d.open("CREATE TABLE t(a INTEGER);");
        d.w->db->SQLExecute("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;");  // no disk waits
        QStringList lines;
        const int inserts = c.transaction ? kStatements - 2 : kStatements;
        if (c.transaction) lines << "BEGIN;";
        for (int i = 1; i <= inserts; ++i) lines << QStringLiteral("INSERT INTO t VALUES (%1);").arg(i);
        if (c.transaction) lines << "COMMIT;";
        d.page().setEditorText(lines.join(u'\n'));
        QApplication::processEvents();

        WorkClock work;
        ScopedClock use(work);
        int turns = 0;
        QString shownStep;
        QTimer turn;  // a turn of the event loop while the run goes on
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (!d.page().running()) return;
            if (++turns != kEscapeAtTurn || !c.escape) return;
            for (WProgress* progress : d.w->findChildren<WProgress*>())
                if (progress->isVisible()) {
                    shownStep = progress->MsgField->text();
                    QTest::keyClick(progress, Qt::Key_Escape);  // the key-state tracker sees it
                }
        });
        turn.start(0);
        d.w->SQLExecuteButton()->click();
        turn.stop();

        EXPECT_GE(turns, kEscapeAtTurn) << "the event loop turned during the run";
        const int rows = d.tool("SELECT count(*) FROM t;").value(0).toInt();
        if (!c.escape) {
            EXPECT_TRUE(d.errors().empty());
            EXPECT_EQ(rows, kStatements);
            EXPECT_TRUE(d.status().startsWith(QStringLiteral("%1 affected row(s) (Time: ").arg(kStatements)))
                << d.status().toStdString();
            continue;
        }
        const QRegularExpression step(QStringLiteral("^Running statement (\\d+) of %1\\.\\.\\.$").arg(kStatements));
        const QRegularExpressionMatch shown = step.match(shownStep);
        ASSERT_TRUE(shown.hasMatch()) << "the progress window says how far: " << shownStep.toStdString();
        ASSERT_EQ(d.errors().size(), 1u);
        const QString box = d.errors()[0].text;
        const QRegularExpression stopped(QStringLiteral("^Escape stopped the run before statement (\\d+) of %1: INSERT").arg(kStatements));
        const QRegularExpressionMatch at = stopped.match(box);
        ASSERT_TRUE(at.hasMatch()) << box.toStdString();
        const int next = at.captured(1).toInt();  // the first statement that did not run
        EXPECT_GE(next, shown.captured(1).toInt()) << "stopped where the window showed, or later";
        EXPECT_LT(next, kStatements / 2) << "long before the end";
        EXPECT_TRUE(box.contains(QStringLiteral("Statements %1 to %2 did not run.").arg(next).arg(kStatements)))
            << box.toStdString();
        if (!c.transaction) {
            EXPECT_EQ(rows, next - 1) << "every statement before the stop is kept";
            EXPECT_TRUE(box.contains(QStringLiteral("Statements 1 to %1 ran and are kept.").arg(next - 1)));
            EXPECT_TRUE(box.endsWith(QStringLiteral("%1 affected row(s) kept.").arg(rows))) << box.toStdString();
            EXPECT_EQ(d.status(), QStringLiteral("Stopped by Escape before statement %1 of %2: %3 affected row(s) kept")
                                      .arg(next).arg(kStatements).arg(rows));
        } else {
            EXPECT_EQ(rows, 0) << "the run's own transaction was rolled back";
            EXPECT_TRUE(box.contains(QStringLiteral("Statements 1 to %1 ran and were rolled back with the transaction "
                                                    "that statement 1 began.").arg(next - 1)))
                << box.toStdString();
            EXPECT_EQ(d.status(), QStringLiteral("Stopped by Escape before statement %1 of %2: 0 affected row(s) kept, "
                                                 "the transaction rolled back")
                                      .arg(next).arg(kStatements));
        }
        EXPECT_TRUE(d.otherCanWrite());
    }
}

// Inside the user's own transaction (BEGIN and a row run before), Escape during a script's
// writing statement never interrupts it, as the engine would then roll the whole transaction
// back: the statement ends (the status line says so at once) and the run stops before the
// next one. After the user's COMMIT the sqlite3 tool reads the user's row and the
// statement's rows. Escape pressed again asks first: No waits as before, Yes stops the
// statement now and the transaction goes, as the question said. A statement that only
// reads is stopped at once, which ends no transaction.
TEST(SQLPage, EscapeInsideTheUsersTransactionNeverInterruptsAWrite) {
    constexpr int kRows = 300000;
    constexpr int kEscapeAtTurn = 3, kAgainAtTurn = 12;
    const QString many = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ")
                             .arg(kRows);
    const QString write = "INSERT INTO t SELECT i, 'row' FROM (" + many + "SELECT i FROM c);";
    const QString read = "SELECT count(*) FROM (" + many + "SELECT i FROM c);";
    const QString rest = "\nINSERT INTO t VALUES (-1, 'after');\nINSERT INTO t VALUES (-2, 'after');";
    struct Case {
        const char* name;
        bool reads;      // the long statement only reads
        int answer;      // Escape pressed again and the question answered: 0 Yes, 1 No; -1 pressed once
        const char* box; // lines the run's box holds, joined by "|"
        const char* status;
        const char* committed;  // the tool after the user's COMMIT: rows, the user's, the statement's
    } cases[] = {
        {"Escape once: the write ends, the run stops after it", false, -1,
         "Escape stopped the run before statement 2 of 3: INSERT INTO t VALUES (-1, 'after');|"
         "Statement 1 ran inside the open transaction and is not committed yet.|"
         "The transaction begun before this run is still open: COMMIT or ROLLBACK it.|Statements 2 to 3 did not run.",
         "Stopped by Escape before statement 2 of 3: 300000 affected row(s) in the open transaction, not committed yet",
         "300001|1|300000"},
        {"Escape again, No: the same", false, 1,
         "Escape stopped the run before statement 2 of 3", 
         "Stopped by Escape before statement 2 of 3: 300000 affected row(s) in the open transaction, not committed yet",
         "300001|1|300000"},
        {"Escape again, Yes: stopped now, the transaction goes", false, 0,
         "Escape stopped statement 1 of 3, which was undone|The database rolled back the open transaction.",
         "Stopped by Escape in statement 1 of 3: 0 affected row(s) kept, the transaction rolled back", "0||"},
        {"a read is stopped at once", true, -1,
         "Escape stopped statement 1 of 3, which was undone|"
         "The transaction begun before this run is still open: COMMIT or ROLLBACK it.",
         "Stopped by Escape in statement 1 of 3: 0 affected row(s) in the open transaction, not committed yet",
         "1|1|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLFixture d;
        d.open("CREATE TABLE t(a INTEGER, b TEXT);");
        d.execute("BEGIN; INSERT INTO t VALUES (0, 'user pending');");
        ASSERT_TRUE(d.errors().empty());
        ASSERT_TRUE(d.w->db->InTransaction());
        if (c.answer >= 0) d.f.ui.buttonAnswers.push_back(c.answer);
        d.page().setEditorText((c.reads ? read : write) + rest);
        QApplication::processEvents();

        WorkClock work;
        ScopedClock use(work);
        int turns = 0;
        QString told;  // the status line just after the first Escape
        QTimer turn;
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (!d.page().running()) return;
            ++turns;
            if (turns == kEscapeAtTurn + 1) told = d.status();
            if (turns == kEscapeAtTurn || (c.answer >= 0 && turns == kAgainAtTurn))
                QTest::keyClick(d.w->SQLField(), Qt::Key_Escape);  // the key-state tracker sees it
        });
        turn.start(0);
        d.w->SQLExecuteButton()->click();
        turn.stop();
        if (!c.reads) {
            EXPECT_GE(turns, kAgainAtTurn) << "the statement ran on after the first Escape";
            EXPECT_EQ(told, StatementProgress::heldText());
        }

        std::vector<TestUiService::Question> boxes, questions;
        for (const auto& q : d.errors()) (q.text == StatementProgress::stopNowQuestion() ? questions : boxes).push_back(q);
        EXPECT_EQ(questions.size(), c.answer >= 0 ? 1u : 0u);
        ASSERT_EQ(boxes.size(), 1u);
        for (const QString& line : QString::fromUtf8(c.box).split(u'|'))
            EXPECT_TRUE(boxes[0].text.contains(line)) << line.toStdString() << "\nin: " << boxes[0].text.toStdString();
        EXPECT_EQ(d.status(), QString::fromUtf8(c.status));
        d.execute("COMMIT;");
        EXPECT_EQ(d.errors().size(), questions.size() + (c.answer == 0 ? 2u : 1u))
            << "the user's COMMIT fails only where the transaction went";
        EXPECT_EQ(d.tool("SELECT count(*), sum(b = 'user pending'), sum(b = 'row') FROM t;"),
                  QStringList{QString::fromUtf8(c.committed)});
    }
}

// Inside the user's transaction (BEGIN and a row run before), a script's statement whose
// program can make the engine roll that whole transaction back is refused before it runs,
// with the message: a trigger's RAISE(ROLLBACK) (the file's own or a TEMP one the script
// made, fired from another trigger too, whether its condition would hold or not) and an OR
// ROLLBACK clause. The other kinds run as written: ABORT undoes the statement, FAIL keeps
// its rows before the failure, IGNORE skips the row. The user's COMMIT then keeps their row
// and what ran, read by the sqlite3 tool. Without a transaction of the user's the statement
// runs as written.
TEST(SQLPage, InsideTheUsersTransactionAStatementThatCanRollItBackIsRefused) {
    struct Case {
        const char* kind;       // the trigger's RAISE on g where a > 9, "" none
        bool temp;              // a TEMP trigger made by the script, else the file's own
        const char* statement;  // between the script's two rows
        bool users;             // the user's transaction is open before the run
        const char* error;      // in the box, "" none
        const char* t;          // t's rows after the user's COMMIT
        const char* g;          // g's rows
    } cases[] = {
        {"ROLLBACK", false, "INSERT INTO g VALUES (1), (10), (2)", true, "roll back the whole open transaction",
         "user,script", ""},
        {"ROLLBACK", true, "INSERT INTO g VALUES (1), (10), (2)", true, "roll back the whole open transaction",
         "user,script", ""},
        {"ROLLBACK", false, "INSERT INTO g VALUES (1)", true, "roll back the whole open transaction", "user,script", ""},
        {"ROLLBACK", false, "INSERT INTO fires VALUES (10)", true, "roll back the whole open transaction",
         "user,script", ""},
        {"", false, "INSERT OR ROLLBACK INTO u VALUES (1)", true, "roll back the whole open transaction",
         "user,script", ""},
        {"ABORT", false, "INSERT INTO g VALUES (1), (10), (2)", true, "a above nine", "user,script", ""},
        {"ABORT", true, "INSERT INTO g VALUES (1), (10), (2)", true, "a above nine", "user,script", ""},
        {"FAIL", false, "INSERT INTO g VALUES (1), (10), (2)", true, "a above nine", "user,script", "1"},
        {"FAIL", true, "INSERT INTO g VALUES (1), (10), (2)", true, "a above nine", "user,script", "1"},
        {"IGNORE", false, "INSERT INTO g VALUES (1), (10), (2)", true, "", "user,script,after", "1,2"},
        {"IGNORE", true, "INSERT INTO g VALUES (1), (10), (2)", true, "", "user,script,after", "1,2"},
        {"ROLLBACK", false, "INSERT INTO g VALUES (1), (10), (2)", false, "a above nine", "script", ""},
    };
    for (const Case& c : cases) {
        const QString trigger =
            QStringLiteral("CREATE %1TRIGGER g_raise BEFORE INSERT ON g WHEN new.a > 9 BEGIN SELECT RAISE(%2); END;")
                .arg(c.temp ? QStringLiteral("TEMP ") : QString(),
                     *c.kind == 'I' ? QStringLiteral("IGNORE") : QString::fromUtf8(c.kind) + ", 'a above nine'");
        SCOPED_TRACE(trigger.toStdString() + " " + c.statement + (c.users ? "" : ", no transaction of the user's"));
        SQLFixture d;
        d.open("CREATE TABLE t(x); CREATE TABLE g(a); CREATE TABLE u(a UNIQUE); INSERT INTO u VALUES (1);"
               "CREATE TABLE fires(a); CREATE TRIGGER fires_i AFTER INSERT ON fires BEGIN INSERT INTO g VALUES "
               "(new.a); END;" +
               (*c.kind && !c.temp ? trigger : QString()));
        if (c.users) d.execute("BEGIN; INSERT INTO t VALUES ('user');");
        ASSERT_TRUE(d.errors().empty());
        d.execute((*c.kind && c.temp ? trigger : QString()) + "INSERT INTO t VALUES ('script'); " + c.statement +
                  "; INSERT INTO t VALUES ('after');");
        if (*c.error) {
            ASSERT_EQ(d.errors().size(), 1u);
            EXPECT_TRUE(d.errors()[0].text.contains(QString::fromUtf8(c.error))) << d.errors()[0].text.toStdString();
        } else {
            EXPECT_TRUE(d.errors().empty()) << d.errors().front().text.toStdString();
        }
        const size_t boxes = d.errors().size();
        if (c.users) {
            EXPECT_TRUE(d.w->db->InTransaction()) << "the user's transaction is still open";
            d.execute("COMMIT;");
            EXPECT_EQ(d.errors().size(), boxes) << "the user's COMMIT ran";
        }
        EXPECT_EQ(d.tool("SELECT group_concat(x) FROM t; SELECT group_concat(a) FROM g;"),
                  QStringList({QString::fromUtf8(c.t), QString::fromUtf8(c.g)}));
    }
}

TEST(SQLPage, ExecuteLogsTheTextOnceWithKeysMasked) {
    SQLFixture d;
    d.open("CREATE TABLE t(a);");
    const QString other = d.f.file("other.db");
    QFile empty(other);  // an empty file is an empty database, keyed by the ATTACH
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    d.execute(QStringLiteral("ATTACH DATABASE '%1' AS o KEY 'topsecret'; INSERT INTO t VALUES (1)").arg(other));
    EXPECT_TRUE(d.errors().empty()) << d.errors().front().text.toStdString();
    const QString log = MainWindowFixture::logText(d.w);
    EXPECT_FALSE(log.contains("topsecret")) << log.toStdString();
    EXPECT_EQ(log.count("INSERT INTO t VALUES (1)"), 1) << "the text once, its statements not traced";
    EXPECT_EQ(d.tool("SELECT count(*) FROM t;"), QStringList{"1"});
}

namespace {

// The export window as the program's top opens it.
void installExport() {
    MainWindowHooks::instance().ShowExport = [](WDatabase& window, const QString& name, const QString& sql,
                                                const SqlParams& params, MainWindowHooks::HeldRows held) {
        WExport::Setup setup{window.db.get(), window.mCurrentEncoding, window.mDatabaseName, name, sql, params, {},
                             std::move(held)};
        TransferWindows::showExport(&window, std::move(setup));
    };
}

}  // namespace

// Texts run across several presses of Execute, Plan and Export on one window; the tool
// then reads the file. A run undoes only a transaction it began itself and says what ran;
// Plan and Export never run the text.
TEST(SQLPage, RunsPlansAndExportsChangeOnlyWhatTheUserRan) {
    enum Press { Execute, Plan, Export };
    struct Step {
        Press press;
        const char* text;      // the editor's text (Export: none)
        const char* error;     // lines the error box holds, joined by "|"; "" no box
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* check;     // the tool's query afterwards
        const char* expected;  // its lines joined by ","
        const char* exported;  // the exported file ("" none)
    };
    const Case cases[] = {
        {"a failure keeps the transaction begun in an earlier run",
         {{Execute, "BEGIN;", ""},
          {Execute, "INSERT INTO kv VALUES ('delta', 4);", ""},
          {Execute, "SELEC 1", "syntax error|The transaction begun before this run is still open: COMMIT or ROLLBACK it."},
          {Execute, "COMMIT;", ""}},
         "SELECT k FROM kv ORDER BY k", "alpha,beta,delta,gamma", ""},
        {"a constraint failure keeps it too",
         {{Execute, "BEGIN;", ""},
          {Execute, "INSERT INTO kv VALUES ('delta', 4);", ""},
          {Execute, "INSERT INTO kv VALUES ('alpha', 9);", "UNIQUE constraint failed|still open"},
          {Execute, "COMMIT;", ""}},
         "SELECT k || v FROM kv ORDER BY k", "alpha1,beta2,delta4,gamma3", ""},
        {"statements of the user's open transaction are named, not undone",
         {{Execute, "BEGIN;", ""},
          {Execute, "UPDATE kv SET v = 20 WHERE k = 'beta'; SELEC x;",
           "Statement 2 of 2 failed: SELEC x|Statement 1 ran inside the open transaction and is not committed yet.|"
           "still open"},
          {Execute, "COMMIT;", ""}},
         "SELECT v FROM kv ORDER BY k", "1,20,3", ""},
        {"a transaction the failing text began is rolled back",
         {{Execute, "BEGIN; INSERT INTO kv VALUES ('delta', 4); SELEC 1; COMMIT;",
           "Statement 3 of 4 failed: SELEC 1|"
           "Statements 1 to 2 ran and were rolled back with the transaction that statement 1 began.|"
           "Statement 4 did not run."},
          {Execute, "INSERT INTO kv VALUES ('eps', 5);", ""}},
         "SELECT k FROM kv ORDER BY k", "alpha,beta,eps,gamma", ""},
        {"what ran before a failure is kept and said so",
         {{Execute, "UPDATE kv SET v = 10 WHERE k = 'alpha'; SELEC x; UPDATE kv SET v = 30 WHERE k = 'gamma';",
           "Statement 2 of 3 failed: SELEC x|Statement 1 ran and is kept.|Statement 3 did not run."}},
         "SELECT v FROM kv ORDER BY k", "10,2,3", ""},
        {"Plan explains each statement and runs none",
         {{Plan, "SELECT * FROM kv; DELETE FROM kv WHERE k = 'gamma';", ""},
          {Plan, "INSERT INTO kv VALUES ('zeta', 6) RETURNING *; UPDATE kv SET v = 0;", ""}},
         "SELECT k || v FROM kv ORDER BY k", "alpha1,beta2,gamma3", ""},
        {"Export writes the rows an INSERT ... RETURNING gave and inserts nothing more",
         {{Execute, "INSERT INTO kv VALUES ('eta', 7) RETURNING k, v", ""}, {Export, "", ""}},
         "SELECT count(*) FROM kv WHERE k = 'eta'", "1", "\"k\",\"v\"\n\"eta\",\"7\"\n"},
        {"Export of an UPDATE ... RETURNING applies it once",
         {{Execute, "UPDATE kv SET v = v + 100 WHERE k = 'alpha' RETURNING v", ""}, {Export, "", ""}},
         "SELECT v FROM kv WHERE k = 'alpha'", "101", "\"v\"\n\"101\"\n"},
        {"Export of several statements writes the rows shown, the last statement's",
         {{Execute, "SELECT k FROM kv WHERE k = 'alpha'; SELECT k FROM kv WHERE k = 'beta';", ""}, {Export, "", ""}},
         "SELECT count(*) FROM kv", "3", "\"k\"\n\"beta\"\n"},
        {"Export of a plan writes the plan",
         {{Plan, "SELECT v FROM kv WHERE k = 'beta'; DELETE FROM kv;", ""}, {Export, "", ""}},
         "SELECT count(*) FROM kv", "3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLFixture d;
        d.open("CREATE TABLE kv(k TEXT PRIMARY KEY, v INTEGER);"
               "INSERT INTO kv VALUES ('alpha', 1), ('beta', 2), ('gamma', 3);");
        installExport();
        const QString out = d.f.file(QStringLiteral("export.csv"));
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.text);
            const std::size_t asked = d.errors().size();
            if (step.press == Export) {
                d.w->SQLExportButton()->click();
                auto* exporter = d.w->findChild<WExport*>();
                ASSERT_TRUE(exporter) << "the export window opened";
                d.f.ui.fileAnswers.push_back(out);
                exporter->ExportButton_Action();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            } else {
                d.page().setEditorText(QString::fromUtf8(step.text));
                (step.press == Plan ? d.w->SQLQueryPlanButton() : d.w->SQLExecuteButton())->click();
            }
            const auto errors = d.errors();
            if (!*step.error) {
                EXPECT_EQ(errors.size(), asked) << (errors.size() > asked ? errors.back().text.toStdString() : "");
                continue;
            }
            ASSERT_EQ(errors.size(), asked + 1) << "one error box";
            for (const QString& line : QString::fromUtf8(step.error).split(u'|'))
                EXPECT_TRUE(errors.back().text.contains(line)) << line.toStdString() << " in\n"
                                                                << errors.back().text.toStdString();
        }
        EXPECT_EQ(d.tool(QString::fromUtf8(c.check) + u';').join(u','), QString::fromUtf8(c.expected));
        if (*c.exported) {
            QFile file(out);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray(c.exported));
        }
        EXPECT_TRUE(d.otherCanWrite()) << "no transaction of the program's own is left open";
    }
}

// Plan lists every statement with its plan; a PRAGMA is not even compiled (some take
// effect while they are), a statement that cannot be compiled says why.
TEST(SQLPage, PlanListsEachStatementAndCompilesNoPragma) {
    SQLFixture d;
    d.open("CREATE TABLE kv(k TEXT PRIMARY KEY, v INTEGER); INSERT INTO kv VALUES ('a', 1);");
    d.page().setEditorText("PRAGMA foreign_keys = ON; SELECT v FROM kv WHERE k = 'a';\n"
                           "SELECT * FROM missing; EXPLAIN QUERY PLAN DELETE FROM kv; BEGIN;");
    d.w->SQLQueryPlanButton()->click();
    ASSERT_TRUE(d.errors().empty()) << d.errors().front().text.toStdString();
    ASSERT_NE(d.query(), nullptr);
    EXPECT_EQ(d.query()->type, QueryRows::kRunAsPlan);
    QStringList statements, details;
    for (qint64 row = 0; row < d.grid()->RowCount(); ++row) {
        if (statements.isEmpty() || statements.back() != d.text(row, 0)) statements << d.text(row, 0);
        details << d.text(row, 4);
    }
    EXPECT_EQ(statements, (QStringList{"PRAGMA foreign_keys = ON;", "SELECT v FROM kv WHERE k = 'a';",
                                       "SELECT * FROM missing;", "EXPLAIN QUERY PLAN DELETE FROM kv;", "BEGIN;"}));
    EXPECT_TRUE(details.first().startsWith("not explained: a PRAGMA")) << details.first().toStdString();
    EXPECT_TRUE(details.join('\n').contains("not explained: no such table: missing")) << details.join('\n').toStdString();
    EXPECT_TRUE(details.last() == "no query plan") << details.last().toStdString();
    EXPECT_EQ(d.history().last(), d.page().editorText());
    EXPECT_EQ(d.tool("SELECT count(*) FROM kv;"), QStringList{"1"});

    d.execute("PRAGMA foreign_keys");
    ASSERT_NE(d.query(), nullptr);
    EXPECT_EQ(d.text(0, 0), "0") << "the PRAGMA was not compiled";
}

// ATTACH ... KEY typed on the page gives the engine the key as SQL gives it, which does not
// open a file keyed with one of the program's cipher choices: the error says to attach it
// through Database > Attachments, which tries them. Other failures and statements say only
// what the engine said.
TEST(SQLPage, ATypedAttachThatFindsNoDatabaseSendsTheUserToTheAttachmentsWindow) {
    SQLFixture d;
    d.open("CREATE TABLE t(a);");
    const QString legacy = d.f.file(QStringLiteral("legacy.db"));
    {
        SQLite3Database db(legacy);
        db.SetEncryptionKey(DatabaseKey{QStringLiteral("pw"), false, QStringLiteral("aes128")});
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute("CREATE TABLE s(v);");
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    }
    const QString hint = QStringLiteral("through Database > Attachments");
    const struct {
        QString sql;
        bool hinted;
    } kCases[] = {
        {"ATTACH '" + legacy + "' AS k KEY 'pw';", true},
        {"/* keyed */ attach database '" + legacy + "' as k key 'other';", true},
        {"ATTACH '" + d.f.file(QStringLiteral("missing/none.db")) + "' AS m KEY 'pw';", false},
        {"SELECT * FROM missing_table;", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.sql.toStdString());
        const size_t before = d.errors().size();
        d.execute(c.sql);
        ASSERT_EQ(d.errors().size(), before + 1);
        EXPECT_EQ(d.errors().back().text.contains(hint), c.hinted) << d.errors().back().text.toStdString();
    }
}
